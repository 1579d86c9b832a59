// The nearest points of a B-surface and its meetings with planes, on a patch that is exactly half a
// cylinder, so that every answer has a closed form; and the proof that a foot found from a near
// start is the nearest, on a valley with two troughs, of few pieces and of many, against a dense
// sampling.

#include <cmath>

#include "corvane/geom/trimmed_face.h"
#include "corvane/geom/work.h"
#include "geom/shape_traits.h"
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

// A valley running along y from -1 to 1 with two troughs, at x near 1.2 and 2.8, mirrored about
// x = 2: a cubic profile across x, of four spans, drawn straight along y. The surface has the
// profile written at degree four, as the surfaces whose feet are proved are of high degree.
constexpr double kTroughDepth = 1;
BCurve ValleyProfile() {
  BCurve profile{.degree = 3, .knots = {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4}};
  // Each point over its Greville abscissa, so that x runs evenly with the parameter.
  const double xs[] = {0, 1.0 / 3, 1, 2, 3, 11.0 / 3, 4};
  const double zs[] = {0, 0, -kTroughDepth, 0, -kTroughDepth, 0, 0};
  for (int i = 0; i < 7; ++i) profile.points.push_back({xs[i], 0, zs[i]});
  return profile;
}

// The same curve at degree four: cut into its cubic pieces, each raised a degree.
BCurve RaisedProfile() {
  BCurve cubic = ValleyProfile();
  for (double knot : {1.0, 2.0, 3.0}) cubic = InsertKnot(InsertKnot(cubic, knot), knot);
  BCurve quartic{.degree = 4, .knots = {0, 0, 0, 0, 0}};
  for (int piece = 0; piece < 4; ++piece) {
    const std::span<const Vec3> points(cubic.points.data() + 3 * piece, 4);
    for (int j = 0; j < 4; ++j) {
      quartic.points.push_back(j == 0 ? points[0] : (j * points[j - 1] + (4 - j) * points[j]) / 4);
      quartic.knots.push_back(piece + 1);
    }
  }
  quartic.points.push_back(cubic.points.back());
  quartic.knots.push_back(4);
  return quartic;
}

Surface Valley() {
  const BCurve profile = RaisedProfile();
  BSurface valley{{4, profile.knots}, {1, {0, 0, 1, 1}}};
  for (const Vec3& point : profile.points) {
    for (double y : {-1.0, 1.0}) valley.points.push_back(point + Vec3{0, y, 0});
  }
  return valley;
}

// The same valley at its own degree three, cut into 16 pieces across and 10 along, as the free-form
// faces of shells are: 160 pieces, more than are made ready at once, in blocks.
Surface CubicValley() {
  constexpr int kAlong = 10;
  BCurve profile = ValleyProfile();
  for (int piece = 0; piece < 4; ++piece) {
    for (double share : {0.25, 0.5, 0.75}) profile = InsertKnot(profile, piece + share);
  }
  BSurface::Direction along{3, {0, 0, 0, 0}};
  for (int k = 1; k < kAlong; ++k) along.knots.push_back(static_cast<double>(k) / kAlong);
  for (int k = 0; k < 4; ++k) along.knots.push_back(1);
  BSurface valley{{3, profile.knots}, along};
  for (const Vec3& point : profile.points) {
    // Each row over its Greville abscissa, so that y runs evenly from -1 to 1.
    for (int j = 0; j + 4 < std::ssize(along.knots); ++j) {
      const double y = (along.knots[j + 1] + along.knots[j + 2] + along.knots[j + 3]) / 3;
      valley.points.push_back(point + Vec3{0, 2 * y - 1, 0});
    }
  }
  return valley;
}

// The least distance from a point to the valley, by sampling it densely and polishing the nearest
// sample with a search from there.
double SampledDistance(const Surface& valley, const Vec3& point) {
  double least = kInfinity;
  UV nearest;
  for (int i = 0; i <= 400; ++i) {
    for (int j = 0; j <= 20; ++j) {
      const UV uv{4.0 * i / 400, 1.0 * j / 20};
      if (const double d = Distance(valley.Position(uv), point); d < least) {
        least = d;
        nearest = uv;
      }
    }
  }
  return std::min(least, Distance(valley.ProjectFrom(point, nearest).position, point));
}

