#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "cache/operation_detach_data_unit.h"
#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/framework/configure_connection.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/configure_options.h"
#include "configure/framework/configure_rule.h"
#include "configure/framework/tipping_condition.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/found_data_manager.h"
#include "model/parts/profile.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/solver_evaluate.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;

// A 4 by 3 rectangle profile in z = 0. Edge i runs from corner i to corner i + 1, counterclockwise
// from the origin.
class ConfigureManager2ProfileTest : public SessionTest {
 protected:
  void SetUp() override {
    const std::vector<Tag> lines = {
        utils.LineCreate({}, Dir::XAxis()), utils.LineCreate({4, 0, 0}, Dir::YAxis()),
        utils.LineCreate({4, 3, 0}, -Dir::XAxis()), utils.LineCreate({0, 3, 0}, -Dir::YAxis())};
    wire = utils.CurvesMakeWireBody(lines, {{0, 4}, {0, 3}, {0, 4}, {0, 3}}, false, &edges);
    ASSERT_EQ(edges.size(), 4u);
    ASSERT_NE(Profile::Create(session, {ZELMOBody(wire)}, {}, Dir::ZAxis(), Dir::XAxis()), nullptr);
  }

  ConfigureManager2& Manager() {
    if (!manager_) {
      manager_.reset(
          static_cast<ConfigureManager2*>(ConfigureManagerFactory::CreateConfigureManager(
              session, nullptr, session->GetOperationsManager(), ConfigureAlgorithm2,
              &connections_)));
    }
    return *manager_;
  }

  // The vertex the two edges share.
  Tag Corner(Tag a, Tag b) const { return utils.EdgesGetCommonVertex(a, b); }

  // A profile of a line from the origin to (4, 0) running on into a quarter circle about (4, 2),
  // held tangent to it where they meet.
  void MakeLineIntoArc(Tag& straight, Tag& arc, Relation*& tangent) {
    const Dir down = -Dir::YAxis();
    const Tag line = utils.LineCreate({}, Dir::XAxis());
    const Tag circle = utils.CircleCreate({4, 2, 0}, Dir::ZAxis(), 2, &down);
    std::vector<Tag> pieces;
    const Tag bent =
        utils.CurvesMakeWireBody({line, circle}, {{0, 4}, {0, 1.5707963267948966}}, false, &pieces);
    ASSERT_EQ(pieces.size(), 2u);
    ASSERT_NE(Profile::Create(session, {ZELMOBody(bent)}, {}, Dir::ZAxis(), Dir::XAxis()), nullptr);
    straight = pieces[0];
    arc = pieces[1];
    tangent = Relation::CreateBinary(session, RelationTypeTangent, Ref(straight), Ref(arc));
    ASSERT_NE(tangent, nullptr);
  }

  void SetSelectionEdges(const std::vector<std::vector<Tag>>& lists) {
    OperationDetachDataUnit data;
    data.SetSelectionEdgeData(lists);
    session->SetOperationDetachData(data);
  }

  Tag wire = kNullTag;
  std::vector<Tag> edges;
  ConfigureConnectionArray connections_;
  std::unique_ptr<ConfigureManager2> manager_;
};

// A point is related to the centre of a circle by a coincidence at the circle's centre, not at its
// boundary; a curve that is no circle or ellipse has no centre.
TEST_F(ConfigureManager2ProfileTest, APointMeetsACirclesCentreOnlyThroughACoincidenceAtIt) {
  Tag straight = kNullTag;
  Tag arc = kNullTag;
  Relation* tangent = nullptr;
  MakeLineIntoArc(straight, arc, tangent);
  std::vector<Tag> ends;
  utils.GetEdgeVertices(straight, ends);
  ASSERT_EQ(ends.size(), 2u);
  const Tag start = ends[0] == utils.EdgesGetCommonVertex(straight, arc) ? ends[1] : ends[0];
  Relation* coincident =
      Relation::CreateBinary(session, RelationTypeCoincident, Ref(start), Ref(arc));
  ASSERT_NE(coincident, nullptr);
  Relation* found = nullptr;
  EXPECT_FALSE(Manager().IsPointRelatedToCurveCentre(start, arc, &found));
  coincident->SetRelationSubtype(Ref(arc), RelationSubtypeCentre, false);
  EXPECT_TRUE(Manager().IsPointRelatedToCurveCentre(start, arc, &found));
  EXPECT_EQ(found, coincident);
  EXPECT_FALSE(Manager().IsPointRelatedToCurveCentre(start, straight, nullptr));
}

