#pragma once

// The undo history of an interaction. Objects report a change before they make it, and the history
// keeps one record for each object that changed between two marks, with detached copies of its
// states. Each mark also holds a kernel partition mark for every partition that the interaction
// works on, so objects and bodies roll together.
//
// Taking, rolling to and deleting a mark cost time in proportion to what changed, not to the model.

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
  // Backwards or forwards. Changes since the current mark are undone and lost.
  void RollToMark(Tag mark);
  // The mark's period joins the next one. Deleting the current mark also drops those after it.
  void DeleteMark(Tag mark);

  // Null when there are no marks.
  Tag GetCurrentMark(bool& isAtMark) const;
  // There is a current mark, and neither an object nor a partition has changed since.
  bool IsAtCurrentMark() const;
  int GetMarkCount() const { return static_cast<int>(marks_.size()); }
  // Both answer null when there is no such mark.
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

  void Record(RollbackAction::ActionType type, RollableEntity* object);
  void AddPartitionsOf(RollableEntity* object);
  int FindMark(Tag mark) const;
  void DropMarksFrom(int index);

  Tag interactionTag_;
  std::vector<std::unique_ptr<RollbackState>> marks_;  // Each holds the period that it ends.
  std::unique_ptr<RollbackState> pending_;             // Never null.
  int current_ = kNoMark;
  bool recording_ = true;
  PartitionMarks rollingPartitions_;  // The mark is null for one that joined before any mark.
};

}  // namespace ZELMOUNIT017
