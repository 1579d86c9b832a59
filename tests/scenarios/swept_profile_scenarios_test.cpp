// Profiles whose edges are swept into faces while an edit changes them: a chamfer between two
// profile lines that follows a dragged line, an arch that keeps its height while its chord
// stretches or bends to a new tangency, an arc that moves with the vertex it shares with a line, a
// whole circle that moves with its axis, and an offset curve that follows its base.

#include <cmath>
#include <numbers>
#include <vector>

#include "corvane/geometry.h"
#include "corvane/topology.h"
#include "scenarios/scenario_test.h"

namespace ZELMO {
namespace {

// The rectangle 10 x 6 in the xy plane with its corner at (10, 6) cut by a 1 x 1 chamfer line,
// from (10, 5) to (9, 6), as a profile. The top line at y = 6 is dragged out to y = 7. The chamfer
// that the find sees between the two lines is remade on the faces swept from them, on the side of
// those faces that the swept chamfer face looks away from; taken the other way, the change fails.
class ChamferedProfileTest : public ScenarioTest {
 protected:
  const int wire = MakePolygonWire({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {9, 6, 0}, {0, 6, 0}});
  const int profile = Ok(api.CreateProfile({wire}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}));
  const int topLine = EdgeAt(wire, {5, 6, 0});
  const int rightLine = EdgeAt(wire, {10, 2, 0});
  const int chamfer = EdgeAt(wire, {9.5, 5.5, 0});
};

TEST_F(ChamferedProfileTest, TheChamferFollowsTheDraggedLineAtItsSize) {
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
  Ok(api.SetConfigureFindGeometricChamfers(true));
  Ok(api.AddSelectedReference(Ref(topLine)));
  Ok(api.OperationSetDragLinear({5, 6, 0}, {0, 1, 0}, {5, 6, 0}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({5, 7, 0})); }));
  EXPECT_EQ(EdgeAt(wire, {5, 7, 0}), topLine);
  EXPECT_EQ(EdgeAt(wire, {10, 5.5, 0}), rightLine);
  EXPECT_EQ(EdgeAt(wire, {9.5, 6.5, 0}), chamfer);
  EXPECT_NE(VertexAt(wire, {10, 6, 0}), 0);
  EXPECT_NE(VertexAt(wire, {9, 7, 0}), 0);
}

// A profile made from lines and curves in the xy plane, one wire of edges in the order given.
class CurveProfileTest : public ScenarioTest {
 protected:
  void Line(const Position& from, const Position& to) {
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    LineData data;
    data.SetPosition(from);
    data.SetDirection({(to.x - from.x) / length, (to.y - from.y) / length, 0});
    curves.Add(Ok(api.CreateLine(data)));
    ranges.Add({0, length});
  }

  void MakeProfile(int edgeCount) {
    Array<int> wires;
    Ok(api.CreateWireBodies(curves, ranges, 0, wires, edges));
    ASSERT_EQ(edges.GetSize(), edgeCount);
    Ok(api.CreateProfile(wires, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}));
    wire = wires[0];
  }

  Array<int> curves;
  Array<DoubleDoublePair> ranges;
  Array<int> edges;
  int wire = 0;
};

// A profile of the rectangle 10 x 4 whose top is an arch, the B-curve of degree 2 from (10, 4)
// over the control point (5, 6) to (0, 4), under the second algorithm. Its edges are the bottom,
// the right side, the arch and the left side.
class ArchProfileTest : public CurveProfileTest {
 protected:
  void SetUp() override {
    Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
    Line({0, 0, 0}, {10, 0, 0});
    Line({10, 0, 0}, {10, 4, 0});
    SplineCurveData arch;
    arch.SetDegree(2);
    arch.SetControlPoints({{10, 4, 0}, {5, 6, 0}, {0, 4, 0}});
    arch.SetKnotVector({0, 0, 0, 1, 1, 1});
    curves.Add(Ok(api.CreateSplineCurve(arch)));
    ranges.Add({0, 1});
    Line({0, 4, 0}, {0, 0, 0});
    MakeProfile(4);
  }
};

// The right line is dragged from x = 10 to 11 and takes the arch's end along: the arch stretches
// along its chord by 1.1 and keeps its height of 1 over it, so that its top goes from (5, 5) to
// (5.5, 5) and its quarter points from (7.5, 4.75) and (2.5, 4.75) to 8.25 and 2.75.
TEST_F(ArchProfileTest, TheArchKeepsItsHeightWhenItsChordStretches) {
  Ok(api.AddSelectedReference(Ref(edges[1])));
  Ok(api.OperationSetDragLinear({10, 2, 0}, {1, 0, 0}, {10, 2, 0}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({11, 2, 0})); }));
  EXPECT_EQ(EdgeAt(wire, {11, 2, 0}), edges[1]);
  EXPECT_EQ(EdgeAt(wire, {10.5, 0, 0}), edges[0]);
  EXPECT_EQ(EdgeAt(wire, {0, 2, 0}), edges[3]);
  for (const SLB_vector_s& on : {SLB_vector_s{5.5, 5, 0}, {8.25, 4.75, 0}, {2.75, 4.75, 0}}) {
    EXPECT_EQ(EdgeAt(wire, on), edges[2]);
  }
  EXPECT_NE(VertexAt(wire, {11, 4, 0}), 0);
  EXPECT_NE(VertexAt(wire, {0, 4, 0}), 0);
}

