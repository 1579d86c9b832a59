// The records of the undo history: RollbackAction and RollbackState.

#include "foundation/rollback_manager.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

using enum RollbackAction::ActionType;

RollbackAction::RollbackAction(ActionType type, RollableEntity* object)
    : type_(type),
      object_(Share(object)),
      before_(type == kCreated ? nullptr : object->CreateRollbackCopy()) {}

RollbackAction::Held RollbackAction::Share(RollableEntity* entity) {
  if (entity) entity->AddRef();
  return Held(entity);
}

void RollbackAction::AddActionType(ActionType type) {
  if (type_ == kModified && type == kDeleted) type_ = kDeleted;
  // A record that was undone and redone comes back here when its mark is deleted. The end state
  // that it saved then is about to be out of date.
  after_.reset();
}

void RollbackAction::MergePreviousAction(const RollbackAction& older) {
  if (type_ == kCreated || (type_ == kModified && older.type_ == kDeleted)) return;
  if (type_ == kModified) type_ = older.type_;
  before_ = Share(older.before_.get());
}

void RollbackAction::Rollback() {
  if (std::exchange(rolledBack_, true)) return;
  if (type_ != kDeleted && !after_) after_.reset(object_->CreateRollbackCopy());
  if (before_) object_->RestoreFromRollbackCopy(before_.get());
  // The model's own reference goes with a creation and comes back with a deletion.
  if (type_ == kCreated) object_->Release();
  if (type_ == kDeleted) object_->AddRef();
}

void RollbackAction::Rollforward() {
  if (!std::exchange(rolledBack_, false)) return;
  if (type_ != kDeleted) object_->RestoreFromRollbackCopy(after_.get());
  if (type_ == kCreated) object_->AddRef();
  if (type_ == kDeleted) object_->Release();
}

RollbackState::~RollbackState() {
  actions_.clear();
  const SLBUtils utils;
  for (const auto& [partition, mark] : partitionMarks_) utils.PMarkDelete(mark);
  if (tag_ != kNullTag) utils.AppItemDelete(tag_);
}

void RollbackState::AddAction(RollbackAction::ActionType type, RollableEntity* object) {
  const auto existing = actions_.find(object);
  if (existing == actions_.end()) {
    actions_.emplace(object, std::make_unique<RollbackAction>(type, object));
  } else if (type == kDeleted && existing->second->GetActionType() == kCreated) {
    actions_.erase(existing);
  } else if (type != kCreated) {
    existing->second->AddActionType(type);
  }
}

void RollbackState::Merge(RollbackState& older) {
  // Every API call leaves a small period that joins an ever longer one, so walk the smaller of the
  // two and keep the larger where it is.
  const bool swapped = older.actions_.size() > actions_.size();
  if (swapped) actions_.swap(older.actions_);
  actions_.merge(older.actions_);

  // What did not move is on record in both periods. The newer record stays, extended backwards.
  for (auto& [object, olderAction] : older.actions_) {
    const auto kept = actions_.find(object);
    if (swapped) kept->second.swap(olderAction);
    if (kept->second->GetActionType() == kDeleted && olderAction->GetActionType() == kCreated) {
      actions_.erase(kept);
    } else {
      kept->second->MergePreviousAction(*olderAction);
    }
  }
}

void RollbackState::Rollback() {
  for (const auto& [object, action] : actions_) action->Rollback();
}

void RollbackState::Rollforward() {
  for (const auto& [object, action] : actions_) action->Rollforward();
}

void RollbackState::RecordPartitions(const PartitionMarks& rollingPartitions) {
  const SLBUtils utils;
  partitionMarks_ = rollingPartitions;
  for (auto& [partition, mark] : partitionMarks_) mark = utils.PartitionMakePMark(partition);
}

void RollbackState::RestorePartitions(const PartitionMarks& rollingPartitions) const {
  const SLBUtils utils;
  for (const auto& [partition, joiningMark] : rollingPartitions) {
    utils.PMarkGoto(GetPartitionMark(partition, joiningMark));
  }
}

Tag RollbackState::GetPartitionMark(Tag partition, Tag joiningMark) const {
  const auto recorded = partitionMarks_.find(partition);
  return recorded == partitionMarks_.end() ? joiningMark : recorded->second;
}

}  // namespace ZELMOUNIT017
