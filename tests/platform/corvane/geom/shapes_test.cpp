#include <ranges>
#include <set>

#include "corvane/geom/box_tree.h"
#include "corvane/geom/work.h"
#include "geom/curve_projector.h"
#include "geom/numerics.h"
#include "geom/shape_traits.h"
#include "geom/spline.h"
#include "geom/work_limits.h"
#include "platform/corvane/geom/sample_shapes.h"

namespace corvane {
namespace {

constexpr double kStep = 1e-5;
constexpr std::uint64_t kNoLimit = ~std::uint64_t{0};

double AnyParameter(const Curve& curve, Dice& dice) {
  return curve.As<Line>() ? dice.Between(-5, 5) : curve.Range().At(dice.Between(0.01, 0.99));
}

TEST(Curves, DerivativesAgreeWithDifferences) {
  Dice dice(1);
  for (const auto& [name, curve] : SampleCurves()) {
    SCOPED_TRACE(name);
    for (int i = 0; i < 10; ++i) {
      const double t = AnyParameter(curve, dice);
      const CurvePoint before = curve.Evaluate(t - kStep), after = curve.Evaluate(t + kStep);
      const std::vector<Vec3> d = curve.Derivatives(t, 3);
      EXPECT_TRUE(IsAt(d[1], (after.position - before.position) / (2 * kStep), 1e-7));
      EXPECT_TRUE(IsAt(d[2], (after.first - before.first) / (2 * kStep), 1e-5));
      EXPECT_TRUE(IsAt(d[3], (after.second - before.second) / (2 * kStep), 1e-2));
    }
  }
}

TEST(Curves, NoSampleIsNearerThanTheFootOrOutsideTheTightBox) {
  Dice dice(2);
  for (const auto& [name, curve] : SampleCurves()) {
    SCOPED_TRACE(name);
    const double start = AnyParameter(curve, dice);
    const Arc arc{curve, curve.Period() > 0 ? Interval{start, start + 0.8 * curve.Period()}
                                            : Interval{start, std::min(curve.Range().high, 9.0)}};
    const Vec3 point = dice.Point(8);
    Box3 sampled;
    double nearest = kInfinity, length = 0;
    for (int i = 0; i <= 2000; ++i) {
      sampled.Add(arc.At(i / 2000.0));
      nearest = std::min(nearest, Distance(point, arc.At(i / 2000.0)));
      if (i > 0) length += Distance(arc.At(i / 2000.0), arc.At((i - 1) / 2000.0));
    }
    EXPECT_LE(arc.Project(point).distance, nearest + 1e-12);
    EXPECT_NEAR(arc.Project(arc.At(0.3)).parameter, arc.range.At(0.3), 1e-10);
    EXPECT_TRUE(IsAt(arc.Bounds().low, sampled.low, 1e-4));
    EXPECT_TRUE(IsAt(arc.Bounds().high, sampled.high, 1e-4));
    EXPECT_NEAR(curve.Length(arc.range), length, 1e-4);
  }
}

TEST(Surfaces, DerivativesAndCurvaturesAgreeWithDifferences) {
  Dice dice(3);
  for (const auto& [name, surface] : SampleSurfaces()) {
    SCOPED_TRACE(name);
    for (int i = 0; i < 10; ++i) {
      const auto [u, v] = dice.PlaceOn(surface);
      const SurfacePoint p = surface.Evaluate({u, v});
      const SurfacePoint east = surface.Evaluate({u + kStep, v}),
                         west = surface.Evaluate({u - kStep, v});
      const SurfacePoint north = surface.Evaluate({u, v + kStep}),
                         south = surface.Evaluate({u, v - kStep});
      EXPECT_TRUE(IsAt(p.du, (east.position - west.position) / (2 * kStep), 1e-6));
      EXPECT_TRUE(IsAt(p.dv, (north.position - south.position) / (2 * kStep), 1e-6));
      EXPECT_TRUE(IsAt(p.duu, (east.du - west.du) / (2 * kStep), 1e-3));
      EXPECT_TRUE(IsAt(p.duv, (north.du - south.du) / (2 * kStep), 1e-3));
      EXPECT_TRUE(IsAt(p.dvv, (north.dv - south.dv) / (2 * kStep), 1e-3));

      const PrincipalCurvatures shape = surface.Curvatures({u, v});
      EXPECT_TRUE(IsAt(shape.normal, Unit(Cross(p.du, p.dv)), 1e-8));
      EXPECT_NEAR(shape.Along(Unit(p.du)), Dot(p.duu, shape.normal) / SquaredLength(p.du), 1e-4);
      EXPECT_NEAR(shape.Along(Unit(p.dv)), Dot(p.dvv, shape.normal) / SquaredLength(p.dv), 1e-4);
    }
  }
}

// A rational patch of degree 3 by 2 with knots inside, so that steps cross from piece to piece.
BSurface Ripple() {
  BSurface ripple{{3, {0, 0, 0, 0, 0.3, 0.7, 1, 1, 1, 1}}, {2, {0, 0, 0, 0.5, 1, 1, 1}}};
  for (int i = 0; i < ripple.u.Count(); ++i) {
    for (int j = 0; j < ripple.v.Count(); ++j) {
      ripple.points.push_back({2.0 * i, 3.0 * j, (i + j) % 2 ? 1.5 : -0.5});
      ripple.weights.push_back(1 + 0.2 * ((i + 2 * j) % 3));
    }
  }
  return ripple;
}

bool AreSame(const SurfacePoint& a, const SurfacePoint& b) {
  return a.position == b.position && a.du == b.du && a.dv == b.dv && a.duu == b.duu &&
         a.duv == b.duv && a.dvv == b.dvv;
}

// The evaluations that share work between nearby points must be the plain evaluations to the last
// bit: the figures of a read file hang on it.
TEST(Splines, SharedEvaluationsAreThePlainOnesToTheLastBit) {
  const BSurface ripple = Ripple();
  constexpr double kNear = 1e-9;
  const UV places[] = {{0.1, 0.2}, {0.3 - kNear, 0.5 - kNear}, {0.3, 0.5}, {0.7 - kNear, 0.9}};
  for (const UV& uv : places) {
    for (Side side : {Side::kAbove, Side::kBelow}) {
      for (const UV& steps : {UV{1e-7, 1e-7}, UV{2 * kNear, 2 * kNear}, UV{-0.05, 0.05}}) {
        const std::array<SurfacePoint, 3> shared =
            EvaluateSplineAndSteps(ripple, uv, steps, side, side);
        EXPECT_TRUE(AreSame(shared[0], EvaluateSpline(ripple, uv, side, side, 2)));
        EXPECT_TRUE(
            AreSame(shared[1], EvaluateSpline(ripple, {uv.u + steps.u, uv.v}, side, side, 2)));
        EXPECT_TRUE(
            AreSame(shared[2], EvaluateSpline(ripple, {uv.u, uv.v + steps.v}, side, side, 2)));
      }
    }
  }
}

// A position asked for alone is the position of the evaluation with derivatives, to the last bit,
// for each of the degrees that have an evaluation of their own and for higher ones, with weights
// and without, inside pieces, on their knots from either side and in a single Bezier piece.
TEST(Splines, APositionAloneIsThatOfTheEvaluationWithDerivativesToTheLastBit) {
  const auto knots = [](int degree, bool inner) {
    std::vector<double> knots(degree + 1, 0.0);
    if (inner) knots.insert(knots.end(), {0.3, 0.7});
    knots.insert(knots.end(), degree + 1, 1.0);
    return knots;
  };
  Dice dice(7);
  for (const auto& [uDegree, vDegree] :
       {std::pair{1, 1}, {1, 3}, {2, 2}, {3, 1}, {3, 2}, {3, 3}, {4, 3}, {2, 5}, {5, 5}}) {
    for (const bool weighted : {false, true}) {
      for (const bool inner : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << uDegree << " by " << vDegree << (weighted ? ", weighted" : "")
                     << (inner ? ", knots inside" : ""));
        BSurface surface{{uDegree, knots(uDegree, inner)}, {vDegree, knots(vDegree, inner)}};
        for (int i = 0; i < surface.u.Count() * surface.v.Count(); ++i) {
          surface.points.push_back(dice.Point(2));
          if (weighted) surface.weights.push_back(dice.Between(0.5, 1.5));
        }
        for (const UV& uv : {UV{0.1, 0.2}, UV{0.3, 0.7}, UV{0.7, 0.45}, UV{0, 1}, UV{1, 0.3},
                             UV{0.123456789, 0.987654321}}) {
          for (Side side : {Side::kAbove, Side::kBelow}) {
            const Vec3 alone = EvaluateSpline(surface, uv, side, side, 0).position;
            const Vec3 full = EvaluateSpline(surface, uv, side, side, 2).position;
            EXPECT_TRUE(alone == full) << uv.u << ", " << uv.v;
          }
        }
      }
    }
  }
}

// The integrals over a face take what the control points along one line weigh at a place from
// another line across the same surface: those shares must give each line's own points to the bit.
TEST(Splines, TheSharesAlongOneLineGiveAnotherLineItsOwnPoints) {
  const BSurface ripple = Ripple();
  for (int fixed : {0, 1}) {
    for (int order : {1, 2}) {
      // The two keep different control points: the second none of the first piece.
      const SplineLine whole(ripple, fixed, 0.15, {0.05, 0.95}, order);
      const SplineLine part(ripple, fixed, 0.8, {0.6, 0.95}, order);
      for (double along : {0.65, 0.8, 0.9}) {
        EXPECT_TRUE(AreSame(part.At(whole.SharesAt(along)), part.At(along)));
        EXPECT_TRUE(AreSame(whole.At(part.SharesAt(along)), whole.At(along)));
      }
    }
  }
}

// The net of a part of a surface within one piece each way is the part's own: its corners are the
// surface's points at the part's corners, and its hull holds every point of the part. So are the
// points of a part of a curve. A piece of high degree, as free-form faces of turned parts have,
// and one of a rational cubic with inner knots.
TEST(Splines, TheNetOfAPartWithinOnePieceIsThePartsOwn) {
  BSurface tall = Ripple();
  tall.v = {9, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}};
  tall.points.clear();
  tall.weights.clear();
  for (int i = 0; i < tall.u.Count(); ++i) {
    for (int j = 0; j < tall.v.Count(); ++j) {
      tall.points.push_back({2.0 * i + 0.3 * j * j, 3.0 * j, (i + j) % 3 ? 1.5 : -0.5});
      tall.weights.push_back(1 + 0.2 * ((i + 2 * j) % 3));
    }
  }
  const std::pair<BSurface, UVBox> parts[] = {{tall, {{0.35, 0.6}, {0.1, 0.45}}},
                                              {tall, {{0.7, 0.95}, {0.6, 0.62}}},
                                              {Ripple(), {{0.31, 0.69}, {0.55, 0.9}}}};
  for (const auto& [surface, box] : parts) {
    const HullNet net = HullNetOver(surface, box);
    ASSERT_EQ(net.rows, surface.u.degree + 1);
    ASSERT_EQ(net.columns, surface.v.degree + 1);
    EXPECT_FALSE(net.acrossKnots[0] || net.acrossKnots[1]);
    for (int i : {0, 1}) {
      for (int j : {0, 1}) {
        const Vec3 corner =
            Surface(surface).Position({i ? box.u.high : box.u.low, j ? box.v.high : box.v.low});
        EXPECT_LT(Distance(net.At(i * (net.rows - 1), j * (net.columns - 1)), corner), 1e-12);
      }
    }
    Box3 hull;
    for (const Vec3& point : net.points) hull.Add(point);
    hull = hull.Inflated(1e-12);
    for (double s = 0; s <= 1; s += 0.125) {
      for (double t = 0; t <= 1; t += 0.125) {
        EXPECT_TRUE(hull.Contains(Surface(surface).Position({box.u.At(s), box.v.At(t)})));
      }
    }
  }
  const Curve arc = RationalArc();
  const Interval range{0.2, 0.7};
  const std::vector<Vec3> points = HullPointsOver(*arc.As<BCurve>(), range);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_LT(Distance(points.front(), arc.Position(range.low)), 1e-12);
  EXPECT_LT(Distance(points.back(), arc.Position(range.high)), 1e-12);
  Box3 hull;
  for (const Vec3& point : points) hull.Add(point);
  for (double s = 0; s <= 1; s += 0.0625) {
    EXPECT_TRUE(hull.Inflated(1e-12).Contains(arc.Position(range.At(s))));
  }
}

