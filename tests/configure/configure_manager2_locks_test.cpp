#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "configure/algorithm2/configure_exhaustive_propagation_manager.h"
#include "configure/algorithm2/configure_manager2.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/configure_options.h"
#include "configure/framework/configure_rule.h"
#include "kernel/zelmo_body.h"
#include "model/parts/profile.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/replacement_lookup.h"
#include "solver/operations/solver_operation.h"
#include "support/engine/session_test.h"
#include "support/engine/sheet_metal.h"
#include "support/solids.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

class LocksTest : public SessionTest {
 protected:
  // The stored rules of the type on the entity.
  static int RulesOn(ConfigureManager2& manager, Tag entity, RuleType type) {
    int count = 0;
    for (const ConfigureRule& rule : manager.GetRules().GetRuleVector()) {
      count += rule.GetType() == type && rule.GetSLBEntity() == entity ? 1 : 0;
    }
    return count;
  }

  const Tag drilled = MakeBlockWith(10, 6, 4, {RoundInset(5, 3, 1)});
  const Tag hole = FaceAt(drilled, {6, 3, 2});
};

TEST_F(LocksTest, ACylinderKeepsItsRadiusOnlyWhenTheOptionAsks) {
  for (const bool lock : {false, true}) {
    session->GetConfigureOptions()->SetLockCylinderRadius(lock);
    const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
    ASSERT_NE(manager, nullptr);
    manager->GenerateInternalFreedomRules({{hole, nullptr}});
    EXPECT_EQ(RulesOn(*manager, hole, RuleTypeKeepRadius), lock ? 1 : 0);
    // An entity is considered once.
    manager->GenerateInternalFreedomRules({{hole, nullptr}});
    EXPECT_EQ(RulesOn(*manager, hole, RuleTypeKeepRadius), lock ? 1 : 0);
  }
}

// A radius or half angle that a relation already holds is not locked again: a cylinder with an
// equal radius, and a cone with a radius.
TEST_F(LocksTest, ASizeThatARelationHoldsIsNotLockedAgain) {
  ConfigureOptions& options = *session->GetConfigureOptions();
  options.SetLockCylinderRadius(true);
  options.SetLockConeHalfAngle(true);
  const SLB_tag twoHoles = MakeBlockWith(30, 6, 4, {RoundInset(5, 3, 1), RoundInset(20, 3, 1)});
  const Tag first = FaceAt(twoHoles, {6, 3, 2});
  const Tag other = FaceAt(twoHoles, {21, 3, 2});
  const SLB_tag coned = MakeCone(2, 1, 3, {40, 0, 0});
  const Tag cone = FaceAt(coned, {41.5, 0, 1.5});
  struct Case {
    const char* name;
    Tag face;
    RuleType lock;
    RelationType held;
  };
  const Case cases[] = {
      {"cylinder, equal radius", first, RuleTypeKeepRadius, RelationTypeEqualRadius},
      {"cone, radius", cone, RuleTypeKeepHalfAngle, RelationTypeRadius}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // One manager at a time: a new one takes over the update's solver.
      const std::unique_ptr<ConfigureManager2> free = MakeConfigureManager2();
      free->GenerateInternalFreedomRules({{c.face, nullptr}});
      EXPECT_EQ(RulesOn(*free, c.face, c.lock), 1);
    }

    std::vector<Tag> related{c.face};
    if (c.held == RelationTypeEqualRadius) related.push_back(other);
    ASSERT_NE(Relation::Create(session, c.held, Refs(related), &result), nullptr) << result;
    const std::unique_ptr<ConfigureManager2> held = MakeConfigureManager2();
    held->GenerateInternalFreedomRules({{c.face, nullptr}});
    EXPECT_EQ(RulesOn(*held, c.face, c.lock), 0);
  }
}

