// The rules that tipping conditions make in the second configure algorithm, on a block and without
// a solver: what holds the support, and what a vertex that tips leaves behind.

#include <gmock/gmock.h>

#include <cmath>
#include <memory>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/configure_rule.h"
#include "configure/framework/tipping_condition.h"
#include "model/relations/rule.h"
#include "options/geometric_find_options.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

class ConfigureManager2TippingTest : public SessionTest {
 protected:
  ConfigureManager2TippingTest() {
    session->GetGeometricFindOptions()->SetFindGeometricSlotdogsMode(FindGeometricSlotdogsTypeOff);
  }

  std::unique_ptr<ConfigureManager2> Make() {
    return std::unique_ptr<ConfigureManager2>(
        static_cast<ConfigureManager2*>(ConfigureManagerFactory::CreateConfigureManager(
            session, nullptr, session->GetOperationsManager(), ConfigureAlgorithm2, nullptr)));
  }

  std::vector<const ConfigureFoundData*> TippingPoints(ConfigureManager2& manager) {
    std::vector<const ConfigureFoundData*> points;
    for (const ConfigureFoundData& record : manager.GetFoundData().GetDataVector()) {
      if (record.GetType() == ConfigureFoundDataTypeTippingPoint) points.push_back(&record);
    }
    return points;
  }

  const Tag corner = VertexAt(block.GetTag(), {10, 6, 4});
};

TEST_F(ConfigureManager2TippingTest, ATangentConditionHoldsItsFirstTangentEntityByOneVisibleRule) {
  const auto manager = Make();
  TippingCondition condition =
      TippingCondition::CreateTippingCondition({top}, std::vector<RefDefPair>{{side}, {bottom}});
  std::vector<ConfigureRule> rules;
  manager->CreateTippingConditionRules(&condition, rules);

  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules.front().GetType(), RuleTypeDoNotMove);
  EXPECT_EQ(rules.front().GetSLBEntity(), side);
  EXPECT_TRUE(rules.front().IsExternallyVisible());
  EXPECT_EQ(condition.GetCreatedRules().size(), 1u);
  EXPECT_EQ(manager->GetRules().GetRuleVector().size(), 1u);
  EXPECT_TRUE(TippingPoints(*manager).empty());
}

TEST_F(ConfigureManager2TippingTest, AVertexThatTipsIsHeldWithATippingPointOnItsSupport) {
  const auto manager = Make();
  TippingCondition condition = TippingCondition::CreateTippingCondition({top}, corner);
  std::vector<ConfigureRule> rules;
  manager->CreateTippingConditionRules(&condition, rules);

  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules.front().GetSLBEntity(), corner);
  EXPECT_TRUE(rules.front().GetIsVertexTipping());
  const std::vector<const ConfigureFoundData*> points = TippingPoints(*manager);
  ASSERT_EQ(points.size(), 1u);
  const TippingPointData& point = points.front()->GetTippingPointData();
  EXPECT_EQ(point.GetFixedEntity(), corner);
  EXPECT_EQ(point.GetSupportingFace(), top);

  // Made again, the stored rule is kept and not stored twice.
  manager->CreateTippingConditionRules(&condition, rules);
  EXPECT_EQ(rules.size(), 1u);
  EXPECT_EQ(manager->GetRules().GetRuleVector().size(), 1u);
}

TEST_F(ConfigureManager2TippingTest, AVertexWhoseRuleTheApplicationRelaxedGetsNothing) {
  ASSERT_TRUE(Rule::Create(session, Refs({corner}), RuleTypeDoNotMove, RuleStateRelax, {}, false,
                           true, result));
  const auto manager = Make();
  manager->MapUserDefinedRules();
  std::vector<ConfigureRule> rules;
  manager->CreateVertexTippingRule({top}, corner, nullptr, {{side}}, rules);
  EXPECT_TRUE(rules.empty());
  EXPECT_TRUE(manager->GetRules().GetRuleVector().empty());
  EXPECT_TRUE(TippingPoints(*manager).empty());
}

TEST_F(ConfigureManager2TippingTest, AnEdgeMayTipUnlessItIsSelected) {
  const Tag edge = EdgeAt(block.GetTag(), {5, 0, 4});
  const auto manager = Make();
  EXPECT_TRUE(manager->AllowsTippingByNeighbourRigidity({edge}));

  manager->AddSelectedRefDefPairs({{edge}});
  EXPECT_FALSE(manager->AllowsTippingByNeighbourRigidity({edge}));
  // A face is no edge or vertex: nothing around it is looked at.
  EXPECT_TRUE(manager->AllowsTippingByNeighbourRigidity({top}));
}

TEST_F(ConfigureManager2TippingTest, ABlendAxisIsNotLockedWithoutTwoPlanarUndersNearlyParallel) {
  const SLB_tag cylinder = MakeCylinder(2, 5, {20, 0, 0});
  const Tag round = FaceAt(cylinder, {22, 0, 2});
  const SLB_tag blended = MakeBlendedBlock(10, 6, 4, 1);
  const double inset = 1 - std::sqrt(0.5);
  const Tag blend = FaceAt(blended, {10 - inset, 3, 4 - inset});
  const auto manager = Make();
  // No unders at all, or only one side of them, leave nothing to compare.
  EXPECT_FALSE(manager->UseAxisLockingForBlend(round, nullptr));
  std::vector<Tag> oneSide = {FaceAt(blended, {5, 3, 4})};
  EXPECT_FALSE(manager->UseAxisLockingForBlend(blend, &oneSide));
  // The blend's own unders meet at a right angle.
  EXPECT_FALSE(manager->UseAxisLockingForBlend(blend, nullptr));
  // A plane is never a blend to lock.
  EXPECT_FALSE(manager->UseAxisLockingForBlend(top, nullptr));
}

}  // namespace
}  // namespace ZELMOUNIT017