// A descent on a B-surface evaluates a point at each step, and most steps stay within one patch. A
// stepper gathers the patch's weighted control points only where a point leaves the patch of the
// last, and gives each point as the plain evaluation does, to the bit.
TEST(Splines, AStepperGathersAPatchOnlyWhereItsPointsLeaveIt) {
  const BSurface ripple = Ripple();
  // Across the knots at u = 0.3 and v = 0.5 and back: four patches in a row.
  const UV places[] = {{0.1, 0.2},  {0.12, 0.25}, {0.29, 0.45}, {0.31, 0.45},
                       {0.5, 0.55}, {0.31, 0.6},  {0.1, 0.2}};
  SplineStepper stepper(ripple);
  std::uint64_t gathered = 0;
  for (const UV& uv : places) {
    const std::uint64_t before = SplineStepper::PatchesGathered();
    const SurfacePoint stepped = stepper.Evaluate(uv);
    gathered += SplineStepper::PatchesGathered() - before;
    EXPECT_TRUE(AreSame(stepped, EvaluateSpline(ripple, uv, Side::kAbove, Side::kAbove, 2)));
  }
  EXPECT_EQ(gathered, 4u);
  const Surface surface(ripple);
  const SurfacePoint at = surface.Evaluate({0.62, 0.93});
  const Vec3 point = at.position + 0.4 * Unit(Cross(at.du, at.dv));
  const std::uint64_t patches = SplineStepper::PatchesGathered();
  const std::uint64_t points = SplineSurfacePointsEvaluated();
  const SurfaceFoot foot = surface.ProjectFrom(point, {0.35, 0.55});
  EXPECT_LT(Distance(foot.position, at.position), 1e-9);
  EXPECT_EQ(SplineStepper::PatchesGathered() - patches, 1u)
      << SplineSurfacePointsEvaluated() - points << " points";
}

// A stepper takes the patch that one gone before it left on its thread, and gathers its own points
// into it before it reads any: the same control points' places on another surface, with other
// weights and points, give that surface's own evaluations.
TEST(Splines, AStepperAfterAnotherEvaluatesOnlyItsOwnSurface) {
  const BSurface ripple = Ripple();
  BSurface raised = ripple;
  for (Vec3& point : raised.points) point.z += 2;
  for (double& weight : raised.weights) weight = 2.5 - weight;
  const BSurface& other = raised;
  const UV places[] = {{0.1, 0.2}, {0.5, 0.55}};
  for (const UV& uv : places) {
    for (const BSurface* surface : {&ripple, &other, &ripple}) {
      SplineStepper stepper(*surface);
      EXPECT_TRUE(AreSame(stepper.Evaluate(uv), EvaluateSpline(*surface, uv, Side::kAbove,
                                                               Side::kAbove, 2)));
    }
  }
}

