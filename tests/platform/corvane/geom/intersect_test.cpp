#include <numeric>

#include "corvane/geom/distance.h"
#include "corvane/geom/work.h"
#include "geom/marching.h"
#include "geom/surface_pairs.h"
#include "platform/corvane/geom/sample_shapes.h"

namespace corvane {
namespace {

Surface PlaneAt(const Vec3& point, const Vec3& normal) {
  return Plane{Frame::About(point, normal)};
}
Surface CylinderAt(const Vec3& point, const Vec3& axis, double radius) {
  return Cylinder{Frame::About(point, axis), radius};
}

// L, C, E or I for each branch, in lower case where the surfaces only touch, and a dot for each
// point.
std::string Describe(const SurfaceIntersection& meeting) {
  std::string text(meeting.points.size(), '.');
  for (const auto& [arc, tangent] : meeting.branches) {
    text += (tangent ? "lcebii" : "LCEBII")[static_cast<int>(arc.curve.Kind())];
  }
  std::ranges::sort(text);
  return text;
}

void ExpectOnBoth(const Arc& arc, const Surface& a, const Surface& b) {
  for (int i = 0; i <= 37; ++i) {
    const Vec3 point = arc.At(i / 37.0);
    ASSERT_TRUE(IsAt(a.Project(point).position, point, kLinearTolerance));
    ASSERT_TRUE(IsAt(b.Project(point).position, point, kLinearTolerance));
  }
}

TEST(SurfaceIntersection, GivesEveryBranchWithItsExactKind) {
  const Surface shaft = Cylinder{Frame(), 5}, cone = Cone{Frame(), 0, kPi / 6};
  const Surface ring = Torus{Frame(), 5, 3}, ball = Sphere{Frame(), 5};
  const std::tuple<Surface, Surface, std::string> cases[] = {
      {PlaneAt({}, kZAxis), PlaneAt({0, 0, 1}, kZAxis), ""},
      {PlaneAt({}, kZAxis), PlaneAt({1, 2, 3}, {1, 1, 1}), "L"},
      {shaft, PlaneAt({0, 0, 2}, kZAxis), "C"},
      {shaft, PlaneAt({0, 0, 2}, {1, 0, 1}), "E"},
      {shaft, PlaneAt({3, 0, 0}, kXAxis), "LL"},
      {shaft, PlaneAt({5, 0, 0}, kXAxis), "l"},
      {shaft, CylinderAt({4, 0, 0}, kZAxis, 2), "LL"},
      {shaft, CylinderAt({3, 0, 0}, -kZAxis, 2), "l"},
      {shaft, CylinderAt({}, {1, 0, 1}, 5), "EE"},
      {shaft, CylinderAt({}, kXAxis, 0.01), "II"},
      {shaft, CylinderAt({0, 6.999, 0}, kXAxis, 2), "I"},
      {shaft, CylinderAt({0, 7, 0}, kXAxis, 2), "."},
      {shaft, CylinderAt({0, 3, 0}, kXAxis, 2), "II"},
      {shaft, ball, "c"},
      {shaft, ring, "CC"},
      {shaft, cone, "C"},
      {cone, PlaneAt({0, 0, 4}, {1, 0, 3}), "E"},
      {cone, PlaneAt({0, 0, -4}, {1, 0, 3}), ""},
      {cone, PlaneAt({}, {3, 0, 1}), "LL"},
      {cone, PlaneAt({}, {1, 0, 3}), "."},
      {cone, PlaneAt({2, 0, 0}, kXAxis), "I"},
      {cone, CylinderAt({0, 0, 6}, kXAxis, 3), "EE"},
      {ball, PlaneAt({1, 1, 1}, {1, 2, 3}), "C"},
      {ball, PlaneAt({3, 4, 0}, {3, 4, 0}), "."},
      {ball, Sphere{{{3, 3, 3}}, 2}, "C"},
      {ring, PlaneAt({0, 0, 3}, kZAxis), "c"},
      {ring, PlaneAt({}, {1, 1, 0}), "CC"},
      {ring, PlaneAt({}, {3, 0, 4}), "CC"},
      {ring, PlaneAt({1, 0, 0}, kXAxis), "II"},
      {ring, PlaneAt({7.999, 0, 0}, kXAxis), "I"},
      {ring, Sphere{{{0, 5, 0}}, 3}, "c"},
      {SpunSurface{WavySpline(), {{}, kZAxis}}, PlaneAt({0, 0, 3}, kZAxis), "C"},
      {SweptSurface{ClosedSpline()}, PlaneAt({}, kXAxis), "LL"},
      {Dome(), PlaneAt({0, 0, 2.24}, kZAxis), "I"},
      {Dome(), PlaneAt({4, 0, 0}, {1, 0.2, 0}), "I"},
      {PipeSurface{Saddle(), 1}, Cylinder{Frame(), 2}, "i"}};
  int index = 0;
  for (const auto& [first, second, expected] : cases) {
    for (const Transform& motion : {Transform(), SkewMotion()}) {
      SCOPED_TRACE(testing::Message() << "case " << index++ / 2);
      const Surface a = first.Transformed(motion), b = second.Transformed(motion);
      const SurfaceIntersection meeting = Intersect(a, b);
      EXPECT_EQ(Describe(meeting), expected);
      for (const IntersectionBranch& branch : meeting.branches) ExpectOnBoth(branch.arc, a, b);
    }
  }
}

// No valid torus has its tube wholly across the axis, but a change may build one on the way. Its
// range must still be a range, or every arc along its tube runs over NaN.
TEST(SurfaceIntersection, OfATorusWhoseTubeLiesWhollyAcrossItsAxisFindsNothing) {
  const Surface across = Torus{Frame(), -6, 1};
  EXPECT_TRUE(std::isfinite(across.Range().v.Length()));
  EXPECT_TRUE(Intersect(across, CylinderAt({0, 6, 0}, kXAxis, 0.5)).branches.empty());
  // A tube that only reaches over the axis keeps the sheet that lies on this side of it.
  EXPECT_NEAR(Surface(Torus{Frame(), -0.5, 1}).Range().v.high, kPi / 3, 1e-12);
}

// A bound on the points of marched curves bounds their time only if each point is charged what
// settling it costs. Feet on a cylinder are found in closed form; a foot on a pipe is a search
// along its spine, whose evaluations are charged on top of the point.
TEST(SurfaceIntersection, APointOfAMarchedCurveIsChargedTheSearchesAlongCurvesThatSettleIt) {
  constexpr int kPoints = 40;
  const Surface shaft = Cylinder{Frame(), 5};
  const Surface tube = PipeSurface{Ellipse{Frame(), 8, 5}, 1};
  const std::tuple<Surface, Surface, bool> cases[] = {
      {shaft, CylinderAt({0, 6.999, 0}, kXAxis, 2), false},
      {tube, PlaneAt({0, 0, 0.5}, {0.1, 0, 1}), true}};
  for (const auto& [first, second, searched] : cases) {
    SCOPED_TRACE(searched ? "pipe" : "cylinders");
    const SurfaceIntersection meeting = Intersect(first, second);
    ASSERT_FALSE(meeting.branches.empty());
    const Arc& arc = meeting.branches.front().arc;
    ASSERT_EQ(arc.curve.Kind(), CurveKind::kIntersection);
    std::uint64_t charged = 0, alongCurves = 0;
    for (int i = 0; i < kPoints; ++i) {
      const std::uint64_t pointsBefore = IntersectionCurvePointsEvaluated();
      const std::uint64_t curvePointsBefore = CurvePointsEvaluated();
      static_cast<void>(arc.At((i + 0.5) / kPoints));
      const std::uint64_t points = IntersectionCurvePointsEvaluated() - pointsBefore;
      const std::uint64_t along = CurvePointsEvaluated() - curvePointsBefore;
      const std::uint64_t charges =
          (along + kCurvePointsPerIntersectionPoint - 1) / kCurvePointsPerIntersectionPoint;
      EXPECT_EQ(points, 1 + charges) << i;
      charged += points;
      alongCurves += along;
    }
    EXPECT_EQ(alongCurves > 0, searched);
    if (searched) {
      EXPECT_GT(charged, 2u * kPoints) << alongCurves << " points of the spine";
    }
  }
}

// A search that tries the same surfaces again, as an edit tried once more after a rollback does,
// must reach its bound after the same work whether the intersection was kept or found anew.
TEST(SurfaceIntersection, AKeptIntersectionIsChargedTheWorkThatFoundIt) {
  const Surface shaft = Cylinder{Frame(), 5};
  const Surface cross = CylinderAt({0, 6.75, 0}, kXAxis, 2);
  const auto workOf = [&] {
    const std::uint64_t points = IntersectionCurvePointsEvaluated();
    const std::uint64_t splinePoints = SplineSurfacePointsEvaluated();
    EXPECT_FALSE(Intersect(shaft, cross).branches.empty());
    return std::pair(IntersectionCurvePointsEvaluated() - points,
                     SplineSurfacePointsEvaluated() - splinePoints);
  };
  const auto found = workOf();
  ASSERT_GT(found.first, 0u);
  EXPECT_EQ(workOf(), found);
  // Held to less than that, the kept answer is refused as the search itself would be.
  const WorkLimit limit(found.second + 1, found.first / 2);
  EXPECT_THROW(Intersect(shaft, cross), WorkSpent);
}

// The grid of iso-curves crosses each branch many times, and each crossing is checked against the
// branches already found. On a pipe every point of a marched curve is a search along the spine, so
// that check must cost a point or two of the branch, not a search along it: the search as a whole
// then costs about what marching its branches does.
TEST(SurfaceIntersection, ChecksWhereTheGridCrossesABranchAlreadyFoundForAFewPointsOfIt) {
  constexpr std::uint64_t kPointsPerStation = 3;
  const Surface tube = PipeSurface{Ellipse{Frame(), 8, 5}, 1};
  const std::tuple<const char*, Surface, size_t> cases[] = {
      {"a plane across the ring", PlaneAt({0, 0, 0.5}, {0.1, 0, 1}), 1},
      {"a ball through the tube", Sphere{Frame::About({8, 0, 0.5}, kZAxis), 1.2}, 1},
      {"a shaft through the tube", CylinderAt({8, 0, 0}, kXAxis, 0.8), 4}};
  for (const auto& [name, other, branches] : cases) {
    SCOPED_TRACE(name);
    const std::uint64_t before = IntersectionCurvePointsEvaluated();
    const SurfaceIntersection meeting = Intersect(tube, other);
    const std::uint64_t points = IntersectionCurvePointsEvaluated() - before;
    ASSERT_EQ(meeting.branches.size(), branches);
    std::uint64_t stations = 0;
    for (const IntersectionBranch& branch : meeting.branches) {
      ExpectOnBoth(branch.arc, tube, other);
      stations += branch.arc.curve.As<IntersectionCurve>()->guide.size();
    }
    EXPECT_LE(points, kPointsPerStation * stations);
  }
}

TEST(SurfaceIntersection, HoldsEveryPointWhereRandomSurfacesCross) {
  const Samples<Surface> samples = SampleSurfaces();
  const Box3 region = Box3::Around({}, 25);
  Dice dice(7);
  for (size_t i = 0; i < samples.size(); ++i) {
    for (size_t j = 0; j <= std::min<size_t>(i, 4); ++j) {
      SCOPED_TRACE(samples[i].first + " and " + samples[j].first);
      const Surface& a = samples[i].second;
      const Vec3 centre = dice.Point(2);
      const Surface b =
          samples[j].second.Transformed(Transform::Rotation(centre, dice.Point(1), 2));
      const SurfaceIntersection meeting = Intersect(a, b, region);
      for (const IntersectionBranch& branch : meeting.branches) ExpectOnBoth(branch.arc, a, b);
      for (int trial = 0; trial < 15; ++trial) {
        const std::optional<Vec3> point = SolvePoint({{a, b}}, a.Position(dice.PlaceOn(a)));
        if (!point || !region.Contains(*point)) continue;
        const auto holds = [&](const auto& branch) {
          return branch.arc.Project(*point).distance < 1e-7;
        };
        EXPECT_EQ(std::ranges::count_if(meeting.branches, holds), 1);
      }
    }
  }
}

// A plane all but along a shaft's axis, or a cone's ruling, meets it in an ellipse that reaches far
// past the model space, where no body may hold it. The section is what lies in the space, to the
// last point there, and each stretch of it may be stored.
TEST(SurfaceIntersection, GivesOnlyWhatLiesInTheModelSpaceOfASectionThatReachesPastIt) {
  const double slope = 2.5e-7, reach = kModelSpaceReach - 1e-3;
  const Surface shaft = CylinderAt({0.01, 0.02, 0.03}, kXAxis, 0.007);
  const Surface cone = Cone{Frame::About({0, 0, 0.02}, kZAxis), 0.01, kPi / 6};
  const std::tuple<Surface, Surface, std::string> cases[] = {
      // Its centre 12 km away and 28 km long: the space holds a stretch of either side.
      {shaft, PlaneAt({0.01, 0.02, 0.033}, {slope, 0, 1}), "BB"},
      {shaft, PlaneAt({0.01, 0.02, 0.033}, {-slope, 1, 1}), "BB"},
      // One end is beside the apex, the other 40 km away.
      {cone, PlaneAt({0, 0, 0.03}, {std::cos(kPi / 6 + 1e-6), 0, -std::sin(kPi / 6 + 1e-6)}), "B"},
      // 600 long, along a diagonal of the space: it is inside whole, and stays closed.
      {CylinderAt({}, {1, 1, 1}, 10), PlaneAt({}, Unit(Vec3{1, 1, 1}) + 60 * Unit(Vec3{1, -1, 0})),
       "B"},
      // Wholly outside.
      {CylinderAt({}, kXAxis, 1), PlaneAt({800, 0, 0}, {1, 0, 1}), ""}};
  int index = 0;
  for (const auto& [first, second, expected] : cases) {
    for (const Transform& turn : {Transform(), Transform::Rotation({}, {1, 2, 3}, 0.7)}) {
      SCOPED_TRACE(testing::Message() << "case " << index++ / 2);
      const Surface a = first.Transformed(turn), b = second.Transformed(turn);
      const std::optional<SurfaceIntersection> meeting = IntersectInClosedForm(a, b);
      ASSERT_TRUE(meeting);
      EXPECT_EQ(Describe(*meeting), expected);
      for (const IntersectionBranch& branch : meeting->branches) {
        EXPECT_TRUE(IsValid(branch.arc.curve) && LiesInModelSpace(branch.arc.curve));
        ExpectOnBoth(branch.arc, a, b);
        const bool closed = IsAt(branch.arc.At(0), branch.arc.At(1));
        EXPECT_EQ(branch.arc.curve.Period() > 0, closed);
      }
      // Every point of the section in the space, found along the lines of the surface.
      int seen = 0;
      for (int i = 0; i < 720; ++i) {
        const double u = kTwoPi * (i + 0.5) / 720;
        const double low = b.SignedDistance(a.Position({u, 0}));
        const double high = b.SignedDistance(a.Position({u, 1}));
        if (low == high) continue;
        const Vec3 point = a.Position({u, low / (low - high)});
        if (!(std::abs(point.x) < reach && std::abs(point.y) < reach && std::abs(point.z) < reach))
          continue;
        ++seen;
        const auto holds = [&](const IntersectionBranch& branch) {
          return branch.arc.Project(point).distance < 1e-7;
        };
        EXPECT_EQ(std::ranges::count_if(meeting->branches, holds), 1) << u;
      }
      EXPECT_EQ(seen > 0, !expected.empty());
    }
  }
}

TEST(SurfaceIntersection, RunsBetweenTwoPointsTheWayItIsTold) {
  const Surface shaft = CylinderAt({}, kXAxis, 5);
  const std::tuple<Surface, Vec3, Vec3, Vec3, Vec3, CurveKind> cases[] = {
      // The other surface; start, direction, end; a point passed on the way.
      {PlaneAt({}, kXAxis), {0, 0, 5}, kYAxis, {0, -5, 0}, {0, 0, -5}, CurveKind::kCircle},
      {Cylinder{Frame(), 5}, {0, 5, 0}, {1, 0, -1}, {0, -5, 0}, {5, 0, -5}, CurveKind::kEllipse},
      {Cylinder{Frame(), 3}, {3, 0, 5}, -kYAxis, {0, 3, 4}, {-3, 0, 5}, CurveKind::kIntersection},
      // From a touching point round one lobe of a figure of eight, and back to it.
      {Cylinder{{{0, 3, 0}}, 2},
       {0, 5, 0},
       {1, 0, 0.6},
       {0, 5, 0},
       {2, 3, 4},
       CurveKind::kIntersection},
      // Where a straight blend runs on into a round one.
      {Torus{{{0, 9, 0}}, 9, 5}, {0, 0, 5}, kYAxis, {0, 0, -5}, {0, 5, 0}, CurveKind::kCircle}};
  for (const auto& [other, start, direction, end, passed, kind] : cases) {
    SCOPED_TRACE(testing::PrintToString(passed));
    const std::optional<Arc> arc = IntersectBetween(shaft, other, start, direction, end);
    ASSERT_TRUE(arc);
    EXPECT_EQ(arc->curve.Kind(), kind);
    EXPECT_TRUE(IsAt(arc->At(0), start));
    EXPECT_TRUE(IsAt(arc->At(1), end));
    EXPECT_LT(arc->Project(passed).distance, 1e-9);
    ExpectOnBoth(*arc, shaft, other);
  }
  EXPECT_FALSE(IntersectBetween(shaft, Cylinder{Frame(), 3}, {3, 0, 5}, kYAxis, Vec3{3, 0, -5}));

  const Vec3 rough[] = {{3, 0, 5.01}, {2, 2, 4.5}, {0, 3, 4}, {-3, 0.1, 5}, {0, -3, 4}};
  const std::optional<Curve> followed =
      FollowIntersection(shaft, Cylinder{Frame(), 3}, rough, true);
  ASSERT_TRUE(followed);
  EXPECT_NEAR(followed->Length(followed->Range()), Saddle().Length(Saddle().Range()), 1e-9);
}

// Two rounds of 0.5 mm on one floor, about walls that meet at a kink, meet in a mitre that rises
// from the floor, where both touch it. One of them, as a fitted surface may, leans off the floor
// by a few hundredths of a milliradian, so that at the foot of the mitre they all but touch: there
// the walk cannot set out, and a point a tolerance and a half across from where they cross is as
// near both as evaluation tells. The curve asked to start at such a point starts there.
TEST(SurfaceIntersection, RunsFromWhereTheSurfacesAllButTouch) {
  constexpr double kTube = 5e-4, kRing = 5e-3;
  const Surface floor = PlaneAt({}, kZAxis), level = PlaneAt({0, 0, kTube}, kZAxis);
  const Surface first = Torus{Frame::About({0, 0, kTube}, kZAxis), kRing, kTube};
  const Vec3 foot{4e-3, 3e-3, 0}, along{0.6, 0.8, 0}, across = Cross(kZAxis, along);
  struct Case {
    double lean;
    double aside;  // Of the start from the crossing, in tolerances.
  };
  for (const auto& [lean, aside] : {Case{0, 0}, Case{2e-5, 0}, Case{2e-5, 1.5}, Case{5e-5, 0},
                                    Case{5e-5, 1.5}, Case{2e-4, 0}}) {
    SCOPED_TRACE(testing::Message() << "lean " << lean << ", aside " << aside);
    const Surface second = Surface(Torus{Frame::About({8e-3, 0, kTube}, kZAxis), kRing, kTube})
                               .Transformed(Transform::Rotation(foot, along, lean));
    const std::optional<Vec3> crossing = SolvePoint(std::array{first, second, floor}, foot);
    const std::optional<Vec3> end =
        SolvePoint(std::array{first, second, level}, {4e-3, 3.775e-3, kTube});
    ASSERT_TRUE(crossing && end);
    const Vec3 start = *crossing + aside * kLinearTolerance * across;
    const std::optional<Arc> arc = IntersectBetween(first, second, start, *end - start, *end);
    ASSERT_TRUE(arc);
    EXPECT_TRUE(IsAt(arc->At(0), start, kLinearTolerance));
    EXPECT_TRUE(IsAt(arc->At(1), *end, kLinearTolerance));
    ExpectOnBoth(*arc, first, second);
  }
}

// A plane across a wall that bends round a millimetre, written as a spline of many control points
// so finely spaced that the plane's own straight line through a point where they cross lies within
// the tolerance of the wall for one spacing. Asked for the stretch to a point ten microns on, the
// curve must reach that point, 50 nm off the line, and lie on both.
TEST(SurfaceIntersection, ReachesTheEndThatAStraightLineOfOneSurfaceMisses) {
  constexpr double kRadius = 1e-3, kHeight = 1e-4;
  constexpr int kAcross = 400;
  BSurface wall{.u = {3, {}}, .v = {1, {0, 0, 1, 1}}};
  for (int i = 0; i < kAcross; ++i) {
    const double angle = -kPi / 2 + (i - (kAcross - 1) / 2.0) * (kPi / 2) / (kAcross - 1);
    for (double z : {-kHeight, kHeight}) {
      wall.points.push_back({kRadius * std::cos(angle), kRadius * std::sin(angle), z});
    }
  }
  wall.u.knots.assign(4, 0);
  for (int i = 1; i < kAcross - 3; ++i) wall.u.knots.push_back(i);
  wall.u.knots.insert(wall.u.knots.end(), 4, kAcross - 3);
  const Surface floor = Plane{Frame()}, bent = wall;
  const Vec3 start = bent.Position({(kAcross - 3) / 2.0, 0.5});
  const std::optional<Vec3> end = SolvePoint(std::array{floor, bent}, start + 1e-5 * kXAxis);
  ASSERT_TRUE(end);
  ASSERT_GT(Distance(*end, start + Dot(*end - start, kXAxis) * kXAxis), 4 * kLinearTolerance);
  const std::optional<Arc> arc = IntersectBetween(floor, bent, start, kXAxis, *end);
  ASSERT_TRUE(arc);
  EXPECT_TRUE(IsAt(arc->At(0), start, kLinearTolerance));
  EXPECT_TRUE(IsAt(arc->At(1), *end, kLinearTolerance));
  ExpectOnBoth(*arc, floor, bent);
}

// z = y² for y from -1 to 1, with a smooth bump between x = 1 and 2 that rises to 0.5 and is flat
// again to x = 3: each straight line along x that it holds runs on it only to about x = 1, and
// from about x = 2 on.
Surface FlatBumpFlat() {
  BSurface surface{{3, {0, 0, 0, 0, 1, 1.25, 1.5, 1.75, 2, 3, 3, 3, 3}},
                   {3, {0, 0, 0, 0, 1, 1, 1, 1}}};
  const std::vector<double>& knots = surface.u.knots;
  const double ys[] = {-1, -1.0 / 3, 1.0 / 3, 1}, squares[] = {1, -1.0 / 3, -1.0 / 3, 1};
  for (int i = 0; i < surface.u.Count(); ++i) {
    // At the Greville abscissae x runs with u; only the blending function over [1, 2] lifts.
    const double x = (knots[i + 1] + knots[i + 2] + knots[i + 3]) / 3, lift = i == 4 ? 0.75 : 0;
    for (int j = 0; j < 4; ++j) surface.points.push_back({x, ys[j], lift + squares[j]});
  }
  return surface;
}

// A plane that holds one of those lines, across the surface and touching it. The plane's line
// lies on the surface near where they meet, but no branch may run on along it where the bump
// leaves it, and each stretch that they share must be on one.
TEST(SurfaceIntersection, FollowsAStraightLineOfOneSurfaceOnlyAsFarAsItLiesOnTheOther) {
  const Surface bumped = FlatBumpFlat();
  const Surface across = Plane{Frame::About({0, 0.5, 0}, kYAxis, kXAxis)};
  const Vec3 before{0.5, 0.5, 0.25}, over{1.5, 0.5, 0.75}, after{2.5, 0.5, 0.25};
  const struct {
    const char* name;
    Surface plane;
    std::vector<Vec3> on;  // Points of the intersection.
  } cases[] = {
      {"across", across, {before, over, after}},
      {"touching", Plane{Frame()}, {{0.5, 0, 0}, {2.5, 0, 0}}},
  };
  for (const auto& [name, plane, on] : cases) {
    SCOPED_TRACE(name);
    const SurfaceIntersection meeting = Intersect(plane, bumped);
    for (const IntersectionBranch& branch : meeting.branches) {
      ExpectOnBoth(branch.arc, plane, bumped);
    }
    for (const Vec3& point : on) {
      EXPECT_TRUE(std::ranges::any_of(meeting.branches, [&](const IntersectionBranch& branch) {
        return branch.arc.Project(point).distance <= kLinearTolerance;
      })) << Describe(meeting);
    }
  }
  // From one flat stretch to the other, the line runs through both ends but not over the bump.
  const std::optional<Arc> arc = IntersectBetween(across, bumped, before, kXAxis, after);
  ASSERT_TRUE(arc);
  ExpectOnBoth(*arc, across, bumped);
  EXPECT_LE(arc->Project(over).distance, kLinearTolerance);
}

// z = y² for x from 0 to 3 and y from -1 to 1, as a bicubic, everything times `scale`: each line
// along x that it holds is a ruling, from border to border.
Surface RuledTrough(double scale) {
  BSurface surface{{3, {0, 0, 0, 0, 1, 1, 1, 1}}, {3, {0, 0, 0, 0, 1, 1, 1, 1}}};
  const double ys[] = {-1, -1.0 / 3, 1.0 / 3, 1}, squares[] = {1, -1.0 / 3, -1.0 / 3, 1};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      surface.points.push_back(scale * Vec3{static_cast<double>(i), ys[j], squares[j]});
    }
  }
  return surface;
}

