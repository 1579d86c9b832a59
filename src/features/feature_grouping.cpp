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
  std::set<IndexedFace> faces;
};

bool SharesFace(const std::set<IndexedFace>& faces, const std::vector<IndexedFace>& others) {
  return std::ranges::any_of(others, [&](const IndexedFace& face) { return faces.contains(face); });
}

// The face-connected classes in the order in which they were formed.
std::vector<FormingGroup> FormGroups(const std::vector<std::vector<IndexedFace>>& faces,
                                     const std::set<int>& skipped,
                                     const std::set<IndexedFace>& blockedFaces,
                                     std::vector<int>& blocked) {
  std::vector<FormingGroup> groups;
  for (int i = 0; i < static_cast<int>(faces.size()); ++i) {
    if (skipped.contains(i)) continue;
    if (SharesFace(blockedFaces, faces[i])) {
      blocked.push_back(i);
      continue;
    }
    std::vector<std::size_t> meeting;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      if (SharesFace(groups[g].faces, faces[i])) meeting.push_back(g);
    }
    if (meeting.size() == 1) {
      groups[meeting.front()].members.push_back(i);
      groups[meeting.front()].faces.insert(faces[i].begin(), faces[i].end());
      continue;
    }
    // A feature that joins several groups merges them, after itself.
    FormingGroup joined{{i}, {faces[i].begin(), faces[i].end()}};
    for (std::size_t g : meeting) {
      joined.members.insert(joined.members.end(), groups[g].members.begin(),
                            groups[g].members.end());
      joined.faces.insert(groups[g].faces.begin(), groups[g].faces.end());
    }
    for (auto g = meeting.rbegin(); g != meeting.rend(); ++g) groups.erase(groups.begin() + *g);
    groups.push_back(std::move(joined));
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
