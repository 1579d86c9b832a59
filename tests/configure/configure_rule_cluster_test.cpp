/*
 * Checks how rule clusters are ranked, compared, copied and printed, and how a behaviour graph
 * defines, orders and removes them. Free-standing clusters get their depth by hand and are
 * compared in pairs, so one step of the order can be seen at a time: class, depth, rule rank, then
 * tags. The fixture tests go through a graph instead, where a cluster's depth comes from the nodes
 * that its rules' pairs name. Nodes therefore get their depths before the graph is asked for an
 * order, and a cluster whose pairs have no node counts as depth -1. Tester classes reach the
 * internal steps that the public calls combine.
 */
#include "configure/behaviour_graph/configure_rule_cluster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/behaviour_graph_tester.h"
#include "configure/behaviour_graph/tipping_rule_priority.h"

namespace ZELMOUNIT017 {
namespace {

using Tester = ConfigureRuleClusterTester;

// Makes one pair per tag, in the given order, with a null second half. Nodes in the graph tests
// are made from the same kind of pair, which is how a rule made here finds its node.
ConfigureRule Rule(RuleType type, std::vector<Tag> tags) {
  std::vector<RefDefPair> pairs;
  for (const Tag tag : tags) pairs.push_back({tag, nullptr});
  return ConfigureRule(pairs, type, Vec(), 0);
}

// The depth is set by hand because no graph is attached to work it out. Clusters made with the
// default tag and equal class and depth tie on everything compared here, so a test varies just
// what it wants to see decide.
std::unique_ptr<ConfigureRuleCluster> Cluster(ClusterBehaviourClass behaviourClass, int depth,
                                              std::vector<Tag> tags = {1}) {
  auto cluster = std::make_unique<ConfigureRuleCluster>(behaviourClass,
                                                        Rule(RuleTypeDoNotMove, std::move(tags)));
  cluster->TestSetClusterDepth(depth);
  return cluster;
}

// Elements in both sets cancel out, then the least one left on each side decides. {3, 8} against
// {3, 6} leaves 8 and 6, giving 1; {2, 9} against {3} gives -1 since 2 < 3. A side with nothing
// left is a subset and goes first, as {1, 5} does before {1, 5, 9}.
TEST(ConfigureRuleCluster, CompareIntSetsPutsSubsetsAndLeastDifferencesFirst) {
  struct Case {
    std::set<int> a, b;
    int expected;
  };
  const Case cases[] = {
      {{1, 5}, {1, 5, 9}, -1}, {{2, 9}, {3}, -1}, {{4}, {4}, 0},  {{7}, {3}, 1},
      {{1, 5, 9}, {1, 5}, 1},  {{}, {}, 0},       {{}, {2}, -1}, {{3, 8}, {3, 6}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tester::TestCompareIntSets(c.a, c.b), c.expected);
  }
}

TEST(ConfigureRuleCluster, RanksRuleTypesAndNamesClasses) {
  EXPECT_EQ(Tester::TestRuleTypeToInt(RuleTypeKeepRadius), 1);
  EXPECT_EQ(Tester::TestRuleTypeToInt(RuleTypeDoNotMove), 6);
  EXPECT_EQ(Tester::TestRuleTypeToInt(RuleTypeDoNotSlide), 17);
  // A value without a rank gives 0, which is below the ranks checked above rather than an error.
  EXPECT_EQ(Tester::TestRuleTypeToInt(static_cast<RuleType>(40)), 0);
  // KeepRadius has rank 1 and DoNotMove rank 6, so the lower rank compares as -1, meaning first.
  EXPECT_EQ(Tester::TestClusterArrayCompareRuleType(RuleTypeKeepRadius, RuleTypeDoNotMove), -1);
  EXPECT_STREQ(ClusterBehaviourClassShortName(ClusterBehaviourClassAsymmetricActivationSM),
               "AsymActivation/SM");
  // The space at the end of the expected text is part of the name, and the comparison is exact.
  EXPECT_STREQ(ClusterBehaviourClassLongName(ClusterBehaviourClassThicknessFaceKeepRigid),
               "RuleBehaviourClassObjectBehaviour_SMThicknessFaceRigidity ");
  EXPECT_STREQ(ClusterBehaviourClassShortName(ClusterBehaviourClassUnnamed10), "Unknown");
  EXPECT_STREQ(ClusterBehaviourClassLongName(ClusterBehaviourClassUnnamed31),
               "RuleBehaviourClassUnknown");
  EXPECT_TRUE(Tester::TestClusterBehaviourClassUsesCreationOrder(ClusterBehaviourClassUserDefined));
  EXPECT_FALSE(Tester::TestRuleClassUsesCreationOrder(ClusterBehaviourClassTipping));
}

TEST(ConfigureRuleCluster, KeepsItsRulesAndDropsCachesWhenARuleIsAdded) {
  ConfigureRuleCluster empty(ClusterBehaviourClassSizeLocking, std::vector<ConfigureRule>{});
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(Tester::TestGetRuleCreationOrderID(&empty), 0);
  ConfigureRule out = Rule(RuleTypeKeepRigid, {9});
  // With no rule to hand out, the call returns false and leaves its output argument as it was,
  // which the next check confirms.
  EXPECT_FALSE(empty.HasNextRuleToAttempt(out));
  EXPECT_EQ(out, Rule(RuleTypeKeepRigid, {9}));

  ConfigureRuleCluster cluster(ClusterBehaviourClassSizeLocking, Rule(RuleTypeKeepRadius, {3}));
  cluster.TestSetClusterDepth(4);
  EXPECT_EQ(cluster.GetClusterDepth(), 4);
  Tester::TestAddRuleToEndOfCluster(&cluster, Rule(RuleTypeDoNotMove, {5, 3}));
  EXPECT_EQ(cluster.GetSize(), 2);
  // Indices run from 0 to size - 1; one step outside at either end gives null instead of failing.
  EXPECT_EQ(cluster.GetRule(-1), nullptr);
  EXPECT_EQ(cluster.GetRule(2), nullptr);
  EXPECT_EQ(cluster.GetRule(1)->GetType(), RuleTypeDoNotMove);
  std::set<Tag> tags;
  Tester::TestGetClusterTags(&cluster, tags);
  // Tag 3 is in both rules but appears once, since the tags are gathered into a set.
  EXPECT_EQ(tags, (std::set<Tag>{3, 5}));
  // The first rule still sets the rank, so a cluster led by KeepRadius precedes one led by DNM.
  auto later = Cluster(ClusterBehaviourClassSizeLocking, 4, {3});
  // Adding the rule dropped the depth set earlier, so it is set again to tie with the other
  // cluster. Rank then decides, 1 against 6. Tags alone would say the opposite, as {3} is a subset
  // of {3, 5}, so rank has to be compared before tags.
  cluster.TestSetClusterDepth(4);
  EXPECT_TRUE(cluster.CompareCluster(later.get()));
  EXPECT_FALSE(later->CompareCluster(&cluster));
}

TEST(ConfigureRuleCluster, ACopyHasNoGraphOrLabelButTheSameRules) {
  ConfigureRuleCluster cluster(ClusterBehaviourClassOrtholocking, Rule(RuleTypeDoNotRotate, {2}));
  cluster.SetLabel("plate 4");
  // Set to false so that the copy can be seen to carry the flag over, unlike the label.
  cluster.SetClusterShouldBeAttempted(false);
  const ConfigureRuleCluster copy(cluster);
  EXPECT_TRUE(copy.GetLabel().empty());
  EXPECT_EQ(copy.GetBehaviourGraph(), nullptr);
  EXPECT_FALSE(copy.GetClusterShouldBeAttempted());
  EXPECT_EQ(copy.GetRules(), cluster.GetRules());
  // The target starts with another class and no rules, so assignment has to replace both for the
  // equivalence check to hold.
  ConfigureRuleCluster assigned(ClusterBehaviourClassSizeLocking, std::vector<ConfigureRule>{});
  assigned = cluster;
  EXPECT_EQ(assigned.GetBehaviourClass(), ClusterBehaviourClassOrtholocking);
  EXPECT_TRUE(Tester::TestEquiventTo(&assigned, &cluster));
  // Same class and rule type, with a different tag: that alone is enough to make two clusters not
  // equivalent.
  ConfigureRuleCluster other(ClusterBehaviourClassOrtholocking, Rule(RuleTypeDoNotRotate, {3}));
  EXPECT_FALSE(Tester::TestEquiventTo(&other, &cluster));
}

TEST(ConfigureRuleCluster, DebugTextHasAPaddedHeaderAndOneIndentedLineARule) {
  ConfigureRuleCluster cluster(ClusterBehaviourClassSizeLocking,
                               {Rule(RuleTypeKeepRadius, {1}), Rule(RuleTypeKeepRadius, {2}),
                                Rule(RuleTypeKeepRadius, {3})});
  const std::string text = cluster.GetDebugString(2);
  // The class name is padded to 40 columns, so the 11 letters here are followed by 29 spaces. The
  // depth prints as -01 because the cluster has neither a graph nor a depth set by hand.
  const std::string header = "SizeLocking" + std::string(40 - 11, ' ') + " [3 rule(s)]  (-01)";
  EXPECT_EQ(text.substr(0, header.size()), header);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  EXPECT_NE(text.find("\n  (-01)"), std::string::npos);
}

TEST(ClusterOrder, ClassFirstThenDepthsByClass) {
  // The lower class first whatever the depths.
  auto relationEnd = Cluster(ClusterBehaviourClassRelationEndDataMoving, 0);
  auto symmetry = Cluster(ClusterBehaviourClassSelfSymmetry, 9);
  EXPECT_TRUE(symmetry->CompareCluster(relationEnd.get()));
  EXPECT_FALSE(relationEnd->CompareCluster(symmetry.get()));

  // Most classes try deeper clusters first; soft rules the shallower, and unreached ones last.
  auto deepPlate = Cluster(ClusterBehaviourClassSMDoNotMovePlate, 4);
  auto nearPlate = Cluster(ClusterBehaviourClassSMDoNotMovePlate, 1);
  EXPECT_TRUE(deepPlate->CompareCluster(nearPlate.get()));
  auto deepSoft = Cluster(ClusterBehaviourClassSoftRelationsAndECs, 4);
  auto nearSoft = Cluster(ClusterBehaviourClassSoftRelationsAndECs, 1);
  // Shallower first, taken plainly, would put -1 ahead of 7. Unreached soft clusters need a case
  // of their own, so both directions are checked below.
  auto unreachedSoft = Cluster(ClusterBehaviourClassSoftRelationsAndECs, -1);
  auto farSoft = Cluster(ClusterBehaviourClassSoftRelationsAndECs, 7);
  EXPECT_TRUE(nearSoft->CompareCluster(deepSoft.get()));
  EXPECT_TRUE(farSoft->CompareCluster(unreachedSoft.get()));
  EXPECT_FALSE(unreachedSoft->CompareCluster(farSoft.get()));

  // Equal depths fall through to the tags, which make the order total.
  auto a = Cluster(ClusterBehaviourClassSizeLocking, 2, {5});
  auto b = Cluster(ClusterBehaviourClassSizeLocking, 2, {6});
  EXPECT_EQ(Tester::TestClusterArrayCompareTags(a.get(), b.get()), -1);
  // Exactly one direction may be true. Both true would contradict each other, and both false would
  // leave the pair unordered although their tags differ.
  EXPECT_TRUE(a->CompareCluster(b.get()) != b->CompareCluster(a.get()));
}

TEST(ClusterOrder, TippingClustersFollowThePriorityAlone) {
  TippingRulePriority priority;
  // The last argument is the creation order ID, which is what the priority's weights are keyed by.
  // The cluster keeps a pointer to the priority, so the priority must outlive the comparisons.
  ConfigureRuleClusterTipping first(&priority, Rule(RuleTypeKeepRadius, {1}), 3);
  ConfigureRuleClusterTipping second(&priority, Rule(RuleTypeDoNotMove, {2}), 4);
  // Neither is less: false both ways, though their first rule ranks differ.
  EXPECT_FALSE(first.CompareCluster(&second));
  EXPECT_FALSE(second.CompareCluster(&first));
  priority.RegisterWeightForDualConditionTipping(4, 1.0);
  // The weight was registered after both clusters were built, yet it puts ID 4 first: the
  // comparison asks the priority each time instead of keeping an earlier answer.
  EXPECT_TRUE(second.CompareCluster(&first));
  // Equivalent by creation order alone.
  ConfigureRuleClusterTipping same(&priority, Rule(RuleTypeKeepRigid, {7}), 3);
  EXPECT_TRUE(first.EquivalentTo(&same));
  EXPECT_FALSE(first.EquivalentTo(&second));
}


// A graph of the test surface whose nodes are given their depths directly, as a search would.
class ClusterGraphTest : public ::testing::Test {
 protected:
  BehaviourNode* Node(Tag tag, int depth) {
    BehaviourNode* node = graph_.FindOrCreateBehaviourNode({tag, nullptr});
    node->SetMinDepthFromSeed(depth);
    return node;
  }
  // Gives null when the graph refuses the cluster, so a caller never holds a pointer to a refused
  // one. The tests do not delete what they define here.
  ConfigureRuleCluster* Define(ClusterBehaviourClass behaviourClass, std::vector<Tag> tags) {
    auto* cluster = new ConfigureRuleCluster(behaviourClass, Rule(RuleTypeDoNotMove, tags));
    return graph_.DefineRuleCluster(cluster) ? cluster : nullptr;
  }

