// Where a tube only touches a free-form surface: the curve offered must lie on both.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "change/contact.h"
#include "change/point_conditions.h"
#include "corvane/geom/construct.h"

namespace {

using namespace corvane;

constexpr double kTube = 1;        // The cylinder's radius.
constexpr double kBend = 4;        // The elbow's radius, to its spine.
constexpr double kFitted = 1e-10;  // How closely the free-form surfaces follow their models.
constexpr double kOnBoth = 1e-7;   // The fit, the foot search and some margin.

struct Touching {
  std::string name;
  Surface tube;
  Surface other;
  Vec3 point;
  bool touches;  // Along a curve through the point.
};

// The points of the curve within half the tube's radius of its foot of `point`.
std::vector<Vec3> PointsNear(const Curve& curve, const Vec3& point) {
  const double t = curve.Project(point).parameter;
  const double step = 0.1 * kTube / Length(curve.Evaluate(t).first);
  std::vector<Vec3> points;
  for (int i = -5; i <= 5; ++i) points.push_back(curve.Position(t + i * step));
  return points;
}

Surface TubeAbout(const Vec3& origin, const Vec3& axis) {
  return Cylinder{Frame::About(origin, axis), kTube};
}

std::vector<Touching> Cases() {
  // A cylinder about x, ended at x = 0 by a bend of the pipe around z, which only a spline holds.
  // The tube's spine runs either way: off the bend's edge, the foot stops on that edge.
  const Surface bend =
      Approximate(Torus{Frame::About({0, kBend, 0}, kZAxis, -kYAxis), kBend, kTube},
                  {{0, kPi / 2}, {0, kTwoPi}}, kFitted);
  // A spline that is the plane z = 0, with a cylinder lying on it along x.
  const Surface floor = Approximate(Plane{Frame::About({}, kZAxis)}, {{-5, 5}, {-5, 5}}, kFitted);
  const Vec3 rim{0, 0, kTube}, axle{0, 0, kTube}, ground{0.5, 0, 0};
  return {
      {"SpineRunningIntoTheBend", TubeAbout({}, kXAxis), bend, rim, false},
      {"SpineRunningOffTheBend", TubeAbout({}, -kXAxis), bend, rim, false},
      {"OnTheFloor", TubeAbout(axle, kXAxis), floor, ground, true},
      {"OnTheFloorTheOtherWay", TubeAbout(axle, -kXAxis), floor, ground, true},
  };
}

// The cylinder and the bend meet along the circle at x = 0, smoothly, but the bend is no tube that
// the cylinder's ball rolls on: past that circle the ball is off the bend. So no curve of feet of
// the cylinder's spine may be offered as where they touch.
TEST(TouchCurve, IsOnBothSurfacesOrThereIsNone) {
  for (const Touching& touching : Cases()) {
    SCOPED_TRACE(touching.name);
    const std::optional<Curve> touch =
        gyx::TouchCurve(touching.tube, touching.other, touching.point);
    if (touching.touches) {
      ASSERT_TRUE(touch);
    }
    if (!touch) continue;
    for (const Vec3& point : PointsNear(*touch, touching.point)) {
      EXPECT_TRUE(touching.tube.Contains(point, kOnBoth))
          << point.x << " " << point.y << " " << point.z;
      EXPECT_TRUE(touching.other.Contains(point, kOnBoth))
          << point.x << " " << point.y << " " << point.z;
    }
  }
}

// A round about z continued by a straight tube along y, as a blend that runs off a corner into a
// straight stretch is. Where the blend's spine is marched, the two spines run together only to
// within the tolerance or so; the section offered must still lie on both tubes, and tubes whose
// spines pass farther apart than that do not continue each other.
TEST(TouchCurve, GivesTheSectionOfTubesWhoseSpinesRunTogetherWithinTheTolerance) {
  const Surface round = Torus{Frame::About({}, kZAxis, kXAxis), kBend, kTube};
  const Vec3 rim{kBend + kTube, 0, 0};
  for (const auto& [apart, touches] : {std::pair{0.0, true},
                                       {0.6 * kLinearTolerance, true},
                                       {1.5 * kLinearTolerance, true},
                                       {5 * kLinearTolerance, false}}) {
    SCOPED_TRACE(apart);
    const Surface straight = TubeAbout({kBend + apart, 0, 0}, kYAxis);
    const std::optional<Curve> touch = gyx::TouchCurve(round, straight, rim);
    ASSERT_EQ(touch.has_value(), touches);
    if (!touch) continue;
    for (double t : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0}) {
      const Vec3 point = touch->Position(t);
      EXPECT_TRUE(round.Contains(point)) << point.x << " " << point.y << " " << point.z;
      EXPECT_TRUE(straight.Contains(point)) << point.x << " " << point.y << " " << point.z;
    }
  }
}

