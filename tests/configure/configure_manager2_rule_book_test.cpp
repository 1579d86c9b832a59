#include <gtest/gtest.h>

#include <memory>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/behaviour_graph/tipping_rule_priority.h"
#include "model/equivalence/equivalence_class.h"
#include "model/relations/rule.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "support/engine/session_test.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

class RuleBookTest : public SessionTest {
 protected:
  std::unique_ptr<ConfigureManager2> Make() {
    session->CreateUpdateManager();
    UpdateManager* update = session->GetUpdateManager();
    update->CreateSolver();
    ConfigureManagerBase* made = ConfigureManagerFactory::CreateConfigureManager(
        session, update, session->GetOperationsManager(), ConfigureAlgorithm2, nullptr);
    return std::unique_ptr<ConfigureManager2>(dynamic_cast<ConfigureManager2*>(made));
  }

  static ConfigureRule DoNotMove(Tag entity, Vec direction = Vec()) {
    return ConfigureRule(RefDefPair{entity, nullptr}, RuleTypeDoNotMove, direction, -1);
  }

  // The clusters of the class that the manager's graph holds.
  static int ClustersOfClass(ConfigureManager2& manager, ClusterBehaviourClass behaviourClass) {
    int count = 0;
    for (ConfigureRuleCluster* cluster :
         manager.GetBehaviourGraph()->TestGetDefinedRuleClusters()) {
      count += cluster->GetBehaviourClass() == behaviourClass ? 1 : 0;
    }
    return count;
  }
};

TEST_F(RuleBookTest, ARuleIsStoredOnceAndKeepsItsPosition) {
  const std::unique_ptr<ConfigureManager2> manager = Make();
  ASSERT_NE(manager, nullptr);
  int first = -1, again = -1;
  bool redundant = true;
  EXPECT_TRUE(manager->TestAddRule(DoNotMove(side), &first, &redundant));
  EXPECT_FALSE(redundant);
  EXPECT_TRUE(manager->TestAddRule(DoNotMove(top)));
  EXPECT_FALSE(manager->TestAddRule(DoNotMove(side), &again));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(again, first);
  EXPECT_EQ(manager->GetRules().GetRuleVector().size(), 2u);
}

// The solver holds one rule for a rule and the stored rule it stands for.
TEST_F(RuleBookTest, HandsAStoredRuleToTheSolverOnce) {
  const std::unique_ptr<ConfigureManager2> manager = Make();
  const ConfigureRule kept = DoNotMove(side);
  ASSERT_TRUE(manager->TestAddRule(kept));
  EXPECT_EQ(manager->GetSolver()->FindSolverRule(kept), nullptr);
  manager->TestAddRuleToSolver(kept);
  SolverRule* held = manager->GetSolver()->FindSolverRule(kept);
  EXPECT_NE(held, nullptr);
  manager->TestAddRuleToSolver(kept);
  EXPECT_EQ(manager->GetSolver()->FindSolverRule(kept), held);
}

TEST_F(RuleBookTest, RulesAreInterchangeableOnlyWithinTheDirectionTolerance) {
  const std::unique_ptr<ConfigureManager2> manager = Make();
  const ConfigureRule base = DoNotMove(side, Vec(0, 0, 1));
  // Another face of the same geometric class stands in; the tags need not agree.
  EXPECT_TRUE(manager->AreRulesEquivalent(base, DoNotMove(top, Vec(0.5e-8, 0, 1))));
  EXPECT_FALSE(manager->AreRulesEquivalent(base, DoNotMove(top, Vec(1e-8, 0, 1))));
  ConfigureRule hard = DoNotMove(top, Vec(0, 0, 1));
  hard.SetIsHardRule(true);
  EXPECT_FALSE(manager->AreRulesEquivalent(base, hard));
  const ConfigureRule two({{side, nullptr}, {top, nullptr}}, RuleTypeDoNotMove, Vec(0, 0, 1), -1);
  EXPECT_FALSE(manager->AreRulesEquivalent(base, two));
}

TEST_F(RuleBookTest, CachesARuleUnderEachOfItsEntities) {
  const std::unique_ptr<ConfigureManager2> manager = Make();
  const ConfigureRule twice({{side, nullptr}, {side, nullptr}}, RuleTypeKeepRigid, Vec(), -1);
  manager->AddRuleToCache(twice);
  manager->AddRuleToCache(ConfigureRule(std::vector<RefDefPair>{}, RuleTypeKeepRigid, Vec(), -1));
  EXPECT_EQ(manager->TestGetConfigureRulesInCacheForEntity(side).size(), 2u);
  EXPECT_TRUE(manager->IsEntityAssociatedWithUnRelaxedRule(side, false));
  EXPECT_FALSE(manager->IsEntityAssociatedWithUnRelaxedRule(top, false));
}