// A plane's line that runs along a ruling of a free-form surface is their whole crossing, which
// takes halving down to where the line leaves the surface each way, from the end of space. Halves
// that end past the surface's control points are off it for the price of a few products, so the
// work does not grow with how far the plane's line runs on past the part: here 600-900 points at
// either size, where projecting each half took about 2,700, and on a follow that meets such a
// crossing at every solve, most of its bound.
TEST(SurfaceIntersection, FindsARulingThatAPlaneHoldsWithoutProjectingPointsFarPastTheSurface) {
  constexpr std::uint64_t kMostPoints = 1200;
  for (const double scale : {1.0, 1e-3}) {
    SCOPED_TRACE(scale);
    const Surface trough = RuledTrough(scale);
    const Surface across = Plane{Frame::About(scale * Vec3{0, 0.5, 0}, kYAxis, kXAxis)};
    const Vec3 start = scale * Vec3{0.5, 0.5, 0.25}, end = scale * Vec3{2.5, 0.5, 0.25};
    const std::uint64_t before = SplineSurfacePointsEvaluated();
    const std::optional<Arc> arc = IntersectBetween(across, trough, start, kXAxis, end);
    const std::uint64_t points = SplineSurfacePointsEvaluated() - before;
    ASSERT_TRUE(arc);
    ASSERT_TRUE(arc->curve.As<Line>());
    EXPECT_TRUE(IsAt(arc->At(0), start, kLinearTolerance));
    EXPECT_TRUE(IsAt(arc->At(1), end, kLinearTolerance));
    EXPECT_LE(points, kMostPoints);
  }
}

