#include "foundation/rollback_manager.h"

#include <algorithm>

#include "foundation/assertion.h"
#include "foundation/tag_manager.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

using enum RollbackAction::ActionType;

// Folds a later record of an object into the net change found so far.
void AddNetChange(RollbackAction* action, ObjectChanges& changes) {
  const auto [entry, isFirst] = changes.emplace(action->GetActionObject(), action);
  if (isFirst) return;
  const RollbackAction::ActionType earlier = entry->second->GetActionType();
  const RollbackAction::ActionType later = action->GetActionType();
  if (later == kModified && earlier != kDeleted) return;
  if (later == kDeleted && earlier == kModified) {
    entry->second = action;
  } else {
    changes.erase(entry);
  }
}

}  // namespace

RollbackManager::RollbackManager(Tag interactionTag)
    : interactionTag_(interactionTag), pending_(std::make_unique<RollbackState>()) {}

RollbackManager::~RollbackManager() {
  recording_ = false;
  pending_.reset();
  for (auto& mark : std::exchange(marks_, {})) mark.reset();
  const SLBUtils utils;
  for (const auto& [partition, joiningMark] : rollingPartitions_) {
    if (joiningMark != kNullTag) utils.PMarkDelete(joiningMark);
  }
}

void RollbackManager::Record(RollbackAction::ActionType type, RollableEntity* object) {
  // An object without references is inside its destructor, and no record could keep it alive.
  if (recording_ && object->GetReferenceCount() > 0) pending_->AddAction(type, object);
}

void RollbackManager::ObjectCreated(RollableEntity* object) {
  Record(kCreated, object);
  if (recording_) AddPartitionsOf(object);
}

void RollbackManager::ObjectModified(RollableEntity* object) { Record(kModified, object); }

void RollbackManager::ObjectDeleted(RollableEntity* object) { Record(kDeleted, object); }

Tag RollbackManager::CreateMark() {
  DropMarksFrom(current_ + 1);
  RollbackState& mark =
      *marks_.emplace_back(std::exchange(pending_, std::make_unique<RollbackState>()));
  current_ = GetMarkCount() - 1;
  if (Interaction* interaction = TagManager::FindInteractionFromTag(interactionTag_)) {
    mark.tag_ = interaction->CreateApplicationItem(&mark);
  }
  mark.RecordPartitions(rollingPartitions_);
  return mark.tag_;
}

void RollbackManager::RollToMark(Tag mark) {
  if (const int target = FindMark(mark); target != kNoMark) {
    recording_ = false;
    pending_->Rollback();
    pending_ = std::make_unique<RollbackState>();
    while (current_ < target) marks_[++current_]->Rollforward();
    while (current_ > target) marks_[current_--]->Rollback();
    marks_[target]->RestorePartitions(rollingPartitions_);
  }
  recording_ = true;
}

void RollbackManager::DeleteMark(Tag mark) {
  const int index = FindMark(mark);
  if (index == kNoMark) return;
  if (index == current_) {
    pending_->Merge(*marks_[index]);
    --current_;
    DropMarksFrom(index);
    return;
  }
  if (index + 1 < GetMarkCount()) marks_[index + 1]->Merge(*marks_[index]);
  const std::unique_ptr<RollbackState> deleted = std::move(marks_[index]);
  marks_.erase(marks_.begin() + index);
  if (index < current_) --current_;
}

void RollbackManager::DropMarksFrom(int index) {
  while (GetMarkCount() > index) {
    // Objects may die with the mark and call back, so it leaves the list first.
    const std::unique_ptr<RollbackState> dropped = std::move(marks_.back());
    marks_.pop_back();
  }
}

int RollbackManager::FindMark(Tag mark) const {
  // Tags are unique and it is nearly always a recent mark that is wanted.
  for (int index = GetMarkCount() - 1; index >= 0; --index) {
    if (marks_[index]->GetTag() == mark) return index;
  }
  return kNoMark;
}

Tag RollbackManager::GetCurrentMark(bool& isAtMark) const {
  isAtMark = IsAtCurrentMark();
  return current_ == kNoMark ? kNullTag : marks_[current_]->GetTag();
}

bool RollbackManager::IsAtCurrentMark() const {
  if (current_ == kNoMark || !pending_->actions_.empty()) return false;
  const SLBUtils utils;
  for (const auto& [partition, joiningMark] : rollingPartitions_) {
    bool unchanged = false;
    const Tag actual = utils.PartitionAskPMark(partition, &unchanged);
    if (!unchanged || actual != marks_[current_]->GetPartitionMark(partition, joiningMark)) {
      return false;
    }
  }
  return true;
}

RollbackState* RollbackManager::GetMark(int index) const {
  return 0 <= index && index < GetMarkCount() ? marks_[index].get() : nullptr;
}

RollbackState* RollbackManager::GetMarkByTag(Tag mark) const { return GetMark(FindMark(mark)); }

bool RollbackManager::HasMark(const void* state) const {
  return std::ranges::any_of(marks_, [state](const auto& mark) { return mark.get() == state; });
}

const PartitionMarks& RollbackManager::GetMarkPartitionMarks(Tag mark) const {
  static const PartitionMarks none;
  const RollbackState* state = GetMarkByTag(mark);
  ZELMO_ASSERT(state);
  return state ? state->partitionMarks_ : none;
}

void RollbackManager::GetChangesAfterMark(Tag mark, ObjectChanges& changes) const {
  const auto addPeriod = [&changes](const RollbackState& state) {
    for (const auto& [object, action] : state.actions_) AddNetChange(action.get(), changes);
  };
  if (const int index = FindMark(mark); index != kNoMark) {
    // The periods beyond the current mark have been undone, and are no changes until redone.
    for (int later = index + 1; later <= current_; ++later) addPeriod(*marks_[later]);
  }
  addPeriod(*pending_);
}

void RollbackManager::AddRollingPartition(Tag partition) {
  if (!recording_ || partition == kNullTag || IsRollingPartition(partition)) return;
  Interaction* interaction = TagManager::FindInteractionFromTag(interactionTag_);
  if (interaction && partition == interaction->GetZELMOPartition()) return;
  rollingPartitions_[partition] =
      marks_.empty() ? kNullTag : SLBUtils().PartitionMakePMark(partition);
}

void RollbackManager::GetRollingPartitions(std::vector<Tag>& partitions) const {
  for (const auto& [partition, joiningMark] : rollingPartitions_) partitions.push_back(partition);
}

}  // namespace ZELMOUNIT017
