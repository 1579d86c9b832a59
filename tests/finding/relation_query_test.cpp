#include "finding/relation_query.h"

#include <algorithm>
#include <numbers>

#include "finding/geometric_finder.h"
#include "finding/solver_checks.h"
#include "foundation/curve_data.h"
#include "kernel/slb_utils.h"
#include "model/parts/profile.h"
#include "model/references/instance.h"
#include "support/engine/session_test.h"
#include "support/solids.h"

namespace ZELMOUNIT017 {
namespace {

using enum RelationQuery::TAEGeomResult;
using G = GeometryData;

const Dir kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);
const Vec kOrigin;

// The solids are 100 long, and the mirror stands across their middle.
class Symmetry : public KernelTest {
 protected:
  using Step = bool (RelationQuery::*)(const G&, const G&, const G&, bool&) const;

  bool Passes(Step step, Tag first, Tag second) const {
    bool passed = false;
    EXPECT_TRUE((query.*step)(G({first}), G({second}), mirror, passed));
    return passed;
  }

  RelationQuery query{nullptr};
  G mirror{{SLBUtils().PlaneCreate({50, 0, 0}, kX)}};
};

TEST_F(Symmetry, FacesMustHaveTheirMaterialOnMirroredSides) {
  const Tag body = MakeBlockWith(
      100, 60, 40,
      {RoundInset(20, 15, 5), RoundInset(80, 15, 5), RoundInset(80, 45, 5, /*level=*/50)});
  const Step aligned = &RelationQuery::DoSymmetricFaceAlignmentTests;
  const Tag left = FaceAt(body, {0, 30, 20}), hole = FaceAt(body, {25, 15, 20});
  EXPECT_TRUE(Passes(aligned, left, FaceAt(body, {100, 30, 20})));
  EXPECT_FALSE(Passes(aligned, left, left));
  EXPECT_TRUE(Passes(aligned, hole, FaceAt(body, {75, 15, 20})));
  EXPECT_FALSE(Passes(aligned, hole, FaceAt(body, {75, 45, 45})));
}

TEST_F(Symmetry, BoxesTellADeepHoleFromAShallowOneInAnyOrientation) {
  for (double level : {0.0, 20.0}) {
    for (double angle : {0.0, 0.6}) {
      const Tag body =
          MakeBlockWith(100, 60, 40, {RoundInset(20, 30, 5), RoundInset(80, 30, 5, level)});
      const Tag first = FaceAt(body, {25, 30, 30}), second = FaceAt(body, {75, 30, 30});
      TurnBody(body, {50, 0, 0}, {0, 0, 1}, angle);
      const G plane({SLBUtils().PlaneCreate({50, 0, 0}, Dir(std::cos(angle), std::sin(angle), 0))});
      bool passed = false;
      EXPECT_TRUE(query.DoSymmetricFaceBoxTests(G({first}), G({second}), plane, passed));
      EXPECT_EQ(passed, level == 0) << angle;
    }
  }
}

TEST_F(Symmetry, OutlinesMustMirrorVertexByVertexAndCurveByCurve) {
  const Corners left = {{10, 10}, {30, 10}, {30, 30}, {20, 40, 1.0}, {10, 30}};
  const struct {
    Corners right;
    bool symmetric;
  } cases[] = {
      {{{70, 30}, {70, 10}, {90, 10}, {90, 30, 1.0}, {80, 40}}, true},
      {{{70, 30}, {70, 10}, {90, 10}, {90, 30}, {80, 40, 1.0}}, false},  // The arc is not mirrored.
      {{{70, 30}, {71, 10}, {90, 10}, {90, 30, 1.0}, {80, 40}}, false},  // Nor is one corner.
      {{{70, 30}, {70, 10}, {90, 10}, {90, 30}}, false},
  };
  for (const auto& c : cases) {
    const Tag body = MakeBlockWith(
        100, 60, 40, {{.corners = left, .level = 30}, {.corners = c.right, .level = 30}});
    EXPECT_EQ(Passes(&RelationQuery::DoSymmetricPlanarLoopTests, FaceAt(body, {20, 20, 30}),
                     FaceAt(body, {80, 20, 30})),
              c.symmetric)
        << &c - cases;
  }
}

TEST_F(Symmetry, ArcsWithMirroredEndsMustAlsoBulgeAlike) {
  const double half = std::numbers::pi;
  const Tag body = MakePrism({{10, 0}, {90, 0, half}, {90, 20}, {10, 20, half}}, 5);
  const Tag dented = MakePrism({{10, 0}, {90, 0, -half}, {90, 20}, {10, 20}}, 5);
  const Step edges = &RelationQuery::DoSymmetricEdgeTests;
  const Tag arc = EdgeAt(body, {0, 10, 0});
  EXPECT_TRUE(Passes(edges, arc, EdgeAt(body, {100, 10, 0})));
  EXPECT_FALSE(Passes(edges, arc, EdgeAt(body, {100, 10, 5})));
  EXPECT_FALSE(Passes(edges, arc, EdgeAt(dented, {80, 10, 0})));
}

class SymmetryInSession : public SessionTest {
 protected:
  RelationQuery query{session};
  GeometricFinder finder{session, false, false};
  G mirror{{utils.PlaneCreate({50, 0, 0}, kX)}};
};

// Only faces and edges have bounds to compare: one of them paired with anything else is no image
// of it, whichever comes first, while unbounded things pass on their geometry alone.
TEST_F(SymmetryInSession, AnEdgeOrFaceIsNoImageOfAnotherKindOfEntityInEitherOrder) {
  const Tag edge = EdgeAt(block.GetTag(), {5, 0, 0});
  std::vector<Tag> ends;
  utils.GetEdgeVertices(edge, ends);
  ASSERT_EQ(ends.size(), 2u);
  const Tag point = utils.PointCreate({90, 0, 0});
  const Tag line = utils.LineCreate({90, 0, 0}, kY);
  const struct {
    Tag a, b;
    bool symmetric;
  } cases[] = {
      {edge, ends[0], false}, {edge, point, false},     {edge, line, false},
      {top, edge, false},     {ends[0], ends[1], true}, {point, line, true},
  };
  for (const auto& c : cases) {
    for (const auto& [first, second] : {std::pair(c.a, c.b), std::pair(c.b, c.a)}) {
      bool satisfied = !c.symmetric;
      EXPECT_TRUE(
          query.DoSymmetricTopologicalTests(G({first}), G({second}), mirror, finder, satisfied));
      EXPECT_EQ(satisfied, c.symmetric) << &c - cases << (first == c.a ? " as given" : " turned");
    }
  }
}

// The edges at two corners must pair off as images: here a straight edge, a rising one and an arc
// at each end of a rounded bar, whose edges of one kind are met before those of the other.
TEST_F(SymmetryInSession, CornersAreImagesWhenTheirEdgesPairOff) {
  const double half = std::numbers::pi;
  const Tag bar = MakePrism({{10, 0}, {90, 0, half}, {90, 20}, {10, 20, half}}, 5);
  const Tag corner = VertexAt(bar, {10, 0, 0});
  const struct {
    SLB_vector_s other;
    bool symmetric;
  } cases[] = {{{90, 0, 0}, true}, {{90, 20, 0}, false}, {{90, 0, 5}, false}};
  for (const auto& c : cases) {
    bool satisfied = !c.symmetric;
    EXPECT_TRUE(query.DoSymmetricVertexTests(G({corner}), G({VertexAt(bar, c.other)}), mirror,
                                             /*kernelEdges=*/true, finder, satisfied))
        << &c - cases;
    EXPECT_EQ(satisfied, c.symmetric) << &c - cases;
  }
}

// The far curve is the mirror image of the near one only once its instance has lifted it by 10.
TEST_F(SymmetryInSession, BcurvesAreComparedWhereTheirInstancesPlaceThem) {
  BcurveData near(utils.BCurveCreateSpline({{10, 0, 0}, {20, 5, 3}, {35, 0, 1}}, false));
  ASSERT_TRUE(near.IsValid());
  BcurveData far = near;
  std::vector<Vec> images;
  for (const Vec& v : near.vertices) images.emplace_back(100 - v.x, v.y, v.z - 10);
  ASSERT_TRUE(far.SetVertices(images));
  const Tag nearCurve = utils.BCurveCreate(near), farCurve = utils.BCurveCreate(far);
  Instance* lifted = Instance::Create(session, block, Xform(Rot(), Vec(0, 0, 10)));

  bool passed = false;
  EXPECT_TRUE(
      query.DoSymmetricGeometricTests(G({nearCurve}), G({farCurve, lifted}), mirror, passed));
  EXPECT_TRUE(passed);
  EXPECT_TRUE(query.DoSymmetricGeometricTests(G({nearCurve}), G({farCurve}), mirror, passed));
  EXPECT_FALSE(passed);

  // The same image traced the other way pairs its control points in reverse, and is refused.
  BcurveData reversed = far;
  std::ranges::reverse(images);
  ASSERT_TRUE(reversed.SetVertices(images));
  EXPECT_TRUE(query.DoSymmetricGeometricTests(
      G({nearCurve}), G({utils.BCurveCreate(reversed), lifted}), mirror, passed));
  EXPECT_FALSE(passed);
}

// The top of the block, 0 to 10 along x, is the image of its own copy in an instance moved by 90
// about the plane x = 50: the boxes are measured where the instances place the faces.
TEST_F(SymmetryInSession, FaceBoxesAreMeasuredWhereTheirInstancesPlaceTheFaces) {
  const auto movedBy = [&](double x) {
    return Instance::Create(session, block, Xform(Rot(), Vec(x, 0, 0)));
  };
  const struct {
    Instance* first;
    Instance* second;
    bool passed;
  } cases[] = {
      {nullptr, movedBy(90), true},
      {nullptr, movedBy(80), false},
      {movedBy(10), movedBy(80), true},
      {movedBy(10), nullptr, false},
  };
  for (const auto& c : cases) {
    bool passed = !c.passed;
    EXPECT_TRUE(
        query.DoSymmetricFaceBoxTests(G({top, c.first}), G({top, c.second}), mirror, passed))
        << &c - cases;
    EXPECT_EQ(passed, c.passed) << &c - cases;
  }
}

// Kernel boxes are loose: they need agree only to a tenth of the shorter diagonal, but never to
// less than the linear tolerance.
TEST(SymmetryBoxes, CoincideWithinATenthOfTheShorterDiagonal) {
  const struct {
    Vec size;
    double shift;
    bool coincide;
  } cases[] = {
      {{3, 4, 0}, 0.45, true},
      {{3, 4, 0}, 0.55, false},
      {{3e-10, 4e-10, 0}, 0.9e-8, true},
      {{3e-10, 4e-10, 0}, 1.1e-8, false},
  };
  for (const auto& c : cases) {
    const AlignedBox box{Vec(), c.size};
    const Vec shift(c.shift, 0, 0);
    EXPECT_EQ(RelationQuery::BoxesCoincide(box, {box.min + shift, box.max + shift}), c.coincide)
        << &c - cases;
  }
}

// Straight or flat geometry meets straight or flat geometry at an angle or not at all, so the
// question is not asked; a point is never tangent to anything. The solver has no geometry for a
// conic or a spline curve given by numbers alone.
TEST(TangencyOfValues, TheSolverDecidesForGeometriesThatCanTouch) {
  const auto asType = [](G value, DimSysGType type) {
    value.gType = type;
    return value;
  };
  const struct {
    G a, b;
    bool answered, tangent;
  } cases[] = {
      {G::CreatePlane(kZ, 0), G::CreateLine({0, 0, 3}, kX), false, false},
      {G::CreatePlane(kZ, 0), G::CreatePlane(kX, 0), false, false},
      {G::CreatePoint({0, 0, 3}), G::CreateSphere(kOrigin, kZ, 3), false, false},
      {G::CreatePlane(kZ, 0), G::CreateCylinder({0, 0, 3}, kX, 3), true, true},
      {G::CreatePlane(kZ, 0), G::CreateCylinder({0, 0, 4}, kX, 3), true, false},
      {G::CreateSphere({0, 0, 5}, kZ, 2), G::CreateSphere(kOrigin, kZ, 3), true, true},
      {G::CreatePlane(kZ, 0), asType(G::CreateCircle({0, 0, 3}, kX, 3), DimSysGTypeConic), false,
       false},
      {G::CreateCircle(kOrigin, kZ, 3),
       asType(G::CreateCircle(kOrigin, kZ, 3), DimSysGTypeSplineCurve), false, false},
  };
  RelationQuery query(nullptr);
  for (const auto& c : cases) {
    for (const auto& [first, second] : {std::pair(c.a, c.b), std::pair(c.b, c.a)}) {
      bool tangent = !c.tangent;
      EXPECT_EQ(query.DoTangentIsSatisfiedQuery(first, second, tangent), c.answered) << &c - cases;
      EXPECT_EQ(tangent, c.tangent) << &c - cases;
    }
  }
}

TEST(TangentPairs, ClosedFormsDecideInEitherOrder) {
  const double pi = std::numbers::pi;
  const G torus = G::CreateTorus(kOrigin, kZ, 5, 2);
  const struct {
    G a, b;
    RelationQuery::TAEGeomResult result;
    double radius;
  } cases[] = {
      {G::CreatePlane(kZ, -2), torus, kTangent, 2},
      {G::CreatePlane(kZ, -1), torus, kUndecided, 0},
      {G::CreateCylinder(kOrigin, kZ, 3), torus, kTangent, 2},
      {G::CreateCylinder(kOrigin, kZ, 7), torus, kTangent, 2},
      {G::CreateCylinder({1, 0, 0}, kZ, 7), torus, kUndecided, 0},
      {G::CreateCylinder({5, 9, 0}, kY, 2), torus, kTangent, 5},
      {G::CreateCylinder({5, 9, 1}, kY, 2), torus, kUndecided, 0},
      {G::CreateSphere({3, 4, 0}, kZ, 2), torus, kTangent, 2},
      {G::CreateSphere({0, 0, 9}, kZ, 3), G::CreateCylinder(kOrigin, kZ, 3), kTangent, 3},
      {G::CreateSphere(kOrigin, kZ, 3), G::CreatePlane(kZ, 3), kUndecided, 0},
      {G::CreatePlane(kZ, 3), G::CreateCylinder(kOrigin, kZ, 3), kNotTangent, 0},
      {G::CreateLine({0, 2, 0}, kX), G::CreateCircle(kOrigin, kZ, 3), kNotTangent, 0},
      {G::CreateCircle(kOrigin, kZ, 3), G::CreateCircle({5, 0, 0}, kZ, 2), kTangent, 2},
      {G::CreateCircle(kOrigin, kZ, 3), G::CreateCircle({5, 0, 1}, kZ, 2), kUndecided, 0},
      {G::CreatePlane(kOrigin, Dir(-1, 0, 1)), G::CreateCone({1, 0, 0}, kX, 1, pi / 4), kTangent,
       0},
      {torus, G::CreateTorus({0, 0, 4}, kZ, 5, 2), kTangent, 2},
  };
  RelationQuery query(nullptr);
  RelationQuery::TAEGeomResult result;
  double radius;
  bool cone;
  for (const auto& c : cases) {
    for (const auto& [first, second] : {std::pair(c.a, c.b), std::pair(c.b, c.a)}) {
      EXPECT_TRUE(query.DoTangentAtEdgeGeometricTests(first, second, result, radius, cone));
      EXPECT_EQ(std::pair(result, radius), std::pair(c.result, c.radius)) << &c - cases;
      // Only a cone asks for the smoothness tolerance to be found edge by edge.
      EXPECT_EQ(cone, c.b.gType == DimSysGTypeCone && c.result == kTangent) << &c - cases;
    }
  }
  EXPECT_FALSE(query.DoTangentAtEdgeGeometricTests(G::CreatePlane(kZ, 0), G::CreatePlane(kX, 0),
                                                   result, radius, cone));
}

// A solver that cannot answer the first tangency question it is asked.
class FailsFirstTangency : public SolverChecks {
 public:
  using SolverChecks::SolverChecks;
  bool CheckTangent(const G& first, const G& second, const std::vector<HelpData>* help,
                    bool& satisfied) override {
    satisfied = false;
    return calls_++ > 0 && SolverChecks::CheckTangent(first, second, help, satisfied);
  }

