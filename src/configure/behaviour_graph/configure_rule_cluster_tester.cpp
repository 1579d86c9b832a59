// The clusters' test surface: each member forwards to the operation of the same name.

#include "configure/behaviour_graph/configure_rule_cluster.h"

namespace ZELMOUNIT017 {

using Tester = ConfigureRuleClusterTester;

// The rule goes into the caller's own cluster and nothing is returned, so a test reads the effect
// through the same pointer afterwards.
void Tester::TestAddRuleToEndOfCluster(ConfigureRuleCluster* cluster, const ConfigureRule& rule) {
  cluster->AddRuleToEndOfCluster(rule);
}

// A static call on two plain class values, so this ordering can be tested without building a
// cluster; the depth, node ID, tag and relation end data comparisons each need two cluster
// pointers.
int Tester::TestClusterArrayCompareBehaviourClass(ClusterBehaviourClass a,
                                                  ClusterBehaviourClass b) {
  return ConfigureRuleCluster::ClusterArrayCompareBehaviourClass(a, b);
}

int Tester::TestClusterArrayCompareDepth(ConfigureRuleCluster* a, ConfigureRuleCluster* b) {
  return ConfigureRuleCluster::ClusterArrayCompareDepth(a, b);
}

int Tester::TestClusterArrayCompareNodeID(ConfigureRuleCluster* a, ConfigureRuleCluster* b) {
  return ConfigureRuleCluster::ClusterArrayCompareNodeID(a, b);
}

int Tester::TestClusterArrayCompareRelationEndData(ConfigureRuleCluster* a,
                                                   ConfigureRuleCluster* b) {
  return ConfigureRuleCluster::ClusterArrayCompareRelationEndData(a, b);
}

int Tester::TestClusterArrayCompareRuleType(RuleType a, RuleType b) {
  return ConfigureRuleCluster::ClusterArrayCompareRuleType(a, b);
}

int Tester::TestClusterArrayCompareSpecialCase01a(ConfigureRuleCluster* a,
                                                  ConfigureRuleCluster* b) {
  return ConfigureRuleCluster::ClusterArrayCompareSpecialCase01a(a, b);
}

int Tester::TestClusterArrayCompareTags(ConfigureRuleCluster* a, ConfigureRuleCluster* b) {
  return ConfigureRuleCluster::ClusterArrayCompareTags(a, b);
}

int Tester::TestCompareIntSets(const std::set<int>& a, const std::set<int>& b) {
  return ConfigureRuleCluster::CompareIntSets(a, b);
}

bool Tester::TestClusterBehaviourClassUsesCreationOrder(ClusterBehaviourClass behaviourClass) {
  return ConfigureRuleCluster::ClusterBehaviourClassUsesCreationOrder(behaviourClass);
}

// Goes through the wrapper above rather than straight to ConfigureRuleCluster, so both names give
// the same answer for a class and a change to that wrapper reaches both.
bool Tester::TestRuleClassUsesCreationOrder(ClusterBehaviourClass behaviourClass) {
  return TestClusterBehaviourClassUsesCreationOrder(behaviourClass);
}

namespace {

// Shared by the three TestCreateCluster overloads. The cluster comes from new and is handed back
// as a raw pointer; nothing in these members deletes it.
ConfigureRuleCluster* MakeCluster(BehaviourGraph* graph, ClusterBehaviourClass behaviourClass,
                                  const std::vector<ConfigureRule>& rules) {
  auto* cluster = new ConfigureRuleCluster(behaviourClass, rules);
  // The constructor gets just the class and the rules, so the graph is attached here, before a
  // caller can use the cluster.
  cluster->SetBehaviourGraph(graph);
  return cluster;
}

}  // namespace

ConfigureRuleCluster* Tester::TestCreateCluster(BehaviourGraph* graph,
                                                ClusterBehaviourClass behaviourClass,
                                                const ConfigureRule& first) {
  return MakeCluster(graph, behaviourClass, {first});
}

ConfigureRuleCluster* Tester::TestCreateCluster(BehaviourGraph* graph,
                                                ClusterBehaviourClass behaviourClass,
                                                const ConfigureRule& first,
                                                const ConfigureRule& second) {
  return MakeCluster(graph, behaviourClass, {first, second});
}

// The braces build a temporary vector in argument order: first, second and third become entries 0,
// 1 and 2 of the rules the constructor gets.
ConfigureRuleCluster* Tester::TestCreateCluster(BehaviourGraph* graph,
                                                ClusterBehaviourClass behaviourClass,
                                                const ConfigureRule& first,
                                                const ConfigureRule& second,
                                                const ConfigureRule& third) {
  return MakeCluster(graph, behaviourClass, {first, second, third});
}

// EquivalentTo runs on a with b as its argument, so checking both directions takes a second call
// with the pointers swapped; a must not be null.
bool Tester::TestEquiventTo(ConfigureRuleCluster* a, ConfigureRuleCluster* b) {
  return a->EquivalentTo(b);
}

ClusterBehaviourClass Tester::TestGetBehaviourClass(ConfigureRuleCluster* cluster) {
  return cluster->GetBehaviourClass();
}

BehaviourGraph* Tester::TestGetBehaviourGraph(ConfigureRuleCluster* cluster) {
  return cluster->GetBehaviourGraph();
}

// Assignment replaces whatever ids held, so one set can be reused between clusters. The tag
// version below passes its set straight on and leaves old contents to GetClusterTags.
void Tester::TestGetClusterIDs(ConfigureRuleCluster* cluster, std::set<int>& ids) {
  ids = cluster->GetClusterIDs();
}

std::vector<BehaviourGraphObject*> Tester::TestGetClusterObjectsSet(
    ConfigureRuleCluster* cluster) {
  // The depth itself is dropped: the call is made for its effect on the cluster, so it must stay
  // ahead of the read of clusterObjects_. The vector returned is a copy, but its pointers still
  // lead to the same objects.
  cluster->GetClusterDepth();
  return cluster->clusterObjects_;
}

void Tester::TestGetClusterTags(ConfigureRuleCluster* cluster, std::set<Tag>& tags) {
  cluster->GetClusterTags(tags);
}

int Tester::TestGetRelationEndDataBehaviourStatus(ConfigureRuleCluster* cluster) {
  return cluster->GetRelationEndDataBehaviourStatus();
}

int Tester::TestGetRuleCreationOrderID(ConfigureRuleCluster* cluster) {
  return cluster->GetRuleCreationOrderID();
}

Tag Tester::TestGetTag(ConfigureRuleClusterBlendBehaviour* cluster) {
  return cluster->GetBlendTag();
}

bool Tester::TestIsASymmetricAboutB(ConfigureRuleCluster* cluster, const RefDefPair& p,
                                    const RefDefPair& q) {
  return cluster->IsASymmetricAboutB(p, q);
}

void Tester::TestResetCachedData(ConfigureRuleCluster* cluster) {
  cluster->ResetCachedDataOnNextRule();
}

int Tester::TestRuleTypeToInt(RuleType type) { return ConfigureRuleCluster::RuleTypeToInt(type); }

}  // namespace ZELMOUNIT017
