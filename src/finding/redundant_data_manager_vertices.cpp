// The vertices that a rigid set holds in place, and the manager's test access.

#include <map>

#include "finding/found_relationship.h"
#include "finding/geometric_finder.h"
#include "finding/geometry_comparisons.h"
#include "finding/geometry_data.h"
#include "finding/redundant_data_manager.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

void RedundantDataManager::CollectEffectivelyRigidVertices(const std::vector<RefDefPair>& pairs,
                                                           PairSet& vertices) {
  vertices.clear();
  const SLBUtils utils;
  std::map<Tag, int> edgesAtVertex;  // By vertex tag, so that the order is the same every run.
  std::vector<Tag> ends;
  for (const RefDefPair& pair : pairs) {
    if (!utils.IsEdge(pair.entity)) continue;
    utils.GetEdgeVertices(pair.entity, ends);
    for (const Tag vertex : std::set<Tag>(ends.begin(), ends.end())) ++edgesAtVertex[vertex];
  }
  std::set<Tag> rigid;
  std::vector<Tag> candidates;
  std::vector<Tag> edges;
  for (const auto& [vertex, count] : edgesAtVertex) {
    if (count >= 2) {
      rigid.insert(vertex);
    } else if (utils.VertexGetDistinctOrientedEdges(vertex, edges) > 0) {
      candidates.push_back(vertex);
    }
  }
  // An open end is held where it meets another vertex of the set.
  bool anyOpen = false;
  for (const Tag candidate : candidates) {
    if (rigid.contains(candidate)) continue;
    const GeometryData point({candidate, nullptr});
    bool met = false;
    for (const auto& [other, count] : edgesAtVertex) {
      if (other == candidate || !CompareGeometryData(point, GeometryData({other, nullptr})))
        continue;
      rigid.insert(other);
      met = true;
    }
    if (met) rigid.insert(candidate);
    anyOpen = anyOpen || !met;
  }
  if (anyOpen && finder_) {
    for (const Tag candidate : candidates) {
      if (rigid.contains(candidate)) continue;
      const std::vector<Tag> found(rigid.begin(), rigid.end());
      if (finder_->IsVertexCoincidentWithVertices(candidate, found)) rigid.insert(candidate);
    }
  }
  for (const Tag vertex : rigid) vertices.insert({vertex, nullptr});
}

void RedundantDataManager::TestAddRedundantCondition(
    std::unique_ptr<RedundantCondition> condition) {
  if (condition && !condition->GetRefDefPairSubsets().empty()) {
    AddRedundantCondition(std::move(condition));
  }
}

namespace {

std::unique_ptr<FoundRelationship> IdenticalOf(const std::vector<RefDefPair>& members) {
  std::vector<FoundRelationshipMember> wrapped(members.begin(), members.end());
  return std::unique_ptr<FoundRelationship>(
      FoundRelationship::Create(GeometricFindRelationshipTypeIdentical, wrapped, nullptr));
}

}  // namespace

int RedundantDataManager::TestFindRedundantConditions(const std::vector<RefDefPair>& members) {
  FindRedundantConditions(IdenticalOf(members).get());
  return static_cast<int>(conditions_.size());
}

int RedundantDataManager::TestIsRefDefPairProcessedForRedundantConditionsOfType(
    const RefDefPair& pair, RedundantConditionType type) const {
  Conditions conditions;
  if (!IsRefDefPairProcessedForRedundantConditionsOfType(pair, type, &conditions)) return 0;
  return static_cast<int>(conditions.size());
}

int RedundantDataManager::TestCreateRedundantGroups(const std::vector<RefDefPair>& members) {
  // The groups outlive the relationship: the manager owns them, and they hold copies of members.
  CreateRedundantGroups(IdenticalOf(members).get());
  return static_cast<int>(groups_.size());
}

}  // namespace ZELMOUNIT017
