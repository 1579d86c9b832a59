#include "bridge/refit.h"

#include <gtest/gtest.h>

namespace corvane::bridge {
namespace {

// An edge only a few tolerances long, where the top of a prism meets a side swept from a spline.
// The side's straight line across the edge passes as near its samples as the curve along it does,
// and is the simpler curve of the two; the edge must still get the one along it.
TEST(Refit, GivesAShortEdgeACurveAlongItNotAcrossIt) {
  const Curve profile = BCurve{2, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, {}, {0, 0, 0, 1, 1, 1}};
  Brep brep;
  brep.faces = {{.surface = Plane{}}, {.surface = SweptSurface{profile, kZAxis}}};
  RoughEdge rough{.faces = {0, 1}, .error = 1e-7};
  constexpr int kSamples = 5;
  constexpr double kFrom = 0.3, kStretch = 1e-8;  // Of the parameter: about 3 tolerances long.
  for (int i = 0; i < kSamples; ++i) {
    rough.samples.push_back(profile.Position(kFrom + kStretch * i / (kSamples - 1)));
  }
  brep.vertices = {{.position = rough.samples.front()}, {.position = rough.samples.back()}};
  brep.edges = {{.start = 0, .end = 1}};

  ASSERT_NO_THROW(Refit(brep, {&rough, 1}));
  const Brep::Edge& edge = brep.edges[0];
  const Vec3 along = Unit(rough.samples.back() - rough.samples.front());
  for (double fraction : {0.0, 0.5, 1.0}) {
    const Vec3 point = edge.arc.At(fraction);
    EXPECT_LT(profile.Project(point).distance, kLinearTolerance / 10);
    EXPECT_GT(std::abs(Dot(edge.arc.curve.Tangent(edge.arc.range.At(fraction)), along)), 0.99);
  }
  const Vec3 start = edge.arc.At(edge.sense ? 0 : 1), end = edge.arc.At(edge.sense ? 1 : 0);
  EXPECT_LT(Distance(start, brep.vertices[0].position), kLinearTolerance / 10);
  EXPECT_LT(Distance(end, brep.vertices[1].position), kLinearTolerance / 10);
}

}  // namespace
}  // namespace corvane::bridge