// Only the open end of a single edge gathers the vertices that its purity goes with, itself first;
// a corner where two edges meet gathers nothing.
TEST_F(ConfigureManager2ProfileTest, OnlyAnOpenEndGathersTheVerticesItsPurityGoesWith) {
  Tag straight = kNullTag;
  Tag arc = kNullTag;
  Relation* tangent = nullptr;
  MakeLineIntoArc(straight, arc, tangent);
  std::vector<Tag> ends;
  utils.GetEdgeVertices(straight, ends);
  ASSERT_EQ(ends.size(), 2u);
  const Tag joint = utils.EdgesGetCommonVertex(straight, arc);
  const Tag start = ends[0] == joint ? ends[1] : ends[0];
  PurityManager& purity = Manager().TestGetPurityManager();
  for (const Tag closed : {Corner(edges[0], edges[1]), joint}) {
    std::vector<Tag> found;
    purity.TestProfileVertexGetEquivalentPurityEntities(closed, found);
    EXPECT_TRUE(found.empty()) << closed;
  }
  std::vector<Tag> found;
  purity.TestProfileVertexGetEquivalentPurityEntities(start, found);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.front(), start);
  EXPECT_EQ(std::set<Tag>(found.begin(), found.end()).size(), found.size());
}

// A dragged profile line whose ends carry a distance between them keeps its length: its two
// vertices make one rigid group, but only while the line is the one seed of a drag.
TEST_F(ConfigureManager2ProfileTest, ADraggedLineWithItsEndsDimensionedMakesOneRigidGroup) {
  std::vector<Tag> ends;
  utils.GetEdgeVertices(edges[0], ends);
  ASSERT_EQ(ends.size(), 2u);
  ASSERT_NE(Relation::CreateBinary(session, RelationTypeDistance, Ref(ends[0]), Ref(ends[1])),
            nullptr);
  std::vector<std::vector<Tag>> groups;
  Manager().TestGetRigidEntitiesBasedOnDimensions({edges[0]}, groups);
  EXPECT_TRUE(groups.empty()) << "nothing is dragged";
  ASSERT_TRUE(session->TestAddSelectedReference(Ref(edges[0])));
  ASSERT_EQ(session->OperationSetDragLinear({}, {0, 1, 0}, {}), ResultTypeOk);
  manager_.reset();
  Manager().TestGetRigidEntitiesBasedOnDimensions({edges[0]}, groups);
  EXPECT_THAT(groups, ElementsAre(ends));
}

// Pure expansion ties a scaled edge to its scaling only for a profile edge that is itself a seed of
// the scale; the other edges it reaches get no such connection.
TEST_F(ConfigureManager2ProfileTest, OnlyASeedEdgeOfTheScaleGetsAScaledEdgeConnection) {
  Manager().AddSeedRefDefPairs({{edges[0], nullptr}});
  PurityManager& purity = Manager().TestGetPurityManager();
  ASSERT_TRUE(purity.ExpandPure({edges[0]}));
  ASSERT_TRUE(purity.ExpandPure({edges[1]}));
  EXPECT_NE(connections_.GetConfigureConnectionRepresentingScaledEdge(edges[0]), nullptr);
  EXPECT_EQ(connections_.GetConfigureConnectionRepresentingScaledEdge(edges[1]), nullptr);
  EXPECT_FALSE(purity.IsScaledEdgeImpure(edges[1]));
}

TEST_F(ConfigureManager2ProfileTest, RefusesDetachSelectionsThatCannotBeDetached) {
  const Tag vertex = Corner(edges[0], edges[1]);
  ASSERT_NE(vertex, kNullTag);
  struct Case {
    const char* what;
    std::vector<Tag> selectionEdges;
    std::set<Tag> detachedEdges;
    bool accepted;
    ResultType code;
  };
  const Case cases[] = {
      {"no selection edges", {}, {}, false, ResultTypeNoDetachEdge},
      {"every edge at the vertex", {edges[0], edges[1]}, {}, false, ResultTypeBadSelectionEdges},
      {"one edge at the vertex", {edges[1]}, {}, true, ResultTypeOk},
      {"an edge away from the vertex", {edges[2]}, {}, false, ResultTypeBadSelectionEdges},
      {"an edge of it detached, no selection", {}, {edges[0]}, true, ResultTypeOk},
      {"an edge of it detached, and a selection",
       {edges[1]},
       {edges[0]},
       false,
       ResultTypeBadSelectionEdges},
  };
  for (const Case& c : cases) {
    std::vector<Tag> list{vertex};
    list.insert(list.end(), c.selectionEdges.begin(), c.selectionEdges.end());
    SetSelectionEdges(c.selectionEdges.empty() ? std::vector<std::vector<Tag>>{}
                                               : std::vector<std::vector<Tag>>{list});
    ConfigureManager2& manager = Manager();
    manager.SetConfigureResult(ResultTypeOk);
    std::vector<Tag> out;
    EXPECT_EQ(manager.GetAndValidateDetachSelectionEdges(vertex, c.detachedEdges, out), c.accepted)
        << c.what;
    EXPECT_EQ(manager.GetConfigureResult(), c.code) << c.what;
    EXPECT_EQ(out, c.selectionEdges) << c.what;
  }
}