// Under a turn the axis of a hole on the turning axis is held still, as its own axis, in the
// cluster of locks on the turning axis; a hole off the axis, with no class of faces on one axis,
// is not lockable, and with axis locking off nothing is held.
TEST_F(LocksTest, TheAxisOfAHoleOnTheTurningAxisIsHeldStill) {
  Ref(hole);
  struct Case {
    const char* name;
    AxisLockingMode mode;
    Vec axisPoint;
    bool onAxis;
    bool held;
  };
  const Case cases[] = {{"on the axis", AxisLockingModeOn, {5, 3, 0}, true, true},
                        {"off the axis", AxisLockingModeOn, {0, 0, 0}, false, false},
                        {"locking off", AxisLockingModeOff, {5, 3, 0}, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session->GetConfigureOptions()->SetAxisLockingMode(c.mode);
    OperationsManager& operations = *session->GetOperationsManager();
    operations.Clear();
    operations.CreateSolverDragRotate(session, c.axisPoint, {0, 0, 1});
    const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
    EXPECT_EQ(manager->EntityIsOnRotationAxis(hole), c.onAxis);
    manager->GenerateAxisLockingRules({{hole, nullptr}});
    ASSERT_EQ(RulesOn(*manager, hole, RuleTypeDoNotMove), c.held ? 1 : 0);
    if (!c.held) continue;
    const ConfigureRule& rule = manager->GetRules().GetRuleVector().back();
    GeometrySubtype subtype{};
    ASSERT_TRUE(rule.GetRefDefGeometrySubType({hole, nullptr}, subtype));
    EXPECT_EQ(subtype, GeometrySubtype::kAxis);
    const auto& clusters = manager->GetBehaviourGraph()->TestGetDefinedRuleClusters();
    ASSERT_FALSE(clusters.empty());
    EXPECT_EQ(clusters.back()->GetBehaviourClass(), ClusterBehaviourClassAxisLockingRotationAxis);
  }
  session->GetOperationsManager()->Clear();
}

// The expansion makes the candidate rules of what it reaches; the propagation that only asks what
// a change would reach runs the same expansion and makes none.
TEST_F(LocksTest, TheExpansionLocksARadiusUnlessItOnlyPropagates) {
  session->GetConfigureOptions()->SetLockCylinderRadius(true);
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  EXPECT_TRUE(manager->TestExpandData({hole, nullptr}));
  EXPECT_EQ(RulesOn(*manager, hole, RuleTypeKeepRadius), 1);

  ConfigureExhaustivePropagationManager propagation(session, session->GetUpdateManager(),
                                                    session->GetOperationsManager(),
                                                    {{hole, nullptr}}, nullptr);
  EXPECT_TRUE(propagation.TestExpandData({hole, nullptr}));
  EXPECT_TRUE(propagation.TestGetProcessedForExpandData().contains(RefDefPair{hole, nullptr}));
  EXPECT_EQ(propagation.TestCountRulesStored(), 0);
}

// An abort stops the data of the pairs but not their rules; every pair counts as expanded.
TEST_F(LocksTest, AnAbortedExpansionStillMakesItsRulesAndMarksItsPairs) {
  session->GetConfigureOptions()->SetLockCylinderRadius(true);
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  const Tag top = FaceAt(drilled, {1, 1, 4});
  ZELMO::StaticData::RequestAbort();
  const bool expanded = manager->ExpandData({{top, nullptr}, {hole, nullptr}});
  ZELMO::StaticData::ClearAbortRequest();
  EXPECT_FALSE(expanded);
  EXPECT_EQ(manager->GetConfigureResult(), ResultTypeAborted);
  EXPECT_EQ(RulesOn(*manager, hole, RuleTypeKeepRadius), 1);
  EXPECT_THAT(manager->TestGetProcessedForExpandData(),
              testing::IsSupersetOf({RefDefPair{top, nullptr}, RefDefPair{hole, nullptr}}));
}

// A seed whose rigid closure fails ends the propagation there: the later seeds are not widened and
// nothing is added for the pairs, yet the rules of what was reached are made and every seed counts
// as expanded.
TEST_F(LocksTest, AFailedRigidClosureStopsThePropagationButNotTheRules) {
  session->GetConfigureOptions()->SetLockCylinderRadius(true);
  const Tag top = FaceAt(drilled, {1, 1, 4});
  // The hole's reference names a feature that its body does not have.
  Ref(hole)->SetUsingFeaturesGYXIdentifiers({12345});
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  EXPECT_FALSE(manager->ExpandData({{hole, nullptr}, {top, nullptr}}));
  EXPECT_TRUE(manager->TestGetProcessedRefsForRigidExpansion().contains({hole, nullptr}));
  EXPECT_FALSE(manager->TestGetProcessedRefsForRigidExpansion().contains({top, nullptr}));
  EXPECT_TRUE(manager->GetFoundData().GetDataVector().empty());
  EXPECT_EQ(RulesOn(*manager, hole, RuleTypeKeepRadius), 1);
  EXPECT_THAT(manager->TestGetProcessedForExpandData(),
              testing::IsSupersetOf({RefDefPair{top, nullptr}, RefDefPair{hole, nullptr}}));
}

// Without principal planes the principal-planes mode has nothing to lock to.
TEST_F(LocksTest, AFaceAlongTheLocalAxesIsKeptFromTurningSoftlyOrHard) {
  const Tag top = FaceAt(drilled, {1, 1, 4});
  struct Case {
    OrthoLockingMode mode;
    int rules;
    bool hard;
  };
  const Case cases[] = {{OrthoLockingModeLocalXYZ, 1, false},
                        {OrthoLockingModeLocalXYZRelationshipBased, 1, true},
                        {OrthoLockingModePrinciplePlanes, 0, false},
                        {OrthoLockingModeOff, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    session->GetConfigureOptions()->SetOrthoLockingMode(c.mode);
    const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
    manager->GenerateCantedRules({{top, nullptr}}, nullptr);
    ASSERT_EQ(RulesOn(*manager, top, RuleTypeDoNotRotate), c.rules);
    if (!c.rules) continue;
    const ConfigureRule& rule = manager->GetRules().GetRuleVector().front();
    EXPECT_EQ(rule.GetIsHardRule(), c.hard);
    // A hard rule holds the normal; a soft one has no direction and a cluster of its own.
    EXPECT_EQ(rule.GetTranslateDirOrAxis().IsNull(), !c.hard);
    int clusters = 0;
    for (ConfigureRuleCluster* cluster :
         manager->GetBehaviourGraph()->TestGetDefinedRuleClusters()) {
      clusters += cluster->GetBehaviourClass() == ClusterBehaviourClassOrtholocking ? 1 : 0;
    }
    EXPECT_EQ(clusters, c.hard ? 0 : 1);
  }
}

// The top of a block at an angle to its side, about their common edge. A plane that supports the
// top's end and lies in the top's own plane is kept coincident with it by a hidden rule; another
// plane of the end, off the top's plane, gets none.
TEST_F(LocksTest, APlanarAngleKeepsAnEndsSupportingPlaneInItsPlaneOutOfSight) {
  const Tag top = FaceAt(drilled, {1, 1, 4});
  const Tag side = FaceAt(drilled, {10, 3, 2});
  const Tag ledge = FaceAt(MakeBlock(2, 6, 4, {12, 0, 0}), {13, 3, 4});
  const Tag bottom = FaceAt(drilled, {1, 1, 0});
  Relation* angle = Relation::Create(session, RelationTypePlanarAngle,
                                     Refs({top, side, EdgeAt(drilled, {10, 3, 4})}));
  ASSERT_NE(angle, nullptr);
  angle->SetEndData(Ref(top), {{},
                               {{Ref(ledge), RelationEndBehaviourTypeMoving},
                                {Ref(bottom), RelationEndBehaviourTypeFixed}}});
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  for (int twice = 0; twice < 2; ++twice) manager->DefinePlanarAngleEndPlaneRules(angle);

  const std::vector<ConfigureRule>& rules = manager->GetRules().GetRuleVector();
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].GetType(), RuleTypeKeepCoincident);
  EXPECT_EQ(rules[0].GetRefDefPair(0).entity, top);
  EXPECT_EQ(rules[0].GetRefDefPair(1).entity, ledge);
  EXPECT_FALSE(rules[0].IsExternallyVisible());
  int clusters = 0;
  for (ConfigureRuleCluster* cluster : manager->GetBehaviourGraph()->TestGetDefinedRuleClusters()) {
    clusters += cluster->GetBehaviourClass() == ClusterBehaviourClassPlanarAngleEndKeepCoi ? 1 : 0;
  }
  EXPECT_EQ(clusters, 1);
}