// A search of the whole of a B-surface asked again for the same point hands back the foot it found,
// to the bit, for no point evaluated anew, and counts the points of the search again, so that a
// bound is reached where it would be without the keep. A surface made from the same numbers, or
// moved, searches for itself: the first finds the same foot for the same points. Each foot is no farther than the nearest of a fine grid of the
// surface's points.
TEST(Surfaces, AWholeSearchOfASplineAskedAgainForAPointTakesTheFootItFound) {
  constexpr int kGrid = 200;
  const BSurface ripple = Ripple();
  const Surface surface(ripple), again(ripple);
  const Surface moved = surface.Transformed(Transform::Translation({0, 0, 1}));
  // What each surface learns of itself on its first search is learnt before counting.
  for (const Surface* each : {&surface, &again, &moved}) static_cast<void>(each->Project({}));
  Dice dice(5);
  for (int i = 0; i < 8; ++i) {
    const Vec3 point = surface.Position(dice.PlaceOn(surface)) + dice.Point(1.5);
    const auto search = [&](const Surface& on) {
      const std::uint64_t start = SplineSurfacePointsEvaluated();
      const std::uint64_t takenBefore = WorkTakenAgainSoFar().splinePoints;
      const SurfaceFoot foot = on.Project(point);
      const std::uint64_t counted = SplineSurfacePointsEvaluated() - start;
      return std::tuple(foot, counted,
                        counted - (WorkTakenAgainSoFar().splinePoints - takenBefore));
    };
    const auto [first, firstCounted, firstEvaluated] = search(surface);
    const auto [second, secondCounted, secondEvaluated] = search(surface);
    const auto [fresh, freshCounted, freshEvaluated] = search(again);
    EXPECT_GT(firstEvaluated, 0u);
    EXPECT_EQ(secondEvaluated, 0u);
    EXPECT_EQ(secondCounted, firstCounted);
    EXPECT_EQ(freshEvaluated, firstEvaluated);
    for (const SurfaceFoot& foot : {second, fresh}) {
      EXPECT_TRUE(foot.uv == first.uv && foot.position == first.position &&
                  foot.normal == first.normal && foot.distance == first.distance);
    }
    EXPECT_GT(std::get<2>(search(moved)), 0u);
    double nearest = kInfinity;
    const UVBox range = surface.Range();
    for (int a = 0; a <= kGrid; ++a) {
      for (int b = 0; b <= kGrid; ++b) {
        const UV uv{range.u.At(double(a) / kGrid), range.v.At(double(b) / kGrid)};
        nearest = std::min(nearest, Distance(surface.Position(uv), point));
      }
    }
    EXPECT_LE(Distance(first.position, point), nearest + 1e-9);
  }
}

// A search from a point with a start, as `ProjectFrom` makes it: its foot, the points it counted,
// and those of them that it evaluated anew.
struct CountedSearch {
  SurfaceFoot foot;
  std::uint64_t counted = 0;
  std::uint64_t fresh = 0;
};

CountedSearch SearchFrom(const Surface& surface, const Vec3& point, const UV& start) {
  const std::uint64_t before = SplineSurfacePointsEvaluated();
  const std::uint64_t takenBefore = WorkTakenAgainSoFar().splinePoints;
  const SurfaceFoot foot = surface.ProjectFrom(point, start);
  const std::uint64_t counted = SplineSurfacePointsEvaluated() - before;
  return {foot, counted, counted - (WorkTakenAgainSoFar().splinePoints - takenBefore)};
}

bool AreSame(const SurfaceFoot& a, const SurfaceFoot& b) {
  return a.uv == b.uv && a.position == b.position && a.normal == b.normal &&
         a.distance == b.distance;
}

// Searches on a B-surface take again the points that searches just before them evaluated: one
// that starts where the last ended, as along an edge, takes its first point so, and one asked again
// takes every point. Each finds the foot that the same search on a fresh copy of the surface finds,
// to the bit, and counts as many points, so that a bound is reached where it would be without the
// keep. A surface let go leaves no point behind for one made after it, though it may take its
// place; nor does a surface pushed out by many others searched in turn.
TEST(Surfaces, ASearchOnASplineTakesAgainThePointsThatTheSearchesBeforeItEvaluated) {
  const BSurface ripple = Ripple();
  const Surface surface(ripple);
  const SurfacePoint at = surface.Evaluate({0.62, 0.43});
  const Vec3 normal = Unit(Cross(at.du, at.dv));
  const Vec3 first = at.position + 0.3 * normal, next = first + Vec3{0.05, -0.04, 0.02};
  const UV start{0.4, 0.6};
  const auto onCopy = [&](const Vec3& point, const UV& from) {
    return SearchFrom(Surface(ripple), point, from);
  };
  const CountedSearch opening = SearchFrom(surface, first, start);
  EXPECT_GT(opening.fresh, 2u);
  const CountedSearch again = SearchFrom(surface, first, start);
  EXPECT_TRUE(AreSame(again.foot, opening.foot));
  EXPECT_EQ(again.counted, opening.counted);
  // Only the foot counted again from the search's own last point is left.
  EXPECT_LE(again.fresh, 1u);
  const CountedSearch along = SearchFrom(surface, next, opening.foot.uv);
  const CountedSearch alongOnCopy = onCopy(next, opening.foot.uv);
  EXPECT_TRUE(AreSame(along.foot, alongOnCopy.foot));
  EXPECT_EQ(along.counted, alongOnCopy.counted);
  EXPECT_EQ(along.fresh + 1, alongOnCopy.fresh);
  // Many other surfaces searched in turn, then the first again.
  for (int i = 0; i < 16; ++i) {
    BSurface other = ripple;
    for (Vec3& point : other.points) point.z += 0.01 * (i + 1);
    static_cast<void>(SearchFrom(Surface(other), first, start));
  }
  const CountedSearch pushedOut = SearchFrom(surface, first, start);
  EXPECT_TRUE(AreSame(pushedOut.foot, opening.foot));
  EXPECT_EQ(pushedOut.fresh, opening.fresh);
  // Surfaces of other numbers, each made as the last is let go.
  for (int i = 0; i < 16; ++i) {
    BSurface other = ripple;
    for (Vec3& point : other.points) point.z -= 0.02 * (i + 1);
    const CountedSearch made = SearchFrom(Surface(other), first, start);
    const CountedSearch fresh = SearchFrom(Surface(other), first, start);
    EXPECT_TRUE(AreSame(made.foot, fresh.foot)) << i;
    EXPECT_EQ(made.fresh, fresh.fresh) << i;
  }
}

// A search that hands back the evaluation it ended with gives what projecting and evaluating afresh
// gives, and counts as much work: the bounds of the toolkit's searches hang on that count.
TEST(Surfaces, AProjectionThatHandsBackItsEvaluationIsThePlainOneAndCountsAsMuch) {
  Dice dice(8);
  for (const auto& [name, surface] : SampleSurfaces()) {
    SCOPED_TRACE(name);
    for (int i = 0; i < 10; ++i) {
      const UV start = dice.PlaceOn(surface);
      const Vec3 point = surface.Position(dice.PlaceOn(surface)) + dice.Point(0.2);
      const std::uint64_t before = SplineSurfacePointsEvaluated();
      const SurfaceFoot foot = surface.ProjectFrom(point, start);
      const SurfacePoint there = surface.Evaluate(foot.uv);
      const std::uint64_t between = SplineSurfacePointsEvaluated();
      const auto [handed, evaluated] = ProjectFromAndEvaluate(surface, point, start);
      EXPECT_EQ(SplineSurfacePointsEvaluated() - between, between - before);
      EXPECT_TRUE(handed.uv == foot.uv && handed.position == foot.position &&
                  handed.normal == foot.normal && handed.distance == foot.distance);
      EXPECT_TRUE(AreSame(evaluated, there));
    }
  }
}