 private:
  int calls_ = 0;
};

using TangentCurves = SessionTest;

// An upper half circle of radius 10 closed by a lower curve that runs on smoothly at both ends: the
// first end's question is asked first, and an answer at the other end must not hide its failure.
TEST_F(TangentCurves, AFailedQuestionAtOneEndFailsTheTestWhateverTheOtherEndSays) {
  const double pi = std::numbers::pi;
  BcurveData bowl;
  bowl.degree = 3;
  bowl.vertices = {{-10, 0, 0}, {-10, -8, 0}, {10, -8, 0}, {10, 0, 0}};
  bowl.knots = {0, 0, 0, 0, 1, 1, 1, 1};
  const struct {
    Tag lower;
    SLB_interval_s interval;
  } cases[] = {
      {utils.BCurveCreate(bowl), {0, 1}},
      {utils.EllipseCreate(kOrigin, kZ, kX, 10, 6), {pi, 2 * pi}},
  };
  for (const auto& c : cases) {
    std::vector<Tag> edges;
    const Tag wire = utils.CurvesMakeWireBody({utils.CircleCreate(kOrigin, kZ, 10, &kX), c.lower},
                                              {{0, pi}, c.interval}, false, &edges);
    ASSERT_EQ(edges.size(), 2u);
    ASSERT_NE(Profile::Create(session, {ZELMOBody(wire)}, {}, kZ, kX), nullptr);
    for (bool failing : {false, true}) {
      RelationQuery query(session);
      if (failing) query.TestSetSolverChecks(std::make_unique<FailsFirstTangency>(session));
      RelationQuery::TAEGeomResult result;
      double radius = 0;
      bool cone = false;
      EXPECT_NE(
          query.DoTangentAtEdgeGeometricTests(G({edges[0]}), G({edges[1]}), result, radius, cone),
          failing)
          << &c - cases;
      if (!failing) {
        EXPECT_EQ(result, kTangent) << &c - cases;
      }
    }
  }
}

// A B-curve that leaves the origin along x and bends away with a radius of curvature of 10 there:
// a line along x that ends there runs on into it; one along y meets it at a right angle.
TEST_F(TangentCurves, ALineIsTangentToABcurveWhoseEndRunsOnAlongIt) {
  BcurveData bend;
  bend.degree = 2;
  bend.vertices = {{0, 0, 0}, {5, 0, 0}, {10, 5, 0}};
  bend.knots = {0, 0, 0, 1, 1, 1};
  for (const auto& [along, tangent] : {std::pair(kX, true), std::pair(kY, false)}) {
    std::vector<Tag> edges;
    const Tag wire =
        utils.CurvesMakeWireBody({utils.LineCreate(kOrigin, along), utils.BCurveCreate(bend)},
                                 {{-10, 0}, {0, 1}}, false, &edges);
    ASSERT_EQ(edges.size(), 2u);
    ASSERT_NE(Profile::Create(session, {ZELMOBody(wire)}, {}, kZ, kX), nullptr);
    RelationQuery query(session);
    RelationQuery::TAEGeomResult result = kUndecided;
    double radius = -1;
    bool cone = true;
    // The curve given first is tested as the line's partner all the same.
    ASSERT_TRUE(
        query.DoTangentAtEdgeGeometricTests(G({edges[1]}), G({edges[0]}), result, radius, cone));
    EXPECT_EQ(result, tangent ? kTangent : kNotTangent) << tangent;
    EXPECT_NEAR(radius, tangent ? 10.0 : 0.0, 1e-6) << tangent;
    EXPECT_FALSE(cone);
  }
}

// An arc of radius 10 about z from (10, 0, 0) to (0, 10, 0), and a line that ends where the arc
// does: along the arc's tangent there, or at an angle; a line away from the arc; two lines.
TEST_F(TangentCurves, EdgesAreTangentWhereTheyRunOnSmoothly) {
  const double pi = std::numbers::pi;
  const Vec end(0, 10, 0);
  const struct {
    Dir along;
    bool arc, joined, answered, tangent;
  } cases[] = {
      {kX, true, true, true, true},
      {Dir(1, 1, 0), true, true, true, false},
      {kX, true, false, true, false},
      {kY, false, true, false, false},
  };
  for (const auto& c : cases) {
    const Tag other = c.arc ? utils.CircleCreate(kOrigin, kZ, 10, &kX) : utils.LineCreate(end, kX);
    const SLB_interval_s otherInterval = c.arc ? SLB_interval_s{0, pi / 2} : SLB_interval_s{0, 10};
    const Tag line = utils.LineCreate(c.joined ? end : Vec(0, 30, 0), c.along);
    std::vector<Tag> edges, lineEdges;
    if (c.joined) {
      utils.CurvesMakeWireBody({line, other}, {{-10, 0}, otherInterval}, false, &edges);
    } else {
      utils.CurvesMakeWireBody({line}, {{-10, 0}}, false, &edges);
      utils.CurvesMakeWireBody({other}, {otherInterval}, false, &lineEdges);
      edges.insert(edges.end(), lineEdges.begin(), lineEdges.end());
    }
    ASSERT_EQ(edges.size(), 2u) << &c - cases;
    RelationQuery query(nullptr);
    bool satisfied = !c.tangent, geometricallyTangent = !c.tangent;
    Tag meeting = kNullTag;
    EXPECT_EQ(query.DoTangentAtEdgeIsSatisfiedQuery(G({edges[0]}), G({edges[1]}), satisfied,
                                                    &geometricallyTangent, &meeting),
              c.answered)
        << &c - cases;
    EXPECT_EQ(satisfied, c.tangent) << &c - cases;
    EXPECT_EQ(meeting, c.joined ? utils.EdgesGetCommonVertex(edges[0], edges[1]) : kNullTag)
        << &c - cases;
    if (c.answered) {
      EXPECT_EQ(geometricallyTangent, c.tangent) << &c - cases;
    }
  }
}

using Tangency = KernelTest;

TEST_F(Tangency, OnlyFacesThatMeetSmoothlyAreTangentAtAnEdge) {
  const Tag body = MakeBlendedBlock(100, 60, 40, 10);
  const Tag blend = FaceAt(body, {96, 30, 38}), top = FaceAt(body, {50, 30, 40});
  const Tag side = FaceAt(body, {50, 0, 20}), bottom = FaceAt(body, {50, 30, 0});
  RelationQuery query(nullptr);
  for (Tag other : {side, bottom}) {
    bool satisfied = true;
    EXPECT_TRUE(query.DoTangentAtEdgeIsSatisfiedQuery(G({blend}), G({other}), satisfied));
    EXPECT_FALSE(satisfied);
  }
  bool satisfied = false, geometricallyTangent = false;
  EXPECT_TRUE(query.DoTangentAtEdgeIsSatisfiedQuery(G({top}), G({blend}), satisfied,
                                                    &geometricallyTangent));
  EXPECT_TRUE(satisfied);
  EXPECT_TRUE(geometricallyTangent);
  EXPECT_FALSE(query.DoTangentAtEdgeIsSatisfiedQuery(G({blend}), G({blend}), satisfied));

  const auto isSmooth = [&](Tag other) {
    return query.HasSmoothLinearOrCircularEdge(G({blend}), G({other}),
                                               {SLBUtils().FacesGetCommonEdge(blend, other)},
                                               {EntityClass::kLine}, 10, false);
  };
  EXPECT_TRUE(isSmooth(top));
  EXPECT_FALSE(isSmooth(side));
}

}  // namespace
}  // namespace ZELMOUNIT017
