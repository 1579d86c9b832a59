// The rules that tipping conditions make in the second configure algorithm, on a block and without
// a solver: what holds the support, and what a vertex that tips leaves behind.

#include <gmock/gmock.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/behaviour_graph/tipping_rule_priority.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/configure_rule.h"
#include "configure/framework/tipping_condition.h"
#include "model/datums/virtual_vertex.h"
#include "model/datums/virtual_vertex_foundation.h"
#include "finding/relationship_finder.h"
#include "model/equivalence/equivalence_class.h"
#include "model/parts/profile.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "options/geometric_find_options.h"
#include "support/engine/session_test.h"
#include "zelmo/static_data.h"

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

// A single condition's rule is offered either way; only a condition meant to be attempted gets a
// tipping cluster, the other has its rule kept from tipping.
TEST_F(ConfigureManager2TippingTest, ASingleConditionNotToBeAttemptedIsKeptFromTipping) {
  for (const bool attempt : {true, false}) {
    SCOPED_TRACE(attempt);
    const auto manager = Make();
    TippingCondition condition = TippingCondition::CreateTippingCondition({top}, corner);
    if (!attempt) condition.SetIntentIsNotToAttempt();
    manager->ProcessSingleConditionTipping({top}, condition);
    const std::vector<ConfigureRule>& rules = manager->GetRules().GetRuleVector();
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].GetSLBEntity(), corner);
    EXPECT_EQ(manager->GetTippingRulePriority()->IsPreventedRule(0), !attempt);
    int tipping = 0;
    for (ConfigureRuleCluster* cluster :
         manager->GetBehaviourGraph()->TestGetDefinedRuleClusters()) {
      tipping += cluster->GetBehaviourClass() == ClusterBehaviourClassTipping ? 1 : 0;
    }
    EXPECT_EQ(tipping, attempt ? 1 : 0);
  }
}

// Lifted across a face that is neither a chamfer nor a reblend, the seed turns about the default
// entity, unless the caller has handled that face already or the face is selected.
TEST_F(ConfigureManager2TippingTest, ALiftAcrossAPlainFaceTurnsAboutTheDefaultEntity) {
  const auto manager = Make();
  EXPECT_EQ(manager->ProcessLiftRotationPoint(top, side, corner, {}), corner);
  EXPECT_EQ(manager->ProcessLiftRotationPoint(top, side, corner, {side}), kNullTag);
  manager->AddSelectedRefDefPairs({{side}});
  EXPECT_EQ(manager->ProcessLiftRotationPoint(top, side, corner, {}), kNullTag);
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

// A conic's control point is held by one hidden rule that tips with the conic-control-point
// priority. Asked again, the rule is not added again and gets no second priority or cluster.
TEST_F(ConfigureManager2TippingTest, AConicControlPointRuleTipsOnceWithItsOwnPriority) {
  const Tag edge = EdgeAt(block.GetTag(), {5, 0, 4});
  const auto manager = Make();
  for (int twice = 0; twice < 2; ++twice) manager->ProcessConicControlPointRule({edge});

  const std::vector<ConfigureRule>& rules = manager->GetRules().GetRuleVector();
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].GetType(), RuleTypeDoNotMove);
  EXPECT_EQ(rules[0].GetInternalRuleType(), RuleData::InternalRuleTypeConicControlPoint);
  EXPECT_EQ(rules[0].GetSLBEntity(), edge);
  EXPECT_FALSE(rules[0].IsExternallyVisible());
  EXPECT_THAT(manager->GetTippingRulePriority()->GetRulePositionsRegisteredForClusterType(
                  TippingRulePriority::TippingConditionTypeConicControlPoint),
              testing::ElementsAre(0));
  int tipping = 0;
  for (ConfigureRuleCluster* cluster : manager->GetBehaviourGraph()->TestGetDefinedRuleClusters()) {
    tipping += cluster->GetBehaviourClass() == ClusterBehaviourClassTipping ? 1 : 0;
  }
  EXPECT_EQ(tipping, 1);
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

