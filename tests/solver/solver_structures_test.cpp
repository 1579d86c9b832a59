// The small fixed constructions of the solver on a block: the line of a bend end cap and a face
// kept from it, the geometry of a bare entity, and the node of a conic whose rho an edit changes or
// whose middle control point a rule holds.

#include <gmock/gmock.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "configure/framework/configure_rule.h"
#include "foundation/curve_data.h"
#include "model/parts/profile.h"
#include "model/references/reference.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/bond.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/rule_node.h"
#include "solver/graph/user_curve_data.h"
#include "solver/rules/solver_rule.h"
#include "support/engine/session_test.h"
#include "support/vec_matchers.h"

namespace ZELMOUNIT017 {
namespace {

class SolverStructuresTest : public SessionTest {
 protected:
  static constexpr int kSolverVersion = 530002;

  std::size_t NodeCount() const { return solver.GetGNodesFromGLR().size(); }

  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
  const Tag edge = EdgeAt(block.GetTag(), {10, 3, 4});
};

// The top and the side meet along the edge at x = 10, z = 4: the line lies there, along y, and both
// faces are tied to it. The edge gets one line, however often it is asked for.
TEST_F(SolverStructuresTest, AnEndCapLineLiesWhereTheFirstTwoPlanesMeetAndIsMadeOnce) {
  solver.AddBendEndCapIntersectionLine({Ref(top), Ref(side), Ref(front)}, edge);
  GeometryBase* line = solver.FindConstructionLineForBendEndCapIntersectionEdge(edge);
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->DoesGaltorNodeExist());
  Vec at;
  Dir along;
  ASSERT_TRUE(line->GetLocation(at, true) && line->GetDirection(along, true));
  EXPECT_NEAR(at.x, 10, 1e-9);
  EXPECT_NEAR(at.z, 4, 1e-9);
  EXPECT_TRUE(along.IsParallel(Dir::YAxis()));
  for (Tag face : {top, side, front}) {
    Geometry* node = solver.FindGeometry(RefDefPair{face});
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(solver.AlreadyHasBond(node, line, DimSysDTypeCoincident)) << face;
  }

  const std::size_t nodes = NodeCount();
  solver.AddBendEndCapIntersectionLine({Ref(top), Ref(bottom)}, edge);
  EXPECT_EQ(solver.FindConstructionLineForBendEndCapIntersectionEdge(edge), line);
  EXPECT_EQ(NodeCount(), nodes);
}

TEST_F(SolverStructuresTest, PlanesThatDoNotMeetOrTooFewOfThemGiveNoEndCapLine) {
  const std::size_t nodes = NodeCount();
  solver.AddBendEndCapIntersectionLine({Ref(top), Ref(bottom)}, edge);
  solver.AddBendEndCapIntersectionLine({Ref(top)}, EdgeAt(block.GetTag(), {5, 0, 4}));
  EXPECT_EQ(solver.FindConstructionLineForBendEndCapIntersectionEdge(edge), nullptr);
  EXPECT_EQ(NodeCount(), nodes);

  // Once the planes meet, the edge gets its line.
  solver.AddBendEndCapIntersectionLine({Ref(top), Ref(side)}, edge);
  EXPECT_NE(solver.FindConstructionLineForBendEndCapIntersectionEdge(edge), nullptr);
}

// A face kept at its distance from a bend end cap: a plane through the cap's line, square to the
// face's normal, is kept at its distance from the face, whichever of face and edge comes first.
// An edge with no end-cap line gives no rule.
TEST_F(SolverStructuresTest, AFaceKeptFromAnEndCapIsHeldFromAPlaneThroughItsLine) {
  solver.AddBendEndCapIntersectionLine({Ref(top), Ref(side)}, edge);
  GeometryBase* line = solver.FindConstructionLineForBendEndCapIntersectionEdge(edge);
  ASSERT_NE(line, nullptr);
  for (const auto& [first, second] : {std::pair{bottom, edge}, std::pair{edge, bottom}}) {
    std::unique_ptr<SolverRule> rule(SolverRule::Create(
        &solver, ConfigureRule::CreateKeepEntityDistanceRule(first, second), 0.0));
    ASSERT_TRUE(rule);
    const RuleNode* node = rule->GetRuleNode();
    ASSERT_NE(node, nullptr);
    EXPECT_THAT(node->GetTypeArray(), testing::ElementsAre(DimSysRuleTypeKeepDistance));
    ASSERT_EQ(node->GetTranslateDirOrAxisArray().size(), 1u);
    EXPECT_TRUE(node->GetTranslateDirOrAxisArray().front().IsZero());
    ASSERT_EQ(node->GetGNodeArrays().size(), 1u);
    const std::vector<GNode*>& held = node->GetGNodeArrays().front();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0], solver.FindGeometry(RefDefPair{bottom}));
    auto* plane = dynamic_cast<GeometryBase*>(held[1]);
    ASSERT_NE(plane, nullptr);
    Vec at;
    Dir normal;
    ASSERT_TRUE(plane->GetLocation(at, true) && plane->GetNormal(normal, true));
    EXPECT_NEAR(at.z, 4, 1e-9);
    EXPECT_TRUE(normal.IsParallel(Dir::ZAxis()));
    EXPECT_TRUE(plane->DoesGaltorNodeExist());
    EXPECT_TRUE(solver.AlreadyHasBond(plane, line, DimSysDTypeCoincident));
  }
  EXPECT_FALSE(SolverRule::Create(
      &solver,
      ConfigureRule::CreateKeepEntityDistanceRule(bottom, EdgeAt(block.GetTag(), {5, 0, 4})), 0.0));
}