// A limit on the work holds inside a search, which it stops at the point counted past it, and at
// every point after it while it lasts; one set inside another is held to the outer one; where
// none is set, nothing is thrown.
TEST(Surfaces, AWorkLimitStopsASearchAtItsCountAndNests) {
  const Surface ripple(Ripple());
  const auto evaluate = [&] { ripple.Evaluate({0.3, 0.4}); };
  {
    const WorkLimit outer(10, kNoLimit);
    const std::uint64_t start = SplineSurfacePointsEvaluated();
    while (SplineSurfacePointsEvaluated() - start < 10) evaluate();
    EXPECT_FALSE(outer.IsSpent());
    {
      const WorkLimit inner(1000, kNoLimit);
      EXPECT_THROW(evaluate(), WorkSpent);
      EXPECT_EQ(SplineSurfacePointsEvaluated() - start, 11u);
      EXPECT_TRUE(inner.IsSpent());
      EXPECT_THROW(ripple.Project({0.5, 0.5, 1}), WorkSpent);
    }
    EXPECT_TRUE(outer.IsSpent());
    EXPECT_THROW(evaluate(), WorkSpent);
  }
  EXPECT_NO_THROW(evaluate());
  const WorkLimit search(5, kNoLimit);
  EXPECT_THROW(ripple.Project({0.5, 0.5, 1}), WorkSpent);
  EXPECT_TRUE(search.IsSpent());
}

TEST(Surfaces, ProjectionAndOffsetUndoAStepAlongTheNormal) {
  Dice dice(4);
  for (const auto& [name, surface] : SampleSurfaces()) {
    SCOPED_TRACE(name);
    for (int i = 0; i < 20; ++i) {
      const UV uv = dice.PlaceOn(surface);
      const double height = dice.Between(-0.05, 0.05);
      const Vec3 point = surface.Position(uv) + height * surface.Normal(uv);
      const SurfaceFoot foot = surface.Project(point);
      EXPECT_NEAR(foot.uv.u, uv.u, 1e-9);
      EXPECT_NEAR(foot.uv.v, uv.v, 1e-9);
      EXPECT_NEAR(foot.distance, height, 1e-12);
      const Surface offset = surface.Offset(height).value();
      EXPECT_TRUE(offset.Contains(point, 1e-11));
      EXPECT_EQ(offset.IsAnalytic(), surface.IsAnalytic());
    }
  }
  EXPECT_FALSE(Surface(Cylinder{Frame(), 2}).Offset(-2));
}

TEST(Shapes, AReflectingSimilarityCarriesPointsTangentsAndNormals) {
  const Transform transform = SkewMotion()
                                  .Then(Transform::Reflection({1, 0, 0}, {1, 1, 0}))
                                  .Then(Transform::Scaling({0, 2, 0}, 1.5));
  EXPECT_TRUE(IsAt(transform.Inverse().Point(transform.Point({1, 2, 3})), {1, 2, 3}));
  Dice dice(5);
  for (const auto& [name, curve] : SampleCurves()) {
    SCOPED_TRACE(name);
    const double t = AnyParameter(curve, dice);
    const Curve image = curve.Transformed(transform);
    const CurveFoot foot = image.Project(transform.Point(curve.Position(t)));
    EXPECT_LT(foot.distance, 1e-10);
    EXPECT_TRUE(IsAt(image.Tangent(foot.parameter), transform.Direction(curve.Tangent(t))));
    EXPECT_FALSE(AreCoincident(curve, image));
    EXPECT_TRUE(AreCoincident(curve, Reversed(curve)));
    EXPECT_FALSE(HaveSameSense(curve, Reversed(curve)));
  }
  for (const auto& [name, surface] : SampleSurfaces()) {
    SCOPED_TRACE(name);
    const UV uv = dice.PlaceOn(surface);
    const Surface image = surface.Transformed(transform);
    const SurfaceFoot foot = image.Project(transform.Point(surface.Position(uv)));
    EXPECT_NEAR(foot.distance, 0, 1e-10);
    EXPECT_TRUE(IsAt(foot.normal, transform.Direction(surface.Normal(uv))));
    const Surface back = image.Transformed(transform.Inverse());
    EXPECT_TRUE(AreCoincident(surface, back) && HaveSameSense(surface, back));
    EXPECT_FALSE(AreCoincident(surface, surface.Offset(1e-7).value()));
  }
}

TEST(Shapes, NumbersRoundTripAndDamagedOnesAreRefused) {
  for (const auto& [name, curve] : SampleCurves()) {
    EXPECT_TRUE(CurveFromNumbers(ToNumbers(curve)) == curve) << name;
  }
  for (const auto& [name, surface] : SampleSurfaces()) {
    SCOPED_TRACE(name);
    const std::vector<double> numbers = ToNumbers(surface);
    EXPECT_TRUE(SurfaceFromNumbers(numbers) == surface);
    for (size_t i = 0; i < numbers.size(); ++i) {
      EXPECT_FALSE(SurfaceFromNumbers(std::span(numbers).first(i)));
      std::vector<double> damaged = numbers;
      damaged[i] = std::nan("");
      EXPECT_FALSE(SurfaceFromNumbers(damaged));
      // Any other damage is refused, or leaves a surface that can still be used.
      for (double wrong : {-1.0, 0.0, 3.0, 1e9}) {
        damaged[i] = wrong;
        if (const auto read = SurfaceFromNumbers(damaged)) read->Position(read->Range().Middle());
      }
    }
  }
}

TEST(Splines, InterpolationReproducesACubicAndClosesSmoothly) {
  const auto cubic = [](double t) { return Vec3{t, t * t - 1, t * t * t - 2 * t}; };
  const std::vector<double> parameters{-1, -0.2, 0.1, 1, 1.5, 3};
  std::vector<Vec3> points;
  for (double t : parameters) points.push_back(cubic(t));
  const Curve fit = Interpolate(points, parameters, false);
  for (double t : {-0.7, 0.5, 2.4}) EXPECT_TRUE(IsAt(fit.Position(t), cubic(t), 1e-12));

  const Curve closed = ClosedSpline();
  EXPECT_TRUE(IsAt(closed.Position(7), {-4, 2, 0}));
  EXPECT_TRUE(IsAt(closed.Evaluate(0).first, closed.Evaluate(0, Side::kBelow).first));
  EXPECT_TRUE(IsAt(closed.Evaluate(0).second, closed.Evaluate(0, Side::kBelow).second));

  const Curve saddle = Saddle(), approximation = Approximate(Arc::Whole(saddle), 1e-7);
  EXPECT_TRUE(AreCoincident(saddle, approximation, 1e-7));
  const Curve refined = InsertKnot(InsertKnot(RationalArc(), 0.3), 0.3);
  EXPECT_NEAR(refined.Length({0, 1}), kPi, 1e-12);
  EXPECT_TRUE(IsAt(refined.As<BCurve>()->points[2], Curve(RationalArc()).Position(0.3)));
}

// A blend swept round an ellipse, over most of a turn about its spine and the whole way round it,
// as a face's window can be.
TEST(Splines, AFittedPipeKeepsToItsToleranceWithFewPointsAndLeavesItsBordersAsThePipeDoes) {
  constexpr double kTolerance = 1e-5;
  const Surface pipe =
      PipeSurface{Ellipse{Frame::About({1, 2, 3}, Unit(Vec3{0.1, 0.2, 1})), 8, 7}, 3};
  for (const UVBox& window :
       {UVBox{{2.76, 7.63}, {0.86, 0.86 + kTwoPi}}, UVBox{{0, 1.5}, {0.3, 2.5}}}) {
    const BSurface spline = Approximate(pipe, window, kTolerance);
    EXPECT_LT(spline.u.Count() * spline.v.Count(), 3000);
    const Surface fit = spline;
    double worst = 0;
    for (int i = 0; i <= 97; ++i) {
      for (int j = 0; j <= 97; ++j) {
        const UV uv{window.u.At(i / 97.0), window.v.At(j / 97.0)};
        worst = std::max(worst, Distance(fit.Position(uv), pipe.Position(uv)));
      }
    }
    EXPECT_LE(worst, kTolerance);
    for (const UV& corner : {UV{window.u.low, window.v.low}, UV{window.u.high, window.v.high}}) {
      const SurfacePoint ours = fit.Evaluate(corner, Side::kBelow, Side::kBelow);
      const SurfacePoint theirs = pipe.Evaluate(corner, Side::kBelow, Side::kBelow);
      EXPECT_TRUE(IsAt(ours.du, theirs.du, 1e-9));
      EXPECT_TRUE(IsAt(ours.dv, theirs.dv, 1e-9));
    }
  }
}

