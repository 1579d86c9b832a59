// The graph's rule clusters: defining them, keeping them sorted in the cluster order, and the
// lists of axis-locking clusters that are tried together or not at all.
//
// The sorted order persists between requests for a next rule: it is renewed only when a cluster
// was defined since the last sort or the last depth search reported a change.

#include <algorithm>

#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/framework/configure_options.h"
#include "foundation/timer.h"
#include "io/info_collector.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

// The one pair of an axis-locking cluster that holds exactly one; false for any other cluster.
bool GetSingleAxisLockingPair(ConfigureRuleCluster* cluster, RefDefPair& pair) {
  if (cluster->GetBehaviourClass() != ClusterBehaviourClassAxisLockingHotdog) return false;
  std::vector<RefDefPair> pairs;
  cluster->GetRefDefPairs(pairs);
  if (pairs.size() != 1) return false;
  pair = pairs.front();
  return true;
}

// What two equivalent clusters always share: their kind, their class and, for a tipping cluster,
// its rule's creation order, else the first entity of their first rule (equal rules have equal
// entities in order).
std::tuple<int, int, int> EquivalenceKey(ConfigureRuleCluster* cluster) {
  int discriminator = 0;
  if (cluster->GetConfigureRuleClusterType() == ConfigureRuleClusterTypeTipping) {
    discriminator = cluster->GetRuleCreationOrderID();
  } else if (!cluster->IsEmpty() && !cluster->GetRules().front().GetRefDefPairs().empty()) {
    discriminator = cluster->GetRules().front().GetSLBEntity();
  }
  return {cluster->GetConfigureRuleClusterType(), cluster->GetBehaviourClass(), discriminator};
}

// Puts the clusters in the cluster order, keeping those that neither comes before in the order
// they had. The order's steps need not agree over three clusters (sets of cluster ids: {2} before
// {1, 2} before {1, 3} before {2}), and a library sort handed such an order may read outside the
// array. A merge of two runs reads only within them whatever the answers are; where the order is
// consistent it gives the one sorted order.
void MergeInClusterOrder(std::vector<ConfigureRuleCluster*>& clusters) {
  const std::size_t count = clusters.size();
  std::vector<ConfigureRuleCluster*> merged(count);
  for (std::size_t run = 1; run < count; run *= 2) {
    for (std::size_t low = 0; low < count; low += 2 * run) {
      const std::size_t middle = std::min(low + run, count);
      const std::size_t high = std::min(low + 2 * run, count);
      std::size_t left = low, right = middle, out = low;
      while (left < middle && right < high) {
        // The later run's cluster goes first only when it comes strictly before.
        const bool takeRight = clusters[right]->CompareCluster(clusters[left]);
        merged[out++] = takeRight ? clusters[right++] : clusters[left++];
      }
      std::copy(clusters.begin() + left, clusters.begin() + middle, merged.begin() + out);
      std::copy(clusters.begin() + right, clusters.begin() + high,
                merged.begin() + out + (middle - left));
    }
    clusters.swap(merged);
  }
}

}  // namespace

bool BehaviourGraph::DefineRuleCluster(ConfigureRuleCluster* cluster) {
  cluster->SetBehaviourGraph(this);
  std::vector<ConfigureRuleCluster*>& alike = clustersByKey_[EquivalenceKey(cluster)];
  for (ConfigureRuleCluster* defined : alike) {
    if (defined->EquivalentTo(cluster)) {
      delete cluster;
      return false;
    }
  }
  alike.push_back(cluster);
  definedClusters_.push_back(cluster);
  clusterArrayWasModifiedSinceLastSort_ = true;
  return true;
}

bool BehaviourGraph::IsClusterArraySortingRequired() const {
  return completingGraphHasResultedInChanges_ || clusterArrayWasModifiedSinceLastSort_;
}