// Three virtual corners of the top, each pair of whose points is held at a distance: the first
// pair that a dimension holds is the one group of entities made rigid; without dimensions, none.
TEST_F(ConfigureManager2TippingTest, TheFirstPairOfDimensionedVirtualCornersIsHeldRigid) {
  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
  const Tag back = FaceAt(block.GetTag(), {5, 6, 2});
  const Tag left = FaceAt(block.GetTag(), {0, 3, 2});
  std::vector<VirtualVertex*> corners;
  for (const auto& [faces, near] : {std::pair{std::vector<Tag>{top, side, front}, Vec(10, 0, 4)},
                                    std::pair{std::vector<Tag>{top, side, back}, Vec(10, 6, 4)},
                                    std::pair{std::vector<Tag>{top, left, back}, Vec(0, 6, 4)}}) {
    corners.push_back(VirtualVertex::Create(session, Refs(faces), near, result));
    ASSERT_NE(corners.back(), nullptr) << result;
  }
  std::vector<std::vector<Tag>> groups;
  EXPECT_FALSE(Make()->VirtualVerticesGetDistanceRelatedPair({top}, groups));
  EXPECT_TRUE(groups.empty());

  for (const auto& [a, b] : {std::pair{1, 2}, std::pair{0, 2}, std::pair{0, 1}}) {
    ASSERT_NE(Relation::CreateBinary(session, RelationTypeDistance, corners[a]->GetPointReference(),
                                     corners[b]->GetPointReference()),
              nullptr);
  }
  EXPECT_TRUE(Make()->VirtualVerticesGetDistanceRelatedPair({top}, groups));
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_THAT(groups[0], testing::ElementsAre(corners[0]->GetVirtualPointEntityTag(),
                                              corners[1]->GetVirtualPointEntityTag()));
}

// A cylindrical blend on the axis of a rotation may have its axis locked when its two planar
// unders lie within 20 degrees of parallel: at 20 degrees it may, at 21 not.
TEST_F(ConfigureManager2TippingTest, ABlendAxisIsLockedUpToTwentyDegreesBetweenItsUnders) {
  const Tag round = FaceAt(MakeCylinder(2, 5, {20, 0, 0}), {22, 0, 2});
  Select(top);
  ASSERT_EQ(session->OperationSetDragRotate({20, 0, 0}, {0, 0, 1}), ResultTypeOk);
  const auto manager = Make();
  for (const auto& [degrees, lockable] : {std::pair{20.0, true}, std::pair{21.0, false}}) {
    SCOPED_TRACE(degrees);
    const double angle = degrees * std::numbers::pi / 180;
    std::vector<Tag> unders{
        utils.PlaneCreate({30, 0, 0}, Dir::ZAxis()),
        utils.PlaneCreate({30, 0, 0}, Dir(std::sin(angle), 0, std::cos(angle)))};
    EXPECT_EQ(manager->UseAxisLockingForBlend(round, &unders), lockable);
  }
}

// ---- Rotation points

// A pivot at a model vertex names the vertex; one that needs a virtual vertex names its point, and
// only when some entity of the pivot is inside the given set. The entities outside come back as
// pairs, in the pivot's order.
TEST_F(ConfigureManager2TippingTest,
       APivotBecomesItsVertexOrAVirtualVertexThatAnInsideEntityNeeds) {
  const auto manager = Make();
  const Tag back = FaceAt(block.GetTag(), {5, 6, 2});
  PivotVertexData pivot;
  pivot.vertex = corner;
  pivot.position = {10, 6, 4};
  pivot.adjacentEntities = {top, side, back};
  int vertex = -1;
  VirtualVertex* virtualVertex = nullptr;
  std::vector<RefDefPair> outside;
  ResultType outcome = ResultTypeOk;
  manager->SetupRotationPointVertex(pivot, {side}, false, vertex, virtualVertex, outside, outcome);
  EXPECT_EQ(vertex, corner);
  EXPECT_EQ(virtualVertex, nullptr);
  EXPECT_THAT(outside, testing::ElementsAre(RefDefPair{top}, RefDefPair{back}));

  pivot.isVirtual = true;
  vertex = -1;
  outside.clear();
  manager->SetupRotationPointVertex(pivot, {bottom}, false, vertex, virtualVertex, outside,
                                    outcome);
  EXPECT_EQ(vertex, -1);
  EXPECT_EQ(virtualVertex, nullptr);
  EXPECT_TRUE(outside.empty());

  manager->SetupRotationPointVertex(pivot, {top}, false, vertex, virtualVertex, outside, outcome);
  ASSERT_NE(virtualVertex, nullptr);
  EXPECT_EQ(outcome, ResultTypeOk);
  EXPECT_EQ(vertex, virtualVertex->GetVirtualPointEntityTag());
  EXPECT_THAT(outside, testing::ElementsAre(RefDefPair{side}, RefDefPair{back}));
  // The same references at the same point give the same virtual vertex again.
  VirtualVertex* again = nullptr;
  int againVertex = -1;
  std::vector<RefDefPair> againOutside;
  manager->SetupRotationPointVertex(pivot, {top}, false, againVertex, again, againOutside, outcome);
  EXPECT_EQ(again, virtualVertex);
  EXPECT_EQ(againVertex, vertex);
}