// An angle between two lines that meet turns them about the point where they meet, by one hidden
// rule that holds both lines, in a cluster of the planar-angle axis.
TEST_F(LocksTest, AnAngleBetweenLinesTurnsAboutThePointWhereTheyMeet) {
  std::vector<Tag> bent;
  utils.CurvesMakeWireBody(
      {utils.LineCreate({20, 0, 0}, Dir::XAxis()), utils.LineCreate({24, 0, 0}, Dir::YAxis())},
      {{0, 4}, {0, 3}}, false, &bent);
  ASSERT_EQ(bent.size(), 2u);
  Relation* angle = Relation::Create(session, RelationTypeAngle, Refs({bent[0], bent[1]}));
  ASSERT_NE(angle, nullptr);
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  manager->DefinePlanarAngleRulesForLines(angle);

  const std::vector<ConfigureRule>& rules = manager->GetRules().GetRuleVector();
  ASSERT_EQ(rules.size(), 1u);
  const ConfigureRule& rule = rules[0];
  EXPECT_EQ(rule.GetType(), RuleTypeDoNotMove);
  EXPECT_EQ(rule.GetInternalRuleType(), RuleData::InternalRuleTypePlanarAngleGlobalRotation);
  EXPECT_FALSE(rule.IsExternallyVisible());
  EXPECT_EQ(rule.GetRefDefPair(0).entity, bent[0]);
  EXPECT_EQ(rule.GetRefDefPair(1).entity, bent[1]);
  ASSERT_TRUE(rule.GetPlanarAngleAxisDefined());
  Vec point;
  Dir direction;
  int relation = 0;
  RuleData::Entries entries;
  ASSERT_TRUE(rule.GetPlanarAngleGlobalRotationDetails(point, direction, relation, entries));
  EXPECT_TRUE(point.IsCoincident({24, 0, 0}));
  EXPECT_EQ(relation, angle->GetTag());
  int axes = 0;
  for (ConfigureRuleCluster* cluster : manager->GetBehaviourGraph()->TestGetDefinedRuleClusters()) {
    axes += cluster->GetBehaviourClass() == ClusterBehaviourClassPlanarAngleAxis ? 1 : 0;
  }
  EXPECT_EQ(axes, 1);
}

