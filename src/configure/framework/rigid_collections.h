#pragma once

// Groups of ref-def pairs that must move together as one rigid body. Adding a group that shares a
// pair with groups already known merges them all into the one of smallest index; a merged group
// stays as an empty entry, so indices never shift. Any two pairs can then be asked whether they
// lie in one group. The ortho-locking passes mark each group once they have handled it.
//
// Pairs are never removed and flags never cleared; nothing here is rolled back or saved.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class Instance;

class RigidCollections {
 public:
  using Collection = std::vector<RefDefPair>;

  // An empty list adds an empty collection.
  void AddCollection(const std::vector<RefDefPair>& pairs);

  // Both mapped, and to the same collection.
  bool AreRefDefPairsInSameRigidCollection(const RefDefPair& a, const RefDefPair& b) const;
  // False for fewer than two pairs.
  bool AreRefDefPairsInSameRigidCollection(const std::vector<RefDefPair>& pairs) const;
  bool AreEntitiesInSameRigidCollection(Tag a, Tag b, Instance* instance) const;
  bool AreEntitiesInSameRigidCollection(const std::vector<Tag>& entities, Instance* instance) const;
  bool IsRefDefPairInRigidCollection(const RefDefPair& pair) const;

  bool IsCollectionIndexProcessedForOrtholocking(std::uint64_t index) const;
  void SetCollectionIndexProcessedForOrtholocking(std::uint64_t index);

  // The collections by index, for walking them.
  const std::vector<Collection>& GetData() const { return collections_; }

 private:
  std::vector<Collection> collections_;
  std::map<RefDefPair, int, RefDefPairLessThan> collectionOfPair_;
  std::set<int> processedForOrtholocking_;
};

}  // namespace ZELMOUNIT017