// A new tangency of the arch to the right line: the solver reshapes the arch itself, moving its
// middle control point the least way that makes its first leg upright, from (5, 6) to (10, 6).
// Its ends stay, and it now passes (9.375, 4.75), (7.5, 5) and (4.375, 4.75).
TEST_F(ArchProfileTest, ANewTangencyBendsTheArchToMeetItsLineSmoothly) {
  const int tangent =
      Ok(api.CreateRelation(RelationTypeTangent, Array<int>{Ref(edges[2]), Ref(edges[1])}));
  Ok(api.OperationSetNewRelation(tangent));
  ExpectUpdated(Run([] {}));
  EXPECT_TRUE(Ok(api.RelationIsSatisfied(tangent)));
  for (const SLB_vector_s& on : {SLB_vector_s{9.375, 4.75, 0}, {7.5, 5, 0}, {4.375, 4.75, 0}}) {
    EXPECT_EQ(EdgeAt(wire, on), edges[2]);
  }
  EXPECT_EQ(EdgeAt(wire, {10, 2, 0}), edges[1]);
  EXPECT_NE(VertexAt(wire, {10, 4, 0}), 0);
  EXPECT_NE(VertexAt(wire, {0, 4, 0}), 0);
}

// A profile whose bottom line runs from the origin into a quarter circle of radius 3 about
// (10, 3), which it meets smoothly at (10, 0) and which rises to (13, 3); a line goes back from
// there to (0, 6), and one down to the origin. Its edges are in that order, the arc second.
class LineIntoArcProfileTest : public CurveProfileTest {
 protected:
  static constexpr double kRadius = 3;

  void SetUp() override {
    Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
    Line({0, 0, 0}, {10, 0, 0});
    CircleData circle;
    circle.SetCentre({10, 3, 0});
    circle.SetRadius(kRadius);
    circle.SetAxis({0, 0, 1});
    circle.SetXAxis({0, -1, 0});
    curves.Add(Ok(api.CreateCircle(circle)));
    ranges.Add({0, std::numbers::pi / 2});
    Line({13, 3, 0}, {0, 6, 0});
    Line({0, 6, 0}, {0, 0, 0});
    MakeProfile(4);
  }

  SLB_CIRCLE_sf_s ArcCircle() const {
    SLB_tag curve = SLB_null_tag;
    MustSucceed(SLB_EDGE_ask_curve(edges[1], &curve));
    SLB_CIRCLE_sf_s form;
    MustSucceed(SLB_CIRCLE_ask(curve, &form));
    return form;
  }
};

// The vertex where the line meets the arc is dragged along the line by d, either way: the line
// takes the new length and the arc goes through the moved vertex and its far one, which stays, at
// its radius. Its centre lies on the bisector of that chord, from (10 + d, 0) to (13, 3), of
// length c, at sqrt(9 - c^2 / 4) from the chord's middle on the side of the old centre:
// (10.00481, 2.83012) for d = 1, (10.00501, 2.82665) for d = -1.
TEST_F(LineIntoArcProfileTest, TheArcFollowsTheVertexItSharesWithTheLine) {
  const int joint = VertexAt(wire, {10, 0, 0});
  const int far = VertexAt(wire, {13, 3, 0});
  for (const double d : {1.0, -1.0}) {
    SCOPED_TRACE(d);
    const int mark = Ok(api.CreateMark());
    const int selected = Ref(joint);
    Ok(api.AddSelectedReference(selected));
    Ok(api.OperationSetDragLinear({10, 0, 0}, {1, 0, 0}, {10, 0, 0}));
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({10 + d, 0, 0})); }));

    EXPECT_TRUE(IsValidBody(wire));
    EXPECT_EQ(VertexAt(wire, {10 + d, 0, 0}), joint);
    EXPECT_EQ(VertexAt(wire, {13, 3, 0}), far);
    EXPECT_EQ(EdgeAt(wire, {(10 + d) / 2, 0, 0}), edges[0]);
    const double chordX = 3 - d;
    const double chord = std::hypot(chordX, 3.0);
    const double rise = std::sqrt(kRadius * kRadius - chord * chord / 4);
    const SLB_CIRCLE_sf_s arc = ArcCircle();
    EXPECT_NEAR(arc.radius, kRadius, 1e-9);
    EXPECT_NEAR(arc.basis.location.x, (23 + d) / 2 - rise * 3 / chord, 1e-7);
    EXPECT_NEAR(arc.basis.location.y, 1.5 + rise * chordX / chord, 1e-7);

    Ok(api.OperationClear());
    Ok(api.RemoveSelectedReference(selected));
    Ok(api.RollToMark(mark));
  }
}

