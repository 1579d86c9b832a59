// The vertices that a rigid set holds in place, and the manager's test access.

#include <algorithm>
#include <map>

#include "finding/found_relationship.h"
#include "finding/geometric_finder.h"
#include "finding/geometry_comparisons.h"
#include "finding/geometry_data.h"
#include "finding/redundant_data_manager.h"
#include "finding/seed_pre_filter.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

// Tallies how many edges of the set end at each vertex, then settles vertices in three passes:
// shared ends, open ends that meet another vertex geometrically, and open ends the finder ties to
// vertices already held. For edges 1-2 and 2-3 the tally is 1:1, 2:2, 3:1, so vertex 2 is held at
// once.
void RedundantDataManager::CollectEffectivelyRigidVertices(const std::vector<RefDefPair>& pairs,
                                                           PairSet& vertices) {
  vertices.clear();
  const SLBUtils utils;
  std::map<Tag, int> edgesAtVertex;  // By vertex tag, so that the order is the same every run.
  std::vector<Tag> ends;
  for (const RefDefPair& pair : pairs) {
    if (!utils.IsEdge(pair.entity)) continue;
    utils.GetEdgeVertices(pair.entity, ends);
    // The set counts a tag once per edge, so an edge whose two ends are the same vertex cannot
    // reach 2 by itself.
    for (const Tag vertex : std::set<Tag>(ends.begin(), ends.end())) ++edgesAtVertex[vertex];
  }
  std::set<Tag> rigid;
  std::vector<Tag> candidates;
  std::vector<Tag> edges;
  for (const auto& [vertex, count] : edgesAtVertex) {
    if (count >= 2) {
      rigid.insert(vertex);
    } else if (utils.VertexGetDistinctOrientedEdges(vertex, edges) > 0) {
      // A vertex with no oriented edges is not tried on its own, but it stays in edgesAtVertex and
      // can still be taken as the other side of a meeting.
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
      // Both sides of a meeting are held, even when the other is not a candidate; the loop walks
      // edgesAtVertex, so rigid may grow meanwhile.
      rigid.insert(other);
      met = true;
    }
    if (met) rigid.insert(candidate);
    anyOpen = anyOpen || !met;
  }
  // The finder is asked only when some candidate met nothing; without a finder such ends stay out
  // of the result.
  if (anyOpen && finder_) {
    for (const Tag candidate : candidates) {
      if (rigid.contains(candidate)) continue;
      // Rebuilt for each candidate, so an end accepted here counts as held for those after it;
      // candidates run in ascending tag order.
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

int RedundantDataManager::TestFindRedundantConditions(const std::vector<RefDefPair>& members,
                                                      Conditions& conditions,
                                                      int& registeredPairs) {
  // The temporary relationship lives only to the end of this statement; the results are read from
  // conditions_ afterwards.
  FindRedundantConditions(IdenticalOf(members).get());
  conditions.clear();
  for (const std::unique_ptr<RedundantCondition>& condition : conditions_) {
    conditions.push_back(condition.get());
  }
  registeredPairs = static_cast<int>(registry_.size());
  return static_cast<int>(conditions_.size());
}

int RedundantDataManager::TestIsRefDefPairProcessedForRedundantConditionsOfType(
    const RefDefPair& pair, RedundantConditionType type) const {
  Conditions conditions;
  // Zero covers two cases: the pair was not processed for the type, or it was and no conditions
  // were listed.
  if (!IsRefDefPairProcessedForRedundantConditionsOfType(pair, type, &conditions)) return 0;
  return static_cast<int>(conditions.size());
}

int RedundantDataManager::TestCreateRedundantGroups(const std::vector<RefDefPair>& members,
                                                    std::vector<RedundantGroup*>& groups) {
  // The groups outlive the relationship: the manager owns them, and they hold copies of members.
  CreateRedundantGroups(IdenticalOf(members).get());
  GetAllRedundantGroups(groups);
  return static_cast<int>(groups_.size());
}

int RedundantDataManager::TestCreateRedundantGroupsForOffsets(
    const std::vector<std::vector<RefDefPair>>& lists) {
  for (const std::vector<RefDefPair>& members : lists) {
    CreateRedundantGroups(IdenticalOf(members).get());
  }
  return static_cast<int>(groups_.size());
}

void RedundantDataManager::TestPreFilterCollectRefDefPairsFromRedundantConditions(
    const RefDefPair& seed, PairSet& pairs) {
  PairSet vertices;
  PreFilterCollectRefDefPairsFromRedundantConditions(seed, pairs, vertices);
}

bool RedundantDataManager::TestPreFilterSeed(const RefDefPair& seed,
                                             const PairSet& expectedPreFiltered,
                                             const PairSet& expectedCompleted) {
  // Extra pre-filtered pairs are allowed; only an expected pair that is absent fails here.
  if (!PreFilterSeed(seed) ||
      !std::ranges::includes(preFiltered_, expectedPreFiltered, RefDefPairLessThan())) {
    return false;
  }
  // The completed state must match both ways: with a and b expected and only b in
  // expectedCompleted, the finder must report b completed and a not. Without a finder this holds
  // only when expectedPreFiltered is empty.
  return std::ranges::all_of(expectedPreFiltered, [&](const RefDefPair& pair) {
    return finder_ && finder_->IsRefDefPairCompleted(pair) == expectedCompleted.contains(pair);
  });
}

bool RedundantDataManager::TestPreFilterRedundantDataAndExternalData(
    const RefDefPair& seed, const PairSet& expectedPairs, const PairSet& expectedTargets) {
  PairSet pairs;
  PairSet vertices;
  PreFilterCollectRefDefPairsFromRedundantConditions(seed, pairs, vertices);
  if (!finder_ || !std::ranges::includes(pairs, expectedPairs, RefDefPairLessThan())) return false;
  std::vector<RefDefPair> targets;
  CollectOutsideTargets(*finder_, pairs, vertices, targets);
  // The includes algorithm needs sorted input, which the vector does not promise; the set sorts
  // the targets and drops repeats.
  const PairSet found(targets.begin(), targets.end());
  return std::ranges::includes(found, expectedTargets, RefDefPairLessThan());
}

}  // namespace ZELMOUNIT017