// The top rests on the side through their common edge. An abort asked for while the point it
// would tip about is sought aborts the configure, and no rule is made for the tipping.
TEST_F(ConfigureManager2TippingTest, AnAbortWhileSeekingAPointToTipAboutAbortsTheConfigure) {
  const TippingCondition condition =
      TippingCondition::CreateTippingCondition({top}, std::vector<RefDefPair>{{side}});
  const auto manager = Make();
  ZELMO::StaticData::Settings().codePositionObserver = [](CodePosition position) {
    if (position == CodePositionPivotPoints) ZELMO::StaticData::RequestAbort();
  };
  manager->ProcessSingleConditionTipping({top}, condition);
  EXPECT_EQ(manager->GetConfigureResult(), ResultTypeAborted);
  EXPECT_TRUE(manager->GetRules().GetRuleVector().empty());
  EXPECT_TRUE(TippingPoints(*manager).empty());
}

// Faces pair with the first face of the other list that shares an edge with them; a face and an
// edge never pair, and then nothing is written.
TEST_F(ConfigureManager2TippingTest, ARotationPointNeedsEntitiesOfOneKindThatTouch) {
  const auto manager = Make();
  const Tag edge = EdgeAt(block.GetTag(), {5, 0, 4});
  int vertex = -1;
  VirtualVertex* virtualVertex = nullptr;
  std::vector<RefDefPair> outside{{bottom}};
  ResultType outcome = ResultTypeOk;
  EXPECT_FALSE(manager->SetupRotationPointBetweenEntities({top}, {top}, {edge}, vertex, outside,
                                                          virtualVertex, outcome));
  EXPECT_EQ(vertex, -1);
  EXPECT_THAT(outside, testing::ElementsAre(RefDefPair{bottom}));

  EXPECT_TRUE(manager->SetupRotationPointBetweenEntities({top}, {top}, {bottom, side}, vertex,
                                                         outside, virtualVertex, outcome));
  EXPECT_EQ(outcome, ResultTypeOk);
  // The outputs were reset before the pivot was set up, and what it found lies outside the top:
  // the bottom, which meets no corner of the top, is gone.
  for (const RefDefPair& pair : outside) {
    EXPECT_NE(pair.entity, top);
    EXPECT_NE(pair.entity, bottom);
  }
}

// ---- A profile curve that two profiles share, and its offset partner