TEST(SurfaceIntersection, AWalkThatCannotArriveGivesUpAfterAFewTurns) {
  const Marcher marcher(CylinderAt({}, kXAxis, 5), Cylinder{Frame(), 3});
  const Walk walk = marcher.March(*marcher.StationNear({3, 0, 5}), kYAxis,
                                  *marcher.StationNear({3, 0, -5}), Box3{{-9, -9, -9}, {9, 9, 9}});
  EXPECT_FALSE(walk.arrived);
  EXPECT_LT(walk.stations.size(), 500u);
}

TEST(ArcIntersection, FindsCrossingsTangenciesAndOverlapsWithSurfaces) {
  const Surface ring = Torus{Frame(), 5, 0.01}, shaft = Cylinder{Frame(), 2};
  const auto line = [](const Vec3& origin) { return Arc::Whole(Line{origin, kXAxis}); };
  const auto xsOf = [](const Arc& arc, const Surface& surface) {
    std::vector<double> xs;
    for (const auto& hit : Intersect(arc, surface).hits)
      xs.push_back(std::round(hit.position.x * 1e6));
    return xs;
  };
  EXPECT_EQ(xsOf(line({}), ring), (std::vector{-5.01e6, -4.99e6, 4.99e6, 5.01e6}));
  EXPECT_EQ(xsOf(line({0, 0, 0.01}), ring), (std::vector{-5e6, 5e6}));
  EXPECT_EQ(xsOf(line({0, 2 - 1e-6, 0}), shaft), (std::vector{-2e3, 2e3}));
  EXPECT_TRUE(xsOf(line({0, 2 + 1e-7, 0}), shaft).empty());
  EXPECT_TRUE(Intersect(line({0, 2, 0}), shaft).hits.at(0).tangent);
  EXPECT_EQ(xsOf(line({0, 4.5, 2}), Dome()).size(), 2);
  EXPECT_TRUE(xsOf(line({0, 4.5, -1}), Dome()).empty());

  // The seam of a closed arc is met once, and a great circle does not step over a thin shaft.
  EXPECT_EQ(xsOf(Arc::Whole(Circle{Frame(), 2}), PlaneAt({}, kYAxis)), (std::vector{2e6, -2e6}));
  EXPECT_EQ(xsOf(Arc::Whole(Circle{{{600, 800, 0}}, 1000}), shaft).size(), 2);
  EXPECT_EQ(Intersect(Arc::Whole(Saddle()), Cylinder{Frame(), 3}).overlaps.size(), 1);
}