void BehaviourGraph::GetSTLSortedClusterArray(std::vector<ConfigureRuleCluster*>& ordered) {
  Timer timer;
  if (IsClusterArraySortingRequired()) {
    // Depths come from the latest search.
    for (ConfigureRuleCluster* cluster : definedClusters_) cluster->ResetCachedDataOnNextRule();
    MergeInClusterOrder(definedClusters_);
    ++sortCount_;
    clusterArrayWasModifiedSinceLastSort_ = false;
  }
  ordered = definedClusters_;
  if (Interaction* interaction = GetInteraction()) {
    interaction->GetInfoCollector().IncrementSortClusterArrayTime(timer.GetElapsedSeconds());
  }
}

void BehaviourGraph::OrderRuleClusters(std::vector<ConfigureRuleCluster*>& ordered) {
  ordered.clear();
  GetSTLSortedClusterArray(ordered);
  for (ConfigureRuleCluster* cluster : ordered) cluster->SetClusterShouldBeAttempted(true);
  for (ConfigureRuleCluster* cluster : clustersNotToBeAttempted_) {
    cluster->SetClusterShouldBeAttempted(false);
  }
  PopulateAmbiguousAxisLockingRulesMap(ordered, ambiguousAxisLockingRules_);
  for (ConfigureRuleCluster* cluster : ordered) cluster->CheckIfClusterShouldBeAttempted(this);
}

void BehaviourGraph::RePopulateClustersToNotBeAttempted(
    const std::vector<ConfigureRuleCluster*>& defined,
    std::vector<ConfigureRuleCluster*>& notToAttempt) {
  notToAttempt.clear();
  Interaction* interaction = GetInteraction();
  ConfigureOptions* options = interaction ? interaction->GetConfigureOptions() : nullptr;
  if (!options || options->GetAxisLockingMode() != AxisLockingModeOn) return;
  for (ConfigureRuleCluster* cluster : defined) {
    if (cluster->GetBehaviourClass() != ClusterBehaviourClassAxisLockingHotdog) continue;
    std::vector<RefDefPair> pairs;
    cluster->GetRefDefPairs(pairs);
    if (pairs.size() > 1) notToAttempt.push_back(cluster);
  }
}

// Single-pair axis-locking clusters at one depth are ambiguous with each other: each of their pairs
// maps to all of them, sorted.
void BehaviourGraph::PopulateAmbiguousAxisLockingRulesMap(
    const std::vector<ConfigureRuleCluster*>& ordered,
    std::map<RefDefPair, RefDefPairs, RefDefPairLessThan>& ambiguous) {
  ambiguous.clear();
  std::map<int, RefDefPairs> byDepth;
  std::vector<std::pair<RefDefPair, int>> singles;
  for (ConfigureRuleCluster* cluster : ordered) {
    RefDefPair pair;
    if (!GetSingleAxisLockingPair(cluster, pair)) continue;
    const int depth = cluster->GetClusterDepth();
    byDepth[depth].push_back(pair);
    singles.emplace_back(pair, depth);
  }
  for (auto& [depth, pairs] : byDepth) std::sort(pairs.begin(), pairs.end(), RefDefPairLessThan());
  // Every pair of a depth's list takes that list, unless an earlier cluster's list reached it.
  for (const auto& [pair, depth] : singles) {
    if (ambiguous.count(pair)) continue;
    const RefDefPairs& group = byDepth[depth];
    for (const RefDefPair& member : group) ambiguous.emplace(member, group);
  }
  std::erase_if(ambiguous, [](const auto& entry) { return entry.second.size() == 1; });
}

void BehaviourGraph::UpdateRuleClustersToNotBeAttemptedMap(
    ConfigureRuleCluster* cluster, const std::vector<ConfigureRuleCluster*>& ordered,
    std::vector<ConfigureRuleCluster*>& notToAttempt) {
  std::vector<RefDefPair> pairs;
  cluster->GetRefDefPairs(pairs);
  if (pairs.size() != 1) return;
  const int depth = cluster->GetClusterDepth();
  for (ConfigureRuleCluster* other : ordered) {
    RefDefPair pair;
    if (GetSingleAxisLockingPair(other, pair) && other->GetClusterDepth() == depth) {
      notToAttempt.push_back(other);
    }
  }
}

}  // namespace ZELMOUNIT017