// At the far end of a selection edge, the one other edge there is its tangent edge only where the
// finder, as it stood before detach mode turned it off, looks for tangency at edges between both
// edges' kinds of geometry, and only while that tangency is not relaxed. The classes a tangency
// joins are tied pure all the same.
TEST_F(ConfigureManager2ProfileTest, AFarEdgeIsTangentOnlyWhereTheFinderLooksAndNoneRelaxesIt) {
  Tag straight = kNullTag;
  Tag arc = kNullTag;
  Relation* held = nullptr;
  MakeLineIntoArc(straight, arc, held);
  const Tag far = utils.EdgesGetCommonVertex(straight, arc);
  session->SetOperationDetachMode(OperationDetachModeOn);
  GeometricFindOptions* find = session->GetGeometricFindOptions();
  find->SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased);
  for (const auto geometry : {GeometricFindGeometryTypeLine, GeometricFindGeometryTypeCircle}) {
    ASSERT_TRUE(find->SetFindLevel(GeometricFindRelationshipTypeTangentAtEdge, geometry,
                                   GeometricFindLevelAll));
  }
  ConfigureManager2& manager = Manager();
  manager.AddDetachModeData();  // Keeps the options as they stood, and turns finding off.
  const auto tangentOf = [&](Tag edge, Tag vertex, Relation*& relation) {
    Tag tangent = edge;
    EXPECT_TRUE(manager.FindDetachModeTangentEdge(edge, vertex, relation, tangent));
    return tangent;
  };

  Relation* relation = nullptr;
  EXPECT_EQ(tangentOf(straight, far, relation), arc);
  Relation* const tangency = relation;
  ASSERT_NE(tangency, nullptr);
  EXPECT_EQ(tangency->GetType(), RelationTypeTangent);
  std::vector<EquivalenceClass*> classes;
  ASSERT_TRUE(tangency->IsBetweenEquivalenceClasses(&classes));
  ASSERT_EQ(classes.size(), 2u);
  for (EquivalenceClass* joined : classes) {
    bool impure = true;
    EXPECT_TRUE(
        manager.TestGetPurityManager().IsIdenticalEquivalenceClassConnectionImpure(joined, impure));
    EXPECT_FALSE(impure);
  }

  // The line's other end has no other edge.
  std::vector<Tag> ends;
  utils.GetEdgeVertices(straight, ends);
  const Tag open = ends[0] == far ? ends[1] : ends[0];
  EXPECT_EQ(tangentOf(straight, open, relation), kNullTag);
  EXPECT_EQ(relation, nullptr);

  FoundData* found = session->GetFoundDataManager().RecordFoundRelation(tangency);
  ASSERT_NE(found, nullptr);
  found->SetState(FoundDataStateRelax);
  EXPECT_EQ(tangentOf(straight, far, relation), kNullTag);
  EXPECT_EQ(relation, nullptr);
  found->SetState(FoundDataStateApply);
  EXPECT_EQ(tangentOf(straight, far, relation), arc);
  EXPECT_EQ(relation, tangency);

  ASSERT_TRUE(find->SetFindLevel(GeometricFindRelationshipTypeTangentAtEdge,
                                 GeometricFindGeometryTypeCircle, GeometricFindLevelNone));
  EXPECT_EQ(tangentOf(straight, far, relation), kNullTag);
  EXPECT_EQ(relation, nullptr);
}

// Without looking for tangency by classes before detach mode, no far edge is tangent.
TEST_F(ConfigureManager2ProfileTest, AFarEdgeIsNeverTangentWhenTheFinderDidNotGoByClasses) {
  Tag straight = kNullTag;
  Tag arc = kNullTag;
  Relation* held = nullptr;
  MakeLineIntoArc(straight, arc, held);
  session->SetOperationDetachMode(OperationDetachModeOn);
  GeometricFindOptions* find = session->GetGeometricFindOptions();
  find->SetGeometricFindAlgorithm(GeometricFindAlgorithmNone);
  for (const auto geometry : {GeometricFindGeometryTypeLine, GeometricFindGeometryTypeCircle}) {
    ASSERT_TRUE(find->SetFindLevel(GeometricFindRelationshipTypeTangentAtEdge, geometry,
                                   GeometricFindLevelAll));
  }
  ConfigureManager2& manager = Manager();
  manager.AddDetachModeData();
  Relation* relation = held;
  Tag tangent = arc;
  EXPECT_TRUE(manager.FindDetachModeTangentEdge(straight, utils.EdgesGetCommonVertex(straight, arc),
                                                relation, tangent));
  EXPECT_EQ(tangent, kNullTag);
  EXPECT_EQ(relation, nullptr);
}

TEST_F(ConfigureManager2ProfileTest, DetachDataWithoutAnOperationIsRefusedAndTheOptionsComeBack) {
  GeometricFindOptions* find = session->GetGeometricFindOptions();
  ConfigureOptions* configure = session->GetConfigureOptions();
  find->SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased);
  configure->SetOrthoLockingMode(OrthoLockingModeLocalXYZ);
  {
    ConfigureManager2& manager = Manager();
    EXPECT_FALSE(manager.AddDetachModeData());
    EXPECT_EQ(manager.GetConfigureResult(), ResultTypeNotSupported);
    // Forced off for as long as the manager lives.
    EXPECT_EQ(find->GetGeometricFindAlgorithm(), GeometricFindAlgorithmNone);
    EXPECT_EQ(configure->GetOrthoLockingMode(), OrthoLockingModeOff);
    // No data was collected, so no height question is answered yet.
    EXPECT_FALSE(manager.ShouldAddDetachedEntity(edges[0]));
    manager_.reset();
  }
  EXPECT_EQ(find->GetGeometricFindAlgorithm(), GeometricFindAlgorithmEquivalenceClassBased);
  EXPECT_EQ(configure->GetOrthoLockingMode(), OrthoLockingModeLocalXYZ);
}

