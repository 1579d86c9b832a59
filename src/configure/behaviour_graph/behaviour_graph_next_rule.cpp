// The answer to the solver's request for the next rule to attempt, during its own configure.
//
// Each answer is computed afresh: depths from the seeds, the tipping priority's data, the order
// of the clusters, then the first cluster that still has a rule to attempt. Axis-locking clusters
// of one pair that share their depth with others are not tried one by one: their pairs become
// one composite do-not-move rule.

#include <algorithm>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/behaviour_graph/tipping_update_behaviour_graph_wrapper.h"
#include "configure/framework/configure_rule.h"
#include "foundation/timer.h"
#include "io/info_collector.h"
#include "session/interaction.h"
#include "solver/core/solver.h"

namespace ZELMOUNIT017 {

namespace {

// The solver's status of a rule that has been handed out as the next rule.
constexpr ConfigureRule::RuleSolverStatus kRuleStatusOffered = 4;

}  // namespace

RuleNode* BehaviourGraph::NextRule() {
  ++nextRuleCount_;
  RePopulateClustersToNotBeAttempted(definedClusters_, clustersNotToBeAttempted_);
  bool aborted = false;
  CompleteGraphDepthsWithBFS(aborted);
  if (!aborted && owner_) {
    TippingUpdateBehaviourGraphWrapper update(this);
    owner_->UpdateTippingData(update);
  }

  Timer timer;
  RuleNode* answer = nullptr;
  if (!aborted) {
    std::vector<ConfigureRuleCluster*> ordered;
    OrderRuleClusters(ordered);
    ConfigureRule rule(std::vector<RefDefPair>{}, RuleTypeDoNotMove, Vec(), -1);
    if (GetNextRuleFromOrderedClusters(ordered, rule) && owner_ && owner_->GetSolver()) {
      Solver* solver = owner_->GetSolver();
      rule.SetConfigureRuleStatus(solver, kRuleStatusOffered);
      answer = solver->FindRuleNode(owner_->GetRules().GetAddedRule(rule));
    }
  }
  if (Interaction* interaction = GetInteraction()) {
    interaction->GetInfoCollector().IncrementRuleOrderingTime(timer.GetElapsedSeconds());
  }
  lastNextRule_ = answer;
  return answer;
}

bool BehaviourGraph::GetNextRuleFromOrderedClusters(
    const std::vector<ConfigureRuleCluster*>& ordered, ConfigureRule& rule) {
  bool answer = false;
  for (ConfigureRuleCluster* cluster : ordered) {
    cluster->GetRuleCreationOrderID();
    answer = cluster->HasNextRuleToAttempt(rule);
    if (!answer) continue;
    if (!ReplaceAxisLockingRuleWithComposite(rule, cluster, ambiguousAxisLockingRules_)) {
      return true;
    }
    std::vector<RefDefPair> pairs;
    cluster->GetRefDefPairs(pairs);
    const auto group = ambiguousAxisLockingRules_.find(pairs.front());
    if (group == ambiguousAxisLockingRules_.end() || group->second.empty()) return true;
    const RefDefPairs members = group->second;
    if (AddCompositeAxisLockingRuleCluster(members, rule)) {
      UpdateRuleClustersToNotBeAttemptedMap(cluster, definedClusters_, clustersNotToBeAttempted_);
      return true;
    }
    answer = false;
  }
  return answer;
}

bool BehaviourGraph::ReplaceAxisLockingRuleWithComposite(
    const ConfigureRule& /*rule*/, ConfigureRuleCluster* cluster,
    const std::map<RefDefPair, RefDefPairs, RefDefPairLessThan>& ambiguous) {
  if (cluster->GetBehaviourClass() != ClusterBehaviourClassAxisLockingHotdog) return false;
  std::vector<RefDefPair> pairs;
  cluster->GetRefDefPairs(pairs);
  return !pairs.empty() && ambiguous.count(pairs.front()) != 0;
}

bool BehaviourGraph::AddCompositeAxisLockingRuleCluster(const RefDefPairs& pairs,
                                                        ConfigureRule& rule) {
  if (!owner_) return false;
  rule = ConfigureRule::CreateDNMAxisLockingCompositeRule(pairs);
  if (!owner_->AddRuleThenAddToSolver(rule, nullptr, nullptr)) return false;
  if (!owner_->RuleHasOnlyExcitedGeometry(rule) || GetRuleImposedStatus(rule) != DimSysRuleStatusUnknown) {
    return false;
  }
  DefineRuleCluster(new ConfigureRuleCluster(ClusterBehaviourClassAxisLockingHotdog, rule));
  return true;
}

void BehaviourGraph::RemoveTippingClustersOfRule(int creationOrderId) {
  std::erase_if(definedClusters_, [&](ConfigureRuleCluster* cluster) {
    if (cluster->GetBehaviourClass() != ClusterBehaviourClassTipping ||
        cluster->GetRuleCreationOrderID() != creationOrderId) {
      return false;
    }
    std::erase(clustersNotToBeAttempted_, cluster);
    for (auto& [key, alike] : clustersByKey_) std::erase(alike, cluster);
    delete cluster;
    return true;
  });
}

}  // namespace ZELMOUNIT017