// A profile of the ellipse with radii 4 and 2 about the origin and, inside it, its offset curve at
// 0.5. Either ring is dragged 1 along x: both move, so that the offset still lies 0.5 inside its
// base, through (4.5, 0), (1, 1.5) and (-2.5, 0), and the base through (5, 0), (1, 2) and (-3, 0).
TEST_F(ScenarioTest, AnOffsetCurveAndItsBaseMoveTogether) {
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
  EllipseData ellipse;
  ellipse.SetMajorRadius(4);
  ellipse.SetMinorRadius(2);
  ellipse.SetAxis({0, 0, 1});
  const int base = Ok(api.CreateEllipse(ellipse));
  OffsetCurveData offset;
  offset.SetBaseCurve(base);
  offset.SetDistance(0.5);
  offset.SetSide(OffsetCurveSideLeft);
  const int inner = Ok(api.CreateOffsetCurve(offset));
  constexpr double kTurn = 2 * std::numbers::pi;
  Array<int> wires;
  Array<int> edges;
  Ok(api.CreateWireBodies({base, inner}, {{0, kTurn}, {0, kTurn}}, 0, wires, edges));
  ASSERT_EQ(edges.GetSize(), 2);
  Ok(api.CreateProfile(wires, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}));
  const int outerEdge = edges[0];
  const int innerEdge = edges[1];
  const int wire = wires[0];

  for (const auto& [dragged, from] : {std::pair(outerEdge, 4.0), std::pair(innerEdge, 3.5)}) {
    SCOPED_TRACE(dragged == outerEdge ? "the base" : "the offset");
    const int mark = Ok(api.CreateMark());
    const int selected = Ref(dragged);
    Ok(api.AddSelectedReference(selected));
    Ok(api.OperationSetDragLinear({from, 0, 0}, {1, 0, 0}, {from, 0, 0}));
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({from + 1, 0, 0})); }));
    for (const SLB_vector_s& on : {SLB_vector_s{5, 0, 0}, {1, 2, 0}, {-3, 0, 0}}) {
      EXPECT_EQ(EdgeAt(wire, on), outerEdge);
    }
    for (const SLB_vector_s& on : {SLB_vector_s{4.5, 0, 0}, {1, 1.5, 0}, {-2.5, 0, 0}}) {
      EXPECT_EQ(EdgeAt(wire, on), innerEdge);
    }
    Ok(api.OperationClear());
    Ok(api.RemoveSelectedReference(selected));
    Ok(api.RollToMark(mark));
  }
}


// A whole circle of radius 3 about the origin as a profile, its axis either way along z, dragged 1
// along x: the circle moves to (1, 0, 0) with its radius, its axis and the sense its edge runs in,
// and undo puts it back where it was.
TEST_F(CurveProfileTest, ADraggedCircleMovesWithItsAxisAndSense) {
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
  for (const double turn : {1.0, -1.0}) {
    SCOPED_TRACE(turn);
    CircleData data;
    data.SetCentre({0, 0, 0});
    data.SetRadius(3);
    data.SetAxis({0, 0, turn});
    data.SetXAxis({1, 0, 0});
    Array<int> wires;
    Array<int> circle;
    Ok(api.CreateWireBodies({Ok(api.CreateCircle(data))}, {{0, 2 * std::numbers::pi}}, 0, wires,
                            circle));
    Ok(api.CreateProfile(wires, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}));
    const auto expectCircle = [&](double x) {
      SLB_tag curve = SLB_null_tag;
      bool sense = false;
      MustSucceed(SLB_EDGE_ask_oriented_curve(circle[0], &curve, &sense));
      SLB_CIRCLE_sf_s form;
      MustSucceed(SLB_CIRCLE_ask(curve, &form));
      EXPECT_NEAR(form.basis.location.x, x, 1e-9);
      EXPECT_NEAR(form.basis.location.y, 0, 1e-9);
      EXPECT_NEAR(form.basis.axis.z, turn, 1e-12);
      EXPECT_NEAR(form.radius, 3, 1e-9);
      EXPECT_TRUE(sense);
      EXPECT_TRUE(IsValidBody(wires[0]));
    };
    const int mark = Ok(api.CreateMark());
    const int selected = Ref(circle[0]);
    Ok(api.AddSelectedReference(selected));
    Ok(api.OperationSetDragLinear({3, 0, 0}, {1, 0, 0}, {3, 0, 0}));
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({4, 0, 0})); }));
    expectCircle(1);
    Ok(api.OperationClear());
    Ok(api.RemoveSelectedReference(selected));
    Ok(api.RollToMark(mark));
    expectCircle(0);
  }
}

}  // namespace
}  // namespace ZELMO