// ---- Whether an entity gets a rule of each kind

// Beside the drilled block: a cone, a sphere and a torus, whose faces are asked about too.
class RuleGateTest : public LocksTest {
 protected:
  const Tag cone = FaceAt(MakeCone(2, 1, 2, {20, 0, 0}), {21.5, 0, 1});
  const Tag sphere = FaceAt(MakeSphere(1, {30, 0, 0}), {31, 0, 0});
  const Tag torus = FaceAt(MakeTorus(3, 1, {40, 0, 0}), {44, 0, 0});
  const Tag drilledTop = FaceAt(drilled, {1, 1, 4});
  const Tag topEdge = EdgeAt(drilled, {5, 0, 4});
};

// Only planes, cylinders and cones, or a profile's straight edges, keep an orientation of their
// own, and only until ortho-locking has seen them.
TEST_F(RuleGateTest, OnlyUnlockedPlanesCylindersAndConesGetCantedRules) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  Instance* instance = Instance::Create(session, ZELMOBody(drilled));
  struct Case {
    RefDefPair pair;
    bool canted;
  };
  const Case cases[] = {{{drilledTop}, true},
                        {{hole}, true},
                        {{cone}, true},
                        {{sphere}, false},
                        {{torus}, false},
                        {{topEdge}, false},
                        {{drilledTop, instance}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pair.entity);
    EXPECT_EQ(manager->ShouldGenerateCantedRule(c.pair), c.canted);
  }
  manager->AddOrthoLockExemptPair({drilledTop}, session->GetVersion());
  EXPECT_FALSE(manager->ShouldGenerateCantedRule({drilledTop}));
}

