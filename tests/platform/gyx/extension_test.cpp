// Free-form curves and surfaces carried on past their open ends, as a face change carries the
// neighbours of the faces that it changes.

#include "change/extension.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using corvane::BCurve;
using corvane::Curve;
using corvane::Vec3;

// Quadratics of one span over [0, 1], carried on as they run and then straight by a quarter of
// their range at each end: the parabola (t, t^2) goes on as the parabola, to (1.25, 1.5625). A
// line whose middle point sits on its end slows to a stop there, at 2t - t^2 along it; run on as
// it runs, it would turn back over itself, to 15/16 of its length a quarter past the end. It goes
// no further back than its end.
TEST(ExtensionTest, CarriesACurveOnAsItRunsOnlyWhileItKeepsOnTheWayItCame) {
  struct Case {
    const char* name;
    std::vector<Vec3> points;
    Vec3 beyond;  // Where it is carried on to, past its end.
  };
  const Case cases[] = {
      {"parabola", {{0, 0, 0}, {0.5, 0, 0}, {1, 1, 0}}, {1.25, 1.5625, 0}},
      {"stopping line", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}, {1, 0, 0}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const BCurve spline{.degree = 2, .points = each.points, .knots = {0, 0, 0, 1, 1, 1}};
    const std::optional<Curve> carried =
        gyx::Extended(Curve(spline), 0.25, gyx::Carry::kAsItRunsThenStraight);
    ASSERT_TRUE(carried.has_value());
    EXPECT_EQ(carried->Range().high, 1.25);
    EXPECT_LT(corvane::Distance(carried->Position(1.25), each.beyond), 1e-12);
    EXPECT_LT(corvane::Distance(carried->Position(1), each.points.back()), 1e-12);
  }
}

}  // namespace
