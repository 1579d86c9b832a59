// Where the edges of a face meet, as Open CASCADE is handed them.

#include <cmath>

#include "corvane/brep.h"
#include "corvane/call.h"
#include "corvane/model.h"
#include "corvane/step.h"
#include "store_fixture.h"

namespace corvane {
namespace {

using ExportJunctionTest = StoreTest;

// The piece of a round bar of radius kRadius, standing on z = 0, that is below a plane of slope
// kSlope rising along x from the line x = kFoot.
constexpr double kRadius = 0.01, kFoot = kRadius / 2, kSlope = 0.2;

double HoofVolume() {
  const double half = std::sqrt(kRadius * kRadius - kFoot * kFoot);
  const double moment = 2 * half * half * half / 3;
  const double base = kRadius * kRadius * std::acos(kFoot / kRadius) - kFoot * half;
  return kSlope * (moment - kFoot * base);
}

// On the round side, the bottom circle and the ellipse of the sloping top meet at a shallow angle
// at the ends of the foot. Each runs on past that point by `overshoot` before it ends, and the
// vertex there is `outside` out from the end of the circle, as a corner of a part may be just
// outside the circle that it lies on. So the two cross well inside the vertex's tolerance of our
// own, but farther from it than their ends are. Or the vertices are `lift` above the bottom, and
// hold the curves by a tolerance of `reach`.
Tag HoofWithOvershoots(double overshoot, double outside, double lift = 0, double reach = 0) {
  const double end = std::acos(kFoot / kRadius) + overshoot / kRadius;
  const Circle circle{Frame::About({}, kZAxis, {std::cos(end), -std::sin(end), 0}), kRadius};
  const Vec3 tilt = Unit(Vec3{1, 0, kSlope});
  const Vec3 up = Cross(tilt, kYAxis);
  const Ellipse ellipse{Frame::About({0, 0, -kSlope * kFoot}, up, tilt),
                        kRadius * std::hypot(1, kSlope), kRadius};
  Brep brep;
  for (double t : {-end, end}) {
    brep.vertices.push_back(
        {.position = (kRadius + outside) * Vec3{std::cos(t), std::sin(t), 0} + lift * kZAxis,
         .tolerance = reach});
  }
  const Vec3 &first = brep.vertices[0].position, &second = brep.vertices[1].position;
  brep.edges = {
      {.arc = {circle, {0, 2 * end}}, .start = 0, .end = 1},
      {.arc = {ellipse, {-end, end}}, .start = 0, .end = 1},
      {.arc = {Line{first, Unit(second - first)}, {0, Distance(first, second)}},
       .start = 0,
       .end = 1},
  };
  const auto loopOf = [](std::initializer_list<int> edges) {
    Brep::Loop loop;
    for (int edge : edges) loop.uses.push_back({std::abs(edge) - 1, edge > 0});
    return loop;
  };
  brep.faces = {
      {.surface = Plane{Frame::About({}, -kZAxis)}, .loops = {loopOf({-1, 3})}},
      {.surface = Plane{Frame::About({kFoot, 0, 0}, up)}, .loops = {loopOf({2, -3})}},
      {.surface = Cylinder{Frame::About({}, kZAxis), kRadius}, .loops = {loopOf({1, -2})}},
  };
  Tag body = SLB_null_tag;
  MustSucceed(Edit([&](Editor& editor) {
    body = editor.MakeBody(SLB_BODY_type_solid_c);
    ApplyBrep(editor, body, brep);
  }));
  return body;
}

TEST_F(ExportJunctionTest, EdgesThatCrossNearTheirVertexMeetThere) {
  const Tag body = HoofWithOvershoots(0.7 * kLinearTolerance, 0.13 * kLinearTolerance);
  ASSERT_TRUE(IsValidBody(body));
  // The overshoots change the volume by some parts in ten million.
  EXPECT_NEAR(BodyVolume(body) / HoofVolume(), 1, 1e-5);
  const SecondOpinion opinion = AskOpenCascade(body);
  EXPECT_TRUE(opinion.valid);
  EXPECT_NEAR(opinion.volume / HoofVolume(), 1, 1e-5);
}

// Open CASCADE measures a face by its curves in the surface's parameters. A vertex off the curves
// that end at it ends each at a different place on the round side, and where those ends did not
// meet, it took the gap between them into the volume: by 2.4e-4 here.
TEST_F(ExportJunctionTest, CurvesOfEdgesInAFacesParametersMeetAtTheirVertices) {
  constexpr double kLift = 5e-6;
  const Tag body = HoofWithOvershoots(0, 0, kLift, 2 * kLift);
  ASSERT_TRUE(IsValidBody(body));
  EXPECT_NEAR(BodyVolume(body) / HoofVolume(), 1, 1e-6);
  const SecondOpinion opinion = AskOpenCascade(body);
  EXPECT_TRUE(opinion.valid);
  EXPECT_NEAR(opinion.volume / BodyVolume(body), 1, 1e-5);
}

}  // namespace
}  // namespace corvane