// Sheets that no number of even steps fits to the tolerance: finer steps must not be spent where
// they do not bring the fit closer. Across a fold the gap still shrinks as the step does, so it
// gets the most steps there are, and away from the fold the fit keeps to the tolerance; along the
// fold, and across a tear, finer steps cannot help.
TEST(Splines, AFitOfASheetFoldedOrTornOneWayStaysSmallAndKeepsToItsToleranceAwayFromTheFold) {
  constexpr double kTolerance = 1e-7, kCrease = 0.3;
  const UVBox window{{0, 1}, {0, 2}};
  const BCurve fold{.points = {{0, 0, 0}, {kCrease, 0, 0.2}, {1, 0, 0}},
                    .knots = {0, 0, kCrease, 1, 1}};
  const Surface folded = SweptSurface{fold, kYAxis};
  const BSurface foldFit = Approximate(folded, window, kTolerance);
  EXPECT_GT(foldFit.u.Count(), 512);
  EXPECT_LT(foldFit.v.Count(), 40);
  const Surface fit = foldFit;
  double worst = 0;
  for (int i = 0; i <= 997; ++i) {
    for (int j = 0; j <= 23; ++j) {
      const UV uv{window.u.At(i / 997.0), window.v.At(j / 23.0)};
      if (std::abs(uv[0] - kCrease) < 0.05) continue;
      worst = std::max(worst, Distance(fit.Position(uv), folded.Position(uv)));
    }
  }
  EXPECT_LE(worst, kTolerance);

  const BCurve tear{.points = {{0, 0, 0}, {kCrease, 0, 0}, {kCrease, 0, 1e-4}, {1, 0, 1e-4}},
                    .knots = {0, 0, kCrease, kCrease, 1, 1}};
  const BSurface tearFit = Approximate(SweptSurface{tear, kYAxis}, window, kTolerance);
  EXPECT_LT(tearFit.u.Count() * tearFit.v.Count(), 40 * 40);
}

TEST(Construction, SpinningGivesTheSimplestSurfaceAndItsSense) {
  const Line axis{{}, kZAxis};
  const auto segment = [](const Vec3& from, const Vec3& to) {
    return Arc{Line{from, Unit(to - from)}, {0, Distance(from, to)}};
  };
  const auto round = [](double x) {
    return Arc{Circle{{{x, 0, 1}, kYAxis, kXAxis}, 2}, {-0.5, 0.5}};
  };
  const std::pair<Arc, SurfaceKind> cases[] = {
      {segment({1, 0, 2}, {3, 0, 2}), SurfaceKind::kPlane},
      {segment({2, 0, 0}, {2, 0, 3}), SurfaceKind::kCylinder},
      {segment({3, 0, 0}, {1, 0, 3}), SurfaceKind::kCone},
      {segment({2, -1, 0}, {2, 1, 3}), SurfaceKind::kSpun},
      {round(0), SurfaceKind::kSphere},
      {round(5), SurfaceKind::kTorus},
      {round(-1), SurfaceKind::kTorus}};
  for (const auto& [profile, kind] : cases) {
    const auto [surface, sense] = Spin(profile, axis).value();
    EXPECT_EQ(surface.Kind(), kind);
    const Surface general = SpunSurface{profile.curve, axis};
    const UV uv{profile.range.At(0.7), 2};
    EXPECT_TRUE(surface.Contains(general.Position(uv)));
    EXPECT_TRUE(
        IsAt((sense ? 1 : -1) * surface.Project(general.Position(uv)).normal, general.Normal(uv)));
  }
}

TEST(Construction, ContactCurvesAreAnalyticWhenTheyCanBe) {
  const Surface shaft = Cylinder{Frame(), 4};
  const Frame tilted = Frame::About({}, {-3, 0, 4}, kXAxis);
  const std::tuple<Curve, Surface, CurveKind> cases[] = {
      {Line{{5, 0, 0}, kZAxis}, shaft, CurveKind::kLine},
      {Circle{Frame(), 5}, shaft, CurveKind::kCircle},
      {Circle{Frame(), 5}, Plane{{{0, 0, -1}}}, CurveKind::kCircle},
      {Ellipse{tilted, 6.25, 5}, shaft, CurveKind::kEllipse},
      {Line{{1, 0, -1}, Unit({1, 0, 1})}, Cone{Frame()}, CurveKind::kLine},

      {Circle{tilted, 6}, shaft, CurveKind::kContact}};
  for (const auto& [spine, surface, kind] : cases) {
    const Curve contact = Contact(spine, surface);
    const CurveFoot foot = contact.Project(surface.Project(spine.Position(2)).position);
    EXPECT_EQ(contact.Kind(), kind);
    EXPECT_LT(foot.distance, 1e-9);
    EXPECT_GT(Dot(contact.Tangent(foot.parameter), spine.Tangent(2)), 0);
  }
}

TEST(BoxTree, AgreesWithAScanAfterAdditionsAndMoves) {
  Dice dice(6);
  const auto anyBox = [&] { return Box3::Around(dice.Point(10), dice.Between(0, 1.5)); };
  std::vector<Box3> boxes(100);
  std::ranges::generate(boxes, anyBox);
  BoxTree tree(boxes);
  for (int i = 0; i < 50; ++i) {
    tree.Add(boxes.emplace_back(anyBox()));
    tree.Update(2 * i, boxes[2 * i] = i % 5 == 0 ? Box3{} : anyBox());
  }
  for (int query = 0; query < 50; ++query) {
    const Box3 box = anyBox();
    const auto distance = [&](int i) {
      return boxes[i].IsEmpty() ? kInfinity : boxes[i].DistanceTo(box);
    };
    std::vector<int> overlapping;
    for (int i = 0; i < 150; ++i) {
      if (distance(i) == 0) overlapping.push_back(i);
    }
    EXPECT_EQ(tree.Overlapping(box), overlapping);
    EXPECT_EQ(tree.Nearest(box, distance),
              std::ranges::min(std::views::iota(0, 150), {}, distance));
  }
}

// A cubic whose last point steps back the way it came by `hook`: it hooks round at its end, in a
// stretch far shorter than the step. With a step of a few tolerances or less, as outlines written
// by some tools have, it all but stands still there too.
Curve HookingCubic(double hook) {
  return BCurve{.degree = 3,
                .points = {{0, 0, 0}, {1, 2, 0}, {2, 1e-9, 0}, {2, 1e-9 + hook, 0}},
                .knots = {0, 0, 0, 0, 1, 1, 1, 1}};
}

TEST(Curve, AnEndThatHooksRoundWithinTheToleranceHoldsNoSearchForAFoot) {
  for (double hook : {1.7e-9, 1.7e-7, 1.7e-6}) {
    const Curve cubic = HookingCubic(hook);
    const Surface wall = SweptSurface{cubic, kZAxis};
    for (double t : {0.2, 0.5, 0.9, 0.99, 0.999}) {
      const Vec3 point = cubic.Position(t);
      for (double start : {0.0, 1.0}) {
        EXPECT_NEAR(cubic.ProjectFrom(point, start).parameter, t, 1e-9) << hook << ' ' << t;
      }
      EXPECT_LT(cubic.Project(point).distance, 1e-12) << hook << ' ' << t;
      const Vec3 above = point + 0.5 * kZAxis;
      EXPECT_NEAR(wall.ProjectFrom(above, {1, 0}).uv.u, t, 1e-9) << hook << ' ' << t;
      EXPECT_LT(Distance(wall.Project(above).position, above), 1e-12) << hook << ' ' << t;
    }
  }
}

