// Profiles whose edges are swept into faces while an edit changes them: a chamfer between two
// profile lines that follows a dragged line, an arch that keeps its height while its chord
// stretches or bends to a new tangency, and an offset curve that follows its base.

#include <cmath>
#include <numbers>
#include <vector>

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

// A profile of the rectangle 10 x 4 whose top is an arch, the B-curve of degree 2 from (10, 4)
// over the control point (5, 6) to (0, 4), under the second algorithm.
class ArchProfileTest : public ScenarioTest {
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
    Array<int> wires;
    Ok(api.CreateWireBodies(curves, ranges, 0, wires, edges));
    ASSERT_EQ(edges.GetSize(), 4);
    Ok(api.CreateProfile(wires, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}));
    wire = wires[0];
  }

  void Line(const Position& from, const Position& to) {
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    LineData data;
    data.SetPosition(from);
    data.SetDirection({(to.x - from.x) / length, (to.y - from.y) / length, 0});
    curves.Add(Ok(api.CreateLine(data)));
    ranges.Add({0, length});
  }

  Array<int> curves;
  Array<DoubleDoublePair> ranges;
  Array<int> edges;  // The bottom, the right side, the arch and the left side.
  int wire = 0;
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

}  // namespace
}  // namespace ZELMO
