// What the second configure algorithm writes back to the application's rules after the solver's
// configure, and the rules that a blend radius change asks for, on a block with a solver that is
// told each rule's status instead of solving.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/framework/configure_rule.h"
#include "model/relations/rule.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"
#include "support/engine/session_test.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

class ResultsTest : public SessionTest {
 protected:
  static int ClustersOfClass(ConfigureManager2& manager, ClusterBehaviourClass behaviourClass) {
    int count = 0;
    for (ConfigureRuleCluster* cluster :
         manager.GetBehaviourGraph()->TestGetDefinedRuleClusters()) {
      count += cluster->GetBehaviourClass() == behaviourClass ? 1 : 0;
    }
    return count;
  }

  static constexpr ConfigureRule::RuleSolverStatus kNotTaken = 0;
  static constexpr ConfigureRule::RuleSolverStatus kTaken = 2;
  const Tag left = FaceAt(block.GetTag(), {0, 3, 2});
  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
};

// The application's rule reads found only while configure took it and found it; nothing was
// solved, so it never reads applied.
TEST_F(ResultsTest, AnApplicationRuleReadsFoundOnlyWhenTakenAndFound) {
  ResultType made = ResultTypeOk;
  Rule* user = Rule::Create(session, {Ref(side)}, RuleTypeDoNotMove, RuleStateApply, Vec(), false,
                            true, made);
  ASSERT_NE(user, nullptr) << made;
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  manager->MapUserDefinedRules();
  ASSERT_EQ(manager->GetRules().GetRuleVector().size(), 1u);
  ConfigureRule& stored = manager->GetRules().GetRuleVector().front();
  ASSERT_TRUE(stored.IsUserDefined());
  stored.SetFound(true);
  manager->TestAddRuleToSolver(stored);
  Solver* solver = manager->GetSolver();
  solver->SetQZHConfigureStatusIsAvailable(false);

  struct Case {
    ConfigureRule::RuleSolverStatus status;
    bool found;
    bool readsFound;
  };
  for (const Case& c :
       {Case{kTaken, true, true}, Case{kTaken, false, false}, Case{kNotTaken, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.status << " " << c.found);
    stored.SetFound(c.found);
    stored.SetConfigureRuleStatus(solver, c.status);
    EXPECT_TRUE(manager->CreateInteractionRules());
    EXPECT_EQ(user->GetFoundInLastConfigure(), c.readsFound);
    EXPECT_FALSE(user->GetAppliedInLastConfigure());
  }
}

// A visible rule of configure's own becomes an application rule only once it is taken and
// solved; a hidden one never does.
TEST_F(ResultsTest, AnUnsolvedRuleOfConfiguresOwnMakesNoApplicationRule) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  Solver* solver = manager->GetSolver();
  solver->SetQZHConfigureStatusIsAvailable(false);
  const ConfigureRule visible(RefDefPair{top, nullptr}, RuleTypeDoNotMove, Vec(), -1);
  ConfigureRule hidden(RefDefPair{bottom, nullptr}, RuleTypeDoNotMove, Vec(), -1);
  hidden.SetExternallyVisible(false);
  for (const ConfigureRule& rule : {visible, hidden}) {
    ASSERT_TRUE(manager->TestAddRule(rule));
    manager->TestAddRuleToSolver(rule);
  }
  for (const ConfigureRule::RuleSolverStatus status : {kNotTaken, kTaken}) {
    visible.SetConfigureRuleStatus(solver, status);
    hidden.SetConfigureRuleStatus(solver, status);
    EXPECT_TRUE(manager->CreateInteractionRules());
    EXPECT_TRUE(session->GetRules().empty());
  }
}

// A hidden rule that holds an entity's axis carries its own status to the visible do-not-move
// rule on the same entity: the application's rule reads found exactly when the hidden rule was
// taken, whatever its own rule said, and no application rule is made while nothing was solved.
TEST_F(ResultsTest, AHiddenAxisRuleTellsTheVisibleRuleOnItsEntityItsStatus) {
  ResultType made = ResultTypeOk;
  Rule* user = Rule::Create(session, {Ref(top)}, RuleTypeDoNotMove, RuleStateApply, Vec(), false,
                            true, made);
  ASSERT_NE(user, nullptr) << made;
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  manager->MapUserDefinedRules();
  ASSERT_EQ(manager->GetRules().GetRuleVector().size(), 1u);
  ConfigureRule& visible = manager->GetRules().GetRuleVector().front();
  visible.SetFound(true);
  ConfigureRule axis({{top, nullptr}, {side, nullptr}}, RuleTypeDoNotMove, Vec(), -1);
  axis.SetInternalRuleType(RuleData::InternalRuleTypeDNMAxisLockingComposite);
  axis.SetExternallyVisible(false);
  ASSERT_TRUE(manager->TestAddRule(axis));
  Solver* solver = manager->GetSolver();
  solver->SetQZHConfigureStatusIsAvailable(false);
  for (const ConfigureRule& rule : manager->GetRules().GetRuleVector()) {
    manager->TestAddRuleToSolver(rule);
  }
  manager->GetRules().GetRuleVector().front().SetConfigureRuleStatus(solver, kTaken);

  for (const ConfigureRule::RuleSolverStatus status : {kNotTaken, kTaken}) {
    SCOPED_TRACE(status);
    axis.SetConfigureRuleStatus(solver, status);
    EXPECT_TRUE(manager->CreateInteractionRules());
    EXPECT_EQ(user->GetFoundInLastConfigure(), status == kTaken);
    EXPECT_FALSE(user->GetAppliedInLastConfigure());
    EXPECT_EQ(session->GetRules().size(), 1u);
  }
}

