// Groups of entities that are mirror images of one another about the find's symmetry planes. From
// a first group, each plane gives the image of every entity through the symmetric relationships
// found for it; an image that is whole and new is a further group, whose own images are looked
// for in turn, so that a pattern of planes yields every copy once.

#include <algorithm>
#include <map>
#include <set>

#include "finding/found_relationship.h"
#include "finding/geometric_finder.h"
#include "model/references/reference.h"
#include "options/geometric_find_options.h"

namespace ZELMOUNIT017 {
namespace {

using PairSet = std::set<RefDefPair, RefDefPairLessThan>;

// The partner of each entity of the group about the plane, through the relationships; false when
// one has none. `used` receives the relationships that gave a partner.
bool ImageAbout(
    const RefDefPair& plane, const std::vector<RefDefPair>& group,
    const std::map<RefDefPair, std::vector<FoundRelationship*>, RefDefPairLessThan>& symmetries,
    std::vector<RefDefPair>& image, std::set<FoundRelationship*>& used) {
  image.clear();
  std::vector<RefDefPair> first;
  std::vector<RefDefPair> second;
  for (const RefDefPair& entity : group) {
    bool found = false;
    const auto held = symmetries.find(entity);
    if (held == symmetries.end()) return false;
    for (FoundRelationship* symmetry : held->second) {
      if (symmetry->IsSelfSymmetry() || !(symmetry->GetAuxiliarRefDefPair(0) == plane)) continue;
      symmetry->GetPairsThatSatisfyRelationship(first, second);
      for (std::size_t i = 0; i < first.size() && i < second.size() && !found; ++i) {
        if (first[i] == entity) image.push_back(second[i]);
        if (second[i] == entity) image.push_back(first[i]);
        found = first[i] == entity || second[i] == entity;
      }
      if (found) {
        used.insert(symmetry);
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace

bool GeometricFinder::FindConnectedSymmetricGroups(const std::vector<RefDefPair>& pairs,
                                                   SymmetricGroups& groups,
                                                   GroupPairsByPlane& groupPairs,
                                                   std::vector<FoundRelationship*>& symmetries) {
  groups.clear();
  groupPairs.clear();
  symmetries.clear();
  if (pairs.empty() || !options_) return false;
  std::vector<RefDefPair> planes;
  for (const Reference* reference : options_->GetSymmetryPlanes()) {
    if (reference) planes.push_back(reference->GetRefDefPair());
  }
  if (planes.empty()) return false;

  const PairSet unique(pairs.begin(), pairs.end());
  groups.emplace_back(unique.begin(), unique.end());
  std::vector<PairSet> groupSets{unique};
  std::map<RefDefPair, std::vector<FoundRelationship*>, RefDefPairLessThan> byEntity;
  std::set<FoundRelationship*> used;
  std::vector<FoundRelationship*> found;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (const RefDefPair& entity : groups[g]) {
      if (byEntity.contains(entity)) continue;
      CompleteSeedForRelationshipType(entity, GeometricFindRelationshipTypeSymmetric, found);
      byEntity[entity] = found;
    }
    for (const RefDefPair& plane : planes) {
      std::vector<RefDefPair> image;
      std::set<FoundRelationship*> through;
      if (!ImageAbout(plane, groups[g], byEntity, image, through)) continue;
      const PairSet imageSet(image.begin(), image.end());
      if (imageSet.size() != image.size() || imageSet == groupSets[g]) continue;
      const auto known = std::ranges::find(groupSets, imageSet);
      // An image that shares entities with a group without being it is no rigid copy.
      const bool overlaps = std::ranges::any_of(groupSets, [&](const PairSet& other) {
        return other != imageSet && std::ranges::any_of(image, [&](const RefDefPair& entity) {
                 return other.contains(entity);
               });
      });
      if (overlaps) continue;
      int other = static_cast<int>(known - groupSets.begin());
      if (known == groupSets.end()) {
        groups.push_back(image);
        groupSets.push_back(imageSet);
      }
      std::vector<std::pair<int, int>>& onPlane = groupPairs[plane];
      const std::pair<int, int> pair{static_cast<int>(g), other};
      const std::pair<int, int> swapped{other, static_cast<int>(g)};
      if (std::ranges::find(onPlane, pair) != onPlane.end() ||
          std::ranges::find(onPlane, swapped) != onPlane.end()) {
        continue;
      }
      onPlane.push_back(pair);
      used.insert(through.begin(), through.end());
    }
  }
  // In the order found, so that the answer does not hang on addresses.
  for (FoundRelationship* relationship : GetFoundRelationships()) {
    if (used.contains(relationship)) symmetries.push_back(relationship);
  }
  return groups.size() > 1;
}

}  // namespace ZELMOUNIT017
