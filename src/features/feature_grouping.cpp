// Groups found features by the faces they share. Features are joined into groups as they are
// met; the answer is then put in an order that depends only on the faces (their kernel
// identifiers, instance indices and tags), not on the order in which the features came.

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "features/feature_finder.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

namespace {

using IndexedFace = FeatureFinder::IndexedFace;

struct FaceKey {
  int identifier = 0;
  Tag tag = kNullTag;
  int instanceIndex = 0;
};

struct FeatureGroupKeyLessThan {
  bool operator()(const FaceKey& a, const FaceKey& b) const {
    return std::tie(a.identifier, a.instanceIndex, a.tag) <
           std::tie(b.identifier, b.instanceIndex, b.tag);
  }
};
using FaceKeySet = std::set<FaceKey, FeatureGroupKeyLessThan>;

struct GroupedFeature {
  int index = 0;
  FaceKeySet keys;
};

// Lexicographic on the key sets; the feature indices take no part.
struct FeatureGroupLessThan {
  bool operator()(const GroupedFeature& a, const GroupedFeature& b) const {
    return std::lexicographical_compare(a.keys.begin(), a.keys.end(), b.keys.begin(), b.keys.end(),
                                        FeatureGroupKeyLessThan());
  }
};
using FeatureGroup = std::set<GroupedFeature, FeatureGroupLessThan>;

struct FeatureGroupSetLessThan {
  bool operator()(const FeatureGroup& a, const FeatureGroup& b) const {
    return FeatureGroupLessThan()(*a.begin(), *b.begin());
  }
};

struct FormingGroup {
  std::vector<int> members;
};

// Disjoint classes of features, each named by a root feature; paths are halved on lookup.
class FeatureClasses {
 public:
  explicit FeatureClasses(int count) : parent_(static_cast<std::size_t>(count)) {
    for (int i = 0; i < count; ++i) parent_[static_cast<std::size_t>(i)] = i;
  }

  int Root(int feature) {
    while (Parent(feature) != feature) {
      Parent(feature) = Parent(Parent(feature));
      feature = Parent(feature);
    }
    return feature;
  }

  void Join(int a, int b) {
    const int rootA = Root(a);
    const int rootB = Root(b);
    if (rootA != rootB) Parent(std::max(rootA, rootB)) = std::min(rootA, rootB);
  }

 private:
  int& Parent(int feature) { return parent_[static_cast<std::size_t>(feature)]; }
  std::vector<int> parent_;
};

bool SharesFace(const std::set<IndexedFace>& faces, const std::vector<IndexedFace>& others) {
  return std::ranges::any_of(others, [&](const IndexedFace& face) { return faces.contains(face); });
}

// The face-connected classes of the features that are neither skipped nor blocked. Each face
// remembers the first feature met on it, so every feature is joined to the classes of its faces
// in one look-up per face instead of a scan of every class.
std::vector<FormingGroup> FormGroups(const std::vector<std::vector<IndexedFace>>& faces,
                                     const std::set<int>& skipped,
                                     const std::set<IndexedFace>& blockedFaces,
                                     std::vector<int>& blocked) {
  const int count = static_cast<int>(faces.size());
  FeatureClasses classes(count);
  std::map<IndexedFace, int> firstOnFace;
  std::vector<int> grouped;
  for (int i = 0; i < count; ++i) {
    if (skipped.contains(i)) continue;
    if (SharesFace(blockedFaces, faces[i])) {
      blocked.push_back(i);
      continue;
    }
    grouped.push_back(i);
    for (const IndexedFace& face : faces[i]) {
      const auto [entry, inserted] = firstOnFace.try_emplace(face, i);
      if (!inserted) classes.Join(entry->second, i);
    }
  }
  std::map<int, std::size_t> groupOfRoot;
  std::vector<FormingGroup> groups;
  for (int i : grouped) {
    const auto [entry, inserted] = groupOfRoot.try_emplace(classes.Root(i), groups.size());
    if (inserted) groups.emplace_back();
    groups[entry->second].members.push_back(i);
  }
  return groups;
}

}  // namespace

void FeatureFinder::GroupFeatures(const std::vector<std::vector<IndexedFace>>& faces,
                                  const std::vector<int>& chosen, const std::vector<int>& excluded,
                                  std::vector<FeatureGroupStatus>& statuses,
                                  std::vector<std::vector<int>>& groups) {
  const int count = static_cast<int>(faces.size());
  const auto inRange = [count](int index) { return index >= 0 && index < count; };
  std::set<int> skipped;
  std::set<IndexedFace> blockedFaces;
  for (int index : chosen) {
    if (!inRange(index)) continue;
    skipped.insert(index);
    blockedFaces.insert(faces[index].begin(), faces[index].end());
  }
  for (int index : excluded) {
    if (inRange(index)) skipped.insert(index);
  }
  std::vector<int> blocked;
  const std::vector<FormingGroup> formed = FormGroups(faces, skipped, blockedFaces, blocked);

  statuses.assign(count, FeatureGroupStatusFree);
  for (int index : excluded) {
    if (inRange(index)) statuses[index] = FeatureGroupStatusExcluded;
  }
  for (int index : blocked) statuses[index] = FeatureGroupStatusExcluded;
  for (int index : chosen) {
    if (inRange(index)) statuses[index] = FeatureGroupStatusChosen;
  }

  const SLBUtils utils;
  std::set<FeatureGroup, FeatureGroupSetLessThan> ordered;
  for (const FormingGroup& group : formed) {
    FeatureGroup members;
    for (int index : group.members) {
      GroupedFeature feature{index, {}};
      for (const auto& [tag, instance] : faces[index]) {
        const int identifier = utils.IsEntity(tag) ? utils.EntityGetIdentifier(tag) : 0;
        feature.keys.insert({identifier, tag, instance});
      }
      members.insert(std::move(feature));
    }
    ordered.insert(std::move(members));
  }
  groups.clear();
  for (const FeatureGroup& group : ordered) {
    std::vector<int>& indices = groups.emplace_back();
    for (const GroupedFeature& feature : group) indices.push_back(feature.index);
  }
}

}  // namespace ZELMOUNIT017