TEST_F(SolverStructuresTest, ABareEntityGetsAGeometryInTheSolver) {
  EXPECT_TRUE(solver.AddGeometryOfEntity(top));
  const Geometry* node = solver.FindGeometry(RefDefPair{top});
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->DoesGaltorNodeExist());
  EXPECT_FALSE(solver.AddGeometryOfEntity(kNullTag));
}

// An edge of a profile is held in the profile's plane once, however often it is given; a face, and
// an entity of no profile, are left alone.
TEST_F(SolverStructuresTest, AProfileEdgeIsHeldInItsPlaneOnce) {
  std::vector<Tag> edges;
  const Tag wire = utils.CurvesMakeWireBody(
      {utils.LineCreate({0, 0, 8}, Dir::XAxis()), utils.LineCreate({4, 0, 8}, Dir::YAxis())},
      {{0, 4}, {0, 3}}, false, &edges);
  ASSERT_EQ(edges.size(), 2u);
  Profile* profile =
      Profile::Create(session, {ZELMOBody(wire)}, {}, Dir::ZAxis(), Dir::XAxis());
  ASSERT_NE(profile, nullptr);

  for (Tag entity : {top, edge}) {
    Geometry* node = Geometry::Create(solver.GetDimSys(), {entity});
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(solver.AddProfileEntityConstraints(entity, node));
  }
  EXPECT_TRUE(solver.TestGetProfileBonds().empty());

  Geometry* node = Geometry::Create(solver.GetDimSys(), {edges[0]});
  ASSERT_NE(node, nullptr);
  for (int time = 0; time < 2; ++time) {
    EXPECT_TRUE(solver.AddProfileEntityConstraints(edges[0], node)) << time;
  }
  const auto bonds = solver.TestGetProfileBonds().find(profile);
  ASSERT_NE(bonds, solver.TestGetProfileBonds().end());
  ASSERT_EQ(bonds->second.size(), 1u);
  EXPECT_TRUE(bonds->second.front()->DoesGaltorNodeExist());
  EXPECT_TRUE(node->DoesGaltorNodeExist());
  EXPECT_EQ(bonds->second.front()->GetGeom(1), node);
}

// A topological group ties its first entity to each of the others, coincident; a lone entity is
// put into the solver with nothing to tie.
TEST_F(SolverStructuresTest, ATopologicalGroupTiesItsFirstEntityToEachOfTheOthers) {
  const auto coincidences = [this] {
    std::vector<Bond::Geometries> ends;
    for (Bond* bond : solver.GetBondsFromGLR()) {
      DimSysDType type;
      if (bond->GetDType(type) && type == DimSysDTypeCoincident) ends.push_back(bond->GetGeoms());
    }
    return ends;
  };
  ResultType result = ResultTypeFailure;
  EXPECT_TRUE(solver.AddTopological({edge}, &result, "lone"));
  EXPECT_NE(solver.FindGeometry(RefDefPair{edge}), nullptr);
  EXPECT_THAT(coincidences(), testing::IsEmpty());

  EXPECT_TRUE(solver.AddTopological({edge, top, side}, &result, "edge"));
  GeometryBase* line = solver.FindGeometry(RefDefPair{edge});
  EXPECT_THAT(coincidences(),
              testing::ElementsAre(Bond::Geometries{line, solver.FindGeometry(RefDefPair{top})},
                                   Bond::Geometries{line, solver.FindGeometry(RefDefPair{side})}));
}

