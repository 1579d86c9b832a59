// Free geometry, wire bodies and the construction objects an application makes through the API.

#include <functional>
#include <numbers>

#include "corvane/evaluation.h"
#include "corvane/geometry.h"
#include "corvane/topology.h"
#include "support/engine/api_test.h"

namespace ZELMO {
namespace {

// Sets the direction alone, so the line's position stays at the default of LineData. A zero
// direction is passed on as it is, which the refusal test below relies on.
LineData LineAlong(const Vector& direction) {
  LineData line;
  line.SetDirection(direction);
  return line;
}

// Asks the kernel for the position instead of going through the API, so a test can compare what
// the API built with what the kernel holds. EXPECT is used because a fatal ASSERT cannot stand in
// a function that returns a value.
SLB_vector_s PointAt(int point) {
  SLB_POINT_sf_s form;
  EXPECT_EQ(SLB_POINT_ask(point, &form), SLB_ERROR_none_c);
  return form.position;
}

TEST_F(ApiTest, FreeCurvesMakeWireBodiesThatASketchHolds) {
  const int line = Ok(api.CreateLine(LineAlong({1, 0, 0})));
  // The 7 is a leftover that the call must replace: a size of 1 afterwards shows that the array
  // was filled anew and not appended to.
  Array<int> bodies{7};
  Array<int> edges;
  // One curve with one interval, 1 to 4, gives one body with one edge.
  Ok(api.CreateWireBodies({line}, {{1, 4}}, 0, bodies, edges));
  ASSERT_EQ(bodies.GetSize(), 1);
  ASSERT_EQ(edges.GetSize(), 1);
  SLB_tag curve = 0;
  ASSERT_EQ(SLB_EDGE_ask_curve(edges[0], &curve), SLB_ERROR_none_c);
  // The edge carries the very line that was passed in, not a copy under another tag.
  EXPECT_EQ(curve, line);
  // The line is no free curve any more, so it makes no second body.
  EXPECT_NE(api.CreateWireBodies({line}, {{1, 4}}, 0, bodies, edges).code, ResultTypeOk);

  // From here on the body is held in a chain: the sketch holds the wire body, and the part holds
  // the sketch. Each link is read back from its holder.
  const int sketch = Ok(api.CreateThreeDSketch(bodies));
  EXPECT_EQ(Ok(api.ThreeDSketchGetBodies(sketch)), bodies);
  const int part = Ok(api.CreatePart({}, {}, {sketch}));
  EXPECT_EQ(Ok(api.PartGetSketches(part)), Array<int>{sketch});

  // A circle is no straight edge, and a block no wire.
  CircleData circle;
  circle.SetRadius(2);
  circle.SetAxis({0, 0, 1});
  Array<int> rings;
  // The interval is a full turn, so the wire body itself is made without complaint. The refusal
  // that follows therefore comes from the sketch, which will not take the circle's edge.
  Ok(api.CreateWireBodies({Ok(api.CreateCircle(circle))}, {{0, 2 * std::numbers::pi}}, 0, rings,
                          edges));
  EXPECT_NE(api.CreateThreeDSketch(rings).code, ResultTypeOk);
  EXPECT_NE(api.CreateThreeDSketch({block}).code, ResultTypeOk);
}

TEST_F(ApiTest, RecordsThatDescribeNoGeometryAreRefusedWithOrWithoutTheChecks) {
  // Each row makes one kind of geometry from a record whose direction, normal or axis is the zero
  // vector. The circle has a radius of 1, so its axis is all that is wrong with it.
  const struct {
    const char* call;
    std::function<Result<int>(Interface&)> make;
  } rows[] = {
      {"line",
       [](Interface& z) {
         return z.CreateLine(LineAlong({0, 0, 0}));
       }},
      {"plane",
       [](Interface& z) {
         PlaneData plane;
         plane.SetNormal({0, 0, 0});
         return z.CreatePlane(plane);
       }},
      {"circle",
       [](Interface& z) {
         CircleData circle;
         circle.SetRadius(1);
         circle.SetAxis({0, 0, 0});
         return z.CreateCircle(circle);
       }},
  };
  // Runs every row with argument checking on and then off: the refusal must not depend on the
  // optional checks, since a zero vector gives no direction in either case.
  for (const bool checked : {true, false}) {
    api.SetCheckArguments(checked);
    for (const auto& row : rows) {
      const Result<int> made = row.make(api);
      EXPECT_NE(made.code, ResultTypeOk) << row.call << (checked ? " checked" : "");
      // A refused creation gives 0 in place of a tag, the value that the good records below must
      // not give.
      EXPECT_EQ(made.value, 0) << row.call;
    }
  }
  // The other kinds are made from good records.
  EXPECT_NE(Ok(api.CreatePoint({1, 2, 3})), 0);
  EllipseData ellipse;
  ellipse.SetMajorRadius(3);
  ellipse.SetMinorRadius(1);
  ellipse.SetAxis({0, 0, 1});
  EXPECT_NE(Ok(api.CreateEllipse(ellipse)), 0);
  // The control point lies off the straight line from start to end, so the three points span a
  // plane.
  ConicData conic;
  conic.SetStart({0, 0, 0});
  conic.SetControl({1, 1, 0});
  conic.SetEnd({2, 0, 0});
  EXPECT_NE(Ok(api.CreateConic(conic)), 0);
  SplineCurveData spline;
  spline.SetDegree(2);
  spline.SetControlPoints({{0, 0, 0}, {1, 2, 0}, {3, 0, 0}});
  // Three control points of degree 2 need 3 + 2 + 1 = 6 knots. With each end knot repeated three
  // times the curve starts at the first control point, ends at the last, and has the single span 0
  // to 1.
  spline.SetKnotVector({0, 0, 0, 1, 1, 1});
  const int curve = Ok(api.CreateSplineCurve(spline));
  EXPECT_NE(curve, 0);
}

// Evaluates the curve in the kernel, so the offset is judged by where its points lie and not by
// the record it was made from.
SLB_vector_s CurvePointAt(int curve, double t) {
  SLB_vector_s point;
  EXPECT_EQ(SLB_CURVE_eval(curve, t, 0, &point), SLB_ERROR_none_c);
  return point;
}

TEST_F(ApiTest, AnOffsetCurveLiesBesideItsBaseOnTheSideOfItsRecord) {
  EllipseData ellipse;
  ellipse.SetMajorRadius(4);
  ellipse.SetMinorRadius(2);
  ellipse.SetAxis({0, 0, 1});
  const int base = Ok(api.CreateEllipse(ellipse));
  OffsetCurveData offset;
  offset.SetBaseCurve(base);
  offset.SetDistance(0.5);
  // The ellipse runs anticlockwise seen from +z, so its left is its inside.
  for (const auto& [side, inward] :
       {std::pair(OffsetCurveSideLeft, 0.5), {OffsetCurveSideRight, -0.5}}) {
    // The distance stays at 0.5 and only the side changes. The base has the points (4, 0) at 0 and
    // (0, 2) at a quarter turn. On the left the offset has 3.5 and 1.5 there, on the right 4.5 and
    // 2.5. A curve on the wrong side would be off by 1, far beyond the tolerance.
    offset.SetSide(side);
    const int curve = Ok(api.CreateOffsetCurve(offset));
    const SLB_vector_s atStart = CurvePointAt(curve, 0);
    const SLB_vector_s atTop = CurvePointAt(curve, std::numbers::pi / 2);
    EXPECT_NEAR(atStart.x, 4 - inward, 5e-3) << side;
    EXPECT_NEAR(atStart.y, 0, 5e-3) << side;
    EXPECT_NEAR(atTop.x, 0, 5e-3) << side;
    EXPECT_NEAR(atTop.y, 2 - inward, 5e-3) << side;
  }

  const int line = Ok(api.CreateLine(LineAlong({1, 0, 0})));
  // A negative distance is refused however small it is, here -1e-12, so the side is chosen by
  // SetSide and never by the sign. A line as base and the tag 0 give the same code.
  const struct {
    int base;
    double distance;
    ResultType code;
  } refusals[] = {
      {base, -1e-12, ResultTypeValueOutOfRange},
      {line, 0.5, ResultTypeIncompatibleGeometry},
      {0, 0.5, ResultTypeIncompatibleGeometry},
  };
  for (const bool checked : {true, false}) {
    api.SetCheckArguments(checked);
    for (const auto& row : refusals) {
      // Both fields are set anew for each row, as the record is shared with the cases above and
      // keeps what was last put into it.
      offset.SetBaseCurve(row.base);
      offset.SetDistance(row.distance);
      const Result<int> made = api.CreateOffsetCurve(offset);
      EXPECT_EQ(made.code, row.code) << row.base << (checked ? " checked" : "");
      EXPECT_EQ(made.value, 0);
    }
  }
}

TEST_F(ApiTest, EndConnectionsReadBackAndComeInPairs) {
  const int options = Ok(api.CreateCreateWireBodiesOptions());
  const int first = Ok(api.CreateLine(LineAlong({1, 0, 0})));
  const int second = Ok(api.CreateLine(LineAlong({0, 1, 0})));
  // The two arrays are matched by position: the first entry of one is connected to the first entry
  // of the other, so they must have the same length.
  const Array<TagIndexPair> from{{first, 1}};
  const Array<TagIndexPair> to{{second, 0}};
  Ok(api.CreateWireBodiesOptionsSetEndConnections(options, from, to));
  Array<TagIndexPair> readFrom;
  Array<TagIndexPair> readTo;
  Ok(api.CreateWireBodiesOptionsGetEndConnections(options, readFrom, readTo));
  EXPECT_EQ(readFrom, from);
  EXPECT_EQ(readTo, to);
  for (const bool checked : {true, false}) {
    api.SetCheckArguments(checked);
    // One entry against none leaves a connection without its partner.
    EXPECT_EQ(api.CreateWireBodiesOptionsSetEndConnections(options, from, {}).code,
              ResultTypeBadInput);
  }
  // Reads the options again to show that the refused calls did not empty the list that was stored
  // before them.
  Ok(api.CreateWireBodiesOptionsGetEndConnections(options, readFrom, readTo));
  EXPECT_EQ(readTo, to);
}

TEST_F(ApiTest, ACoplaxisPlaneAndAVirtualVertexStandOnTheirReferences) {
  // Two planes square to each other turn the plane in which their normals lie.
  PlaneData flat;
  // Only this plane gets a normal. The other keeps the default of PlaneData, which has to be
  // square to x for the pair to span a plane.
  PlaneData upright;
  upright.SetNormal({1, 0, 0});
  const int floor = Ref(Ok(api.CreatePlane(flat)));
  const int wall = Ref(Ok(api.CreatePlane(upright)));
  const int plane = Ok(api.CreateCoplaxisPlane({floor, wall}, {5, 3, 2}, {0, 1, 0}));
  EXPECT_NE(Ok(api.ReferenceGetEntity(Ok(api.CoplaxisPlaneGetPlane(plane)))), 0);
  // One direction twice is no plane, nor is a face a direction.
  EXPECT_EQ(api.CreateCoplaxisPlane({floor, floor}, {5, 3, 2}, {0, 1, 0}).code,
            ResultTypeBadReference);
  // The code differs from the one above: here a reference is of the wrong kind, there both are
  // planes but are unfit together.
  EXPECT_EQ(api.CreateCoplaxisPlane({Ref(top), wall}, {5, 3, 2}, {0, 1, 0}).code,
            ResultTypeBadInput);

  const int front = FaceAt(block, {5, 0, 2});
  // The vertex is where the three faces meet: x = 10, y = 0 and z = 4. The position passed in, (9,
  // 0.5, 4.5), is only near that corner and must not come back as the result.
  const int vertex = Ok(api.CreateVirtualVertex({Ref(top), Ref(side), Ref(front)}, {9, 0.5, 4.5}));
  const int point = Ok(api.ReferenceGetEntity(Ok(api.VirtualVertexGetPoint(vertex))));
  const SLB_vector_s corner = PointAt(point);
  EXPECT_NEAR(corner.x, 10, 1e-9);
  EXPECT_NEAR(corner.y, 0, 1e-9);
  EXPECT_NEAR(corner.z, 4, 1e-9);
  EXPECT_NE(api.CreateVirtualVertex({}, {9, 0.5, 4.5}).code, ResultTypeOk);
}

TEST_F(ApiTest, TheControlPointsOfACurveAreCountedFromZero) {
  SplineCurveData spline;
  spline.SetDegree(2);
  spline.SetControlPoints({{0, 0, 0}, {1, 2, 0}, {3, 0, 0}});
  spline.SetKnotVector({0, 0, 0, 1, 1, 1});
  Array<int> bodies;
  Array<int> edges;
  Ok(api.CreateWireBodies({Ok(api.CreateSplineCurve(spline))}, {{0, 1}}, 0, bodies, edges));
  // The control points are asked for through a reference to the edge, not through the tag of the
  // spline.
  const int curve = Ref(edges[0]);
  const int point = Ok(api.CreateControlPoint(curve, 1));
  EXPECT_EQ(Ok(api.ControlPointGetIndex(point)), 1);
  // Asking again for the same index gives the object already made, not a second one.
  EXPECT_EQ(Ok(api.CreateControlPoint(curve, 1)), point);
  // Three control points have the indices 0 to 2, so 3 is the first one out of range.
  EXPECT_EQ(api.CreateControlPoint(curve, 3).code, ResultTypeValueOutOfRange);
  // Fitted through no points, it has no interpolation points.
  EXPECT_NE(api.CreateInterpolationPoint(curve, 0).code, ResultTypeOk);
  // The reference is no control point. The value is -1 because 0 is a valid index and could not
  // tell a failure.
  EXPECT_EQ(api.ControlPointGetIndex(curve).value, -1);
}

}  // namespace
}  // namespace ZELMO