// A dragged profile vertex takes along the edges that meet it, unless they are selected
// themselves; an entity of no profile widens nothing.
TEST_F(ConfigureManager2ProfileTest, AVertexTakesAlongTheEdgesAtItThatAreNotSelected) {
  const Tag corner = Corner(edges[0], edges[1]);
  ConfigureManager2& manager = Manager();
  manager.AddSelectedRefDefPairs({{edges[0], nullptr}});
  std::vector<RefDefPair> pairs;
  EXPECT_TRUE(manager.AddProfileEntityData({top, nullptr}, pairs));
  EXPECT_TRUE(manager.AddProfileEntityData({corner, nullptr}, pairs));
  EXPECT_TRUE(pairs.empty());
  EXPECT_TRUE(manager.IsAdditionallySelectedRefDefPair({edges[1], nullptr}));
  EXPECT_FALSE(manager.IsAdditionallySelectedRefDefPair({edges[0], nullptr}));
  EXPECT_FALSE(manager.IsAdditionallySelectedRefDefPair({edges[2], nullptr}));
}

TEST_F(ConfigureManager2ProfileTest, AStraightEdgeTakesItsSelectedEndsAsDefiningEnds) {
  const Tag start = Corner(edges[3], edges[0]);
  const Tag end = Corner(edges[0], edges[1]);
  ConfigureManager2& manager = Manager();
  std::vector<Tag> ends;
  EXPECT_EQ(manager.ProfileEdgeGetDefiningEnds(edges[0], ends), 0);
  EXPECT_TRUE(ends.empty());

  manager.AddAdditionallySelectedRefDefPair({start, nullptr});
  EXPECT_EQ(manager.ProfileEdgeGetDefiningEnds(edges[0], ends), 1);
  EXPECT_THAT(ends, ElementsAre(start));

  manager.AddAdditionallySelectedRefDefPair({end, nullptr});
  EXPECT_EQ(manager.ProfileEdgeGetDefiningEnds(edges[0], ends), 2);
  std::vector<Tag> vertices;
  utils.GetEdgeVertices(edges[0], vertices);
  EXPECT_EQ(ends, vertices);
}

// Under the planar profile solver, an evaluate of a distance between two sides of the profile
// anchors the relation's first side by a hidden do-not-move rule in a cluster of its own; without
// an evaluate nothing is anchored.
TEST_F(ConfigureManager2ProfileTest, AnEvaluatedRelationIsAnchoredAtItsFirstReferenceOutOfSight) {
  Relation* distance =
      Relation::CreateBinary(session, RelationTypeDistance, Ref(edges[0]), Ref(edges[2]));
  ASSERT_NE(distance, nullptr);
  session->SetProfileSolverType(ProfileSolverType2D);
  Manager().DefineEvaluationAnchorRules();
  EXPECT_TRUE(Manager().GetRules().GetRuleVector().empty());

  manager_.reset();
  session->GetOperationsManager()->Add(std::make_unique<SolverEvaluate>(session, distance),
                                       distance->GetTag());
  ConfigureManager2& manager = Manager();
  manager.DefineEvaluationAnchorRules();
  const std::vector<ConfigureRule>& rules = manager.GetRules().GetRuleVector();
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].GetType(), RuleTypeDoNotMove);
  EXPECT_EQ(rules[0].GetSLBEntity(), edges[0]);
  EXPECT_FALSE(rules[0].IsExternallyVisible());
  std::vector<int> classes;
  for (ConfigureRuleCluster* cluster : manager.GetBehaviourGraph()->TestGetDefinedRuleClusters()) {
    classes.push_back(cluster->GetBehaviourClass());
  }
  EXPECT_THAT(classes, ElementsAre(ClusterBehaviourClassUnnamed10));
}

// Every vertex of the rectangle joins two edges: none is held to an edge or tips at the far end of
// one, and an offset of two of its sides, with no free end and no dragged vertex, holds nothing. A
// rigid relation is always added as rigid groups.
TEST_F(ConfigureManager2ProfileTest,
       ARectanglesCornersAreHeldToNoEdgeAndAnOffsetOfItsSidesHoldsNothing) {
  const Tag corner = Corner(edges[0], edges[1]);
  ConfigureManager2& manager = Manager();
  Relation* rigid =
      Relation::CreateBinary(session, RelationTypeRigid, Ref(edges[0]), Ref(edges[2]));
  Relation* offset =
      Relation::CreateBinary(session, RelationTypeOffset, Ref(edges[0]), Ref(edges[2]));
  ASSERT_NE(rigid, nullptr);
  ASSERT_NE(offset, nullptr);
  EXPECT_TRUE(manager.ShouldAddRelationAsRigidGroups(rigid));
  EXPECT_FALSE(manager.ShouldAddRelationAsRigidGroups(offset));

  for (const bool flag : {false, true}) {
    EXPECT_FALSE(manager.ShouldMakeProfileVertexRigidToEdge(corner, edges[0], flag)) << flag;
    EXPECT_FALSE(manager.ShouldTipAtFarTangentVertex(corner, edges[0], flag)) << flag;
  }
  // No loop object names the rectangle's edges, so its corners may tip.
  EXPECT_TRUE(manager.ShouldTipAtProfileVertex({edges[0]}, corner, nullptr));
}

