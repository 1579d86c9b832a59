#include "configure/behaviour_graph/tipping_rule_priority.h"

#include <gtest/gtest.h>

#include <map>

namespace ZELMOUNIT017 {
namespace {

using Type = TippingRulePriority::TippingConditionType;
using Decision = TippingCompositeRuleDecision::CompositeRuleDecisionType;

RefDefPair Pair(Tag tag) { return RefDefPair{tag, nullptr}; }

// A graph reduced to what the priority asks: depths, fixed entities and rigid links.
class FakeUpdate : public TippingUpdateInterface {
 public:
  std::map<Tag, int> depths;
  std::set<Tag> fixed;
  std::map<Tag, std::vector<RefDefPair>> rigid;

  int GetDepthForRefDefPair(const RefDefPair& pair) override {
    const auto it = depths.find(pair.entity);
    return it == depths.end() ? -1 : it->second;
  }
  bool IsRefDefPairFixed(const RefDefPair& pair) override { return fixed.count(pair.entity); }
  std::vector<RefDefPair> GetRigidlyConnectedRefDefPairs(const RefDefPair& pair) override {
    return rigid[pair.entity];
  }
  bool GetInfoCollector(InfoCollector*& collector) override {
    collector = nullptr;
    return false;
  }
};

// Rule r depends on entity 100 + r, whose depth is given.
void GiveDepth(TippingRulePriority& priority, FakeUpdate& update, int rule, int depth) {
  priority.RegisterDepthDependencyForRule(rule, Pair(100 + rule));
  update.depths[100 + rule] = depth;
}

TEST(TippingRulePriority, KeepsTheFirstOrLargerValueOfEachFact) {
  TippingRulePriority priority;
  priority.RegisterWeightForDualConditionTipping(1, 2.0);
  priority.RegisterWeightForDualConditionTipping(1, 3.0);
  priority.RegisterWeightForDualConditionTipping(2, 3.0);
  priority.RegisterWeightForDualConditionTipping(2, 2.0);
  priority.RegisterWeightForDualConditionTipping(3, 2.0);
  priority.RegisterWeightForDualConditionTipping(3, 2.0 + 1e-9);
  double weight = -1.0;
  EXPECT_TRUE(priority.GetWeightForDualConditionTipping(1, weight));
  EXPECT_EQ(weight, 3.0);
  EXPECT_TRUE(priority.GetWeightForDualConditionTipping(2, weight));
  EXPECT_EQ(weight, 3.0);
  EXPECT_TRUE(priority.GetWeightForDualConditionTipping(3, weight));
  EXPECT_EQ(weight, 2.0);
  EXPECT_FALSE(priority.GetWeightForDualConditionTipping(4, weight));
  EXPECT_EQ(weight, 0.0);
}

TEST(TippingRulePriority, DepthIsTheLeastReachedDependency) {
  TippingRulePriority priority;
  FakeUpdate update;
  for (Tag tag : {11, 12, 13}) priority.RegisterDepthDependencyForRule(1, Pair(tag));
  update.depths = {{12, 4}, {13, 2}};
  priority.RegisterDepthDependencyForRule(2, Pair(14));
  priority.UpdateTippingData(update);
  EXPECT_EQ(priority.GetDepth(1), 2);
  EXPECT_EQ(priority.GetDepth(2), -1);
}

TEST(TippingRulePriority, PreventedRulesAreNeverListedForTheirType) {
  TippingRulePriority priority;
  priority.RegisterTippingClusterTypeForRule(1, Type::TippingConditionTypeVertex);
  priority.RegisterTippingClusterTypeForRule(2, Type::TippingConditionTypeVertex);
  priority.RegisterTippingClusterTypeForRule(3, Type::TippingConditionTypeSingleCondition);
  priority.RegisterRuleToPrevent(2);
  EXPECT_EQ(priority.GetRulePositionsRegisteredForClusterType(Type::TippingConditionTypeVertex),
            std::set<int>{1});
  EXPECT_TRUE(priority.IsPreventedRule(2));
}

TEST(TippingRuleOrder, DeeperRulesAndSmallerKeysComeFirst) {
  TippingRulePriority priority;
  FakeUpdate update;
  GiveDepth(priority, update, 1, 5);
  GiveDepth(priority, update, 2, 2);
  priority.RegisterTippingClusterTypeForRule(1, Type::TippingConditionTypeVertex);           // key 4
  priority.RegisterTippingClusterTypeForRule(2, Type::TippingConditionTypeCPFThicknessFace);  // 0
  // Equal depths: the condition key decides.
  GiveDepth(priority, update, 3, 2);
  GiveDepth(priority, update, 4, 2);
  priority.RegisterTippingClusterTypeForRule(3, Type::TippingConditionTypeCPFThicknessFace);
  priority.RegisterTippingClusterTypeForRule(4, Type::TippingConditionTypeSingleCondition);
  priority.UpdateTippingData(update);

  EXPECT_TRUE(priority.IsLessThan(1, 2, true));
  EXPECT_FALSE(priority.IsLessThan(2, 1, true));
  EXPECT_TRUE(priority.IsLessThan(3, 4, true));
  EXPECT_FALSE(priority.IsLessThan(4, 3, false));
  EXPECT_FALSE(priority.IsLessThan(3, 3, true));
}

TEST(TippingRuleOrder, ShortFormIgnoresRadiiAndPositionsWhichTheFullFormUses) {
  TippingRulePriority priority;
  FakeUpdate update;
  for (int rule : {1, 2, 3, 4}) {
    GiveDepth(priority, update, rule, 1);
    priority.RegisterTippingClusterTypeForRule(rule, Type::TippingConditionTypeDualCondition);
  }
  priority.RegisterOffsetRadiusForRule(1, 2.0);
  priority.RegisterOffsetRadiusForRule(2, 3.0);
  priority.RegisterEntityAPosition(3, Vec(1, 0, 0));
  priority.RegisterEntityAPosition(4, Vec(0, 5, 0));
  priority.UpdateTippingData(update);

  EXPECT_TRUE(priority.IsEquivilentForCoDependence(1, 2));
  EXPECT_TRUE(priority.IsLessThan(2, 1, true));
  EXPECT_TRUE(priority.IsLessThan(4, 3, true));
  EXPECT_FALSE(priority.IsLessThan(3, 4, true));
  // A weight decides in both forms.
  priority.RegisterWeightForDualConditionTipping(3, 1.0);
  EXPECT_TRUE(priority.IsLessThan(3, 4, false));
}

TEST(TippingRuleOrder, LastResortsAreIdentifierThenTag) {
  TippingRulePriority priority;
  FakeUpdate update;
  for (int rule : {1, 2}) GiveDepth(priority, update, rule, 0);
  priority.RegisterTippingRuleForSorting(1, 50, 7);
  priority.RegisterTippingRuleForSorting(2, 40, 9);
  priority.RegisterTippingRuleForSorting(1, 10, 1);  // Ignored: the first values stay.
  priority.UpdateTippingData(update);
  EXPECT_TRUE(priority.IsLessThan(1, 2, true));
  EXPECT_FALSE(priority.IsLessThan(2, 1, true));
}

// Co-dependence and equivalence given directly, by pairs of rules.
class FakeEquivalence : public TippingEquivilenceInterface {
 public:
  std::set<std::pair<int, int>> links;
  bool AreRulesCoDependent(int a, int b) override {
    return links.count({a, b}) || links.count({b, a});
  }
  bool AreRulesEquivalent(int, int) override { return true; }
};

TEST(TippingRuleAmbiguity, GroupsLinkedRulesAndMergesGroupsBehindTheLinkingRule) {
  struct Case {
    std::set<int> rules;
    std::set<std::pair<int, int>> links;
    std::vector<std::vector<int>> groups;
  };
  const Case cases[] = {
      {{4, 7, 9}, {{9, 4}, {9, 7}}, {{9, 4, 7}}},
      {{2, 5, 8}, {{5, 2}, {5, 8}}, {{2, 5, 8}}},
      {{1, 2, 3}, {{1, 2}}, {{1, 2}}},
      {{1, 2}, {}, {}},
  };
  for (const Case& c : cases) {
    FakeEquivalence equivalence;
    equivalence.links = c.links;
    EXPECT_EQ(TippingRuleAmbiguity::CalculateAndGroupAmbiguousRules(equivalence, c.rules), c.groups);
  }
}

class CountingCreator : public CompositeRuleCreatorInterface {
 public:
  bool succeed = true;
  int calls = 0;
  std::vector<int> lastRules;
  void CreateCompositeRule(const std::vector<int>& rules, bool& created, int& index) override {
    ++calls;
    lastRules = rules;
    if (!succeed) return;
    created = true;
    index = 100 + calls;
  }
};

// Rules 1 and 2 rigidly tied through their dual-condition pairs, with seeds 201 and 202.
void TieTwoRules(TippingRulePriority& priority, FakeUpdate& update) {
  for (int rule : {1, 2}) {
    GiveDepth(priority, update, rule, 1);
    priority.RegisterTippingClusterTypeForRule(rule, Type::TippingConditionTypeDualCondition);
    priority.RegisterRDPForDualConditionRule(rule, Pair(10 + rule));
    priority.RegisterSeedRDPForDualConditionRule(rule, 200 + rule);
  }
  update.rigid[11] = {Pair(12)};
}

TEST(TippingCompositeRules, RigidlyTiedRulesShareOneCompositeRule) {
  TippingRulePriority priority;
  FakeUpdate update;
  TieTwoRules(priority, update);
  priority.RegisterTippingClusterTypeForRule(3, Type::TippingConditionTypeVertex);
  priority.UpdateTippingData(update);
  ASSERT_EQ(priority.GetCompositeRules().GetAmbiguityGroups(),
            (std::vector<std::set<int>>{{1, 2}}));

  CountingCreator creator;
  TippingCompositeRules& composite = priority.GetCompositeRules();
  EXPECT_EQ(composite.DecideWhatRuleShouldBeAttempted(3, creator).GetCompositeRuleDecision(),
            Decision::kAttemptOwnRule);
  const TippingCompositeRuleDecision first = composite.DecideWhatRuleShouldBeAttempted(1, creator);
  EXPECT_EQ(first.GetCompositeRuleDecision(), Decision::kAttemptRuleAtIndex);
  EXPECT_EQ(first.GetIndex(), 101);
  EXPECT_EQ(creator.lastRules, (std::vector<int>{1, 2}));
  const TippingCompositeRuleDecision second = composite.DecideWhatRuleShouldBeAttempted(2, creator);
  EXPECT_EQ(second.GetIndex(), 101);
  EXPECT_EQ(creator.calls, 1);
}

TEST(TippingCompositeRules, AttemptsNothingForFixedSeedsExclusionsOrAFailedComposite) {
  for (int variant = 0; variant < 3; ++variant) {
    TippingRulePriority priority;
    FakeUpdate update;
    TieTwoRules(priority, update);
    CountingCreator creator;
    if (variant == 0) update.fixed = {201, 202};
    if (variant == 1) priority.RegisterRuleToExcludeFromComposite(2);
    if (variant == 2) creator.succeed = false;
    priority.UpdateTippingData(update);
    EXPECT_EQ(priority.GetCompositeRules()
                  .DecideWhatRuleShouldBeAttempted(1, creator)
                  .GetCompositeRuleDecision(),
              Decision::kAttemptNothing)
        << variant;
    EXPECT_EQ(creator.calls, variant == 2 ? 1 : 0);
  }
}

// Kept out of composites, neither rule has one to give way to, so each is attempted on its own.
TEST(TippingCompositeRules, AttemptsEachRuleOfAGroupWhollyKeptOutOfComposites) {
  TippingRulePriority priority;
  FakeUpdate update;
  TieTwoRules(priority, update);
  for (int rule : {1, 2}) priority.RegisterRuleToExcludeFromComposite(rule);
  priority.UpdateTippingData(update);
  CountingCreator creator;
  for (int rule : {1, 2}) {
    EXPECT_EQ(priority.GetCompositeRules()
                  .DecideWhatRuleShouldBeAttempted(rule, creator)
                  .GetCompositeRuleDecision(),
              Decision::kAttemptOwnRule)
        << rule;
  }
  EXPECT_EQ(creator.calls, 0);
}

}  // namespace
}  // namespace ZELMOUNIT017