// The same straight tube, its spine turned about the rim's radius to cross the round's at a small
// angle, as spines read from files do that were drawn to run on from each other. Their section
// lies within r a² / 8 of both tubes: at 7e-5 rad that is far within the tolerance, and the tubes
// touch; at 2e-3 it is fifty tolerances, and they cross.
TEST(TouchCurve, GivesTheSectionOfTubesWhoseSpinesCrossAtASmallAngle) {
  const Surface round = Torus{Frame::About({}, kZAxis, kXAxis), kBend, kTube};
  const Vec3 rim{kBend + kTube, 0, 0}, crossing{kBend, 0, 0};
  for (const auto& [angle, touches] : {std::pair{7e-5, true}, {2e-3, false}}) {
    SCOPED_TRACE(angle);
    const Vec3 axis = Transform::Rotation(crossing, kXAxis, angle).Direction(kYAxis);
    const Surface straight = TubeAbout(crossing, axis);
    const std::optional<Curve> touch = gyx::TouchCurve(round, straight, rim);
    ASSERT_EQ(touch.has_value(), touches);
    if (!touch) continue;
    for (double t : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0}) {
      const Vec3 point = touch->Position(t);
      EXPECT_TRUE(round.Contains(point)) << point.x << " " << point.y << " " << point.z;
      EXPECT_TRUE(straight.Contains(point)) << point.x << " " << point.y << " " << point.z;
    }
  }
}

// A round whose spine bends more tightly than its radius, as a key's corner round does, continued
// by a straight tube whose spine crosses the round's at a small angle. On the inside of the bend the
// section comes nearer to the far side of the round's spine than to the ball it belongs to, yet it
// lies on the round there as everywhere else, and the tubes touch along it.
TEST(TouchCurve, GivesTheSectionOfTubesWhereTheSpineBendsMoreTightlyThanTheRadius) {
  constexpr double kTightBend = kTube / 2;
  const Surface round = Torus{Frame::About({}, kZAxis, kXAxis), kTightBend, kTube};
  const Vec3 rim{kTightBend + kTube, 0, 0}, crossing{kTightBend, 0, 0};
  const Vec3 axis = Transform::Rotation(crossing, kXAxis, 7e-5).Direction(kYAxis);
  const Surface straight = TubeAbout(crossing, axis);
  const std::optional<Curve> touch = gyx::TouchCurve(round, straight, rim);
  ASSERT_TRUE(touch);
  const Circle* section = touch->As<Circle>();
  ASSERT_TRUE(section);
  EXPECT_NEAR(section->radius, kTube, kLinearTolerance);
  EXPECT_LE(Distance(section->frame.origin, crossing), kLinearTolerance);
  for (double t : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0}) {
    const Vec3 point = touch->Position(t);
    EXPECT_TRUE(straight.Contains(point)) << point.x << " " << point.y << " " << point.z;
  }
}