// Such arcs come of geometry gone wrong upstream. They must cost a few spans, not end the process.
TEST(ArcIntersection, TakesFewSpansOverAnArcWithoutFiniteEndsOrThatWindsRoundAndRound) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Curve circle = Circle{Frame(), 6};
  const Surface crossing = CylinderAt({0, 6, 0}, kXAxis, 0.5);
  // The range, and how many spans at most.
  const std::tuple<Interval, size_t> cases[] = {{{nan, nan}, 2},
                                                {{0, nan}, 2},
                                                {{-kInfinity, kInfinity}, 2},
                                                {{0, 1e6 * kTwoPi}, 4097},
                                                {{0, kTwoPi}, 17}};
  for (const auto& [range, most] : cases) {
    SCOPED_TRACE(testing::Message() << range.low << " to " << range.high);
    EXPECT_LE(circle.Spans(range).size(), most);
    EXPECT_NO_THROW(Intersect(Arc{circle, range}, crossing));
  }
  EXPECT_EQ(Intersect(Arc{circle, {0, kTwoPi}}, crossing).hits.size(), 2);
}

// Three turns of radius 2 about the z axis, rising 2 a turn from `z`, through 16 points a turn.
Curve Helix(double z) {
  std::vector<Vec3> points;
  std::vector<double> parameters;
  for (int i = 0; i <= 48; ++i) {
    const double angle = i * kTwoPi / 16;
    points.push_back({2 * std::cos(angle), 2 * std::sin(angle), z + angle / kPi});
    parameters.push_back(i);
  }
  return Interpolate(points, parameters, false);
}