// A loose line's free end may be held to it, and an offset between two loose lines holds them
// fixed together, added as rigid groups.
TEST_F(ConfigureManager2ProfileTest, ALooseLineHoldsItsFreeEndAndItsOffsetPartner) {
  std::vector<Tag> lower;
  std::vector<Tag> upper;
  const Tag lowerWire = utils.CurvesMakeWireBody({utils.LineCreate({0, 5, 0}, Dir::XAxis())},
                                                 {{0, 4}}, false, &lower);
  const Tag upperWire = utils.CurvesMakeWireBody({utils.LineCreate({0, 8, 0}, Dir::XAxis())},
                                                 {{0, 4}}, false, &upper);
  ASSERT_NE(Profile::Create(session, {ZELMOBody(lowerWire), ZELMOBody(upperWire)}, {}, Dir::ZAxis(),
                            Dir::XAxis()),
            nullptr);
  std::vector<Tag> ends;
  ASSERT_EQ(utils.GetEdgeVertices(lower[0], ends), 2);
  Relation* offset =
      Relation::CreateBinary(session, RelationTypeOffset, Ref(lower[0]), Ref(upper[0]));
  ASSERT_NE(offset, nullptr);
  ConfigureManager2& manager = Manager();
  EXPECT_TRUE(manager.ShouldMakeProfileVertexRigidToEdge(ends[0], lower[0], true));
  EXPECT_FALSE(manager.ShouldMakeProfileVertexRigidToEdge(ends[0], lower[0], false));
  EXPECT_TRUE(manager.ShouldFixProfileRelation(offset));
  EXPECT_TRUE(manager.ShouldAddRelationAsRigidGroups(offset));
}

// Two loose lines of a profile, y = 0 and y = 3 from x = 0 to 4, mirrored in the plane y = 1.5: the
// relation pairs the lines and, when asked, their free ends two by two.
TEST_F(ConfigureManager2ProfileTest, ASymmetricRelationPairsItsLinesAndTheirMirroredEnds) {
  std::vector<Tag> lower;
  std::vector<Tag> upper;
  const Tag lowerWire =
      utils.CurvesMakeWireBody({utils.LineCreate({}, Dir::XAxis())}, {{0, 4}}, false, &lower);
  const Tag upperWire = utils.CurvesMakeWireBody({utils.LineCreate({0, 3, 0}, Dir::XAxis())},
                                                 {{0, 4}}, false, &upper);
  ASSERT_EQ(lower.size(), 1u);
  ASSERT_EQ(upper.size(), 1u);
  ASSERT_NE(Profile::Create(session, {ZELMOBody(lowerWire), ZELMOBody(upperWire)}, {}, Dir::ZAxis(),
                            Dir::XAxis()),
            nullptr);
  Reference* plane =
      Ref(utils.PlaneCreate({0, 1.5, 0}, Dir::YAxis(), nullptr, ZELMOBody(lowerWire)));
  Relation* symmetric =
      Relation::Create(session, RelationTypeSymmetric,
                       std::vector<ReferenceBase*>{Ref(lower[0]), Ref(upper[0]), plane}, &result);
  ASSERT_NE(symmetric, nullptr) << result;

  ConfigureManager2& manager = Manager();
  std::vector<std::pair<Tag, Tag>> pairs;
  manager.ProfileRelationGetSymmetricPairs(symmetric, pairs, false);
  EXPECT_THAT(pairs, ElementsAre(std::pair{lower[0], upper[0]}));

  manager.ProfileRelationGetSymmetricPairs(symmetric, pairs, true);
  std::vector<Tag> lowerEnds;
  std::vector<Tag> upperEnds;
  utils.GetEdgeVertices(lower[0], lowerEnds);
  utils.GetEdgeVertices(upper[0], upperEnds);
  ASSERT_EQ(lowerEnds.size(), 2u);
  ASSERT_EQ(upperEnds.size(), 2u);
  // The ends at x = 0 mirror each other, as do those at x = 4.
  const auto atX = [&](const std::vector<Tag>& ends, double x) {
    return std::abs(utils.VertexGetPoint(ends[0]).x - x) < 1e-9 ? ends[0] : ends[1];
  };
  EXPECT_THAT(pairs,
              testing::UnorderedElementsAre(std::pair{lower[0], upper[0]},
                                            std::pair{atX(lowerEnds, 0), atX(upperEnds, 0)},
                                            std::pair{atX(lowerEnds, 4), atX(upperEnds, 4)}));

  // The relation joins the two lines about that plane, and about no other.
  const RefDefPair planePair = plane->GetRefDefPair();
  const RefDefPair otherPlane = Ref(utils.PlaneCreate({0, 2, 0}, Dir::YAxis()))->GetRefDefPair();
  std::vector<Relation*> found;
  EXPECT_EQ(manager.ProfileSymmetricRelationsGet(lower[0], upper[0], &planePair, &found), 1);
  EXPECT_THAT(found, ElementsAre(symmetric));
  EXPECT_EQ(manager.ProfileSymmetricRelationsGet(lower[0], upper[0], &otherPlane), 0);
}