// A cubic whose last two points are one stands still at its end, where its slope towards any point
// is nought without the point's foot being there. It slows on the way, so a search that starts
// short of a foot near that end and doubles its steps comes to the end before it passes the foot.
TEST(Curve, AnEndThatStandsStillIsNoFootForASearchThatWalksToIt) {
  const Curve cubic = BCurve{
      .degree = 3,
      .points = {{0, 0, 0}, {0.973667, -0.957541, 0}, {1.143, -1.18735, 0}, {1.143, -1.18735, 0}},
      .knots = {0, 0, 0, 0, 1, 1, 1, 1}};
  const Surface wall = SweptSurface{cubic, kZAxis};
  for (double t : {0.7, 0.8, 0.854, 0.9}) {
    const Vec3 point = cubic.Position(t);
    for (double start : {0.5, 0.6, 0.73, 0.8}) {
      if (start >= t) continue;
      EXPECT_NEAR(cubic.ProjectFrom(point, start).parameter, t, 1e-9) << t << " from " << start;
      EXPECT_NEAR(wall.ProjectFrom(point + 0.5 * kZAxis, {start, 0}).uv.u, t, 1e-9)
          << t << " from " << start;
    }
  }
}

// Splines of many pieces: a coil of eight turns, rising 1.5 a turn, open, closed round on itself
// and rational.
std::vector<std::pair<std::string, Curve>> LongSplines() {
  std::vector<Vec3> points;
  std::vector<double> parameters;
  for (int i = 0; i <= 256; ++i) {
    const double angle = i * kTwoPi / 32;
    points.push_back({2 * std::cos(angle), 2 * std::sin(angle), 1.5 * angle / kTwoPi});
    parameters.push_back(i);
  }
  BCurve rational = Interpolate(points, parameters, false);
  for (size_t i = 0; i < rational.points.size(); ++i) rational.weights.push_back(1 + 0.5 * (i % 3));
  points.back() = points.front();
  return {{"open", Interpolate(points, parameters, false)},
          {"closed", Interpolate(points, parameters, true)},
          {"rational", rational}};
}

// The search for the foot on a spline looks only at the pieces that may come as near as the
// nearest sample, and finds to the last bit what the search of every piece finds.
TEST(Curve, AFootOnASplineOfManyPiecesIsFoundFromThePiecesNearItAlone) {
  Dice dice(7);
  for (const auto& [name, curve] : LongSplines()) {
    SCOPED_TRACE(name);
    for (int i = 0; i < 40; ++i) {
      const Vec3 point =
          i % 2 ? dice.Point(3) + Vec3{0, 0, 6} : curve.Position(AnyParameter(curve, dice));
      const double start = AnyParameter(curve, dice);
      const Interval range = i % 4 < 2 ? curve.Range() : Interval{start, start + 20};
      if (range.high > curve.Range().high && curve.Period() == 0) continue;
      int evaluations = 0;
      const auto residual = [&](double t) {
        ++evaluations;
        const CurvePoint p = curve.Evaluate(t);
        return Residual{p.position - point, p.first};
      };
      const std::vector<double> samples = curve.Spans(range);
      const double everywhere = MinimiseOver(residual, samples);
      const int everywhereCost = std::exchange(evaluations, 0);
      PieceBoxes boxes(*curve.As<BCurve>());
      const double near = MinimiseOver(residual, samples, [&](double low, double high) {
        const Box3 box = *boxes.Between(low, high);
        const double gap = box.DistanceTo(Box3::Around(point));
        return LengthBounds{gap, gap + box.Diagonal()};
      });
      EXPECT_EQ(near, everywhere) << i;
      // Over the whole coil, most turns are plainly too far.
      if (range == curve.Range()) {
        EXPECT_LT(4 * evaluations, everywhereCost) << i;
      }
      EXPECT_EQ(curve.Project(point, range).parameter, everywhere) << i;
    }
  }
}

// A search bounded by boxes first samples the ends of the stretch that may come nearest, and the
// nearest sample then rules out every stretch that cannot come as near. The far corners of the
// boxes alone leave half as many stretches again of the same turn to be sampled. The box of a cubic
// piece reaches over four pieces, so the stretches whose boxes hold a point of the coil span about
// seven: on the average no more than eight pieces' worth of samples are taken.
TEST(Curve, ABoundedFootSearchSamplesOnlyTheStretchesNearTheNearestSample) {
  constexpr int kPoints = 20;
  Dice dice(11);
  for (const auto& [name, curve] : LongSplines()) {
    SCOPED_TRACE(name);
    const std::vector<double> samples = curve.Spans(curve.Range());
    const BCurve& spline = *curve.As<BCurve>();
    const double samplesAPiece =
        static_cast<double>(samples.size()) / (spline.points.size() - spline.degree);
    PieceBoxes boxes(spline);
    std::ptrdiff_t sampled = 0;
    for (int i = 0; i < kPoints; ++i) {
      const Vec3 point = curve.Position(AnyParameter(curve, dice));
      std::set<double> evaluated;
      const auto residual = [&](double t) {
        evaluated.insert(t);
        const CurvePoint p = curve.Evaluate(t);
        return Residual{p.position - point, p.first};
      };
      const double everywhere = MinimiseOver(residual, samples);
      evaluated.clear();
      const double near = MinimiseOver(residual, samples, [&](double low, double high) {
        const Box3 box = *boxes.Between(low, high);
        const double gap = box.DistanceTo(Box3::Around(point));
        return LengthBounds{gap, gap + box.Diagonal()};
      });
      EXPECT_EQ(near, everywhere) << i;
      sampled += std::ranges::count_if(
          evaluated, [&](double t) { return std::ranges::binary_search(samples, t); });
    }
    EXPECT_LE(sampled, 8 * samplesAPiece * kPoints);
  }
}

// One projector serves a whole survey, its boxes finding each piece from the one asked for last:
// points taken in any order must still have the very feet that a search made for each alone finds.
// Each search of a long spline bounds the distance over every stretch between its samples by the
// boxes of the pieces there. A projector kept for many points gathers each stretch's box once, and
// only those of the few stretches that a search cuts near the ends anew for each point.
TEST(Curve, AProjectorKeptForManyPointsFindsTheFeetOfASearchMadeForEach) {
  constexpr int kPoints = 40;
  Dice dice(13);
  for (const auto& [name, curve] : LongSplines()) {
    SCOPED_TRACE(name);
    const Interval range = curve.Period() > 0 ? Interval{100, 300} : Interval{10, 200};
    CurveProjector projector(curve, range);
    std::uint64_t gathered = 0;
    for (int i = 0; i < kPoints; ++i) {
      const Vec3 point = i % 2 ? dice.Point(3) : curve.Position(AnyParameter(curve, dice));
      const CurveFoot alone = curve.Project(point, range);
      const std::uint64_t before = PieceBoxes::StretchesGathered();
      const CurveFoot kept = projector.Project(point);
      gathered += PieceBoxes::StretchesGathered() - before;
      EXPECT_EQ(kept.parameter, alone.parameter) << i;
      EXPECT_EQ(kept.distance, alone.distance) << i;
    }
    const std::uint64_t stretches = curve.Spans(range).size() - 1;
    EXPECT_LE(gathered, stretches + 4 * kPoints) << stretches << " stretches";
  }
}