TEST(ArcIntersection, FindsCrossingsTangenciesAndOverlapsWithArcs) {
  const Curve circle = Circle{Frame(), 5};
  const auto segment = [](const Vec3& origin, double low, double high) {
    return Arc{Line{origin, kXAxis}, {low, high}};
  };
  const std::tuple<Arc, Arc, int, double> cases[] = {
      // How many hits, and how much of the first overlaps.
      {segment({0, 3, 0}, -9, 9), Arc::Whole(circle), 2, 0},
      {segment({0, 5 - 1e-6, 0}, -9, 8), Arc::Whole(circle), 2, 0},
      {segment({0, 5, 0}, -9, 8), Arc::Whole(circle), 1, 0},
      {segment({0, 3, 1e-7}, -9, 9), Arc::Whole(circle), 0, 0},
      {segment({0, 3, 0}, -4, 4), {circle, {std::asin(0.6), kPi - std::asin(0.6)}}, 2, 0},
      {segment({}, 0, 3), segment({}, 3, 5), 1, 0},
      {segment({}, 0, 3), segment({}, 2, 5), 0, 1},
      {{circle, {0, 2}}, {circle, {1.95, 3}}, 0, 0.05},
      {{circle, {0, 2}}, {circle, {2, kTwoPi}}, 2, 0},
      {Arc::Whole(Ellipse{Frame(), 6, 4}), Arc::Whole(circle), 4, 0},
      {Arc::Whole(ClosedSpline()), segment({0, 1, 0}, -9, 9), 2, 0},
      // It leaves the segment along it at one end and comes back along it at the other.
      {Arc::Whole(BCurve{4,
                         {{-1, 0, 0}, {-0.5, 0, 0}, {0, 1, 0}, {0.5, 0, 0}, {1, 0, 0}},
                         {},
                         {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}}),
       segment({}, -1, 1), 2, 0},
      // Each turn of a helix passes through the line, and never comes near the helix that winds
      // between its turns, though the boxes of the two are one.
      {Arc::Whole(Helix(0)), Arc{Line{{2, 0, 0}, kZAxis}, {-1, 7}}, 4, 0},
      {Arc::Whole(Helix(0)), Arc::Whole(Helix(1)), 0, 0},
      {Arc::Whole(Helix(0)), Arc::Whole(Helix(1e-9)), 0, 48}};
  int index = 0;
  for (const auto& [a, b, hits, overlap] : cases) {
    for (const auto& [first, second] : {std::tie(a, b), std::tie(b, a)}) {
      SCOPED_TRACE(testing::Message() << "case " << index++ / 2);
      const CurveCurveIntersection meeting = Intersect(first, second);
      EXPECT_EQ(meeting.hits.size(), hits);
      EXPECT_NEAR(meeting.overlaps.empty() ? 0 : meeting.overlaps[0].Length(), overlap, 1e-9);
      for (const CurveCurveHit& hit : meeting.hits) {
        EXPECT_TRUE(IsAt(first.curve.Position(hit.first), second.curve.Position(hit.second)));
      }
    }
  }
}