  BehaviourGraph graph_;
};

// The depths are 4, -1 and 2, and the answer is 2: an unreached node is passed over, or its -1
// would win as the least.
TEST_F(ClusterGraphTest, DepthIsTheLeastReachedNodeOfTheRules) {
  Node(11, 4);
  Node(12, -1);
  Node(13, 2);
  auto cluster = std::make_unique<ConfigureRuleCluster>(
      ClusterBehaviourClassSizeLocking,
      std::vector<ConfigureRule>{Rule(RuleTypeKeepRadius, {11, 12}), Rule(RuleTypeKeepRadius, {13})});
  // The cluster is not defined in the graph, it is just pointed at it, which is enough for its
  // pairs to be looked up as nodes.
  cluster->SetBehaviourGraph(&graph_);
  EXPECT_EQ(cluster->GetClusterDepth(), 2);
  EXPECT_EQ(Tester::TestGetClusterObjectsSet(cluster.get()).size(), 3u);
  // A rule added later is looked at: its node lowers the depth.
  Node(14, 1);
  // The depth was already worked out as 2, so this also shows that adding a rule makes the cluster
  // work it out anew.
  Tester::TestAddRuleToEndOfCluster(cluster.get(), Rule(RuleTypeKeepRadius, {14}));
  EXPECT_EQ(cluster->GetClusterDepth(), 1);
  // Without a node the depth is -1.
  auto lone = std::make_unique<ConfigureRuleCluster>(ClusterBehaviourClassSizeLocking,
                                                     Rule(RuleTypeKeepRadius, {99}));
  lone->SetBehaviourGraph(&graph_);
  EXPECT_EQ(lone->GetClusterDepth(), -1);
}

TEST_F(ClusterGraphTest, AnEquivalentClusterIsRefusedAndTheOrderKept) {
  Node(21, 1);
  Node(22, 3);
  ASSERT_NE(Define(ClusterBehaviourClassSizeLocking, {21}), nullptr);
  ASSERT_NE(Define(ClusterBehaviourClassSizeLocking, {22}), nullptr);
  EXPECT_EQ(Define(ClusterBehaviourClassSizeLocking, {21}), nullptr);
  EXPECT_EQ(graph_.TestGetDefinedRuleClusters().size(), 2u);
  std::vector<ConfigureRuleCluster*> ordered;
  graph_.OrderRuleClusters(ordered);
  // Deeper first within one class.
  ASSERT_EQ(ordered.size(), 2u);
  // Tag 22 was defined second but lies at depth 3 against 1, so the result cannot be mere
  // definition order.
  EXPECT_EQ(ordered.front()->GetRule(0)->GetSLBEntity(), 22);
  EXPECT_TRUE(ordered.front()->GetClusterShouldBeAttempted());
}

// The clusters are sorted again only when one was defined or the last search changed something;
// a depth that moved without either keeps the order the last sort gave.
TEST_F(ClusterGraphTest, TheOrderIsRenewedOnlyWhenAClusterOrTheSearchChanged) {
  using GraphTester = BehaviourGraphTester;
  BehaviourNode* shallow = Node(51, 1);
  Node(52, 3);
  Define(ClusterBehaviourClassSizeLocking, {51});
  Define(ClusterBehaviourClassSizeLocking, {52});
  EXPECT_TRUE(GraphTester::TestGetClusterArrayWasModifiedSinceLastSort(&graph_));
  // Asks for the order afresh on each call and gives the tag of the leading cluster, which is
  // enough to tell whether a sort took place.
  const auto first = [this] {
    std::vector<ConfigureRuleCluster*> ordered;
    graph_.OrderRuleClusters(ordered);
    return ordered.front()->GetRule(0)->GetSLBEntity();
  };
  EXPECT_EQ(first(), 52) << "deeper first";
  EXPECT_FALSE(GraphTester::TestGetClusterArrayWasModifiedSinceLastSort(&graph_));

  GraphTester::TestSetCompletingGraphHasResultedInChanges(&graph_, false);
  EXPECT_FALSE(GraphTester::TestIsClusterArraySortingRequired(&graph_));
  // Tag 51 is now at 5 and would lead 52 at 3, but neither reason for sorting holds, so the old
  // order must come back.
  shallow->SetMinDepthFromSeed(5);
  EXPECT_EQ(first(), 52) << "not sorted again";
  GraphTester::TestSetCompletingGraphHasResultedInChanges(&graph_, true);
  EXPECT_EQ(first(), 51) << "sorted from the new depths";

  GraphTester::TestSetCompletingGraphHasResultedInChanges(&graph_, false);
  shallow->SetMinDepthFromSeed(1);
  // Tag 53 has no node and so has depth -1, which goes last. With 51 back at depth 1, a new sort
  // puts 52 in front, whereas the kept order would still start with 51.
  Define(ClusterBehaviourClassSizeLocking, {53});
  EXPECT_TRUE(GraphTester::TestIsClusterArraySortingRequired(&graph_)) << "a new cluster";
  EXPECT_EQ(first(), 52);
}

// Unreached clusters of one class are ordered by their tags alone, compared as sets, which is not
// transitive: {2} before {1, 2} before {1, 3} before {2}. Every subset of {1, ..., 6} of up to
// three tags, many times round such rings, still comes out once each.
TEST_F(ClusterGraphTest, ClustersWhoseOrderRunsInRingsAreEachOrderedOnce) {
  std::vector<std::vector<Tag>> sets;
  // Gives 6 single tags, 15 pairs and 20 triples, 41 sets in all. None has a node, so class, depth
  // and rule rank all tie and the tags decide.
  for (Tag a = 1; a <= 6; ++a) {
    sets.push_back({a});
    for (Tag b = a + 1; b <= 6; ++b) {
      sets.push_back({a, b});
      for (Tag c = b + 1; c <= 6; ++c) sets.push_back({a, b, c});
    }
  }
  std::map<std::vector<Tag>, ConfigureRuleCluster*> byTags;
  std::vector<ConfigureRuleCluster*> defined;
  for (const std::vector<Tag>& tags : sets) {
    defined.push_back(byTags[tags] = Define(ClusterBehaviourClassSizeLocking, tags));
    ASSERT_NE(defined.back(), nullptr);
  }
  // Tags must be given in ascending order, as the sets were built: a key not in the map would be
  // added with a null cluster and then called through.
  const auto before = [&](std::vector<Tag> first, std::vector<Tag> second) {
    return byTags[first]->CompareCluster(byTags[second]);
  };
  EXPECT_TRUE(before({2}, {1, 2}));
  EXPECT_TRUE(before({1, 2}, {1, 3}));
  EXPECT_TRUE(before({1, 3}, {2}));
  std::vector<ConfigureRuleCluster*> ordered;
  // A standard sort needs a consistent ordering and may misbehave on rings like these, so what is
  // checked is that no cluster is lost or repeated.
  graph_.OrderRuleClusters(ordered);
  // Both lists are sorted by address, which drops the order the graph chose and leaves a plain
  // comparison of contents.
  std::ranges::sort(ordered);
  std::ranges::sort(defined);
  EXPECT_EQ(ordered, defined);
}

// Clusters that the order cannot tell apart (one tag, one class, one depth, rules of one type)
// keep the order they were defined in, more of them than a short sort would take at once; a
// cluster that the tags put first goes before them.
TEST_F(ClusterGraphTest, ClustersTheOrderCannotTellApartKeepTheOrderTheyWereDefinedIn) {
  constexpr int kAlike = 24;
  for (int copies = 1; copies <= kAlike; ++copies) {
    // Repeating one rule a different number of times keeps the clusters from being equivalent, so
    // the graph accepts them all, while their tag set stays {7}. The size then doubles as a record
    // of when each was defined.
    auto* cluster = new ConfigureRuleCluster(
        ClusterBehaviourClassSizeLocking,
        std::vector<ConfigureRule>(copies, Rule(RuleTypeDoNotMove, {7})));
    ASSERT_TRUE(graph_.DefineRuleCluster(cluster));
  }
  ASSERT_NE(Define(ClusterBehaviourClassSizeLocking, {3}), nullptr);
  std::vector<ConfigureRuleCluster*> ordered;
  graph_.OrderRuleClusters(ordered);
  ASSERT_EQ(ordered.size(), kAlike + 1u);
  EXPECT_EQ(ordered.front()->GetRule(0)->GetSLBEntity(), 3);
  // Index 0 holds the cluster with tag 3, so the one with k rules belongs at index k.
  for (int k = 1; k <= kAlike; ++k) EXPECT_EQ(ordered[k]->GetSize(), k);
}

TEST_F(ClusterGraphTest, SingleAxisLocksAtOneDepthAreAmbiguousWithEachOther) {
  Node(33, 2);
  Node(31, 2);
  Node(35, 5);
  // Tag 33 is defined before 31 although the expected lists give 31 first. Tag 35 is alone at
  // depth 5, has nothing to be ambiguous with and gets no entry.
  for (Tag tag : {33, 31, 35}) Define(ClusterBehaviourClassAxisLockingHotdog, {tag});
  Node(36, 2);
  Node(37, 2);
  Define(ClusterBehaviourClassAxisLockingHotdog, {36, 37});  // Two pairs: not a single lock.
  std::map<RefDefPair, std::vector<RefDefPair>, RefDefPairLessThan> ambiguous;
  graph_.PopulateAmbiguousAxisLockingRulesMap(graph_.TestGetDefinedRuleClusters(), ambiguous);
  const std::vector<RefDefPair> both{{31, nullptr}, {33, nullptr}};
  ASSERT_EQ(ambiguous.size(), 2u);
  // The list under each key includes the key itself, not just the other locks at that depth.
  EXPECT_EQ(ambiguous.at({31, nullptr}), both);
  EXPECT_EQ(ambiguous.at({33, nullptr}), both);
  // The composite for one of them keeps every single lock at its depth from being tried.
  std::vector<ConfigureRuleCluster*> notToAttempt;
  graph_.UpdateRuleClustersToNotBeAttemptedMap(graph_.TestGetDefinedRuleClusters().front(),
                                               graph_.TestGetDefinedRuleClusters(), notToAttempt);
  // The two are the locks at depth 2, the one passed in among them; 35 at depth 5 and the two-pair
  // cluster stay out.
  EXPECT_EQ(notToAttempt.size(), 2u);
}

TEST_F(ClusterGraphTest, RemovingATippingRuleLeavesTheOtherClustersInOrder) {
  TippingRulePriority priority;
  Node(41, 0);
  Define(ClusterBehaviourClassSizeLocking, {41});
  graph_.DefineRuleCluster(new ConfigureRuleClusterTipping(&priority, Rule(RuleTypeDoNotMove, {42}), 7));
  graph_.DefineRuleCluster(new ConfigureRuleClusterTipping(&priority, Rule(RuleTypeDoNotMove, {43}), 8));
  // The 7 is a creation order ID, not a tag: the cluster on tag 42 goes, and the one with ID 8
  // moves up behind the size lock.
  graph_.RemoveTippingClustersOfRule(7);
  const auto& defined = graph_.TestGetDefinedRuleClusters();
  ASSERT_EQ(defined.size(), 2u);
  EXPECT_EQ(defined[0]->GetBehaviourClass(), ClusterBehaviourClassSizeLocking);
  EXPECT_EQ(defined[1]->GetRuleCreationOrderID(), 8);
}

}  // namespace
}  // namespace ZELMOUNIT017