// A free face keeps its shape of its own unless it is a seed that no evaluate names, or a fixed
// relation holds it already.
TEST_F(RuleGateTest, AnInternalFreedomRuleIsForFreeFacesAndRoundEdgesThatAreNoSeeds) {
  Instance* instance = Instance::Create(session, ZELMOBody(drilled));
  const Tag rim = EdgeAt(drilled, {6, 3, 4});
  {
    const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
    EXPECT_TRUE(manager->ShouldGenerateInternalFreedomRule({hole}));
    EXPECT_TRUE(manager->ShouldGenerateInternalFreedomRule({rim}));
    EXPECT_FALSE(manager->ShouldGenerateInternalFreedomRule({topEdge}));
    EXPECT_FALSE(manager->ShouldGenerateInternalFreedomRule({hole, instance}));
    manager->TestSetInitialSeedEntities({{hole}});
    EXPECT_FALSE(manager->ShouldGenerateInternalFreedomRule({hole}));
  }
  ASSERT_NE(Relation::CreateUnary(session, RelationTypeFixed, Ref(hole)), nullptr);
  EXPECT_FALSE(MakeConfigureManager2()->ShouldGenerateInternalFreedomRule({hole}));
}

// The question is asked once for each entity: the first answer enters it as seen, whatever it was.
TEST_F(RuleGateTest, AConeIsKeptFromSlidingOnceAndOtherFacesNever) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  EXPECT_TRUE(manager->ShouldGenerateNoSlideRule({cone}));
  EXPECT_FALSE(manager->ShouldGenerateNoSlideRule({cone}));
  EXPECT_FALSE(manager->ShouldGenerateNoSlideRule({hole}));
  Instance* instance = Instance::Create(session, ZELMOBody(drilled));
  EXPECT_FALSE(manager->ShouldGenerateNoSlideRule({drilledTop, instance}));
}

// A cone that an operation replaces, as the configuring solver knows, keeps no place of its own.
TEST_F(RuleGateTest, AConeBeingReplacedIsNotKeptFromSliding) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  OperationsManager operations;
  operations.CreateSolverReplace(
      session, {cone}, {{utils.PlaneCreate({0, 0, 5}, Dir::ZAxis()), ZELMOBody()}}, {0}, nullptr);
  auto lookup = std::make_unique<ReplacementLookup>();
  ASSERT_TRUE(lookup->BuildReplacementData(session, &operations, {}));
  ASSERT_TRUE(lookup->IsBeingReplaced(cone));
  manager->GetSolver()->SetReplacementLookup(lookup.release());
  EXPECT_FALSE(manager->ShouldGenerateNoSlideRule({cone}));
}

// A face may always tip; an edge that is no profile's only as a member of an identical class.
TEST_F(RuleGateTest, FacesTipAndModelEdgesTipOnlyAsClassMembers) {
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  Instance* instance = Instance::Create(session, ZELMOBody(drilled));
  EXPECT_TRUE(manager->ShouldGenerateTippingRule({drilledTop}, false));
  EXPECT_FALSE(manager->ShouldGenerateTippingRule({drilledTop, instance}, false));
  EXPECT_FALSE(manager->ShouldGenerateTippingRule({topEdge}, false));
  EXPECT_TRUE(manager->ShouldGenerateTippingRule({topEdge}, true));
}