// Two trims of a loop meet at their shared vertex, and where one is marched the survey of the pair
// settles a point onto both surfaces for each sounding. Near the vertex the gap is nil at one
// sounding and grows from it; that is no bend to be halved down to the tolerance, and a turn of
// the gap far beyond the arcs' reach of each other is none to be sought. What is near is still
// found: a hit at the vertex, and a crossing away from it wherever the other arc is made to pass
// through the marched one, at the place dense samples of the pair show.
TEST(ArcIntersection, SurveysArcsThatMeetAtAnEndOnlyAsFinelyAsTheirMeetingNeeds) {
  const SurfaceIntersection meeting =
      Intersect(Surface(Cylinder{Frame(), 5}), CylinderAt({0, 6.999, 0}, kXAxis, 2));
  ASSERT_FALSE(meeting.branches.empty());
  const Arc& branch = meeting.branches.front().arc;
  ASSERT_EQ(branch.curve.Kind(), CurveKind::kIntersection);
  const Interval ours{branch.range.At(0.3), branch.range.At(0.45)};
  const double crossingAt = ours.At(0.55);
  const Vec3 crossing = branch.curve.Position(crossingAt);

  struct Case {
    const char* name;
    bool atOurStart;  // The arcs meet at the start of the marched arc, else at its end.
    bool throughIt;   // The other arc comes back to cross the marched arc at `crossing`.
    double gap;       // How far aside of the marched arc's end the other starts, as trims may.
    // The most marched points, surveyed along the marched arc and along the other. With every turn
    // sought and every halving made, they take 56–59 and 468, or 123–131 and 982–1005; with the
    // turn sought beside an end that touches, the marched arc beside its end takes 44.
    std::array<std::uint64_t, 2> most;
  };
  const Case cases[] = {{"from its end", false, false, 0, {45, 250}},
                        {"from its start", true, false, 0, {45, 250}},
                        {"from beside its end", false, false, 3e-9, {41, 250}},
                        {"from beside its start", true, false, 3e-9, {41, 250}},
                        {"from its end, back through it", false, true, 0, {90, 750}},
                        {"from its start, back through it", true, true, 0, {90, 750}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Arc marched{branch.curve, ours};
    const double at = c.atOurStart ? ours.low : ours.high;
    const Vec3 vertex = branch.curve.Position(at);
    const Vec3 away = Unit(vertex - branch.curve.Position(ours.Middle()));
    const Vec3 aside = Unit(Cross(away, branch.curve.Tangent(at)));
    const double size = Distance(branch.curve.Position(ours.low), branch.curve.Position(ours.high));
    std::vector<Vec3> points{vertex + c.gap * aside, vertex + size * (0.5 * away + 0.3 * aside)};
    if (c.throughIt)
      points.insert(points.end(), {crossing, 2 * crossing - vertex + size * aside});
    else
      points.push_back(vertex + size * (1.2 * away + 0.4 * aside));
    std::vector<double> parameters(points.size());
    std::iota(parameters.begin(), parameters.end(), 0.0);
    const BCurve spline = Interpolate(points, parameters, false);
    const Arc other = Arc::Whole(spline);

    // Dense samples of the other arc: where it comes nearest the marched one away from the vertex.
    const double reach = 1e-4;  // Well clear of the vertex, as a face check takes it.
    double nearest = kInfinity;
    Vec3 nearestAt;
    for (int i = 0; i <= 4000; ++i) {
      const Vec3 point = other.At(i / 4000.0);
      const CurveFoot foot = marched.Project(point);
      if (Distance(foot.position, vertex) > reach && foot.distance < nearest) {
        nearest = foot.distance;
        nearestAt = foot.position;
      }
    }
    EXPECT_EQ(nearest < 1e-4, c.throughIt) << nearest;

    for (const bool marchedFirst : {true, false}) {
      SCOPED_TRACE(marchedFirst ? "along the marched arc" : "along the other arc");
      const Arc &first = marchedFirst ? marched : other, &second = marchedFirst ? other : marched;
      const std::uint64_t before = IntersectionCurvePointsEvaluated();
      const CurveCurveIntersection found = Intersect(first, second);
      const std::uint64_t points = IntersectionCurvePointsEvaluated() - before;
      EXPECT_TRUE(found.overlaps.empty());
      std::vector<Vec3> hits;
      for (const CurveCurveHit& hit : found.hits) hits.push_back(hit.position);
      ASSERT_EQ(hits.size(), c.throughIt ? 2u : 1u);
      EXPECT_TRUE(std::ranges::any_of(hits, [&](const Vec3& p) { return IsAt(p, vertex, 1e-7); }));
      if (c.throughIt) {
        EXPECT_TRUE(
            std::ranges::any_of(hits, [&](const Vec3& p) { return IsAt(p, crossing, 1e-7); }));
        EXPECT_TRUE(IsAt(nearestAt, crossing, 1e-4));
      }
      EXPECT_LE(points, c.most[marchedFirst ? 0 : 1]);
    }
  }
}

TEST(SolvePoint, MeetsAllSurfacesOrNone) {
  std::vector<Surface> surfaces{Cylinder{Frame(), 5}, PlaneAt({3, 0, 0}, kXAxis)};
  EXPECT_TRUE(IsAt(SolvePoint(surfaces, {2, 5, 7}).value(), {3, 4, 7}, 1e-13));
  surfaces.insert(surfaces.end(), {Sphere{Frame(), 13}, PlaneAt({0, 0, 12}, kZAxis)});
  EXPECT_TRUE(IsAt(SolvePoint(surfaces, {2, -5, 9}).value(), {3, -4, 12}, 1e-13));
  surfaces.back() = PlaneAt({0, 0, 12 + 1e-6}, kZAxis);
  EXPECT_FALSE(SolvePoint(surfaces, {2, -5, 9}));
}

TEST(Distance, IsFoundAlsoWhereTheNearestPointsAreNotUnique) {
  const Curve axis = Line{{}, kZAxis}, circle = Circle{Frame(), 2};
  const std::tuple<Curve, Curve, double> curves[] = {
      {axis, Line{{3, 4, 9}, -kZAxis}, 5},
      {axis, Line{{3, 4, 9}, Unit({1, 0, 1})}, 4},
      {axis, circle, 2},
      {circle, Circle{{{0, 0, 4}}, 5}, 5},
      {circle, Circle{Frame::About({6, 8, 0}, {4, -3, 0}), 3}, 5},
      {axis, Saddle(), 3}};
  const Surface shaft = Cylinder{Frame(), 2}, floor = PlaneAt({0, 0, -4}, kZAxis);
  const std::tuple<Surface, Surface, double> surfaces[] = {
      {floor, PlaneAt({1, 1, 3}, kZAxis), 7},
      {floor, shaft, 0},
      {floor, Torus{Frame(), 5, 1}, 3},
      {floor, Cone{Frame()}, 4},
      {floor, Dome(), 4},
      {PlaneAt({0, 0, 3}, kZAxis), Dome(), 0.75},
      {shaft, PlaneAt({3, 4, 0}, {3, 4, 0}), 3},
      {shaft, CylinderAt({6, 8, 0}, kZAxis, 1), 7},
      {shaft, CylinderAt({6, 8, 0}, {1, 0, 1}, 1), 5},
      {shaft, Sphere{{{6, 8, 1}}, 3}, 5}};
  const Transform motion = SkewMotion();
  for (const auto& [a, b, expected] : curves) {
    const Approach found =
        ClosestApproach(Arc::Whole(a.Transformed(motion)), Arc::Whole(b.Transformed(motion)));
    EXPECT_NEAR(found.distance, expected, 1e-9);
    EXPECT_LT(a.Transformed(motion).Project(found.first).distance, 1e-9);
  }
  for (const auto& [a, b, expected] : surfaces) {
    const Approach found = LocalApproaches(a.Transformed(motion), b.Transformed(motion)).at(0);
    EXPECT_NEAR(found.distance, expected, 1e-9);
    EXPECT_TRUE(a.Transformed(motion).Contains(found.first));
  }
  EXPECT_EQ(LocalApproaches(Arc::Whole(Ellipse{Frame(), 5, 2}), Vec3{0.5, 0.1, 0}).size(), 2);
}

// A long narrow band that runs beside another surface all along it, as one side of a thin wall runs
// beside the other: cut finely enough across, but no finer along, few cells show that they keep
// apart. The band goes once round, along its first parameter or along its second.
TEST(StaysClear, ShowsALongNarrowBandApartFromWhatRunsBesideIt) {
  const Surface band = CylinderAt({}, kZAxis, 31.5), inner = CylinderAt({}, kZAxis, 30);
  const Box3 everywhere = Box3::Around({}, 100);
  const std::tuple<UVBox, Surface, bool> cases[] = {
      {{{0, kTwoPi}, {0, 6.5}}, inner, true},
      {{{1, 2.5}, {0, 6.5}}, inner, true},
      {{{0, 0.2}, {-100, 100}}, inner, true},
      {{{0, kTwoPi}, {0, 6.5}}, PlaneAt({31, 0, 0}, kXAxis), false}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& [box, other, clear] = cases[i];
    EXPECT_EQ(StaysClear(band, box, other, 100 * kLinearTolerance, everywhere), clear)
        << "case " << i;
  }
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Over x and y from -10 to 10 mm: the wall of radius 40 mm about the line y = 0, z = 40 mm, as a
// rational patch, or the parabolic trough z = y² / 80 mm, as a bicubic one. Each is exact.
Surface Trough(bool rational) {
  constexpr double mm = 1e-3, kRadius = 40 * mm, kHalf = 10 * mm;
  const BSurface::Direction line{1, {0, 0, 1, 1}};
  if (rational) {
    const double s = std::sqrt(0.5), y = kRadius * s, z = kRadius * (1 - s);
    const double middle = kRadius * (1 - std::sqrt(2.0));
    BSurface wall{line, {2, {0, 0, 0, 1, 1, 1}}};
    for (double x : {-kHalf, kHalf}) {
      wall.points.insert(wall.points.end(), {{x, -y, z}, {x, 0, middle}, {x, y, z}});
      wall.weights.insert(wall.weights.end(), {1, s, 1});
    }
    return wall;
  }
  const BSurface::Direction cubic{3, {0, 0, 0, 0, 1, 1, 1, 1}};
  BSurface trough{cubic, cubic};
  const double rims = kHalf * kHalf / (2 * kRadius), inner = -kHalf * kHalf / (6 * kRadius);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      trough.points.push_back(
          {kHalf * (2 * i / 3.0 - 1), kHalf * (2 * j / 3.0 - 1), j % 3 ? inner : rims});
    }
  }
  return trough;
}