// An offset between the block's top and bottom: the side that holds an initial seed is seeded,
// the other is not, and both answers are kept for the rest of the configure.
TEST_F(ConfigureManager2ProfileTest, OnlyTheOffsetSideOfTheSeedIsSeededAndTheAnswersAreKept) {
  Relation* offset = Relation::CreateBinary(session, RelationTypeOffset, Ref(top), Ref(bottom));
  ASSERT_NE(offset, nullptr);
  ConfigureManager2& manager = Manager();
  manager.TestSetInitialSeedEntities({{top, nullptr}});
  EXPECT_TRUE(manager.ProfileEntityIsOnSeededOffsetSide(top, offset));
  EXPECT_FALSE(manager.ProfileEntityIsOnSeededOffsetSide(bottom, offset));
  // Asked again with another seed, the kept answers stand.
  manager.TestSetInitialSeedEntities({{bottom, nullptr}});
  EXPECT_TRUE(manager.ProfileEntityIsOnSeededOffsetSide(top, nullptr));
  EXPECT_FALSE(manager.ProfileEntityIsOnSeededOffsetSide(bottom, nullptr));
  // An entity on neither side, with no offset of its own, is not seeded.
  EXPECT_FALSE(manager.ProfileEntityIsOnSeededOffsetSide(side, nullptr));
}