// Two rectangles of one profile that share the line y = 6 from x = 20 to 30, the lower below it
// and the upper above, with identical curves found: the shared line is one class. The upper's top,
// at y = 9, is held offset from the class's head.
class SharedCurveTippingTest : public SessionTest {
 protected:
  void SetUp() override {
    const Tag lowerWire = Rectangle(20, 0, 30, 6, lower);
    const Tag upperWire = Rectangle(20, 6, 30, 9, upper);
    ASSERT_NE(Profile::Create(session, {ZELMOBody(lowerWire), ZELMOBody(upperWire)}, {},
                              Dir::ZAxis(), Dir::XAxis()),
              nullptr);
    GeometricFindOptions& find = *session->GetGeometricFindOptions();
    find.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased);
    SearchEverything(find);
    session->GetRelationshipFinder().Initialise(&find);
    const auto finder = MakeConfigureManager2(false);
    finder->FindEquivalenceClassesAndRelations({{sharedLine(), nullptr}}, true);
    EquivalenceClass* shared = finder->RefDefPairGetUsingIdenticalClass({sharedLine()});
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(shared->GetHeadReference(), nullptr);
    ASSERT_NE(Relation::CreateBinary(session, RelationTypeOffset, shared->GetHeadReference(),
                                     Ref(upperTop())),
              nullptr);
  }

  // Edges run counterclockwise from the lower left corner.
  Tag Rectangle(double x0, double y0, double x1, double y1, std::vector<Tag>& edges) {
    const double width = x1 - x0;
    const double height = y1 - y0;
    return utils.CurvesMakeWireBody(
        {utils.LineCreate({x0, y0, 0}, Dir::XAxis()), utils.LineCreate({x1, y0, 0}, Dir::YAxis()),
         utils.LineCreate({x1, y1, 0}, -Dir::XAxis()),
         utils.LineCreate({x0, y1, 0}, -Dir::YAxis())},
        {{0, width}, {0, height}, {0, width}, {0, height}}, false, &edges);
  }

  Tag sharedLine() const { return lower[2]; }
  Tag upperTop() const { return upper[2]; }
  Tag upperCorner() const { return utils.EdgesGetCommonVertex(upper[1], upper[2]); }

  std::vector<Tag> lower;
  std::vector<Tag> upper;
};

// The shared line tips at its two ends. Its offset partner's conditions join its own only when
// exactly one of the two touches the selection, and then the side that does not touch it is not
// to be attempted. The offset is followed once in a configure.
TEST_F(SharedCurveTippingTest, AnOffsetPartnerJoinsOnlyWhenOneSideTouchesTheSelection) {
  struct Case {
    const char* what;
    std::vector<Tag> selected;
    int partnerConditions;
    bool ownAttempted;
    bool partnerAttempted;
  };
  const Case cases[] = {
      {"the shared line", {sharedLine()}, 2, true, false},
      // A selected curve does not tip, so its partner then adds nothing; a selected corner of the
      // partner lets the partner tip and makes the partner's side the one that touches.
      {"the partner", {upperTop()}, 0, true, false},
      {"a corner of the partner", {upperCorner()}, 2, false, true},
      {"both", {sharedLine(), upperCorner()}, 0, true, false},
      {"neither", {}, 0, true, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    const auto manager = MakeConfigureManager2(false);
    for (const Tag entity : test.selected) manager->AddSelectedRefDefPairs({{entity}});
    EquivalenceClass* shared = manager->RefDefPairGetUsingIdenticalClass({sharedLine()});
    ASSERT_NE(shared, nullptr);
    std::vector<TippingCondition> conditions;
    manager->CollectTippingConditionsForProfileEdgeClass({sharedLine()}, shared, conditions);

    int own = 0;
    int partner = 0;
    for (const TippingCondition& condition : conditions) {
      EXPECT_EQ(condition.GetType(), TippingConditionTypeConnectedTopol);
      EXPECT_EQ(condition.GetSeedRefDefPair().entity, sharedLine());
      const bool isOwn = condition.GetSupportingRefDef().entity == sharedLine();
      EXPECT_TRUE(isOwn || condition.GetSupportingRefDef().entity == upperTop());
      EXPECT_EQ(condition.IntentIsToAttempt(), isOwn ? test.ownAttempted : test.partnerAttempted);
      ++(isOwn ? own : partner);
    }
    EXPECT_EQ(own, 2);
    EXPECT_EQ(partner, test.partnerConditions);

    // Asked again in the same configure, the offset is not followed a second time.
    std::vector<TippingCondition> again;
    manager->CollectTippingConditionsForProfileEdgeClass({sharedLine()}, shared, again);
    EXPECT_EQ(again.size(), 2u);
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
