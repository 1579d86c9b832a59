/*
 * Checks the data of B-curves and conics: the round trip through the kernel's standard form,
 * transformation, the search for incomplete derivatives and the conditions for a valid conic. The
 * B-curve tests start from one small rational curve and change a copy or its interpolation data.
 */
#include "foundation/curve_data.h"

#include "corvane/memory.h"
#include "corvane/splines.h"
#include "foundation/xform.h"
#include "support/vec_matchers.h"

namespace {

using testing::ElementsAre;
using testing::Pair;

BcurveData RationalQuadratic() {
  BcurveData curve;
  curve.degree = 2;
  curve.rational = true;
  curve.vertices = {{0, 0, 0}, {1, 2, 3}, {4, 0, 0}, {5, 5, 0}};
  curve.weights = {1, 2, 1, 1};
  // Four vertices of degree 2 need 4 + 2 + 1 = 7 knots. The curve itself runs from the third knot
  // to the third from last, 0 to 2.
  curve.knots = {-1, 0, 0, 1, 2, 2, 3};
  return curve;
}

TEST(BcurveData, SurvivesTheKernelsStandardForm) {
  const BcurveData curve = RationalQuadratic();
  SLB_BCURVE_sf_s form;
  curve.ToStandardForm(form);
  // The form holds four numbers a vertex, with the coordinates multiplied by the weight: (1, 2, 3)
  // of weight 2 becomes 2, 4, 6, 2.
  EXPECT_THAT(std::vector(form.vertices + 4, form.vertices + 8), ElementsAre(2, 4, 6, 2));
  EXPECT_THAT(std::vector(form.multiplicities, form.multiplicities + form.n_knots),
              ElementsAre(1, 2, 1, 2, 1));

  BcurveData copy;
  EXPECT_TRUE(copy.SetFromStandardForm(form));
  EXPECT_TRUE(copy.IsEqual(curve));
  EXPECT_THAT(copy.interval, ElementsAre(0, 2));
  // A periodic curve takes the whole span of the knots, -1 to 3, as its interval.
  form.is_periodic = true;
  copy.SetFromStandardForm(form);
  EXPECT_THAT(copy.interval, ElementsAre(-1, 3));

  // The arrays made for the form are the caller's to free.
  SLB_MEMORY_free(form.vertices);
  SLB_MEMORY_free(form.multiplicities);
  SLB_MEMORY_free(form.knots);
  EXPECT_FALSE(copy.SetFromStandardForm({}));
}

TEST(BcurveData, MovesPointsButOnlyTurnsDerivatives) {
  BcurveData curve = RationalQuadratic();
  curve.interpolation = {.points = {{1, 0, 0}},
                         .firstDerivativeDirections = {{0, Dir::XAxis()}},
                         .secondDerivatives = {{0, {3, 0, 0}}, {1, {}}}};
  const BcurveData before = curve;
  Xform xToY;
  // The frame turns x to y and lifts by 7. Points gain the 7, but the derivative (3, 0, 0) becomes
  // (0, 3, 0).
  xToY.SetFromFrame({0, 0, 7}, Dir::YAxis(), -Dir::XAxis(), Dir::ZAxis());
  curve.Transform(xToY);

  EXPECT_THAT(curve.vertices[2], IsNear(Vec(0, 4, 7)));
  EXPECT_THAT(curve.interpolation.points[0], IsNear(Vec(0, 1, 7)));
  EXPECT_THAT(curve.interpolation.firstDerivativeDirections[0], IsNear(Dir::YAxis()));
  EXPECT_THAT(curve.interpolation.secondDerivatives,
              ElementsAre(Pair(0, IsNear(Vec(0, 3, 0))), Pair(1, IsNear(Vec()))));
  // Only the vertices are put back, so the interpolation data still differs.
  ASSERT_TRUE(curve.SetVertices(before.vertices));
  EXPECT_FALSE(curve.IsEqual(before));
}

TEST(BcurveData, ListsIncompleteDerivativesWithTheParametersThatItKnows) {
  BcurveData curve = RationalQuadratic();
  curve.interpolation = {.firstDerivativeDirections = {{0, Dir()}, {2, Dir()}},
                         .firstDerivativeMagnitudes = {{2, 1.0}, {3, 1.0}},
                         .secondDerivatives = {{1, Vec()}}};
  std::set<int> directions, magnitudes;
  std::map<int, double> parameters;
  // An index that has any derivative data needs both a direction and a magnitude. Index 1 has only
  // a second derivative, so it appears in both sets.
  EXPECT_TRUE(curve.FindIncompleteDerivatives(directions, magnitudes, &parameters));
  EXPECT_THAT(directions, ElementsAre(1, 3));
  EXPECT_THAT(magnitudes, ElementsAre(0, 1));
  EXPECT_THAT(parameters, ElementsAre(Pair(0, -1), Pair(3, 3)));
}

TEST(ConicDataUnit, NeedsAPositiveRhoAndAControlPointOfItsOwn) {
  const Vec a(0, 0, 0), b(1, 1, 0), c(2, 0, 0);
  EXPECT_TRUE(ConicDataUnit({a, b, a}, 0.5).valid);
  // A rho within the tolerance counts as zero.
  EXPECT_FALSE(ConicDataUnit({a, b, c}, 5e-9).valid);
  EXPECT_FALSE(ConicDataUnit({a, c, c}, 0.5).valid);
  EXPECT_FALSE(ConicDataUnit({a, b}, 0.5).valid);
}

}  // namespace