// A point of a marched curve is settled anew onto both its surfaces at each evaluation, and so is
// one of a contact curve along such a spine. A projector kept for many points evaluates each of
// its samples, and the places near the ends where it looks how the curve leaves them, only once:
// the feet are still, to the last bit, those of a search made for each point alone, and the work
// counted is still theirs, so that a bound on the work is reached after as many points.
TEST(Curve, AProjectorKeptForManyPointsOnAMarchedCurveEvaluatesItsSamplesOnce) {
  constexpr int kPoints = 30;
  Dice dice(17);
  for (const auto& [name, curve] : SampleCurves()) {
    if (curve.Kind() != CurveKind::kIntersection && curve.Kind() != CurveKind::kContact) continue;
    SCOPED_TRACE(name);
    const Interval range = curve.Range();
    std::vector<Vec3> points;
    for (int i = 0; i < kPoints; ++i) {
      points.push_back(curve.Position(AnyParameter(curve, dice)) + 0.3 * dice.Point(1));
    }
    CountedWork start = CountedWorkSoFar();
    std::vector<CurveFoot> alone;
    for (const Vec3& point : points) alone.push_back(curve.Project(point, range));
    const CountedWork eachAlone = CountedWorkSince(start);
    start = CountedWorkSoFar();
    const CountedWork takenBefore = WorkTakenAgainSoFar();
    CurveProjector projector(curve, range);
    for (int i = 0; i < kPoints; ++i) {
      const CurveFoot kept = projector.Project(points[i]);
      EXPECT_EQ(kept.parameter, alone[i].parameter) << i;
      EXPECT_EQ(kept.distance, alone[i].distance) << i;
    }
    const CountedWork counted = CountedWorkSince(start);
    EXPECT_EQ(counted.intersectionPoints, eachAlone.intersectionPoints);
    EXPECT_EQ(counted.splinePoints, eachAlone.splinePoints);
    const std::uint64_t evaluated =
        counted.intersectionPoints -
        (WorkTakenAgainSoFar().intersectionPoints - takenBefore.intersectionPoints);
    EXPECT_LT(3 * evaluated, eachAlone.intersectionPoints)
        << evaluated << " against " << eachAlone.intersectionPoints;
  }
}

// Under a bound on the work, a projector kept for many points on a marched curve gives up at the
// very point where searches made for each alone give up, however few points it evaluates.
TEST(Curve, AProjectorKeptForManyPointsSpendsABoundOnTheSamePointAsSearchesAlone) {
  constexpr int kPoints = 30;
  Dice dice(19);
  for (const auto& [name, curve] : SampleCurves()) {
    if (curve.Kind() != CurveKind::kIntersection) continue;
    SCOPED_TRACE(name);
    const Interval range = curve.Range();
    std::vector<Vec3> points;
    for (int i = 0; i < kPoints; ++i) {
      points.push_back(curve.Position(AnyParameter(curve, dice)) + 0.3 * dice.Point(1));
    }
    std::uint64_t all = IntersectionCurvePointsEvaluated();
    for (const Vec3& point : points) static_cast<void>(curve.Project(point, range));
    all = IntersectionCurvePointsEvaluated() - all;
    // Where searches alone give up, and where the kept projector does, under the same bound.
    const auto reached = [&](auto&& project) {
      const WorkLimit limit(kNoWorkLimit, all * 2 / 3);
      int done = 0;
      try {
        for (; done < kPoints; ++done) static_cast<void>(project(points[done]));
      } catch (const WorkSpent&) {
      }
      return done;
    };
    const int alone = reached([&](const Vec3& point) { return curve.Project(point, range); });
    CurveProjector projector(curve, range);
    const int kept = reached([&](const Vec3& point) { return projector.Project(point); });
    EXPECT_LT(alone, kPoints);
    EXPECT_EQ(kept, alone);
  }
}

// The surveys of one edge against each face near it, the searches of feet on it and the checks of
// its faces ask a marched curve for the same points again and again, and each was settled anew onto
// both surfaces. The curve, and every copy of it, keeps the points it settled: asked again, it
// gives them to the last bit and counts the work that made them, so that a bound on the work is
// reached after the same points. A curve made anew from the same numbers keeps its own.
TEST(Curve, AMarchedCurveAskedAgainForItsPointsTakesThemFromWhatItKept) {
  constexpr int kPoints = 20;
  Dice dice(23);
  for (const auto& [name, curve] : SampleCurves()) {
    const auto* marched = curve.As<IntersectionCurve>();
    if (!marched) continue;
    SCOPED_TRACE(name);
    std::vector<double> places;
    for (int i = 0; i < kPoints; ++i) places.push_back(AnyParameter(curve, dice));
    const auto ask = [&](const Curve& asked, std::vector<CurvePoint>& points) {
      const CountedWork start = CountedWorkSoFar(), takenBefore = WorkTakenAgainSoFar();
      for (double t : places) points.push_back(asked.Evaluate(t));
      const CountedWork counted = CountedWorkSince(start);
      return std::pair(
          counted, counted.intersectionPoints -
                       (WorkTakenAgainSoFar().intersectionPoints - takenBefore.intersectionPoints));
    };
    const Curve first(*marched);
    std::vector<CurvePoint> made, again, ofACopy;
    const auto [costOfMaking, madeAnew] = ask(first, made);
    const Curve copy = first;
    const auto [costAgain, anewAgain] = ask(copy, again);
    EXPECT_EQ(madeAnew, costOfMaking.intersectionPoints);
    EXPECT_EQ(anewAgain, 0u);
    EXPECT_EQ(costAgain.intersectionPoints, costOfMaking.intersectionPoints);
    EXPECT_EQ(costAgain.splinePoints, costOfMaking.splinePoints);
    const auto [costOfAnother, anotherAnew] = ask(Curve(*marched), ofACopy);
    EXPECT_EQ(anotherAnew, costOfMaking.intersectionPoints);
    for (int i = 0; i < kPoints; ++i) {
      EXPECT_EQ(again[i].position, made[i].position) << i;
      EXPECT_EQ(again[i].first, made[i].first) << i;
      EXPECT_EQ(again[i].second, made[i].second) << i;
      EXPECT_EQ(ofACopy[i].position, made[i].position) << i;
    }
    // Under a bound, points taken again give up at the very point where those made anew do.
    const auto reached = [&](const Curve& asked) {
      const WorkLimit limit(kNoWorkLimit, costOfMaking.intersectionPoints * 2 / 3);
      int done = 0;
      try {
        for (; done < kPoints; ++done) static_cast<void>(asked.Evaluate(places[done]));
      } catch (const WorkSpent&) {
      }
      return done;
    };
    const int anew = reached(Curve(*marched));
    EXPECT_LT(anew, kPoints);
    EXPECT_EQ(reached(first), anew);
  }
}

// A foot on a pipe is a foot on its spine, and on a marched spine each point tried is settled onto
// both of the spine's surfaces. The pipe's section is made at the foot that the spine's search
// found, so it evaluates the spine there once, just as the spine's own foot does: on the round of a
// fillet that meets another, every point settled on the pipe asks for such a foot.
TEST(Surfaces, AFootOnAPipeRoundAMarchedSpineCostsNoMoreThanTheFootOnTheSpine) {
  const Surface pipe = PipeSurface{Saddle(), 0.8};
  const Curve& spine = pipe.As<PipeSurface>()->spine;
  const auto cost = [](auto&& project) {
    const CountedWork before = CountedWorkSoFar();
    project();
    return CountedWorkSince(before).intersectionPoints;
  };
  Dice dice(29);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const double t = AnyParameter(spine, dice);
    const Vec3 point = spine.Position(t) + dice.Point(1.5);
    const double near = t + 0.05;
    const std::uint64_t whole = cost([&] { return pipe.Project(point); });
    EXPECT_EQ(whole, cost([&] { return spine.Project(point); }));
    const std::uint64_t followed = cost([&] { return pipe.ProjectFrom(point, {0, near}); });
    EXPECT_EQ(followed, cost([&] { return spine.ProjectFrom(point, near); }));
    EXPECT_EQ(pipe.Project(point).uv.v, spine.Project(point).parameter);
  }
}

