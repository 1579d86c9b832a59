// Settling a point onto surfaces: where they share one it is found, and where they share none near
// the start the search gives up once it is plainly getting nowhere, not after every round it has.

#include "change/point_conditions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "corvane/geom/construct.h"
#include "corvane/geom/work.h"

namespace {

using namespace corvane;

constexpr double kFitted = 1e-7;  // How closely the free-form surfaces follow their models.

// A sphere as a spline, so that each point the search evaluates on it is counted.
Surface Ball(const Vec3& centre, double radius) {
  return Approximate(Sphere{Frame::About(centre, kZAxis), radius}, {{0, kTwoPi}, {-1.5, 1.5}},
                     kFitted);
}

Surface Tube(const Vec3& origin, const Vec3& axis, double radius) {
  return Approximate(Cylinder{Frame::About(origin, axis), radius}, {{0, kTwoPi}, {-3, 3}}, kFitted);
}

// Balls of one radius about the corners of a triangle in z = 0 whose corners lie 1 from its
// middle. Each two of them meet, but all three only where the radius is at least 1.
std::vector<Surface> BallsRoundATriangle(double radius) {
  std::vector<Surface> balls;
  for (int corner = 0; corner < 3; ++corner) {
    const double angle = kTwoPi * corner / 3;
    balls.push_back(Ball({std::cos(angle), std::sin(angle), 0}, radius));
  }
  return balls;
}

std::uint64_t SplinePointsOf(const auto& work) {
  const std::uint64_t before = SplineSurfacePointsEvaluated();
  work();
  return SplineSurfacePointsEvaluated() - before;
}

// From a start in the triangle's plane each step keeps to the plane, where balls of radius 0.95
// share no point: the search bounces about 0.14 off one of them, round after round. Its 60 rounds
// take 962 spline points, of which the first feet take 62; it gives up after 14, at 272.
TEST(PointConditions, GivesUpOnASettleThatBouncesWithoutComingNearer) {
  const gyx::PointConditions conditions{.surfaces = BallsRoundATriangle(0.95)};
  const Vec3 start{0.05, 0.02, 0};
  // A spline's first search builds what later ones start from.
  for (const Surface& ball : conditions.surfaces) static_cast<void>(ball.Project(start));
  std::optional<Vec3> point;
  const std::uint64_t spent = SplinePointsOf([&] { point = conditions.SolveFrom(start); });
  EXPECT_FALSE(point);
  EXPECT_LT(spent, 400u);
}

// Where the surfaces do share a point near the start, the search still gets there.
TEST(PointConditions, SettlesWhereTheSurfacesMeet) {
  struct Case {
    std::string name;
    std::vector<Surface> surfaces;
    Vec3 start;
  };
  const std::vector<Case> cases = {
      {"BallsThatShareTwoPoints", BallsRoundATriangle(1.01), {0.05, 0.02, 0.3}},
      {"TubesRoundThreeAxes",
       {Tube({}, kZAxis, 1), Tube({}, kXAxis, 1), Tube({0.2, 0, 0}, kYAxis, 0.8)},
       {0.6, 0.6, 0.6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const gyx::PointConditions conditions{.surfaces = c.surfaces};
    const std::optional<Vec3> point = conditions.SolveFrom(c.start);
    ASSERT_TRUE(point);
    EXPECT_LE(conditions.Gap(*point), conditions.tolerance);
  }
}

}  // namespace

// A corner held by a loose line along x and three faces that are exact: z = 0, and two tilted
// 1e-3 rad either way about y and written 6e-9 m off the line, so that on it they cross 12 um
// apart. Met one at a time, the two that come first, by the last bits of their normals, are met
// exactly, and the point lands 6 um to one side or the other, 1.2e-8 off the third. Spread by each
// condition's room, it lands midway whatever the bits, 3e-9 off each face.
TEST(PointConditions, SpreadsWhatItCannotMeetByEachConditionsRoom) {
  constexpr double kTilt = 1e-3, kOff = 6e-9, kFaceRoom = 1e-8, kLineRoom = 1e-5;
  constexpr double kBit = 2.2e-16;
  std::vector<Vec3> landed;
  for (int bits = -3; bits <= 3; ++bits) {
    SCOPED_TRACE(bits);
    const Vec3 corner{0, 0, 1e-4 * (1 + bits * kBit)};
    const double tilt = kTilt * (1 + bits * kBit);
    const Vec3 right = Unit(Vec3{std::sin(tilt), 0, std::cos(tilt)}),
               left = Unit(Vec3{-std::sin(kTilt), 0, std::cos(kTilt)});
    gyx::PointConditions conditions{.tolerance = kLineRoom};
    conditions.Add(Plane{Frame::About(corner, kZAxis)}, kFaceRoom);
    conditions.Add(Plane{Frame::About(corner + kOff * right, right)}, kFaceRoom);
    conditions.Add(Plane{Frame::About(corner + kOff * left, left)}, kFaceRoom);
    conditions.Add(Line{corner, kXAxis}, kLineRoom);
    const std::optional<Vec3> point = conditions.SolveFrom(corner + Vec3{1e-7, 0, 0});
    ASSERT_TRUE(point);
    for (const Surface& face : conditions.surfaces) {
      EXPECT_LE(Distance(face.Project(*point).position, *point), kFaceRoom);
    }
    landed.push_back(*point - corner);
  }
  for (const Vec3& point : landed) EXPECT_LT(Distance(point, landed.front()), 1e-10);
}