// A line running on into a quarter circle: the tangent relation tells each which entity touches it,
// and where.
TEST_F(ConfigureManager2ProfileTest, ATangentRelationTellsAnEdgeWhatTouchesItAndWhere) {
  Tag straight = kNullTag;
  Tag arc = kNullTag;
  Relation* tangent = nullptr;
  ASSERT_NO_FATAL_FAILURE(MakeLineIntoArc(straight, arc, tangent));
  const Tag joint = Corner(straight, arc);
  ASSERT_NE(joint, kNullTag);

  ConfigureManager2& manager = Manager();
  std::vector<Tag> tangents;
  std::map<Tag, std::vector<Tag>> byVertex;
  int count = 0;
  manager.ProfileEntityGetTangentEntities(straight, false, tangents, &byVertex, &count);
  EXPECT_THAT(tangents, ElementsAre(arc));
  EXPECT_THAT(byVertex, ElementsAre(std::pair{joint, std::vector<Tag>{arc}}));
  EXPECT_EQ(count, 1);

  std::vector<Tag> vertices;
  std::vector<std::pair<Tag, Tag>> pairs;
  EXPECT_EQ(manager.ProfileRelationGetTangentVertices(tangent, vertices, &pairs), 1);
  EXPECT_THAT(vertices, ElementsAre(joint));
  ASSERT_EQ(pairs.size(), 1u);

  std::vector<Relation*> relations;
  manager.ProfileEntityGetTangentRelationsAtVertex(arc, joint, relations);
  EXPECT_THAT(relations, testing::Contains(tangent));
  std::vector<Tag> ends;
  utils.GetEdgeVertices(straight, ends);
  const Tag start = ends[0] == joint ? ends[1] : ends[0];
  manager.ProfileEntityGetTangentRelationsAtVertex(straight, start, relations);
  EXPECT_TRUE(relations.empty());

  // What is geometrically related to each, by kind: a vertex is identical to itself and tangent
  // through both edges that meet there; an edge is tangent to its partner and identical to
  // nothing; a face is related to nothing.
  struct Case {
    const char* what;
    Tag entity;
    GeometricFindRelationshipType type;
    std::vector<Tag> related;
  };
  const Case cases[] = {
      {"joint, identical", joint, GeometricFindRelationshipTypeIdentical, {joint}},
      {"joint, tangent", joint, GeometricFindRelationshipTypeTangentAtEdge,
       {std::min(straight, arc), std::max(straight, arc)}},
      {"line, tangent", straight, GeometricFindRelationshipTypeTangentAtEdge, {arc}},
      {"line, identical", straight, GeometricFindRelationshipTypeIdentical, {}},
      {"face, tangent", top, GeometricFindRelationshipTypeTangentAtEdge, {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    EXPECT_EQ(manager.TestProfileEntityGetGeometricallyRelatedEntities(test.entity, test.type),
              test.related);
  }
}

// A profile edge that nothing is tangent to may tip about each of its vertices, in the kernel's
// order; the list asked for is emptied first.
TEST_F(ConfigureManager2ProfileTest, AProfileEdgeWithoutTangentsTipsAboutEachOfItsVertices) {
  std::vector<TippingCondition> conditions{
      TippingCondition::CreateTippingCondition({wire, nullptr}, wire)};
  Manager().CollectTippingConditions({edges[0], nullptr}, conditions);
  std::vector<Tag> ends;
  utils.GetEdgeVertices(edges[0], ends);
  ASSERT_EQ(ends.size(), 2u);
  ASSERT_EQ(conditions.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(conditions[i].GetType(), TippingConditionTypeConnectedTopol);
    EXPECT_EQ(conditions[i].GetConnectedTopol(), ends[i]);
    EXPECT_EQ(conditions[i].GetSeedRefDefPair(), (RefDefPair{edges[0], nullptr}));
  }
}

// Circles tangent to a seed's neighbour count as touching the outside when one of their tangent
// entities lies in an identical class other than the seed's. The line is put in a class with a
// line of the rectangle; the arc is the one circle.
TEST_F(ConfigureManager2ProfileTest, TangentCirclesTouchTheOutsideThroughAnotherClass) {
  Tag straight = kNullTag;
  Tag arc = kNullTag;
  Relation* tangent = nullptr;
  ASSERT_NO_FATAL_FAILURE(MakeLineIntoArc(straight, arc, tangent));
  ASSERT_NE(EquivalenceClass::Create(session, Refs({straight, edges[0]}), result), nullptr)
      << result;
  struct Case {
    const char* what;
    Tag seed;
    std::vector<Tag> circles;
    bool selectArc;
    bool touches;
  };
  const Case cases[] = {
      {"a seed outside the line's class", edges[2], {arc}, false, true},
      {"the line's own class", edges[0], {arc}, false, false},
      {"a line among the circles", edges[2], {arc, edges[1]}, false, false},
      {"a selected circle", edges[2], {arc}, true, false},
  };
  constexpr Tag kNeighbour = 999;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    manager_.reset();
    ConfigureManager2& manager = Manager();
    if (test.selectArc) manager.AddAdditionallySelectedRefDefPair({arc, nullptr});
    std::vector<Tag> out{kNeighbour};
    manager.ProcessTangentCircles(test.seed, edges[3], test.circles, out);
    if (test.touches) {
      std::vector<Tag> expected{edges[3]};
      expected.insert(expected.end(), test.circles.begin(), test.circles.end());
      EXPECT_EQ(out, expected);
    } else {
      EXPECT_THAT(out, ElementsAre(kNeighbour));
    }
  }
}

// An arc of a profile held at one end keeps its height by a hard rule between its two defining
// ends; a B-curve held at one end keeps it by a height-locked record that lists the curve first and
// then its ends. Each edge is looked at once, and a line of the rectangle gets neither.
TEST_F(ConfigureManager2ProfileTest, AProfileCurveHeldAtOneEndKeepsItsHeightOnceByItsKind) {
  const Dir down = -Dir::YAxis();
  std::vector<Tag> arcs;
  const Tag round = utils.CurvesMakeWireBody(
      {utils.CircleCreate({4, 12, 0}, Dir::ZAxis(), 2, &down)}, {{0, 1.5707963267948966}}, false,
      &arcs);
  const Tag spline = utils.BCurveCreateSpline({{0, 5, 0}, {1, 6, 0}, {2, 6, 0}, {3, 5, 0}}, false);
  SLB_interval_s whole;
  ASSERT_TRUE(utils.CurveGetInterval(spline, whole));
  std::vector<Tag> pieces;
  const Tag bent = utils.CurvesMakeWireBody(
      {spline, utils.LineCreate({3, 5, 0}, Dir::XAxis())}, {whole, {0, 2}}, false, &pieces);
  ASSERT_EQ(arcs.size(), 1u);
  ASSERT_EQ(pieces.size(), 2u);
  for (const Tag wireBody : {round, bent}) {
    ASSERT_NE(Profile::Create(session, {ZELMOBody(wireBody)}, {}, Dir::ZAxis(), Dir::XAxis()),
              nullptr);
  }
  const Tag arc = arcs[0];
  const Tag bcurve = pieces[0];
  std::vector<Tag> arcEnds, bcurveEnds;
  utils.GetEdgeVertices(arc, arcEnds);
  utils.GetEdgeVertices(bcurve, bcurveEnds);
  const Tag joint = Corner(bcurve, pieces[1]);
  const Tag freeEnd = bcurveEnds[0] == joint ? bcurveEnds[1] : bcurveEnds[0];

  ConfigureManager2& manager = Manager();
  manager.AddAdditionallySelectedRefDefPair({arcEnds[1], nullptr});
  manager.AddAdditionallySelectedRefDefPair({freeEnd, nullptr});
  ASSERT_TRUE(manager.FindDirectConditions());
  for (int twice = 0; twice < 2; ++twice) {
    for (const Tag edge : {arc, bcurve, edges[0]}) manager.AddProfileCurveHeightData(edge);
  }

  const auto& rules = manager.TestGetRules().GetRuleVector();
  ASSERT_EQ(rules.size(), 1u);
  const ConfigureRule& height = rules.front();
  EXPECT_EQ(height.GetInternalRuleType(), RuleData::InternalRuleTypeKeepCurveHeight);
  std::vector<RefDefPair> held;
  height.GetRefDefPairs(held);
  EXPECT_THAT(held, ElementsAre(RefDefPair{arc, nullptr}));
  std::vector<Tag> defining;
  ASSERT_TRUE(manager.ComputeDefiningEndsForProfileEdge(arc, defining));
  EXPECT_EQ(height.GetChordEndEntities(), defining);

  std::vector<const ConfigureFoundData*> locked;
  for (const ConfigureFoundData& record : manager.GetFoundData().GetDataVector()) {
    if (record.GetType() == ConfigureFoundDataTypeHeightLockedBcurve) locked.push_back(&record);
  }
  ASSERT_EQ(locked.size(), 1u);
  const std::vector<Tag>& list = locked.front()->GetEntityData();
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.front(), bcurve);
  EXPECT_THAT(list, testing::Contains(freeEnd));
  for (std::size_t i = 1; i < list.size(); ++i) EXPECT_THAT(bcurveEnds, testing::Contains(list[i]));
  EXPECT_NE(manager.GetBehaviourGraph()->FindBehaviourNode({bcurve, nullptr}), nullptr);
}

