// The small fixed constructions of the solver on a block: the line of a bend end cap, the geometry
// of a bare entity, and the node of a conic whose rho an edit changes.

#include <gmock/gmock.h>

#include <set>
#include <utility>
#include <vector>

#include "foundation/curve_data.h"
#include "model/parts/profile.h"
#include "model/references/reference.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/graph/bond.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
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

}  // namespace
}  // namespace ZELMOUNIT017
