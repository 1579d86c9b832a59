/*
 * Looks up entities in a table by tag or by their pair of ids, and carries the ids of construction
 * bodies in crefs on their regions. The lookups go through the virtual GetTagTable, so a class
 * without a table gets a miss from each of them. On writing, the crefs are made first and the
 * table is then filled from them; on reading, the table must be filled before the crefs are
 * reduced.
 */
#include "foundation/xml_io_base.h"

#include <vector>

#include "kernel/zelmo_body.h"
#include "toolkit/items.h"
#include "zelmo/static_data.h"

namespace ZELMO {
namespace {

using namespace ZELMOUNIT017;

// The type of the crefs whose identifier is the id of a construction body.
constexpr int kBodyIdCrefType = 1;
constexpr int kAnyIdentifier = 0;
constexpr int kNoBodyId = -1;

// None for a body that is a construction body itself.
std::vector<ZELMOBody> ConstructionBodiesOf(int version, const ZELMOBody& body) {
  std::vector<ZELMOBody> bodies;
  body.GetConstructionBodies(version, &bodies);
  return bodies;
}

std::vector<Tag> BodyIdCrefsOf(int version, const ZELMOBody& body) {
  std::vector<Tag> crefs;
  ToolkitBodyFindCrefsById(version, body.GetTag(), kAnyIdentifier, &crefs);
  // The search goes by identifier alone, so crefs of other types have to be dropped here.
  std::erase_if(crefs,
                [&](Tag cref) { return ToolkitCrefAskType(version, cref) != kBodyIdCrefType; });
  return crefs;
}

}  // namespace

void TagTable::Add(const TagTableEntry& entry) {
  // Both indexes take the size before the push, which is the position the new entry is about to
  // get. emplace leaves an existing key alone, and that is what makes the earliest entry answer.
  byTag_.emplace(entry.tag, entries_.size());
  byIds_.emplace(std::pair(entry.bodyId, entry.entityId), entries_.size());
  entries_.push_back(entry);
}

const TagTableEntry* TagTable::FindByTag(Tag tag) const {
  const auto found = byTag_.find(tag);
  // The pointer leads into the vector, so it holds only until the next Add, which may move the
  // entries.
  return found == byTag_.end() ? nullptr : &entries_[found->second];
}

const TagTableEntry* TagTable::FindByIds(int bodyId, int entityId) const {
  const auto found = byIds_.find({bodyId, entityId});
  return found == byIds_.end() ? nullptr : &entries_[found->second];
}

TagTable* XMLIOBase::GetTagTable() { return nullptr; }

Tag XMLIOBase::GetTagFromIds(int bodyId, int entityId, bool* flag) {
  const TagTable* table = GetTagTable();
  const TagTableEntry* entry = table ? table->FindByIds(bodyId, entityId) : nullptr;
  if (!entry) return kNullTag;
  if (flag) *flag = entry->flag;
  return entry->tag;
}

bool XMLIOBase::GetIdsFromTag(Tag tag, int& bodyId, int& entityId) {
  const TagTable* table = GetTagTable();
  const TagTableEntry* entry = table ? table->FindByTag(tag) : nullptr;
  bodyId = entry ? entry->bodyId : 0;
  entityId = entry ? entry->entityId : 0;
  return entry != nullptr;
}

bool XMLIOBase::AddTagEntry(Tag tag, int bodyId, int entityId, bool flag) {
  TagTable* table = GetTagTable();
  if (!table) return false;
  // An entry that is already there stays as it is: the new flag is not stored, even when the tag
  // agrees.
  if (const TagTableEntry* entry = table->FindByIds(bodyId, entityId)) return entry->tag == tag;
  table->Add({tag, flag, bodyId, entityId});
  return true;
}

int XMLIOBase::UseNextBodyId() { return StaticData::UseNextBodyId(); }

void XMLIOBase::CreateConstructionBodyCrefs(int version, const ZELMOBody& body) {
  for (const ZELMOBody& construction : ConstructionBodiesOf(version, body)) {
    int bodyId, entityId;
    // A fresh id goes only into the cref here; it reaches the table when RecordConstructionBodyIds
    // reads it back.
    if (!GetIdsFromTag(construction.GetTag(), bodyId, entityId)) bodyId = UseNextBodyId();
    ToolkitEntityMakeCref(version, {body.GetFirstRegion(), construction.GetFirstRegion()},
                          kBodyIdCrefType, bodyId);
  }
}

void XMLIOBase::DeleteSingleEntityCrefs(int version, const ZELMOBody& body) {
  for (const ZELMOBody& construction : ConstructionBodiesOf(version, body)) {
    for (Tag cref : BodyIdCrefsOf(version, construction)) {
      // A cref that joins two bodies counts two entities and stays, so the ones just made by
      // CreateConstructionBodyCrefs survive.
      if (ToolkitCrefAskEntities(version, cref, nullptr) == 1) ToolkitEntityDelete(version, cref);
    }
  }
}

void XMLIOBase::RecordConstructionBodyIds(int version, const ZELMOBody& body) {
  TagTable* table = GetTagTable();
  if (!table) return;
  for (const ZELMOBody& construction : ConstructionBodiesOf(version, body)) {
    const std::vector<Tag> crefs = BodyIdCrefsOf(version, construction);
    const int id = crefs.empty() ? kNoBodyId : ToolkitCrefAskIdentifier(version, crefs.front());
    // Add is called directly, without the check in AddTagEntry, so several bodies may stand under
    // -1. They can still be told apart by tag.
    table->Add({.tag = construction.GetTag(), .bodyId = id});
  }
}

void XMLIOBase::ReduceConstructionBodyCrefs(int version, const ZELMOBody& body) {
  for (const ZELMOBody& construction : ConstructionBodiesOf(version, body)) {
    for (Tag cref : BodyIdCrefsOf(version, construction)) {
      const int id = ToolkitCrefAskIdentifier(version, cref);
      // Crefs already on one body are passed over, so a second run changes nothing.
      if (id == kNoBodyId || ToolkitCrefAskEntities(version, cref, nullptr) != 2) continue;
      // The id was read beforehand and the list of crefs is a copy, so making and deleting crefs
      // inside the loop does not disturb it.
      ToolkitEntityMakeCref(version, {construction.GetFirstRegion()}, kBodyIdCrefType, id);
      ToolkitEntityDelete(version, cref);
    }
  }
}

}  // namespace ZELMO
