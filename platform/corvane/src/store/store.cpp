/*
 * Makes, changes and removes the entities of a session by swapping whole records in its table.
 * Rolled entities go through `Write` or `Erase`, which note the change in the partition's history
 * and keep the old record in the log for `UndoFrom`. `Register`, `Unregister` and `Apply` swap
 * directly and leave history and log alone. A stored record is never altered in place, so table,
 * history and log can share it.
 */
#include "store/store.h"

#include <limits>
#include <memory>
#include <utility>

#include "store/record_pool.h"

namespace corvane {
namespace {

// It outlives the session, so that a tag kept from an earlier one is simply dead.
Tag highestTag = SLB_null_tag;

RecordPtr MakeRecord(Record record) {
  return std::allocate_shared<Record>(PoolAllocator<Record>(), std::move(record));
}

}  // namespace

void Store::Start() {
  running_ = new Store;
  running_->defaultPartition = running_->MakePartition();
  running_->currentPartition = running_->defaultPartition;
}

// The pointer is cleared before the destructor runs, so `Running` already answers null while the
// store is taken down.
void Store::Stop() { delete std::exchange(running_, nullptr); }

Tag Store::HighestTag() { return highestTag; }

// The limit is tested before the increment, which would otherwise overflow. Tags are not given
// back, so a creation that fails or is undone leaves a gap.
Tag Store::NewTag() {
  Require(highestTag < std::numeric_limits<Tag>::max(), SLB_ERROR_out_of_memory_c);
  return ++highestTag;
}

Partition& Store::GetPartition(Tag partition) {
  // Checked first, so that a wrong tag fails with a kernel error and not with the exception of
  // `at`.
  RequireClass(partition, SLB_CLASS_partition);
  return partitions.at(partition);
}

Definition& Store::GetDefinition(Tag definition) {
  RequireClass(definition, SLB_CLASS_attdef);
  return definitions.at(definition);
}

// --- Rolled entities ---

Tag Store::CreateFree(Contents contents, Tag partition) {
  const Tag tag = NewTag();
  Record record{.entityClass = ClassOfContents(contents), .partition = partition};
  record.contents = std::move(contents);
  // A body names itself, which is why its tag is taken before the record is complete.
  if (record.As<BodyRecord>()) record.body = tag;
  Write(tag, std::move(record));
  return tag;
}

Tag Store::CreateIn(Tag body, Contents contents) {
  Get<BodyRecord>(body);
  Record record{.entityClass = ClassOfContents(contents), .partition = Get(body).partition};
  record.body = body;
  record.contents = std::move(contents);
  // This writes the body as well, so the log holds the body's new counter before the entity
  // itself.
  if (record.NeedsIdentifier()) record.identifier = TakeIdentifier(body);
  const Tag tag = NewTag();
  Write(tag, std::move(record));
  return tag;
}

// The counter lives in the body's record, so undoing the write takes it back too: from 4 it goes
// to 5, and after an undo 5 is given out again.
int Store::TakeIdentifier(Tag body) {
  int identifier = 0;
  Update<BodyRecord>(body, [&](BodyRecord& record) {
    Require(record.lastIdentifier < std::numeric_limits<int>::max(), SLB_ERROR_out_of_memory_c);
    identifier = ++record.lastIdentifier;
  });
  return identifier;
}

void Store::Write(Tag tag, Record record) {
  Require(record.IsRolled(), SLB_ERROR_wrong_class_c);
  if (const Record* old = table.Find(tag)) {
    Require(old->IsRolled(), SLB_ERROR_in_use_c);
    // An unchanged record leaves no trace in log or history.
    if (*old == record) return;
    // An entity is in the history of one partition only, or a roll could make two of it.
    Require(old->partition == record.partition || !partitions.at(old->partition).history.Holds(tag),
            SLB_ERROR_in_use_c);
  }
  // No geometry is made outside the model space, whichever way it is made.
  Require(ContentsLieInModelSpace(record.contents), SLB_ERROR_bad_value_c);
  // Every check comes before this swap, so a refused write changes nothing. For a new entity the
  // logged record is null, and undoing it makes the tag dead again.
  log.writes.push_back({tag, SwapInHistory(tag, MakeRecord(std::move(record)))});
}

void Store::Erase(Tag tag) {
  Require(Get(tag).IsRolled(), SLB_ERROR_in_use_c);
  log.writes.push_back({tag, SwapInHistory(tag, nullptr)});
}

// Goes from the newest write back. For a tag written from A to B to C this restores B and then A;
// the other way round would end at B.
void Store::UndoFrom(std::size_t firstWrite) {
  while (log.writes.size() > firstWrite) {
    SwapInHistory(log.writes.back().tag, log.writes.back().before);
    log.writes.pop_back();
  }
}

RecordPtr Store::SwapInHistory(Tag tag, const RecordPtr& next) {
  RecordPtr old = Swap(tag, next);
  // A change within one partition is a single note with both sides. Otherwise the old partition
  // sees the entity go and the new one sees it come; creating or erasing gives just one of these
  // notes.
  if (old && next && old->partition == next->partition) {
    partitions.at(old->partition).history.Note(tag, old, next);
    return old;
  }
  if (old) partitions.at(old->partition).history.Note(tag, old, nullptr);
  if (next) partitions.at(next->partition).history.Note(tag, nullptr, next);
  return old;
}

RecordPtr Store::Swap(Tag tag, RecordPtr next) {
  // An underlying shape ends with its owner. When the owner only changes, the shape stays until
  // `Underlying` finds that it no longer matches.
  if (!next) DropUnderlying(tag);
  return table.Swap(tag, std::move(next));
}

void Store::Apply(const Delta& delta) {
  for (const auto& [tag, change] : delta) Swap(tag, change.after);
}

// --- Entities that are never rolled ---

Tag Store::Register(SLB_class entityClass, Tag partition, Contents contents) {
  const Tag tag = NewTag();
  Record record{.entityClass = entityClass, .partition = partition};
  record.contents = std::move(contents);
  Swap(tag, MakeRecord(std::move(record)));
  return tag;
}

void Store::Unregister(Tag tag) { Swap(tag, nullptr); }

Tag Store::MakePartition() {
  const Tag partition = Register(SLB_CLASS_partition);
  partitions.try_emplace(partition);
  return partition;
}

void Store::DeleteMark(Tag mark) {
  // The mark's record names its partition, so the history must be told before the mark is
  // unregistered.
  partitions.at(Get(mark).partition).history.DeleteMark(mark);
  Unregister(mark);
}

Tag Store::MakeDefinition(const SLB_ATTDEF_sf_s& form) {
  const Tag definition = Register(SLB_CLASS_attdef);
  definitions[definition].form = form;
  // If the name was in use, it now leads to the new definition; the earlier one is still found by
  // its tag.
  definitionsByName[form.name] = definition;
  return definition;
}

Tag Store::Underlying(Tag owner, Contents shape) {
  RequireClass(owner, SLB_CLASS_geom);
  const auto known = underlying_.find(owner);
  if (known != underlying_.end() && Get(known->second).contents == shape) return known->second;
  DropUnderlying(owner);
  // Worked out ahead of the call below, where the order of arguments is not fixed and the shape
  // might already have been moved from.
  const SLB_class shapeClass = ClassOfContents(shape);
  return underlying_[owner] = Register(shapeClass, SLB_null_tag, std::move(shape));
}

void Store::DropUnderlying(Tag owner) {
  // `Unregister` comes back here through `Swap` with the shape's own tag, so the entry is taken
  // out of the map first.
  if (const auto entry = underlying_.extract(owner)) Unregister(entry.mapped());
}

}  // namespace corvane