void ExpectFeetAnsweredOnlyWhereTheNearest(const Surface& valley) {
  enum Answer { kProved, kNone, kEither };
  struct Case {
    const char* name;
    Vec3 point;
    UV start;
    Answer answer;
  };
  const Vec3 underRidge{2 + 1e-7, 0, -1.2}, besideRidge{2.05, 0, -1.2};
  const Case cases[] = {
      {"over the left trough, from near it", {1.1, 0.2, -0.3}, {1.3, 0.4}, kProved},
      {"over the left trough, from across the ridge", {1.1, 0.2, -0.3}, {2.8, 0.4}, kEither},
      {"beside the ridge, from the farther wall", besideRidge, {1.2, 0.5}, kNone},
      {"beside the ridge, from the nearer wall", besideRidge, {2.8, 0.5}, kEither},
      {"under the ridge, from the farther wall", underRidge, {1.2, 0.5}, kNone},
      {"under the ridge, from the nearer wall", underRidge, {2.8, 0.5}, kEither},
      {"beyond the border, nearest its edge", {1.2, -1.5, 0.3}, {1.2, 0.1}, kProved},
      {"beyond the end, nearest its corner", {-0.5, 1.4, 0.2}, {0.2, 0.9}, kProved},
      {"on the surface", valley.Position({3.3, 0.7}), {3.1, 0.6}, kProved},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<SurfaceFoot> foot = ProjectProvedFrom(valley, c.point, c.start, {});
    if (c.answer != kEither) {
      EXPECT_EQ(foot.has_value(), c.answer == kProved);
    }
    if (!foot) continue;
    EXPECT_LE(Distance(foot->position, c.point), SampledDistance(valley, c.point) + 1e-12);
    EXPECT_TRUE(IsAt(foot->position, valley.Project(c.point).position, 1e-9));
  }
}

// A foot is answered only where nothing of the surface is nearer. Beneath the ridge between the
// troughs, which bends down more sharply than the point lies below it, each trough's inner wall
// holds a foot: from the farther none may be answered, and from the nearer one may, even where the
// two are nearly as near. So on the valley of few pieces and on that of many.
TEST(SplineSearch, AFootFollowedFromANearStartIsAnsweredOnlyWhereItIsTheNearest) {
  for (const Surface& valley : {Valley(), CubicValley()}) {
    SCOPED_TRACE(valley.As<BSurface>()->u.degree == 4 ? "of few pieces" : "of many pieces");
    ExpectFeetAnsweredOnlyWhereTheNearest(valley);
  }
}

// Within a box of parameters the proof holds for that part of the surface alone: over the left
// trough, with the left half of the valley cut away, the right trough is the nearest.
TEST(SplineSearch, AFootProvedWithinABoxIsTheNearestOfThatPart) {
  const Surface valley = Valley();
  const Vec3 point{1.1, 0.2, 0.5};
  const UVBox right{{2, 4}, {0, 1}};
  const std::optional<SurfaceFoot> foot = ProjectProvedFrom(valley, point, {2.8, 0.2}, right);
  ASSERT_TRUE(foot.has_value());
  EXPECT_TRUE(IsAt(foot->position, ProjectWithin(valley, point, right, std::nullopt).position));
  EXPECT_FALSE(ProjectProvedFrom(valley, point, {2.8, 0.2}, {}).has_value());
}

// A line of many spans along the valley's floor crosses each trough's walls. At each span's end the
// foot followed from the last one is proved the nearest, for a few points where a search of the
// whole surface costs tens, and the crossings are where the profile reaches the line's height.
TEST(SplineSearch, ASurveyOfManySpansAcrossAValleyFollowsItsFeetWhereTheyAreProvedTheNearest) {
  constexpr int kSpans = 100;
  constexpr double kHeight = -0.45;
  const Surface valley = Valley();
  BCurve line{.degree = 1, .knots = {0}};
  for (int i = 0; i <= kSpans; ++i) {
    line.knots.push_back(i);
    line.points.push_back({0.6 + 2.8 * i / kSpans, 0.3, kHeight});
  }
  line.knots.push_back(kSpans);
  const Arc arc = Arc::Whole(line);
  valley.Project({2, 0, 1});  // The surface is charted once, for any search.
  const auto workOf = [](const auto& work) {
    const std::uint64_t before = SplineSurfacePointsEvaluated();
    work();
    return SplineSurfacePointsEvaluated() - before;
  };
  const std::uint64_t wholeSearch = workOf([&] { valley.Project({2.5, 0.3, kHeight}); });
  CurveSurfaceIntersection meeting;
  const std::uint64_t survey = workOf([&] { meeting = Intersect(arc, valley); });
  EXPECT_LT(survey, kSpans * wholeSearch / 2) << "a whole search costs " << wholeSearch;
  // Where the profile crosses the line's height, found by halving between dense samples.
  const Curve profile = ValleyProfile();
  std::vector<double> crossings;
  const auto above = [&](double t) { return profile.Position(t).z > kHeight; };
  for (int i = 1; i <= 4000; ++i) {
    double low = (i - 1) / 1000.0, high = i / 1000.0;
    if (above(low) == above(high)) continue;
    for (int k = 0; k < 60; ++k)
      (above((low + high) / 2) == above(low) ? low : high) = (low + high) / 2;
    crossings.push_back(profile.Position(low).x);
  }
  ASSERT_EQ(crossings.size(), 4u);
  ASSERT_EQ(meeting.hits.size(), crossings.size());
  for (size_t i = 0; i < crossings.size(); ++i) {
    EXPECT_TRUE(IsAt(meeting.hits[i].position, {crossings[i], 0.3, kHeight}, 1e-7));
  }
}