// A blend radius change record becomes rules once. Dependent blends give one rule on the entity,
// hard without clusters when a mutually dependent blend takes part, else soft with a cluster per
// blend; the entity's own behaviour gives a rule on its axis in a cluster of its own.
TEST_F(ResultsTest, ABlendRadiusChangeRecordBecomesItsRulesOnce) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  std::map<Tag, BlendRadiusChangeRuleData>& records = manager->TestGetBlendRadiusChangeRuleData();
  records[top] = {.blends = {left, front, side}};
  records[bottom] = {.blends = {left}, .mutual = true};
  records[side] = {.entity = side};
  for (int twice = 0; twice < 2; ++twice) {
    for (const Tag entity : {top, bottom, side, left}) {
      manager->ProcessBlendRadiusChangeRuleData(entity);
    }
  }

  const std::vector<ConfigureRule>& rules = manager->GetRules().GetRuleVector();
  ASSERT_EQ(rules.size(), 3u);
  EXPECT_EQ(rules[0].GetSLBEntity(), top);
  EXPECT_FALSE(rules[0].GetIsHardRule());
  EXPECT_EQ(rules[1].GetSLBEntity(), bottom);
  EXPECT_TRUE(rules[1].GetIsHardRule());
  EXPECT_EQ(rules[2].GetSLBEntity(), side);
  GeometrySubtype subtype = GeometrySubtype::kWhole;
  EXPECT_TRUE(rules[2].GetRefDefGeometrySubType({side, nullptr}, subtype));
  EXPECT_EQ(subtype, GeometrySubtype::kAxis);
  for (const ConfigureRule& rule : rules) EXPECT_EQ(rule.GetType(), RuleTypeDoNotMove);
  EXPECT_EQ(ClustersOfClass(*manager, ClusterBehaviourClassBlendRadius), 4);
  for (const Tag entity : {top, bottom, side}) EXPECT_TRUE(records[entity].flag) << entity;
}

// A hidden composite rule speaks for its members only once it was taken and solved: taken but not
// solved, it leaves the member's application rule as its own status set it and makes none for a
// member that has none.
TEST_F(ResultsTest, ACompositeRuleTakenButNotSolvedTellsItsMembersNothing) {
  ResultType made = ResultTypeOk;
  Rule* user = Rule::Create(session, {Ref(top)}, RuleTypeDoNotMove, RuleStateApply, Vec(), false,
                            true, made);
  ASSERT_NE(user, nullptr) << made;
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  manager->MapUserDefinedRules();
  ASSERT_EQ(manager->GetRules().GetRuleVector().size(), 1u);
  const ConfigureRule other(RefDefPair{bottom, nullptr}, RuleTypeDoNotMove, Vec(), -1);
  ASSERT_TRUE(manager->TestAddRule(other));
  const RefDefPair corners[] = {{VertexAt(block.GetTag(), {0, 0, 4}), nullptr},
                                 {VertexAt(block.GetTag(), {10, 0, 4}), nullptr}};
  Solver* solver = manager->GetSolver();
  for (const RefDefPair& corner : corners) {
    ASSERT_TRUE(solver->GetOrMakeGeometry(corner, true, false)->AddToGaltor());
  }
  const ConfigureRule composite = ConfigureRule::CreateDualConditionTippingCompositeRule(
      {corners[0], corners[1]}, {0, 1});
  ASSERT_TRUE(manager->TestAddRule(composite));
  solver->SetQZHConfigureStatusIsAvailable(false);
  for (const ConfigureRule& rule : manager->GetRules().GetRuleVector()) {
    manager->TestAddRuleToSolver(rule);
  }

  for (const ConfigureRule::RuleSolverStatus status : {kNotTaken, kTaken}) {
    SCOPED_TRACE(status);
    composite.SetConfigureRuleStatus(solver, status);
    ASSERT_EQ(manager->IsRuleConfigured(composite), status == kTaken);
    EXPECT_TRUE(manager->CreateInteractionRules());
    EXPECT_FALSE(user->GetFoundInLastConfigure());
    EXPECT_FALSE(user->GetAppliedInLastConfigure());
    EXPECT_EQ(session->GetRules().size(), 1u);
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
