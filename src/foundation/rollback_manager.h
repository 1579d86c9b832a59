#pragma once

// The undo history of an interaction. Objects report a change before they make it, and the history
// keeps one record for each object that changed between two marks, with detached copies of its
// states. Each mark also holds a kernel partition mark for every partition that the interaction
// works on, so objects and bodies roll together.
//
// Taking, rolling to and deleting a mark cost time in proportion to what changed, not to the model.
//
// The marks form a line: a mark taken after a roll back drops the marks after the one rolled to.
// A restore point is the exception. Such a mark goes aside instead, with the marks between it and
// the one rolled to, and a roll to it brings that run back in place of the marks taken since.

#include <map>
#include <memory>
#include <vector>

#include "foundation/entity.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class Interaction;

// What happened to one object between two marks. The record keeps the object alive.
class RollbackAction final : public Entity {
 public:
  enum class ActionType { kCreated = 0, kModified = 1, kDeleted = 2 };

  // Copies the object's state at once, unless it has just been created.
  RollbackAction(ActionType type, RollableEntity* object);

  ActionType GetActionType() const { return type_; }
  RollableEntity* GetActionObject() const { return object_.get(); }
  // The state before the first change; null for a creation.
  RollableEntity* GetRollbackObject() const { return before_.get(); }
  // The state after the last change; null until the record has been undone.
  RollableEntity* GetRollforwardObject() const { return after_.get(); }

  // Takes in a further change of the same object.
  void AddActionType(ActionType type);
  // Extends the record back over the period of an older one for the same object.
  void MergePreviousAction(const RollbackAction& older);

  // Undo and redo; each does nothing when it was the last to run. They touch only the object
  // itself: its place in the collections comes back with the records of their owners.
  void Rollback();
  void Rollforward();

 private:
  struct Releaser {
    void operator()(RollableEntity* entity) const { entity->Release(); }
  };
  using Held = std::unique_ptr<RollableEntity, Releaser>;

  static Held Share(RollableEntity* entity);

  ActionType type_;
  bool rolledBack_ = false;
  Held object_;
  Held after_;
  Held before_;
};

// A kernel partition mark for each of some partitions.
using PartitionMarks = std::map<Tag, Tag>;

// Records owned by the history, by object in order of construction.
using ObjectChanges = std::map<RollableEntity*, RollbackAction*, RollableEntityPtrLessThan>;

// The records of one period. Once a mark ends the period, the state is that mark.
class RollbackState final : public Entity {
 public:
  ~RollbackState() override;

  // Null until the state is a mark.
  Tag GetTag() const { return tag_; }

  // An object that is created and deleted within the period leaves no record.
  void AddAction(RollbackAction::ActionType type, RollableEntity* object);
  // Takes over the period before this one. What is left in `older` is good only for destruction.
  void Merge(RollbackState& older);

  void Rollback();
  void Rollforward();

  // Both take the partitions under rollback, each with the partition mark at which it joined.
  void RecordPartitions(const PartitionMarks& rollingPartitions);
  void RestorePartitions(const PartitionMarks& rollingPartitions) const;

 private:
  friend class RollbackManager;

  // A partition that joined after this mark was made stands where it joined.
  Tag GetPartitionMark(Tag partition, Tag joiningMark) const;

  std::map<RollableEntity*, std::unique_ptr<RollbackAction>, RollableEntityPtrLessThan> actions_;
  PartitionMarks partitionMarks_;
  Tag tag_ = kNullTag;
  bool restorePoint_ = false;
};

// The marks in order, of which one is current, and the changes made since that one.
// No operation fails: an unknown mark is ignored.
class RollbackManager final : public Entity {
 public:
  explicit RollbackManager(Tag interactionTag);
  ~RollbackManager() override;

  // ---- Recording ----

  // A new instance or reference also brings the partitions of its bodies under rollback.
  void ObjectCreated(RollableEntity* object);
  void ObjectModified(RollableEntity* object);
  void ObjectDeleted(RollableEntity* object);

  // Recording is on from the start, and again after every RollToMark.
  void EnableRollback() { recording_ = true; }
  void DisableRollback() { recording_ = false; }
  bool IsRollbackEnabled() const { return recording_; }

  // ---- Marks ----

  // Drops the marks after the current one, and with them any chance to redo.
  Tag CreateMark();
  // A mark that a later mark does not drop: taken after a roll back past it, that mark sets it
  // aside, and it can still be rolled to until it is deleted or the mark it rests on goes. For the
  // model before a piece of work that may roll back and mark again before it knows it has failed.
  Tag CreateRestorePoint();
  // Backwards or forwards. Changes since the current mark are undone and lost.
  void RollToMark(Tag mark);
  // The mark's period joins the next one. Deleting the current mark also drops those after it.
  void DeleteMark(Tag mark);

  // Null when there are no marks.
  Tag GetCurrentMark(bool& isAtMark) const;
  // There is a current mark, and neither an object nor a partition has changed since.
  bool IsAtCurrentMark() const;
  int GetMarkCount() const { return static_cast<int>(marks_.size()); }
  // Both answer null when there is no such mark. The index counts the marks in line, not those
  // set aside, which only the tag finds.
  RollbackState* GetMark(int index) const;
  RollbackState* GetMarkByTag(Tag mark) const;
  // The pointer is compared, never followed.
  bool HasMark(const void* state) const;
  // Empty for an unknown mark.
  const PartitionMarks& GetMarkPartitionMarks(Tag mark) const;

  // Adds the net change of every object since a mark. The records stay the history's.
  void GetChangesAfterMark(Tag mark, ObjectChanges& changes) const;

  // ---- Partitions ----

  // A partition stays under rollback for good. The interaction's own never joins, so that the tags
  // of objects and marks survive every roll.
  void AddRollingPartition(Tag partition);
  bool IsRollingPartition(Tag partition) const { return rollingPartitions_.contains(partition); }
  // Appends, in tag order.
  void GetRollingPartitions(std::vector<Tag>& partitions) const;

 private:
  static constexpr int kNoMark = -1;
  using States = std::vector<std::unique_ptr<RollbackState>>;

  // Marks that left the line for a restore point among them. The first one's period begins at
  // the root, which is in the line.
  struct SetAside {
    Tag root = kNullTag;
    States marks;
  };

  void Record(RollbackAction::ActionType type, RollableEntity* object);
  void AddPartitionsOf(RollableEntity* object);
  int FindMark(Tag mark) const;
  void RollTo(int target);
  void DropMarksFrom(int index);
  // Drops them too, but a restore point and the marks before it go aside.
  void SetAsideMarksFrom(int index);
  // Puts the marks set aside with this one back in the line, after their root.
  void BringBack(Tag mark);
  void DeleteSetAside(Tag mark);
  void DropSetAsideWithoutRoot();
  std::vector<SetAside>::iterator FindSetAside(Tag mark);
  RollbackState* GetSetAside(Tag mark) const;

  Tag interactionTag_;
  States marks_;  // Each holds the period that it ends.
  std::vector<SetAside> setAside_;
  std::unique_ptr<RollbackState> pending_;  // Never null.
  int current_ = kNoMark;
  bool recording_ = true;
  PartitionMarks rollingPartitions_;  // The mark is null for one that joined before any mark.
};

}  // namespace ZELMOUNIT017
