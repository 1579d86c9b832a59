/*
 * Keeps a line of marks with the object changes between them and moves the model along it. Changes
 * collect in pending_ until CreateMark turns that state into the newest mark, so marks_[i] holds
 * what led from mark i-1 to mark i, and current_ says where the model stands. Rolling undoes
 * pending_, walks the marks one at a time and restores the kernel partitions last. Marks beyond
 * the current one that lead to a restore point survive a new mark: they move to setAside_ as a run
 * tied to its root, and RollToMark can bring them back.
 */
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
  // Created then modified stays created, modified then deleted becomes deleted, and created then
  // deleted cancels out, which removes the object from the map.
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
  // Objects may die with the states below and report it, so recording stops first, and each list
  // is emptied before its states are destroyed.
  recording_ = false;
  pending_.reset();
  for (auto& mark : std::exchange(marks_, {})) mark.reset();
  for (SetAside& run : std::exchange(setAside_, {})) {
    for (auto& mark : run.marks) mark.reset();
  }
  const SLBUtils utils;
  for (const auto& [partition, joiningMark] : rollingPartitions_) {
    // The tag is null for a partition that joined before there was any mark.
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
  // Marks beyond the current one no longer follow from what is about to be recorded. With current_
  // at 2 of marks 0 to 4, marks 3 and 4 leave the line.
  SetAsideMarksFrom(current_ + 1);
  RollbackState& mark =
      *marks_.emplace_back(std::exchange(pending_, std::make_unique<RollbackState>()));
  current_ = GetMarkCount() - 1;
  if (Interaction* interaction = TagManager::FindInteractionFromTag(interactionTag_)) {
    mark.tag_ = interaction->CreateApplicationItem(&mark);
  }
  mark.RecordPartitions(rollingPartitions_);
  return mark.tag_;
}

Tag RollbackManager::CreateRestorePoint() {
  const Tag mark = CreateMark();
  marks_[current_]->restorePoint_ = true;
  return mark;
}

void RollbackManager::RollToMark(Tag mark) {
  if (FindMark(mark) == kNoMark) BringBack(mark);
  // Searched again because BringBack may just have put the mark into the line.
  if (const int target = FindMark(mark); target != kNoMark) RollTo(target);
  recording_ = true;
}

void RollbackManager::RollTo(int target) {
  // Undoing and redoing change objects too, and those changes must not be recorded as new ones.
  recording_ = false;
  // Pending changes lie after the current mark, so they are undone first, and they cannot be
  // redone. Going from mark 4 to 2 then rolls back 4 and 3; going from 2 to 4 rolls forward 3 and
  // 4.
  pending_->Rollback();
  pending_ = std::make_unique<RollbackState>();
  while (current_ < target) marks_[++current_]->Rollforward();
  while (current_ > target) marks_[current_--]->Rollback();
  marks_[target]->RestorePartitions(rollingPartitions_);
}

void RollbackManager::DeleteMark(Tag mark) {
  const int index = FindMark(mark);
  if (index == kNoMark) return DeleteSetAside(mark);
  if (index == current_) {
    // The pending period now starts one mark earlier, so it takes over the changes of the deleted
    // mark. The marks beyond lose the state they start from and are dropped.
    pending_->Merge(*marks_[index]);
    --current_;
    DropMarksFrom(index);
  } else {
    // The next mark inherits the changes. Deleting mark 1 of 0, 1, 2 leaves the old mark 2 at
    // index 1, covering everything since mark 0.
    if (index + 1 < GetMarkCount()) marks_[index + 1]->Merge(*marks_[index]);
    // Lives until the end of the block, so the list and current_ are right again before any object
    // dies with it.
    const std::unique_ptr<RollbackState> deleted = std::move(marks_[index]);
    marks_.erase(marks_.begin() + index);
    if (index < current_) --current_;
  }
  DropSetAsideWithoutRoot();
}

void RollbackManager::DropMarksFrom(int index) {
  while (GetMarkCount() > index) {
    // Objects may die with the mark and call back, so it leaves the list first.
    const std::unique_ptr<RollbackState> dropped = std::move(marks_.back());
    marks_.pop_back();
  }
  DropSetAsideWithoutRoot();
}

