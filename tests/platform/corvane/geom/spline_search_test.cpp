// The nearest points of a B-surface and its meetings with planes, on a patch that is exactly half a
// cylinder, so that every answer has a closed form.

#include <cmath>

#include "corvane/geom/trimmed_face.h"
#include "platform/corvane/geom/sample_shapes.h"

namespace corvane {
namespace {

constexpr double kRadius = 2;
constexpr double kHeight = 6;

// Half the cylinder of radius 2 about the z axis, on the side of positive y, from z = 0 to 6: two
// rational quarter circles across, and three spans up.
Surface HalfCylinder() {
  const double w = std::sqrt(0.5);
  BSurface patch{{2, {0, 0, 0, 1, 1, 2, 2, 2}}, {1, {0, 0, 2, 4, 6, 6}}};
  const Vec3 across[] = {{2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {-2, 2, 0}, {-2, 0, 0}};
  const double weights[] = {1, w, 1, w, 1};
  for (int i = 0; i < 5; ++i) {
    for (double z : {0.0, 2.0, 4.0, 6.0}) {
      patch.points.push_back(across[i] + Vec3{0, 0, z});
      patch.weights.push_back(weights[i]);
    }
  }
  return patch;
}

Vec3 OnCylinder(double radius, double angle, double z) {
  return {radius * std::cos(angle), radius * std::sin(angle), z};
}

TEST(SplineSearch, TheFootOfAPointIsOnTheSameRayFromTheAxis) {
  const Surface patch = HalfCylinder();
  for (double angle : {0.05, 0.7, kPi / 2, 2.2, 3.1}) {
    for (double radius : {0.4, 1.99, 2.0, 3.7}) {
      for (double z : {0.1, 3.0, 5.9}) {
        const Vec3 point = OnCylinder(radius, angle, z);
        const SurfaceFoot foot = patch.Project(point);
        EXPECT_TRUE(IsAt(foot.position, OnCylinder(kRadius, angle, z), 1e-9)) << angle << " " << z;
        EXPECT_NEAR(foot.distance, radius - kRadius, 1e-9);
        EXPECT_TRUE(IsAt(foot.normal, OnCylinder(1, angle, 0), 1e-9));
        // From the far corner of the patch the search reaches the same foot.
        const SurfaceFoot reached = patch.ProjectFrom(point, {2, 6});
        EXPECT_TRUE(IsAt(reached.position, foot.position, 1e-9)) << angle << " " << z;
      }
    }
  }
}

// The cone from an apex to the whole patch holds a third of the patch's area times the apex's mean
// depth below it. A face remembers the shares it measured, and must give each apex its own, in any
// order it is asked: from the axis the depth is the radius; from (0, 1, 3) it is 2 - sin(angle).
TEST(SplineSearch, TheConesFromTheAxisAndFromBesideItHoldWhatTheClosedFormsSay) {
  const TrimmedFace face = TrimmedFace::Patch(HalfCylinder(), {{0, 2}, {0, kHeight}});
  const double fromAxis = kRadius * (kPi * kRadius * kHeight) / 3;
  const double fromBeside = fromAxis - kRadius * 2 * kHeight / 3;
  for (int round = 0; round < 2; ++round) {
    EXPECT_NEAR(face.Volume({0, 0, 1}).amount, fromAxis, 1e-12);
    EXPECT_NEAR(face.Volume({0, 1, 3}).amount, fromBeside, 1e-12);
    EXPECT_NEAR(face.Volume({0, 0, -4}).amount, fromAxis, 1e-12);
  }
  EXPECT_NEAR(face.Volume({0, 1, 3}).amount, fromBeside, 1e-12);
}

// Each case is a plane and the closed form of what it cuts from the patch: a test that its points
// pass, and the points at the patch's borders that the cut must reach. A ruling comes back as the
// whole line.
struct PlaneCut {
  const char* name;
  Surface plane;
  std::function<double(const Vec3&)> gap;
  std::vector<Vec3> ends;
};

TEST(SplineSearch, APlaneCutsTheCylinderWhereTheClosedFormSays) {
  const Surface patch = HalfCylinder();
  const double slope = 0.5;
  const PlaneCut cuts[] = {
      {"square to the axis: half a circle",
       Plane{Frame::About({0, 0, 3.5}, kZAxis)},
       [](const Vec3& p) { return std::abs(p.z - 3.5); },
       {OnCylinder(kRadius, 0, 3.5), OnCylinder(kRadius, kPi, 3.5)}},
      {"aslant: half an ellipse",
       Plane{Frame::About({0, 0, 3}, Unit(Vec3{-slope, 0, 1}))},
       [&](const Vec3& p) { return std::abs(p.z - 3 - slope * p.x); },
       {OnCylinder(kRadius, 0, 3 + slope * kRadius),
        OnCylinder(kRadius, kPi, 3 - slope * kRadius)}},
      {"along the axis: a ruling",
       Plane{Frame::About({1, 0, 0}, kXAxis)},
       [](const Vec3& p) { return std::abs(p.x - 1); },
       {{1, std::sqrt(3.0), 0}, {1, std::sqrt(3.0), kHeight}}},
  };
  for (const PlaneCut& cut : cuts) {
    SCOPED_TRACE(cut.name);
    const SurfaceIntersection meeting = Intersect(patch, cut.plane, {});
    ASSERT_EQ(meeting.branches.size(), 1u);
    const Arc& arc = meeting.branches[0].arc;
    for (int i = 0; i <= 40; ++i) {
      const Vec3 point = arc.At(i / 40.0);
      if (!arc.curve.As<Line>()) {
        EXPECT_TRUE(patch.Contains(point, 1e-7));
      }
      EXPECT_NEAR(std::hypot(point.x, point.y), kRadius, 1e-7);
      EXPECT_LE(cut.gap(point), 1e-7);
    }
    for (const Vec3& end : cut.ends) {
      EXPECT_LE(arc.Project(end).distance, 1e-7) << testing::PrintToString(end);
    }
  }
  EXPECT_TRUE(Intersect(patch, Plane{Frame::About({0, 0, 7}, kZAxis)}, {}).branches.empty());
}

}  // namespace
}  // namespace corvane
