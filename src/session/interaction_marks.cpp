// The session's side of the undo history: reports, marks, and its own undo copy.

#include "foundation/rollback_manager.h"
#include "session/interaction_state.h"
#include "update/update_manager.h"
#include "zelmo/journal_replay.h"

namespace ZELMOUNIT017 {
namespace {

using State = Interaction::State;

void Report(State& state, void (RollbackManager::*report)(RollableEntity*),
            RollableEntity* object) {
  if (!state.rollbackManager) return;
  state.objectActionReceived = true;
  (*state.rollbackManager.*report)(object);
}

// Either state may be a session's, which has managers, or a rollback copy's, which has not.
void CopyUndoState(const State& from, State& to) {
  to.undo = from.undo;

  SavedManagerRecords records = from.savedRecords;
  if (from.selection) {
    records = {from.selection->GetRecords(), from.nonPersistentObjects->GetRecords(),
               from.relationFinder->GetRecords(), from.relationshipFinder->GetRecords()};
  }
  if (!to.selection) {
    to.savedRecords = std::move(records);
    return;
  }
  to.selection->RestoreRecords(records.selection);
  to.nonPersistentObjects->RestoreRecords(records.nonPersistentObjects);
  to.relationFinder->RestoreRecords(records.relationFinder);
  to.relationshipFinder->RestoreRecords(records.relationshipFinder);
}

}  // namespace

// ---- Reports ----

void Interaction::EnableRollback() {
  if (!state_->rollbackManager)
    state_->rollbackManager = std::make_unique<RollbackManager>(GetTag());
}

void Interaction::DisableRollback() { state_->rollbackManager.reset(); }

bool Interaction::IsRollbackEnabled() const { return state_->rollbackManager != nullptr; }

void Interaction::ObjectCreated(RollableEntity* object) {
  Report(*state_, &RollbackManager::ObjectCreated, object);
}

void Interaction::ObjectModified(RollableEntity* object) {
  Report(*state_, &RollbackManager::ObjectModified, object);
}

void Interaction::ObjectDeleted(RollableEntity* object) {
  Report(*state_, &RollbackManager::ObjectDeleted, object);
}

bool Interaction::GetObjectActionReceived() const { return state_->objectActionReceived; }

void Interaction::ResetObjectActionReceived() { state_->objectActionReceived = false; }

// ---- Marks ----

Tag Interaction::CreateMark() {
  const Tag mark = IsRollbackEnabled() ? GetRollbackManager()->CreateMark() : kNullTag;
  ZELMO::JournalReplay::CreateMark(mark);
  return mark;
}

Tag Interaction::CreateRestorePoint() {
  const Tag mark = IsRollbackEnabled() ? GetRollbackManager()->CreateRestorePoint() : kNullTag;
  ZELMO::JournalReplay::CreateMark(mark);
  return mark;
}

void Interaction::DeleteMark(Tag mark) {
  if (IsRollbackEnabled()) GetRollbackManager()->DeleteMark(mark);
}

void Interaction::RollToMark(Tag mark) {
  // An idle update manager may name objects that the roll takes away. It cannot go during the roll,
  // because it deletes marks as it goes, and must not when it is the one that asked for the roll.
  if (GetMarkByTag(mark) && !IsOperationOrPreviewInProgress() && state_->updateCallDepth == 0) {
    state_->update.reset();
  }
  if (IsRollbackEnabled()) GetRollbackManager()->RollToMark(mark);
  UpdateBodyToParentBodyCache();
  ZELMO::JournalReplay::RollToMark(mark);
}

Tag Interaction::GetCurrentMark(bool& isAtMark) {
  return IsRollbackEnabled() ? GetRollbackManager()->GetCurrentMark(isAtMark) : kNullTag;
}

int Interaction::GetMarkCount() const {
  return IsRollbackEnabled() ? GetRollbackManager()->GetMarkCount() : 0;
}

RollbackState* Interaction::GetMark(int index) const {
  return IsRollbackEnabled() ? GetRollbackManager()->GetMark(index) : nullptr;
}

RollbackState* Interaction::GetMarkByTag(Tag mark) const {
  return IsRollbackEnabled() ? GetRollbackManager()->GetMarkByTag(mark) : nullptr;
}

void Interaction::GetPartitionMarkEntities(Tag mark, std::vector<Tag>& created,
                                           std::vector<Tag>& modified,
                                           std::vector<Tag>& deleted) const {
  if (!GetMarkByTag(mark)) return;
  for (const auto& [partition, pmark] : GetRollbackManager()->GetMarkPartitionMarks(mark)) {
    state_->utils.PMarkAskEntities(
        pmark, {.created = &deleted, .modified = &modified, .deleted = &created});
  }
}

void Interaction::GetChangesAfterMark(Tag mark, ObjectChanges& changes) {
  if (IsRollbackEnabled()) GetRollbackManager()->GetChangesAfterMark(mark, changes);
}

// ---- The undo copy ----

RollableEntity* Interaction::CreateRollbackCopy() {
  auto* copy = new Interaction(GetVersion(), CreateType::kRollbackCopy);
  CopyToRollbackCopy(copy);
  return copy;
}

void Interaction::RestoreFromRollbackCopy(RollableEntity* copy) { CopyFromRollbackCopy(copy); }

void Interaction::CopyToRollbackCopy(RollableEntity* copy) {
  TaggedEntity::CopyToRollbackCopy(copy);
  if (auto* other = dynamic_cast<Interaction*>(copy)) CopyUndoState(*state_, *other->state_);
}

void Interaction::CopyFromRollbackCopy(RollableEntity* copy) {
  TaggedEntity::CopyFromRollbackCopy(copy);
  if (auto* other = dynamic_cast<Interaction*>(copy)) CopyUndoState(*other->state_, *state_);
}

}  // namespace ZELMOUNIT017
