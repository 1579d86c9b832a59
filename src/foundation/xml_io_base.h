#pragma once

// Kernel tags do not survive saving and loading, so a snapshot names each entity by two stable
// numbers: the id of its body and its id within that body. This is the table between the two, and
// the base of the snapshot cursor that keeps it.

#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {
class ZELMOBody;
}

namespace ZELMO {

struct TagTableEntry {
  Tag tag = kNullTag;
  bool flag = false;  // The caller's own; kept and handed back.
  int bodyId = 0;
  int entityId = 0;  // 0 for a construction body.
};

// Entries are only added. Where several match a search, the earliest answers.
class TagTable {
 public:
  void Add(const TagTableEntry& entry);
  // Both answer null when nothing matches.
  const TagTableEntry* FindByTag(Tag tag) const;
  const TagTableEntry* FindByIds(int bodyId, int entityId) const;
  const std::vector<TagTableEntry>& GetEntries() const { return entries_; }  // As they were added.

 private:
  std::vector<TagTableEntry> entries_;
  // Both give positions in that list.
  std::map<Tag, std::size_t> byTag_;
  std::map<std::pair<int, int>, std::size_t> byIds_;
};

class XMLIOBase {
 public:
  explicit XMLIOBase(std::string_view /*rootName*/ = {}) {}
  virtual ~XMLIOBase() = default;

  // The table in force. The base has none, and then finds and stores nothing.
  virtual TagTable* GetTagTable();

  // Null, with the flag untouched, when there is no such entry.
  Tag GetTagFromIds(int bodyId, int entityId, bool* flag = nullptr);
  // False, with both ids 0, when there is no such entry.
  bool GetIdsFromTag(Tag tag, int& bodyId, int& entityId);
  // False when the ids already name another tag.
  bool AddTagEntry(Tag tag, int bodyId, int entityId, bool flag);
  static int UseNextBodyId();

  // A construction body has no element of its own in a snapshot; its id travels in the part file,
  // as the identifier of a toolkit cref. `version` is the interaction's API version.
  //   To write a body:  CreateConstructionBodyCrefs, DeleteSingleEntityCrefs,
  //                     RecordConstructionBodyIds.
  //   To read one:      RecordConstructionBodyIds, ReduceConstructionBodyCrefs.

  // Ties each construction body to `body` by a cref that carries its id, drawing ids as needed.
  void CreateConstructionBodyCrefs(int version, const ZELMOUNIT017::ZELMOBody& body);
  // Deletes the id crefs that stand on a construction body alone.
  void DeleteSingleEntityCrefs(int version, const ZELMOUNIT017::ZELMOBody& body);
  // Enters each construction body under the id on its cref, or under -1 when it has none.
  void RecordConstructionBodyIds(int version, const ZELMOUNIT017::ZELMOBody& body);
  // Replaces each id cref between two bodies by one on the construction body alone.
  void ReduceConstructionBodyCrefs(int version, const ZELMOUNIT017::ZELMOBody& body);
};

}  // namespace ZELMO