// A selected profile circle whose class stands on a common axis with other classes takes along,
// as one rigid group with it, the edge of each of those classes that an arc is tangent to, in the
// order of the common class's members; an edge that only a line is tangent to stays.
TEST_F(ConfigureManager2ProfileTest, ASelectedCircleTakesTheCoaxialEdgesThatArcsTouchAsOneGroup) {
  const Dir xDir = Dir::XAxis();
  const Dir down = -Dir::YAxis();
  // A quarter of the circle of the radius about the origin, from (r, 0) to (0, r), and what is
  // held tangent to it at its end.
  enum class Touch { kNothing, kArc, kLine };
  const auto arcOf = [&](double radius, Touch touch) {
    std::vector<Tag> curves = {utils.CircleCreate({0, 0, 0}, Dir::ZAxis(), radius, &xDir)};
    std::vector<SLB_interval_s> intervals = {{0, 1.5707963267948966}};
    if (touch == Touch::kArc) {
      curves.push_back(utils.CircleCreate({0, radius + 1, 0}, -Dir::ZAxis(), 1, &down));
    } else if (touch == Touch::kLine) {
      curves.push_back(utils.LineCreate({0, radius, 0}, -Dir::XAxis()));
    }
    if (touch != Touch::kNothing) intervals.push_back({0, 1});
    std::vector<Tag> made;
    const Tag wireBody = utils.CurvesMakeWireBody(curves, intervals, false, &made);
    EXPECT_EQ(made.size(), curves.size());
    EXPECT_NE(Profile::Create(session, {ZELMOBody(wireBody)}, {}, Dir::ZAxis(), Dir::XAxis()),
              nullptr);
    if (touch != Touch::kNothing) {
      EXPECT_NE(Relation::CreateBinary(session, RelationTypeTangent, Ref(made[0]), Ref(made[1])),
                nullptr);
    }
    return made.front();
  };
  const Tag circle = arcOf(5, Touch::kNothing);
  const Tag near = arcOf(3, Touch::kArc);
  const Tag bare = arcOf(7, Touch::kLine);
  const Tag far = arcOf(9, Touch::kArc);
  std::vector<EquivalenceClass*> classes;
  for (const Tag edge : {circle, far, bare, near}) {
    classes.push_back(EquivalenceClass::Create(session, {Ref(edge)}, result));
    ASSERT_NE(classes.back(), nullptr) << result;
  }
  ASSERT_NE(EquivalenceClass::Create(session, EquivalenceClassTypeSameAxis, classes, result),
            nullptr)
      << result;

  ConfigureManager2& manager = Manager();
  std::vector<RefDefPair> pairs;
  manager.AddProfileEntityData({circle, nullptr}, pairs);
  EXPECT_THAT(pairs, testing::IsEmpty()) << "a circle that is not selected";
  manager.AddAdditionallySelectedRefDefPair({circle, nullptr});
  manager.AddProfileEntityData({circle, nullptr}, pairs);
  EXPECT_THAT(pairs, testing::IsSupersetOf({RefDefPair{far, nullptr}, RefDefPair{near, nullptr}}));
  EXPECT_THAT(pairs, testing::Not(testing::Contains(RefDefPair{bare, nullptr})));
  std::vector<std::vector<Tag>> groups;
  for (const ConfigureFoundData& record : manager.GetFoundData().GetDataVector()) {
    if (record.GetType() == ConfigureFoundDataTypeRigidGroup) groups.push_back(record.GetEntityData());
  }
  EXPECT_THAT(groups, ElementsAre(std::vector<Tag>{circle, far, near}));
  EXPECT_TRUE(manager.IsAdditionallySelectedRefDefPair({far, nullptr}));
  EXPECT_FALSE(manager.IsAdditionallySelectedRefDefPair({bare, nullptr}));
}

}  // namespace
}  // namespace ZELMOUNIT017
