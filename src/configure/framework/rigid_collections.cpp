/*
 * Keeps a partition of ref-def pairs in two structures that must agree: a list of collections by
 * index, and a map from each pair to its index. AddCollection writes both, while the membership
 * queries read the map alone, so comparing two pairs takes two lookups and no walk through the
 * lists. The entity overloads wrap each tag with the one given instance and pass through the pair
 * overloads.
 */
#include "configure/framework/rigid_collections.h"

#include <algorithm>

namespace ZELMOUNIT017 {

void RigidCollections::AddCollection(const std::vector<RefDefPair>& pairs) {
  // The set drops repeated hits and sorts them, so its first element is the smallest index hit.
  std::set<int> hits;
  for (const RefDefPair& pair : pairs) {
    if (const auto found = collectionOfPair_.find(pair); found != collectionOfPair_.end()) {
      hits.insert(found->second);
    }
  }
  if (hits.empty()) {
    const int index = static_cast<int>(collections_.size());
    collections_.push_back(pairs);
    for (const RefDefPair& pair : pairs) collectionOfPair_.emplace(pair, index);
    return;
  }
  // The pairs tie the collections that they hit into one: the first keeps them all, the others
  // stay as empty entries so that no index moves.
  const int target = *hits.begin();
  // With {A, B} at 0 and {C} at 1, adding {B, C, D} hits 0 and 1: C moves to 0, entry 1 is
  // emptied, and the last loop adds D, which leaves {A, B, C, D} at 0.
  for (auto hit = std::next(hits.begin()); hit != hits.end(); ++hit) {
    for (const RefDefPair& pair : collections_[*hit]) {
      collections_[target].push_back(pair);
      collectionOfPair_[pair] = target;
    }
    collections_[*hit].clear();
  }
  for (const RefDefPair& pair : pairs) {
    // The emplace fails for a pair that is already mapped, so members of the target and repeats in
    // the input are not appended again.
    if (collectionOfPair_.emplace(pair, target).second) collections_[target].push_back(pair);
  }
}

bool RigidCollections::AreRefDefPairsInSameRigidCollection(const RefDefPair& a,
                                                           const RefDefPair& b) const {
  const auto first = collectionOfPair_.find(a);
  const auto second = collectionOfPair_.find(b);
  return first != collectionOfPair_.end() && second != collectionOfPair_.end() &&
         first->second == second->second;
}

bool RigidCollections::AreRefDefPairsInSameRigidCollection(
    const std::vector<RefDefPair>& pairs) const {
  if (pairs.size() < 2) return false;
  const auto first = collectionOfPair_.find(pairs.front());
  if (first == collectionOfPair_.end()) return false;
  // Comparing with the first pair is enough, since sharing an index is transitive.
  return std::ranges::all_of(pairs, [&](const RefDefPair& pair) {
    const auto found = collectionOfPair_.find(pair);
    return found != collectionOfPair_.end() && found->second == first->second;
  });
}

bool RigidCollections::AreEntitiesInSameRigidCollection(Tag a, Tag b, Instance* instance) const {
  return AreRefDefPairsInSameRigidCollection(RefDefPair{a, instance}, RefDefPair{b, instance});
}

bool RigidCollections::AreEntitiesInSameRigidCollection(const std::vector<Tag>& entities,
                                                        Instance* instance) const {
  std::vector<RefDefPair> pairs;
  pairs.reserve(entities.size());
  for (const Tag entity : entities) pairs.push_back({entity, instance});
  return AreRefDefPairsInSameRigidCollection(pairs);
}

bool RigidCollections::IsRefDefPairInRigidCollection(const RefDefPair& pair) const {
  return collectionOfPair_.contains(pair);
}

bool RigidCollections::IsCollectionIndexProcessedForOrtholocking(std::uint64_t index) const {
  return processedForOrtholocking_.contains(static_cast<int>(index));
}

void RigidCollections::SetCollectionIndexProcessedForOrtholocking(std::uint64_t index) {
  processedForOrtholocking_.insert(static_cast<int>(index));
}

}  // namespace ZELMOUNIT017