// Asked for hard rules only, a mode whose rules are soft makes none and says so; the
// relationship-based mode makes its hard rule. A direction used by one face's rule is not used
// again by a parallel face's rule of the same kind.
TEST_F(LocksTest, OnlyHardRulesAreMadeWhenAskedAndADirectionIsUsedOnce) {
  const Tag top = FaceAt(drilled, {1, 1, 4});
  const Tag bottom = FaceAt(drilled, {1, 1, 0});
  struct Case {
    OrthoLockingMode mode;
    int answer;
    int rules;
  };
  for (const Case& c :
       {Case{OrthoLockingModeLocalXYZ, 0, 0}, Case{OrthoLockingModePrinciplePlanes, 0, 0},
        Case{OrthoLockingModeLocalXYZRelationshipBased, 1, 1}}) {
    SCOPED_TRACE(c.mode);
    session->GetConfigureOptions()->SetOrthoLockingMode(c.mode);
    const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
    manager->ComputePrincipalDirections();
    EXPECT_EQ(manager->ProcessRefDefPairOrthoLocking({top, nullptr},
                                                     manager->GetBodyPrincipalDirections(),
                                                     manager->GetGlobalPrincipalDirections(), true),
              c.answer);
    EXPECT_EQ(RulesOn(*manager, top, RuleTypeDoNotRotate), c.rules);
  }

  session->GetConfigureOptions()->SetOrthoLockingMode(OrthoLockingModeLocalXYZ);
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  manager->ComputePrincipalDirections();
  std::vector<bool> used(6, false);
  for (const Tag face : {top, bottom}) {
    EXPECT_EQ(manager->ProcessRefDefPairOrthoLocking(
                  {face, nullptr}, manager->GetBodyPrincipalDirections(),
                  manager->GetGlobalPrincipalDirections(), false, &used),
              1);
  }
  EXPECT_EQ(RulesOn(*manager, top, RuleTypeDoNotRotate), 1);
  EXPECT_EQ(RulesOn(*manager, bottom, RuleTypeDoNotRotate), 0);
}

// A face that a pattern makes redundant, and that lies along two of the axes, is left to the
// pattern.
TEST_F(LocksTest, AFaceThatAPatternMakesRedundantIsNotKeptFromTurning) {
  const Tag top = FaceAt(drilled, {1, 1, 4});
  session->GetConfigureOptions()->SetOrthoLockingMode(OrthoLockingModeLocalXYZ);
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  manager->TestGetRedundantRuleFaces().insert(top);
  manager->GenerateCantedRules({{top, nullptr}}, nullptr);
  EXPECT_EQ(RulesOn(*manager, top, RuleTypeDoNotRotate), 0);
}

// A planar thickness face is locked once: met again, it is passed over before it takes a direction.
TEST_F(LocksTest, APlanarThicknessFaceIsLockedOnce) {
  const SheetMetalPlate sheet;
  const Tag end = FaceAt(sheet.body, {0, SheetMetalPlate::kWidth / 2, 0.5});
  ASSERT_TRUE(session->FaceIsThicknessFace(end));
  session->GetConfigureOptions()->SetOrthoLockingMode(OrthoLockingModeLocalXYZ);
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  manager->ComputePrincipalDirections();
  const auto lock = [&](std::vector<bool>* used) {
    return manager->ProcessRefDefPairOrthoLocking(
        {end, nullptr}, manager->GetBodyPrincipalDirections(),
        manager->GetGlobalPrincipalDirections(), false, used);
  };
  EXPECT_EQ(lock(nullptr), 1);
  EXPECT_EQ(RulesOn(*manager, end, RuleTypeDoNotRotate), 1);
  std::vector<bool> used(6, false);
  EXPECT_EQ(lock(&used), 1);
  EXPECT_THAT(used, testing::Each(false));
}

// Locked to the local axes, a profile's entities take the axes of the profile's plane, here turned
// 30 degrees about x; a face of the solid handled after them still takes the model's axes, so its
// lock does not depend on what came before it.
TEST_F(LocksTest, AProfileTakesItsOwnAxesAndLeavesTheModelsToTheFacesAfterIt) {
  const Dir along = Dir::XAxis();
  const Dir up{0, 0.8660254037844387, 0.5};
  const Dir normal = Dir::Cross(along, up);
  const Vec corners[] = {{}, Vec(along) * 4, Vec(along) * 4 + Vec(up) * 3, Vec(up) * 3};
  std::vector<Tag> lines;
  for (int i = 0; i < 4; ++i) {
    const Vec to = corners[(i + 1) % 4];
    lines.push_back(utils.LineCreate(corners[i], Dir(to - corners[i])));
  }
  std::vector<Tag> edges;
  const Tag wire = utils.CurvesMakeWireBody(lines, {{0, 4}, {0, 3}, {0, 4}, {0, 3}}, false, &edges);
  ASSERT_EQ(edges.size(), 4u);
  ASSERT_NE(Profile::Create(session, {ZELMOBody(wire)}, {}, normal, along), nullptr);
  const Tag top = FaceAt(drilled, {1, 1, 4});

  session->GetConfigureOptions()->SetOrthoLockingMode(OrthoLockingModeLocalXYZ);
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  manager->GenerateCantedRules({{edges[1], nullptr}, {top, nullptr}}, nullptr);
  // The profile's side along its own second axis is kept from turning in its plane.
  EXPECT_EQ(RulesOn(*manager, edges[1], RuleTypeDoNotRotate), 1);
  // The top lies along two of the model's axes, though only along one of the profile's.
  EXPECT_EQ(RulesOn(*manager, top, RuleTypeDoNotRotate), 1);
  EXPECT_EQ(RulesOn(*manager, top, RuleTypeRelativeAngle), 0);
}