// An applied application rule is stored and clustered; a relaxed one is only known, and refuses
// its configure rule afterwards.
TEST_F(RuleBookTest, MapsApplicationRulesAndRefusesTheRelaxedOnes) {
  ResultType made = ResultTypeOk;
  Rule* applied = Rule::Create(session, {Ref(side)}, RuleTypeDoNotMove, RuleStateApply, Vec(),
                               false, true, made);
  Rule* relaxed = Rule::Create(session, {Ref(top)}, RuleTypeDoNotMove, RuleStateRelax, Vec(), false,
                               true, made);
  ASSERT_NE(applied, nullptr);
  ASSERT_NE(relaxed, nullptr);
  const std::unique_ptr<ConfigureManager2> manager = Make();
  manager->MapUserDefinedRules();
  EXPECT_EQ(manager->FindExistingRule(DoNotMove(side)), applied);
  EXPECT_EQ(manager->FindExistingRule(DoNotMove(top)), relaxed);
  EXPECT_EQ(manager->GetRules().GetRuleVector().size(), 1u);
  EXPECT_TRUE(manager->GetRules().GetRuleVector().front().IsUserDefined());
  EXPECT_EQ(ClustersOfClass(*manager, ClusterBehaviourClassUserDefined), 1);
  int position = 0;
  EXPECT_FALSE(manager->TestAddRule(DoNotMove(top), &position));
  EXPECT_EQ(position, -1);
}

TEST_F(RuleBookTest, APreventedTippingRuleGetsNoCluster) {
  const std::unique_ptr<ConfigureManager2> manager = Make();
  const ConfigureRule tipping = DoNotMove(side);
  const ConfigureRule other = DoNotMove(top);
  ASSERT_TRUE(manager->TestAddRule(tipping));
  ASSERT_TRUE(manager->TestAddRule(other));
  manager->GetTippingRulePriority()->RegisterRuleToPrevent(0);
  EXPECT_FALSE(manager->DefineTippingRuleCluster(tipping));
  EXPECT_TRUE(manager->DefineTippingRuleCluster(other));
  EXPECT_EQ(ClustersOfClass(*manager, ClusterBehaviourClassTipping), 1);
  // A second definition is refused as equivalent, but still counts as defined.
  EXPECT_TRUE(manager->DefineTippingRuleCluster(other));
  EXPECT_EQ(ClustersOfClass(*manager, ClusterBehaviourClassTipping), 1);
}

// The first rule of a type on a member of a class stands for every later rule of that type on any
// member; a rule over several entities, one off any class, or one that keeps a thickness face to
// its plate is never shared.
TEST_F(RuleBookTest, TheFirstRuleOfATypeOnAClassMemberStandsForTheLaterOnes) {
  ASSERT_NE(EquivalenceClass::Create(session, Refs({top, bottom}), result), nullptr) << result;
  const std::unique_ptr<ConfigureManager2> manager = Make();
  ConfigureRule equivalent = DoNotMove(side);
  EXPECT_FALSE(manager->FindEquivalentRule(DoNotMove(top), equivalent));
  EXPECT_TRUE(manager->FindEquivalentRule(DoNotMove(bottom), equivalent));
  EXPECT_EQ(equivalent.GetSLBEntity(), top);
  // The first rule itself has no other equivalent.
  EXPECT_FALSE(manager->FindEquivalentRule(DoNotMove(top), equivalent));

  const ConfigureRule keepRadius(RefDefPair{bottom, nullptr}, RuleTypeKeepRadius, Vec(), -1);
  EXPECT_FALSE(manager->FindEquivalentRule(keepRadius, equivalent));
  ConfigureRule toPlate = DoNotMove(bottom);
  toPlate.SetInternalRuleType(RuleData::InternalRuleTypeKeepThicknessFaceRigidToPlate);
  EXPECT_FALSE(manager->FindEquivalentRule(toPlate, equivalent));
  EXPECT_FALSE(manager->FindEquivalentRule(DoNotMove(side), equivalent));
  const ConfigureRule both(std::vector<RefDefPair>{{top, nullptr}, {bottom, nullptr}},
                           RuleTypeDoNotMove, Vec(), -1);
  EXPECT_FALSE(manager->FindEquivalentRule(both, equivalent));
}

}  // namespace
}  // namespace ZELMOUNIT017