// Two rounds of 0.1 mm on parallel axes whose gap or overlap is within the tolerance touch, as the
// profile of a pin does where a drag brings its rounds to run into each other. Where a plane cuts
// them square, their vertex lies on the plane, on both rounds, on the line along which they touch
// and on the plane's edge with one round. The line lies within half the gap of each, so that the
// vertex is found.
TEST(TouchCurve, GivesTheLineMidwayBetweenRoundsThatTouchWithinTheTolerance) {
  constexpr double kRound = 1e-4;
  const Vec3 towards = Unit(Vec3{-std::sqrt(3.0), 0, 1});  // From one axis to the other.
  const Surface cut = Plane{Frame::About({}, -kYAxis)};
  const Surface first = Cylinder{Frame::About({}, -kYAxis), kRound};
  for (double gap : {-0.99 * kLinearTolerance, -0.6 * kLinearTolerance, 0.0, 0.6 * kLinearTolerance,
                     0.99 * kLinearTolerance}) {
    SCOPED_TRACE(gap);
    const Vec3 axis = (2 * kRound + gap) * towards;
    const Surface second = Cylinder{Frame::About(axis, kYAxis), kRound};
    const std::optional<Curve> touch = gyx::TouchCurve(second, first, kRound * towards);
    ASSERT_TRUE(touch && touch->As<Line>());
    for (const Vec3& point : {touch->Position(0), touch->Position(1e-3)}) {
      EXPECT_LE(std::abs(first.SignedDistance(point)), kLinearTolerance / 2);
      EXPECT_LE(std::abs(second.SignedDistance(point)), kLinearTolerance / 2);
    }
    const gyx::PointConditions vertex{
        .surfaces = {cut, first, second},
        .curves = {Circle{Frame::About({}, -kYAxis), kRound}, *touch}};
    EXPECT_TRUE(vertex.SolveFrom(kRound * towards));
  }
}

// Cones of one half angle on parallel axes, as a wall's rounds that run into each other leave them
// once chamfered, touch along a ruling or not at all: their crossing has no closed form. A cone of
// radius 1 about the z axis, growing upwards, and another cone beside it.
TEST(TouchCurve, GivesTheRulingAlongWhichConesOnParallelAxesTouch) {
  constexpr double kFortyFive = kPi / 4;
  const Surface cone = Cone{Frame::About({}, kZAxis), 1, kFortyFive};
  struct Beside {
    std::string name;
    Cone other;
    Vec3 point;
    bool touches;
  };
  const Beside cases[] = {
      // Radius 3 at z = 0, growing downwards: the radii add up to 4 at every height.
      {"FacingEachOther", {Frame::About({4, 0, 0}, -kZAxis), 3, kFortyFive}, {1, 0, 0}, true},
      // Radius 3 about x = -2, growing upwards: the first stands inside it.
      {"OneInsideTheOther", {Frame::About({-2, 0, 0}, kZAxis), 3, kFortyFive}, {1, 0, 0}, true},
      {"ApartByMoreThanTheTolerance",
       {Frame::About({4 + 10 * kLinearTolerance, 0, 0}, -kZAxis), 3, kFortyFive},
       {1, 0, 0},
       false},
      {"Crossing", {Frame::About({3.9, 0, 0}, -kZAxis), 3, kFortyFive}, {1, 0, 0}, false},
      {"OfOtherHalfAngles",
       {Frame::About({4, 0, 0}, -kZAxis), 3, kFortyFive / 2},
       {1, 0, 0},
       false},
  };
  for (const Beside& beside : cases) {
    SCOPED_TRACE(beside.name);
    const Surface other = beside.other;
    const std::optional<Curve> touch = gyx::TouchCurve(cone, other, beside.point);
    ASSERT_EQ(touch.has_value(), beside.touches);
    if (!touch) continue;
    ASSERT_TRUE(touch->As<Line>());
    for (const Vec3& point : PointsNear(*touch, beside.point)) {
      EXPECT_TRUE(cone.Contains(point)) << point.x << " " << point.y << " " << point.z;
      EXPECT_TRUE(other.Contains(point)) << point.x << " " << point.y << " " << point.z;
      EXPECT_TRUE(AreParallel(cone.Project(point).normal, other.Project(point).normal, 1e-9));
    }
  }
}

}  // namespace