// A free-form curve of many spans that hugs the valley of many pieces, 0.02 above and below its
// floor and walls, as a face beside a free-form face does. At each span's end the foot followed
// from the last one is proved the nearest, for about a dozen points where a search of the whole
// surface costs tens: the whole survey, soundings between the ends and meetings included, costs
// less than those searches alone would. The curve meets the valley where it passes from above the
// profile to below.
TEST(SplineSearch, ASurveyOfACurveThatHugsAValleyOfManyPiecesFollowsItsFeetWhereTheyAreProved) {
  constexpr int kPoints = 100;
  constexpr double kSway = 0.02;
  const Surface valley = CubicValley();
  const Curve profile = ValleyProfile();  // Its x runs with its parameter.
  const auto floorAt = [&](double x) { return profile.Position(x).z; };
  constexpr double kEnd = kPoints - 3;
  BCurve hugging{.degree = 3, .knots = {0, 0, 0, 0}};
  for (int i = 0; i < kPoints; ++i) {
    const double x = 0.6 + 2.8 * i / (kPoints - 1);
    hugging.points.push_back({x, 0.3, floorAt(x) + kSway * std::sin(3 * kPi * x)});
  }
  for (int k = 1; k < kEnd; ++k) hugging.knots.push_back(k);
  hugging.knots.insert(hugging.knots.end(), {kEnd, kEnd, kEnd, kEnd});
  const Curve curve = hugging;
  valley.Project({2, 0, 1});  // The surface is charted once, for any search.
  const auto workOf = [](const auto& work) {
    const std::uint64_t before = SplineSurfacePointsEvaluated();
    work();
    return SplineSurfacePointsEvaluated() - before;
  };
  const std::uint64_t wholeSearches = workOf([&] {
    for (double t : curve.Spans(curve.Range())) valley.Project(curve.Position(t));
  });
  CurveSurfaceIntersection meeting;
  const std::uint64_t survey = workOf([&] { meeting = Intersect(Arc::Whole(curve), valley); });
  EXPECT_LT(survey, wholeSearches);
  // Where the curve passes through the profile, found by halving between dense samples.
  const auto above = [&](double t) {
    const Vec3 at = curve.Position(t);
    return at.z > floorAt(at.x);
  };
  std::vector<Vec3> crossings;
  for (int i = 1; i <= 100 * kEnd; ++i) {
    double low = (i - 1) / 100.0, high = i / 100.0;
    if (above(low) == above(high)) continue;
    for (int k = 0; k < 60; ++k)
      (above((low + high) / 2) == above(low) ? low : high) = (low + high) / 2;
    crossings.push_back(curve.Position(low));
  }
  ASSERT_GE(crossings.size(), 6u);
  ASSERT_EQ(meeting.hits.size(), crossings.size());
  for (size_t i = 0; i < crossings.size(); ++i) {
    EXPECT_TRUE(IsAt(meeting.hits[i].position, crossings[i], 1e-7)) << i;
  }
}

// A point followed along a path a little above the valley of many pieces, each from where the last
// was reached, is within reach exactly where its foot sought from there is; within it, the search
// ends at the first point of its descent that comes so near, for fewer points than the foot costs.
TEST(SplineSearch, APointWithinReachIsToldForFewerPointsThanItsFoot) {
  const Surface valley = CubicValley();
  constexpr double kHeight = 1e-6;
  constexpr int kSteps = 200;
  std::vector<Vec3> path;
  for (int i = 0; i <= kSteps; ++i) {
    path.push_back(valley.Position({0.5 + 3.0 * i / kSteps, 0.4}) + Vec3{0, 0, kHeight});
  }
  struct Case {
    const char* name;
    double reach;
    bool within;
  };
  for (const Case& c :
       {Case{"within reach", 2 * kHeight, true}, Case{"out of reach", kHeight / 4, false}}) {
    SCOPED_TRACE(c.name);
    std::uint64_t reachWork = 0, footWork = 0;
    UV reachedFrom = valley.Project(path[0]).uv, footFrom = reachedFrom;
    for (size_t i = 1; i < path.size(); ++i) {
      const std::uint64_t before = SplineSurfacePointsEvaluated();
      const std::optional<UV> reached = PointWithinReach(valley, path[i], c.reach, reachedFrom);
      const std::uint64_t between = SplineSurfacePointsEvaluated();
      const SurfaceFoot foot = ProjectNear(valley, path[i], c.reach, footFrom);
      reachWork += between - before;
      footWork += SplineSurfacePointsEvaluated() - between;
      const bool footWithin = AreCoincident(foot.position, path[i], c.reach);
      ASSERT_EQ(reached.has_value(), c.within) << i;
      ASSERT_EQ(footWithin, c.within) << i;
      if (reached) {
        EXPECT_LE(Distance(valley.Position(*reached), path[i]), c.reach);
      }
      reachedFrom = reached.value_or(foot.uv);
      footFrom = foot.uv;
    }
    if (c.within) {
      EXPECT_LT(reachWork, footWork * 3 / 4);
    } else {
      EXPECT_LE(reachWork, footWork);
    }
  }
}

}  // namespace
}  // namespace corvane