// A cylinder of radius 1 offset by -1.5 is one of radius 0.5 on the far side of the axis: turned
// inside out round the axis, but not along it.
TEST(Surfaces, AnOffsetPastItsCentreOfCurvatureTurnsInsideOutAndIsFoundAgain) {
  const Surface offset = OffsetSurface{Cylinder{Frame(), 1}, -1.5};
  for (double u : {0.3, 2.0, 4.5}) {
    for (double v : {-1.0, 2.0}) {
      const SurfacePoint p = offset.Evaluate({u, v});
      const Vec3 normal = offset.Normal({u, v});
      EXPECT_TRUE(IsAt(normal, Unit(Cross(p.du, p.dv)), 1e-12));
      EXPECT_TRUE(IsAt(normal, -Vec3{std::cos(u), std::sin(u), 0}, 1e-12));
      EXPECT_TRUE(IsAt(offset.Curvatures({u, v}).normal, normal, 1e-12));
      EXPECT_NEAR(Length(Reject(p.position, kZAxis)), 0.5, 1e-12);
      for (double height : {0.0, 0.1, -0.2}) {
        const SurfaceFoot foot = offset.Project(p.position + height * normal);
        EXPECT_TRUE(IsAt(foot.position, p.position, 1e-9));
        EXPECT_NEAR(foot.distance, height, 1e-9);
      }
    }
  }
}

// A ramp that winds one and a half times round the z axis, from radius 1 to 2, and climbs 1 a
// turn, as the top of a spring washer does once its surface is carried on past its ends. Raised by
// 0.7, its lower turn's offset runs 0.3 under the base's upper turn, which is the base's nearest
// stretch to each of those points: yet each point is its own foot on the offset.
TEST(Surfaces, APointOnAnOffsetIsItsOwnFootUnderAnotherTurnOfTheBase) {
  constexpr int kPoints = 40;
  constexpr double kTurns = 1.5;
  BSurface ramp{.u = {1, {0, 0, 1, 1}}, .v = {3, {0, 0, 0, 0}}};
  for (int i = 1; i < kPoints - 3; ++i) ramp.v.knots.push_back(double(i) / (kPoints - 3));
  ramp.v.knots.insert(ramp.v.knots.end(), 4, 1.0);
  for (double radius : {1.0, 2.0}) {
    for (int i = 0; i < kPoints; ++i) {
      const double turns = kTurns * i / (kPoints - 1);
      ramp.points.push_back(radius * Frame().Radial(kTwoPi * turns) + turns * kZAxis);
    }
  }
  const Surface base = ramp;
  ASSERT_GT(base.Normal({0.5, 0.5}).z, 0.9);
  const Surface raised = OffsetSurface{base, 0.7};
  for (double u : {0.1, 0.5, 0.9}) {
    // Within the first half turn, which the last half turn lies over.
    for (double v : {0.05, 0.15, 0.25, 0.3}) {
      const Vec3 point = raised.Position({u, v});
      const SurfaceFoot foot = raised.Project(point);
      EXPECT_NEAR(foot.distance, 0, 1e-9) << u << ", " << v;
      EXPECT_TRUE(IsAt(foot.position, point, 1e-9)) << u << ", " << v;
      EXPECT_NEAR(foot.uv.v, v, 1e-6) << u << ", " << v;
    }
  }
}

// Points just inside an offset of a dome, between it and its base. Each one's foot on the offset is
// the base's foot carried out, which the search of the base alone does not show: a projection
// searches the offset too. A caller that asks only whether the offset comes within reach has its
// answer from the base's search, and pays for no other; out of reach, it pays for both, and is
// told no.
TEST(Surfaces, AnOffsetWithinReachOfAPointIsFoundFromItsBaseAlone) {
  constexpr double kInside = 1e-6;
  const Surface base = Dome(), raised = OffsetSurface{Dome(), 0.5};
  const auto pointsOf = [](const auto& search) {
    const std::uint64_t before = SplineSurfacePointsEvaluated();
    search();
    return SplineSurfacePointsEvaluated() - before;
  };
  for (const UV& uv : {UV{0.5, 0.5}, UV{0.2, 0.7}, UV{0.8, 0.3}}) {
    SCOPED_TRACE(testing::Message() << uv.u << ", " << uv.v);
    const Vec3 point = raised.Position(uv) - kInside * raised.Normal(uv);
    const UV start{uv.u + 0.05, uv.v - 0.05};
    // The searches without a start chart each surface the first time.
    const SurfaceFoot foot = raised.ProjectFrom(point, start);
    EXPECT_TRUE(IsAt(raised.Project(point).position, foot.position, 1e-12));
    base.Project(point);
    ASSERT_NEAR(Distance(foot.position, point), kInside, 1e-12);
    const std::uint64_t onBase = pointsOf([&] { base.Project(point); });
    const std::uint64_t fromStartOnBase = pointsOf([&] { base.ProjectFrom(point, start); });
    EXPECT_GT(pointsOf([&] { raised.Project(point); }), onBase);
    EXPECT_GT(pointsOf([&] { raised.ProjectFrom(point, start); }), fromStartOnBase);

    EXPECT_EQ(pointsOf([&] { EXPECT_TRUE(raised.Contains(point, 2 * kInside)); }), onBase);
    SurfaceFoot near;
    EXPECT_EQ(pointsOf([&] { near = ProjectNear(raised, point, 2 * kInside, start); }),
              fromStartOnBase);
    EXPECT_TRUE(IsAt(near.position, foot.position, 1e-12));
    EXPECT_GT(pointsOf([&] { EXPECT_FALSE(raised.Contains(point, kInside / 2)); }), onBase);
  }
}

// A closed profile turned once round the z axis, closed but not periodic in the turn, and whose
// seam runs round the axis 0.09 mm off it. Points near the axis whose feet lie on that small ring
// are reached by descents that cross the seam, where each side's rounding points back to the
// other: once the foot is found, such steps must end the descent, not run out its steps.
TEST(Surfaces, ADescentToAFootOnASeamEndsWhereItsStepsAreOnlyRounding) {
  constexpr double kMm = 1e-3;
  const std::array<std::array<double, 2>, 8> profile{
      {{0.09, 0}, {5, -0.5}, {14, 2}, {14, 28}, {6, 30}, {3, 20}, {0.2, 1}, {0.09, 0}}};
  BSurface turned{{2, {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1}},
                  {3, {0, 0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1}, true}};
  const std::pair<double, double> corners[] = {{1, 0},  {1, -1}, {0, -1}, {-1, -1}, {-1, 0},
                                               {-1, 1}, {0, 1},  {1, 1},  {1, 0}};
  for (int i = 0; i < 9; ++i) {
    for (const auto& [r, z] : profile) {
      turned.points.push_back(kMm * Vec3{r * corners[i].first, r * corners[i].second, z});
      turned.weights.push_back(i % 2 == 0 ? 1 : std::sqrt(0.5));
    }
  }
  const Surface surface = turned;
  constexpr std::uint64_t kMostPoints = 40;
  struct Case {
    Vec3 point;  // In millimetres.
    UV start;
  };
  for (const auto& [at, start] :
       {Case{{-0.056, 0, 0.016}, {0.0095, -0.0024}}, Case{{0.029, 0.149, 0.027}, {0.297, -0.001}},
        Case{{0.111, 0, 0.21}, {-0.014, -0.0043}}, Case{{0.062, -0.07, 0.031}, {0.127, -0.0105}},
        Case{{-0.05, 0, 0.02}, {0.01, -0.002}}, Case{{0.03, 0.15, 0.03}, {0.3, -0.001}}}) {
    const Vec3 point = kMm * at;
    SCOPED_TRACE(testing::Message() << point.x << ", " << point.y << ", " << point.z);
    const double nearest = Distance(surface.Project(point).position, point);
    const std::uint64_t before = SplineSurfacePointsEvaluated();
    const SurfaceFoot foot = surface.ProjectFrom(point, start);
    EXPECT_LE(SplineSurfacePointsEvaluated() - before, kMostPoints);
    EXPECT_NEAR(Distance(foot.position, point), nearest, 1e-15);
  }
}

TEST(Curve, PointsNearTheTipOfASlenderEllipseAreTheirOwnFeet) {
  const Arc tip{Ellipse{{}, 1, 0.004}, {3.06, 3.29}};
  for (double fraction = 0; fraction < 1; fraction += 0.01) {
    EXPECT_LT(tip.Project(tip.At(fraction)).distance, 1e-12) << fraction;
  }
}

}  // namespace
}  // namespace corvane