void RollbackManager::SetAsideMarksFrom(int index) {
  int end = GetMarkCount();
  while (end > index && !marks_[end - 1]->restorePoint_) --end;
  // A run needs a root to begin from.
  if (end > index && index > 0) {
    // With index 3, marks 3 to 6 and the last restore point at 5, the run takes 3, 4 and 5, and
    // mark 6 is dropped below.
    SetAside run{.root = marks_[index - 1]->GetTag()};
    for (int moved = index; moved < end; ++moved) run.marks.push_back(std::move(marks_[moved]));
    marks_.erase(marks_.begin() + index, marks_.begin() + end);
    setAside_.push_back(std::move(run));
  }
  // This also drops older runs whose root has just been set aside, because a root counts only
  // while it is in marks_.
  DropMarksFrom(index);
}

void RollbackManager::BringBack(Tag mark) {
  const auto found = FindSetAside(mark);
  if (found == setAside_.end()) return;
  SetAside run = std::move(*found);
  // Taken out before anything else, since SetAsideMarksFrom adds to setAside_ and would invalidate
  // the iterator.
  setAside_.erase(found);
  const int root = FindMark(run.root);
  if (root == kNoMark) return;
  RollTo(root);
  // The line beyond the root is set aside in its turn, so the two branches change places.
  SetAsideMarksFrom(root + 1);
  // The marks return in their undone state: current_ stays at the root until RollTo redoes them.
  for (auto& state : run.marks) marks_.push_back(std::move(state));
}

void RollbackManager::DeleteSetAside(Tag mark) {
  const auto found = FindSetAside(mark);
  if (found == setAside_.end()) return;
  States& marks = found->marks;
  const auto index = std::ranges::find(marks, mark, &RollbackState::GetTag) - marks.begin();
  if (index + 1 < std::ssize(marks)) marks[index + 1]->Merge(*marks[index]);
  std::unique_ptr<RollbackState> deleted = std::move(marks[index]);
  marks.erase(marks.begin() + index);
  // Marks after the last restore point can never be reached again.
  while (!marks.empty() && !marks.back()->restorePoint_) {
    const std::unique_ptr<RollbackState> dropped = std::move(marks.back());
    marks.pop_back();
  }
  if (marks.empty()) setAside_.erase(found);
}

void RollbackManager::DropSetAsideWithoutRoot() {
  // Goes backwards so that an erased run does not shift those still to be visited.
  for (std::size_t run = setAside_.size(); run-- > 0;) {
    if (FindMark(setAside_[run].root) != kNoMark) continue;
    const SetAside dropped = std::move(setAside_[run]);
    setAside_.erase(setAside_.begin() + static_cast<std::ptrdiff_t>(run));
  }
}

std::vector<RollbackManager::SetAside>::iterator RollbackManager::FindSetAside(Tag mark) {
  return std::ranges::find_if(setAside_, [mark](const SetAside& run) {
    return std::ranges::find(run.marks, mark, &RollbackState::GetTag) != run.marks.end();
  });
}

RollbackState* RollbackManager::GetSetAside(Tag mark) const {
  for (const SetAside& run : setAside_) {
    const auto found = std::ranges::find(run.marks, mark, &RollbackState::GetTag);
    if (found != run.marks.end()) return found->get();
  }
  return nullptr;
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
  // Kernel changes need not show up in pending_, so each partition is asked as well.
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
  // GetMarkByTag passes the result of FindMark straight in and relies on this range check for a
  // mark that was not found.
  return 0 <= index && index < GetMarkCount() ? marks_[index].get() : nullptr;
}

RollbackState* RollbackManager::GetMarkByTag(Tag mark) const {
  if (RollbackState* inLine = GetMark(FindMark(mark))) return inLine;
  return mark == kNullTag ? nullptr : GetSetAside(mark);
}

bool RollbackManager::HasMark(const void* state) const {
  const auto among = [state](const States& marks) {
    // Compares addresses without following `state`, which may therefore dangle.
    return std::ranges::any_of(marks, [state](const auto& mark) { return mark.get() == state; });
  };
  return among(marks_) ||
         std::ranges::any_of(setAside_, [&among](const SetAside& run) { return among(run.marks); });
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
  // From mark 1 with current_ at 3, the periods of marks 2 and 3 count, then the pending one. A
  // mark that is unknown, set aside or beyond the current one leaves the pending changes alone.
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
  // A partition that joins after the first mark gets a kernel mark of its own, as the earlier
  // marks hold none for it. Before any mark there is nothing to return to.
  rollingPartitions_[partition] =
      marks_.empty() ? kNullTag : SLBUtils().PartitionMakePMark(partition);
}

void RollbackManager::GetRollingPartitions(std::vector<Tag>& partitions) const {
  for (const auto& [partition, joiningMark] : rollingPartitions_) partitions.push_back(partition);
}

}  // namespace ZELMOUNIT017
