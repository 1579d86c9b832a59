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