// The rigid group of a pattern occurrence takes the end vertices of profile edges along, each
// vertex once, after the references' own entities; a solid's edge brings no vertices.
TEST_F(SolverStructuresTest, APatternOccurrencesGroupTakesItsProfileEdgesEndsOnce) {
  std::vector<Tag> edges;
  const Tag wire = utils.CurvesMakeWireBody(
      {utils.LineCreate({0, 0, 8}, Dir::XAxis()), utils.LineCreate({4, 0, 8}, Dir::YAxis())},
      {{0, 4}, {0, 3}}, false, &edges);
  ASSERT_EQ(edges.size(), 2u);
  ASSERT_NE(Profile::Create(session, {ZELMOBody(wire)}, {}, Dir::ZAxis(), Dir::XAxis()), nullptr);
  const auto entitiesOf = [](RigidGroup* group) {
    std::vector<Tag> entities;
    for (const auto& entry : group->GetEntries()) entities.push_back(entry.GetEntity());
    return entities;
  };

  EXPECT_EQ(solver.MakeRigidGroupWithEdgeVertices({nullptr}), nullptr);
  RigidGroup* solid = solver.MakeRigidGroupWithEdgeVertices({Ref(edge)});
  ASSERT_NE(solid, nullptr);
  EXPECT_THAT(entitiesOf(solid), testing::ElementsAre(edge));

  RigidGroup* profile = solver.MakeRigidGroupWithEdgeVertices({Ref(edges[0]), Ref(edges[1])});
  ASSERT_NE(profile, nullptr);
  std::set<Tag> ends;
  for (Tag profileEdge : edges) {
    std::vector<Tag> vertices;
    utils.GetEdgeVertices(profileEdge, vertices);
    ends.insert(vertices.begin(), vertices.end());
  }
  ASSERT_EQ(ends.size(), 3u);
  std::vector<Tag> expected = edges;
  expected.insert(expected.end(), ends.begin(), ends.end());
  EXPECT_EQ(entitiesOf(profile), expected);
}

// The rho moves 0.01 towards a parabola's 0.5, so that the solve starts off the curve as it is.
TEST_F(SolverStructuresTest, AConicForARhoEditStartsAHundredthNearerAParabola) {
  for (const auto& [rho, nudged] :
       {std::pair{0.5, 0.51}, std::pair{0.7, 0.69}, std::pair{0.3, 0.31}}) {
    const Tag conic = utils.ConicCreate(ConicDataUnit({{0, 0, 0}, {2, 2, 0}, {4, 0, 0}}, rho));
    Geometry* node = solver.AddConicRhoGeometry({conic, nullptr});
    ASSERT_NE(node, nullptr) << rho;
    EXPECT_EQ(solver.FindGeometry(RefDefPair{conic}), node);
    DimSysConicData data;
    ASSERT_TRUE(node->GetConicData(data, true));
    EXPECT_NEAR(data.rho, nudged, 1e-12) << rho;
  }
}

// Of a conic's three control points, only the middle one can be held still by a rule.
TEST_F(SolverStructuresTest, AConicControlPointRuleHoldsOnlyTheMiddlePoint) {
  const Tag conic = utils.ConicCreate(ConicDataUnit({{0, 0, 0}, {2, 2, 0}, {4, 0, 0}}, 0.5));
  Geometry* node = solver.AddConicRhoGeometry({conic, nullptr});
  ASSERT_NE(node, nullptr);
  DimSysUserCurveData data;
  std::vector<GeometryBase*> points;
  for (const Vec& at : {Vec(0, 0, 0), Vec(2, 2, 0), Vec(4, 0, 0)}) {
    points.push_back(GPoint::Create(solver.GetDimSys(), at));
    data.SetConstructionPointGeom(static_cast<int>(points.size()) - 1, points.back());
  }
  node->SetUserCurveData(data);

  for (int index = 0; index < 3; ++index) {
    RuleData rule(RuleTypeDoNotMove, {RefDefPair{conic, nullptr}}, Vec(),
                  RuleData::CSysRuleTypeNone, RuleData::PatternRuleTypeNone, nullptr);
    rule.SetInternalRuleType(RuleData::InternalRuleTypeConicControlPoint);
    rule.SetConicControlPointIndex(index);
    std::unique_ptr<SolverRule> made(SolverRule::Create(&solver, rule, 0.0));
    if (index != 1) {
      EXPECT_FALSE(made) << index;
      continue;
    }
    ASSERT_TRUE(made);
    ASSERT_NE(made->GetRuleNode(), nullptr);
    EXPECT_THAT(made->GetRuleNode()->GetTypeArray(), testing::ElementsAre(DimSysRuleTypeDoNotMove));
    EXPECT_THAT(made->GetRuleNode()->GetGNodeArrays(),
                testing::ElementsAre(testing::ElementsAre(points[1])));
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