// A quarter of a cylinder, radius 10 about the z axis, 4 high, closed by two planes.
class StretchTest : public LocksTest {
 protected:
  const Tag pie = MakePrism({{0, 0}, {10, 0, 1.5707963267948966}, {0, 10}}, 4);
  const Tag arc = FaceAt(pie, {7.0710678118654755, 7.0710678118654755, 2});
};

TEST_F(StretchTest, NoCylinderStretchesWhileTheOptionIsOffOrNoEdgeOfItIsDragged) {
  for (const GeometryStretchMode mode : {GeometryStretchModeOff, GeometryStretchModeHeightLocked}) {
    session->GetConfigureOptions()->SetGeometryStretchMode(GeometryTypeCylinder, mode);
    const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
    EXPECT_FALSE(manager->IsKnownStretchableCylinder(arc));
    EXPECT_FALSE(manager->IsStretchableCylinder(arc));
    // The answer is kept: asking again, or asking only the cache, gives it back.
    EXPECT_FALSE(manager->IsStretchableCylinder(arc));
    EXPECT_FALSE(manager->IsKnownStretchableCylinder(arc));
    // A whole turn never stretches.
    EXPECT_FALSE(manager->IsStretchableCylinder(hole));
  }
}

// Each selected straight edge of the face counts once; only a face with exactly one can stretch.
TEST_F(StretchTest, TheSelectedStraightEdgesOfTheFaceAreCountedOnce) {
  const Tag driving = EdgeAt(pie, {10, 0, 2});
  const Tag hinge = EdgeAt(pie, {0, 10, 2});
  OperationsManager* operations = session->GetOperationsManager();
  struct Case {
    std::vector<Tag> select;
    std::vector<Tag> counted;
  };
  const Case cases[] = {{{}, {}}, {{driving}, {driving}}, {{hinge}, {driving, hinge}}};
  for (const Case& c : cases) {
    for (Tag edge : c.select) Select(edge);
    operations->Clear();
    operations->CreateSolverDragLinear(session, {10, 0, 2}, {1, 0, 0}, {10, 0, 2});
    const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
    operations->GetOperation(0)->MakeRigidGroupFromSelection(manager->GetSolver());
    std::vector<Tag> edges;
    EXPECT_EQ(manager->CountSelectedCylinderHeightEdges(arc, edges),
              static_cast<int>(c.counted.size()));
    EXPECT_THAT(edges, testing::UnorderedElementsAreArray(c.counted));
  }
}

TEST_F(StretchTest, TheHeightOfEachStraightEdgeIsReadAtOneOfItsOwnCorners) {
  const Tag driving = EdgeAt(pie, {10, 0, 2});
  const Tag hinge = EdgeAt(pie, {0, 10, 2});
  const std::unique_ptr<ConfigureManager2> manager = MakeConfigureManager2();
  std::vector<Tag> vertices;
  ASSERT_TRUE(manager->GetStretchCylinderHeightVertices(arc, driving, hinge, vertices));
  ASSERT_EQ(vertices.size(), 2u);
  const auto onEdge = [&](Tag vertex, Tag edge) {
    std::vector<Tag> ends;
    utils.GetEdgeVertices(edge, ends);
    return std::find(ends.begin(), ends.end(), vertex) != ends.end();
  };
  EXPECT_TRUE(onEdge(vertices[0], driving));
  EXPECT_TRUE(onEdge(vertices[1], hinge));
}

}  // namespace
}  // namespace ZELMOUNIT017