// A flat face that cuts a shallow round face at a few degrees, as a key top cuts its dish: the
// line of their crossing is found from a start on it or 7 nm off it, and runs to its other end, as
// built and turned askew.
TEST(SurfaceIntersection, FindsWhereAPlaneCutsAShallowTroughAtAGrazingAngle) {
  constexpr double mm = 1e-3, kRadius = 40 * mm, kAcross = 2 * mm, kReach = 5 * mm;
  for (const bool rational : {true, false}) {
    // The crossing runs along x at y = kAcross, on the trough's surface there.
    const double height = rational ? kRadius - std::sqrt(kRadius * kRadius - kAcross * kAcross)
                                   : kAcross * kAcross / (2 * kRadius);
    const double slope = rational ? kAcross / (kRadius - height) : kAcross / kRadius;
    const Vec3 normal = Unit(Vec3{0, -slope, 1}), across = Unit(Vec3{0, 1, slope});
    const Vec3 on{0, kAcross, height};
    for (const Transform& motion : {Transform{}, SkewMotion()}) {
      for (const double degrees : {3, 4, 5, 10}) {
        for (const double off : {0.0, 7e-9}) {
          SCOPED_TRACE(testing::Message()
                       << (rational ? "wall " : "trough ") << degrees << "°, " << off << " off");
          const double angle = degrees * kPi / 180;
          const Surface trough = Trough(rational).Transformed(motion);
          const Surface cut = PlaneAt(motion.Point(on), motion.Direction(std::cos(angle) * normal +
                                                                         std::sin(angle) * across));
          const Vec3 start = motion.Point(on - kReach * kXAxis + off * normal);
          const Vec3 end = motion.Point(on + kReach * kXAxis);
          const std::optional<Arc> arc =
              IntersectBetween(cut, trough, start, motion.Direction(kXAxis), end);
          ASSERT_TRUE(arc);
          EXPECT_TRUE(IsAt(arc->At(0), start, off + kLinearTolerance));
          EXPECT_TRUE(IsAt(arc->At(1), end, kLinearTolerance));
          const Vec3 from = motion.Point(on), along = motion.Direction(kXAxis);
          for (int i = 0; i <= 20; ++i) {
            const Vec3 point = arc->At(i / 20.0);
            EXPECT_LT(Length(Reject(point - from, along)), kLinearTolerance);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace corvane
