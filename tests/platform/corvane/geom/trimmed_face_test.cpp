#include "corvane/geom/construct.h"
#include "corvane/geom/distance.h"
#include "corvane/geom/face_checks.h"
#include "corvane/geom/work.h"
#include "geom/edge_neighbours.h"
#include "geom/surface_pairs.h"
#include "geom/survey.h"
#include "geom/work_limits.h"
#include "platform/corvane/geom/sample_shapes.h"

namespace corvane {
namespace {

// The part of `surface` that is behind `cutter`, or in front of it. They must meet in closed
// curves.
TrimmedFace Cut(const Surface& surface, const Surface& cutter, bool behind, bool sense = true) {
  std::vector<TrimLoop> loops;
  for (const auto& [arc, tangent] : Intersect(surface, cutter).branches) {
    const Vec3 point = arc.At(0.3);
    const Vec3 left = Cross(surface.Project(point).normal, arc.curve.Tangent(arc.range.At(0.3)));
    const bool leftIsBehind = Dot(left, cutter.Project(point).normal) < 0;
    loops.push_back({{{arc, (leftIsBehind == behind) == sense}}});
  }
  return {surface, sense, loops};
}

TrimLoop Polygon(const std::vector<Vec3>& corners) {
  TrimLoop loop;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Vec3 &from = corners[i], side = corners[(i + 1) % corners.size()] - from;
    loop.trims.push_back({{Line{from, Unit(side)}, {0, Length(side)}}});
  }
  return loop;
}

TrimLoop Hole(double x, double y, double radius) {
  return {{{Arc::Whole(Circle{{{x, y, 0}}, radius}), false}}};
}

TrimLoop Square10() { return Polygon({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}); }

TEST(TrimmedFace, APointStraightAcrossACylinderFromItsNearestTrimIsPlacedRightly) {
  // Above the plane z = 1 + x + y, which is nowhere nearer to the point than at its two antipodes.
  for (double turn = 0; turn < kTwoPi; turn += 0.1) {
    const Frame frame = Frame::About({}, kZAxis, {std::cos(turn), std::sin(turn), 0});
    const Vec3 point = frame.ToWorld({0, 1, 0}), corner = frame.ToWorld({0, -1, 0});
    const Surface slant = Plane{Frame::About(corner, frame.ToWorld({-1, -1, 1}))};
    TrimLoop rim = Cut(Cylinder{frame, 1}, slant, false).Loops()[0];
    Arc& arc = rim.trims[0].arc;
    const Vec3 top = point + 2 * kZAxis;
    arc.range = rim.trims[0].forward ? RangeBetween(arc.curve, corner, top)
                                     : RangeBetween(arc.curve, top, corner);
    rim.trims.push_back({{Line{top, kZAxis}, {0, 9}}});
    rim.trims.push_back({{Line{corner, kZAxis}, {0, 9}}, false});
    EXPECT_FALSE(TrimmedFace(Cylinder{frame, 1}, true, {rim}).Locate(point)) << turn;
  }
}

// Where a round side all but misses the corner of a prism, it leaves a strip narrower than the
// tolerance, between two edges that pass within it of each other. The far edge was taken as a
// slit through the near one, with the face on both of its sides, so every point of the surface
// beside the strip was in the face.
TEST(TrimmedFace, AStripNarrowerThanTheToleranceHoldsNoPointBesideIt) {
  constexpr double kLength = 0.004, kWidth = 1.7e-8, kAside = 0.0015;
  for (const Surface& surface : {Surface(Plane{Frame()}), Surface(Cylinder{Frame(), 0.006})}) {
    const auto at = [&](double along, double across) {
      return surface.Position(surface.As<Plane>() ? UV{across, along} : UV{across / 0.006, along});
    };
    TrimLoop strip;
    const Vec3 corners[] = {at(0, 0), at(0, kWidth), at(kLength, kWidth), at(kLength, 0)};
    for (int i = 0; i < 4; ++i) {
      const Vec3 &from = corners[i], &to = corners[(i + 1) % 4];
      strip.trims.push_back(
          {.arc = {Line{from, Unit(to - from)}, {0, Distance(from, to)}}, .edge = i + 1});
    }
    const TrimmedFace face(surface, true, {strip});
    ASSERT_TRUE(face.Locate(at(kLength / 2, kWidth / 2)));
    EXPECT_FALSE(face.Locate(at(kLength / 2, -kAside)));
    EXPECT_FALSE(face.Locate(at(kLength / 2, kAside)));
  }
}

// A square 10 mm wide with a spike 1 mm tall on its top, or a notch as deep in from it, whose two
// sides are 0.23 micron apart and end within their tolerances of one vertex, not at one point: a
// file held such a face. Beyond the end of the spike the nearest trims are its two sides, which
// leave within reach of each other the same way; taken as leaving from one point, they had the
// face on every side of the spike's tip, out to the far side of the surface.
TEST(TrimmedFace, ASpikeOrANotchNarrowerThanTheToleranceBoundsTheFaceWhereItsSidesLie) {
  constexpr double kSide = 0.01, kAt = 0.004, kApart = 2.3e-7, kLength = 0.001;
  constexpr double kTolerance = 2.3e-7;
  for (const bool outwards : {true, false}) {
    SCOPED_TRACE(outwards ? "a spike" : "a notch");
    const double tip = outwards ? kSide + kLength : kSide - kLength;
    // Anticlockwise from the lower left; the sides of the spike or notch are edges 4 and 5.
    const std::vector<Vec3> corners{{0, 0, 0},
                                    {kSide, 0, 0},
                                    {kSide, kSide, 0},
                                    {kAt + kApart, kSide, 0},
                                    {kAt + kApart, tip, 0},
                                    {kAt, tip, 0},
                                    {kAt, kSide, 0},
                                    {0, kSide, 0}};
    TrimLoop loop;
    for (int i = 0; i < std::ssize(corners); ++i) {
      if (i == 4) continue;  // The two sides meet across the tip only within their tolerances.
      const Vec3 &from = corners[i], &to = corners[(i + 1) % corners.size()];
      const bool side = i == 3 || i == 5;
      loop.trims.push_back({.arc = {Line{from, Unit(to - from)}, {0, Distance(from, to)}},
                            .edge = i + 1,
                            .startVertex = i == 5 ? 5 : i + 1,
                            .endVertex = (i + 1) % 8 + 1,
                            .tolerance = side ? kTolerance : kLinearTolerance});
    }
    const TrimmedFace face(Plane{}, true, {loop});
    ASSERT_TRUE(CheckFace(face).empty());
    for (const double x : {kAt - 3e-3, kAt - 1e-6, kAt + kApart / 2, kAt + 1e-6, kAt + 3e-3}) {
      for (const double beyond : {1e-6, 1e-4, 3e-3}) {
        const Vec3 point{x, outwards ? tip + beyond : tip - beyond, 0};
        EXPECT_EQ(bool(face.Locate(point)), !outwards) << x << ", " << beyond;
      }
    }
  }
}

// Both sides of a random cut must add up to the whole, and each must hold just its own points. The
// poles and the period of the surface fall anywhere in them.
TEST(TrimmedFace, TheTwoSidesOfAnyCutMakeUpAClosedSurface) {
  Dice dice(8);
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    const Frame frame = dice.AnyFrame(1), tool = dice.AnyFrame(2.5);
    const Surface surfaces[] = {Sphere{frame, 4}, Torus{frame, 4, 1.5}, Torus{frame, 2, 3},
                                Torus{frame, -2, 6}};
    const Surface cutters[] = {Plane{tool}, Cylinder{tool, dice.Between(0.5, 4)}, Sphere{tool, 3}};
    const Surface &surface = surfaces[trial % 4], &cutter = cutters[trial % 3];
    const bool sense = trial % 5 != 0;
    const TrimmedFace sides[] = {Cut(surface, cutter, false, sense),
                                 Cut(surface, cutter, true, sense)};
    if (sides[0].Loops().empty()) continue;

    const TrimmedFace whole(surface, sense, {});
    EXPECT_NEAR(sides[0].Area().amount + sides[1].Area().amount, whole.Area().amount, 1e-8);
    EXPECT_NEAR(VolumeOf(sides).amount, whole.Volume({}).amount, 1e-7);
    for (int i = 0; i < 100; ++i) {
      const UV uv = dice.PlaceOn(surface);
      const Vec3 point = surface.Position(uv);
      const bool behind = cutter.SignedDistance(point) < 0;
      const TrimmedFace& holder = sides[behind];
      ASSERT_EQ(holder.Locate(point).kind, FaceLocation::kInside);
      ASSERT_FALSE(sides[!behind].Locate(point));
      ASSERT_TRUE(holder.Bounds().Contains(point));
      // A side in several pieces is no face, and has no one parameter box.
      if (!CheckFace(holder).empty()) continue;
      for (int k : {0, 1}) {
        const Interval range = holder.ParameterBox()[k];
        ASSERT_TRUE(range.Contains(WrapNear(uv[k], range.Middle(), surface.Periods()[k])));
      }
    }
    EXPECT_TRUE(CheckFace(sides[0]).empty() || CheckFace(sides[1]).empty());
  }
}

// Beyond the border of a free-form surface a trim's feet stay on the border, and the face's
// boundary runs along the border, however the trim leans away from it.
TEST(TrimmedFace, ATrimThatRunsBeyondItsSurfacesBorderBoundsTheFaceAtTheBorder) {
  constexpr double kLean = 1e-3;
  const Surface dome = Dome();
  const TrimmedFace onBorders(dome, true, {Polygon({{}, {9, 0, 0}, {9, 9, 0}, {0, 9, 0}})});
  const TrimmedFace leaning(dome, true, {Polygon({{}, {9, 0, 0}, {9 + kLean, 9, 0}, {0, 9, 0}})});
  EXPECT_NEAR(leaning.Area().amount, onBorders.Area().amount, 1e-9);
  const Vec3 apex{4.5, 4.5, -3};
  EXPECT_NEAR(leaning.Volume(apex).amount, onBorders.Volume(apex).amount, 1e-9);
}

// A tolerant trim that comes in off one border of a free-form surface and goes out past the next,
// just beyond their corner, within one step of its track, still bounds the face at the second
// border. The face is the same as one whose trims keep to the surface. The track takes the feet at
// each end of a crossing from the search that found the crossing, and counts them as found again.
TEST(TrimmedFace, ATrimThatCrossesTwoBordersNearACornerEndsTheFaceAtBoth) {
  constexpr double kEnter = 7;    // Where it comes in across y = 0,
  constexpr double kPast = 1e-5;  // how far it goes on beyond x = 9,
  constexpr double kRise = 1e-4;  // and how high it is there.
  constexpr double kTolerance = 1e-3;
  const Surface dome = Dome();
  const Vec3 in{kEnter, 0, 0}, out{9 + kPast, kRise, 0};
  const Vec3 along = (out - in) / (out[0] - in[0]);
  // Starting from the far side, so that the face is integrated across towards it.
  TrimLoop crossing = Polygon({{0, 9, 0}, in - kEnter * along, out, {9, 9, 0}});
  for (Trim& trim : crossing.trims) trim.tolerance = kTolerance;
  const TrimmedFace leaning(dome, true, {crossing});
  const Vec3 atCorner = in + (9 - kEnter) * along;
  const TrimmedFace inside(dome, true, {Polygon({{0, 9, 0}, {}, in, atCorner, {9, 9, 0}})});
  const std::uint64_t takenBefore = WorkTakenAgainSoFar().splinePoints;
  const double area = leaning.Area().amount;
  // Two crossings, each with a foot at either end.
  EXPECT_GE(WorkTakenAgainSoFar().splinePoints - takenBefore, 4u);
  EXPECT_NEAR(area, inside.Area().amount, 1e-9);
  const Vec3 apex{4.5, 4.5, -3};
  EXPECT_NEAR(leaning.Volume(apex).amount, inside.Volume(apex).amount, 1e-9);
}

// An offset of a free-form surface has the peaks that bound its faces found from the turns of its
// height along a few of its own curves. The places on those curves have their feet from their own
// parameters, for a few points each where a search of the whole surface costs tens, and the peak
// is the one a dense sampling shows.
TEST(TrimmedFace, APeakOfAnOffsetSurfaceIsFoundWithoutSearchingTheSurfaceWhole) {
  const Surface lid = OffsetSurface{Dome(), 0.5};
  const UVBox whole{{0, 1}, {0, 1}};
  lid.Project({4.5, 4.5, 6});  // The surface is charted once, for any search.
  const auto workOf = [](const auto& work) {
    const std::uint64_t before = SplineSurfacePointsEvaluated();
    work();
    return SplineSurfacePointsEvaluated() - before;
  };
  const std::uint64_t wholeSearch = workOf([&] { lid.Project({3, 4, 3}); });
  std::vector<Vec3> peaks;
  const std::uint64_t work =
      workOf([&] { peaks = StationaryPoints(lid, whole, Plane{Frame::About({}, kZAxis)}); });
  double highest = -kInfinity, sampled = -kInfinity;
  for (const Vec3& peak : peaks) highest = std::max(highest, peak.z);
  for (int i = 0; i <= 400; ++i) {
    for (int j = 0; j <= 400; ++j)
      sampled = std::max(sampled, lid.Position({i / 400.0, j / 400.0}).z);
  }
  EXPECT_NEAR(highest, sampled, 1e-6);
  EXPECT_LT(work, 8 * wholeSearch) << "a whole search costs " << wholeSearch;
}

// A skin over the square from (0, 0) to (12, 12), with a bump on every other of its 6 × 6 pieces,
// and over it a dome turned down, each free-form: the distance between them turns many times
// along any curve of the skin.
BSurface BumpySkin() {
  const BSurface::Direction cubic{3, {0, 0, 0, 0, 2, 4, 6, 8, 10, 12, 12, 12, 12}};
  BSurface skin{cubic, cubic};
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < 9; ++j)
      skin.points.push_back({1.5 * i, 1.5 * j, (i * j) % 3 == 1 ? 1.0 : 0.0});
  }
  return skin;
}

BSurface DomeTurnedDown() {
  const BSurface::Direction cubic{3, {0, 0, 0, 0, 1, 1, 1, 1}};
  BSurface dome{cubic, cubic};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j)
      dome.points.push_back({4.0 * i, 4.0 * j, i % 3 && j % 3 ? -0.6 : 1.2});
  }
  return dome;
}

// Newton's method takes the turns it starts from on to the stationary points of the distance, so
// turns found only until they are level give the same points as turns found to the last bits, and
// for fewer points of the surfaces. The bumps that poke through the dome are among them, as high
// as a dense grid of the skin shows them.
TEST(TrimmedFace, StationaryPointsSoughtFromLevelTurnsAreThoseSoughtFromExactTurns) {
  const Surface skin = BumpySkin(), dome = DomeTurnedDown();
  const UVBox whole{{0, 12}, {0, 12}};
  dome.Project({6, 6, 3});  // The surface is charted once, for any search.
  // Counted as a bound counts them, with the feet of whole searches that the surface keeps.
  const auto workOf = [](const auto& work) {
    const CountedWork before = CountedWorkSoFar();
    work();
    return CountedWorkSince(before).splinePoints;
  };
  std::vector<Vec3> exact, level;
  const std::uint64_t exactWork = workOf(
      [&] { exact = StationaryPoints(skin, whole, dome, nullptr, SeedTurns::kToTheLastBits); });
  const std::uint64_t levelWork = workOf(
      [&] { level = StationaryPoints(skin, whole, dome, nullptr, SeedTurns::kLevelEnough); });
  ASSERT_EQ(level.size(), exact.size());
  for (const Vec3& point : exact) {
    const auto near = [&](const Vec3& other) { return AreCoincident(point, other, 1e-6); };
    EXPECT_TRUE(std::ranges::any_of(level, near)) << testing::PrintToString(point);
  }
  const auto height = [&](const Vec3& point) { return dome.Project(point).distance; };
  double highest = -kInfinity, sampled = -kInfinity;
  for (const Vec3& point : level) highest = std::max(highest, height(point));
  for (int i = 0; i <= 120; ++i) {
    for (int j = 0; j <= 120; ++j)
      sampled = std::max(sampled, height(skin.Position({i / 10.0, j / 10.0})));
  }
  EXPECT_GT(sampled, 0) << "a bump pokes through the dome";
  EXPECT_GE(highest, sampled - 1e-12);
  EXPECT_NEAR(highest, sampled, 1e-4);
  EXPECT_LT(levelWork, exactWork - exactWork / 50) << exactWork;
}

// Only the turns are sought, and only until level: every other place is the full survey's, to the
// bit, but the zeros, which are left out. Against a free-form target that takes a tenth fewer of
// its points.
TEST(TrimmedFace, ASurveyOfTurnsKeepsTheFullSurveysPlacesButItsZeros) {
  const Surface skin = BumpySkin(), dome = DomeTurnedDown();
  const Surface sheet = Plane{Frame::About({0, 0, 0.3}, kZAxis)};
  constexpr double kLevel = 1e-7;
  const Arc arc = *IsoArc(skin, 0, 6.1, {{0, 12}, {0, 12}});
  dome.Project({6, 6, 3});  // The surface is charted once, for any search.
  for (const Surface& target : {dome, sheet}) {
    const CountedWork before = CountedWorkSoFar();
    const std::vector<Sounding> full = Survey(arc, target);
    const std::uint64_t fullWork = CountedWorkSince(before).splinePoints;
    const std::vector<Sounding> turns = SurveyTurns(arc, target, kLevel);
    const std::uint64_t turnsWork = CountedWorkSince(before).splinePoints - fullWork;
    if (!target.IsAnalytic()) {
      EXPECT_LT(turnsWork, fullWork - fullWork / 10) << fullWork;
    }
    const auto isZero = [&](const Sounding& s) {
      return !s.onSpan && !s.stationary && std::abs(s.gap.value.x) <= kLinearTolerance;
    };
    const auto same = [](const Sounding& a, const Sounding& b) {
      return a.t == b.t && a.position == b.position && a.foot == b.foot && a.slope == b.slope;
    };
    std::vector<Sounding> fullTurns, kept, levelTurns, others;
    for (const Sounding& s : full) {
      if (s.stationary) {
        fullTurns.push_back(s);
      } else if (!isZero(s)) {
        kept.push_back(s);
      }
    }
    for (const Sounding& s : turns) (s.stationary ? levelTurns : others).push_back(s);
    EXPECT_LT(kept.size() + fullTurns.size(), full.size()) << "the arc crosses the target";
    EXPECT_TRUE(std::ranges::equal(others, kept, same));
    ASSERT_EQ(levelTurns.size(), fullTurns.size());
    for (size_t i = 0; i < levelTurns.size(); ++i) {
      EXPECT_LE(std::abs(levelTurns[i].slope), kLevel * Length(levelTurns[i].velocity));
      EXPECT_NEAR(levelTurns[i].t, fullTurns[i].t, 1e-6);
    }
  }
}

TEST(TrimmedFace, PatchesKnowTheirParameterBoxPeriodicityAndArea) {
  const Frame frame = SkewFrame();
  const Surface cylinder = Cylinder{frame, 2}, cone = Cone{frame, 0, std::atan(0.75)};
  const Surface sphere = Sphere{frame, 2}, torus = Torus{frame, 5, 1};
  const Interval turn{0, kTwoPi};
  struct Case {
    Surface surface;
    UVBox box;
    std::array<bool, 2> periodic;
    LoopKind firstLoop;
    double area;
  };
  const Case cases[] = {
      {Plane{frame}, {{-1, 2}, {3, 5}}, {}, LoopKind::kOuter, 6},
      {cylinder, {{5, 8}, {1, 2}}, {}, LoopKind::kOuter, 6},
      {cylinder, {turn, {1, 2}}, {true, false}, LoopKind::kWinding, 4 * kPi},
      {cone, {turn, {0, 4}}, {true, false}, LoopKind::kWinding, 15 * kPi},
      {cone, {{4, 9}, {0, 4}}, {}, LoopKind::kOuter, 37.5},
      {sphere, {{6, 6 + kHalfPi}, {0, kHalfPi}}, {}, LoopKind::kOuter, 2 * kPi},
      {sphere, {{1, 5}, {-kHalfPi, kHalfPi}}, {}, LoopKind::kOuter, 32},
      {sphere, {turn, {-kHalfPi, 0}}, {true, false}, LoopKind::kWinding, 8 * kPi},
      {torus,
       {turn, {kHalfPi, 3 * kHalfPi}},
       {true, false},
       LoopKind::kWinding,
       kTwoPi * (5 * kPi - 2)},
      {torus, {{5, 7}, {-kPi, kPi}}, {false, true}, LoopKind::kWinding, 20 * kPi},
      {SweptSurface{RationalArc()}, {{0, 1}, {0, 3}}, {}, LoopKind::kOuter, 3 * kPi},
      {SpunSurface{RationalArc(), {{}, kYAxis}},
       {{0, 1}, turn},
       {false, true},
       LoopKind::kWinding,
       8 * kPi},
      {PipeSurface{RationalArc(), 0.5},
       {turn, {0, 1}},
       {true, false},
       LoopKind::kWinding,
       kPi * kPi}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << &c - cases);
    const TrimmedFace face = TrimmedFace::Patch(c.surface, c.box);
    for (int i : {0, 1}) {
      EXPECT_NEAR(face.ParameterBox()[i].low, c.box[i].low, 1e-9);
      EXPECT_NEAR(face.ParameterBox()[i].high, c.box[i].high, 1e-9);
    }
    EXPECT_EQ(face.Periodicity(), c.periodic);
    EXPECT_EQ(face.KindOfLoop(0), c.firstLoop);
    EXPECT_NEAR(face.Area().amount / c.area, 1, 1e-9);
    EXPECT_TRUE(CheckFace(face).empty());
    EXPECT_EQ(face.Locate(face.InteriorPoint().value().position).kind, FaceLocation::kInside);
  }
}

// Taken together, the volume and the area are each what it is alone to the last bit, and count as
// much work as the two apart: the bounds of searches hang on that count.
TEST(TrimmedFace, VolumeAndAreaTogetherAreEachWhatItIsAlone) {
  Dice dice(12);
  const auto same = [](const Moments& a, const Moments& b) {
    return a.amount == b.amount && a.first == b.first;
  };
  for (const auto& [name, surface] : SampleSurfaces()) {
    SCOPED_TRACE(name);
    const UV one = dice.PlaceOn(surface), other = dice.PlaceOn(surface);
    const UVBox box{{std::min(one.u, other.u), std::max(one.u, other.u)},
                    {std::min(one.v, other.v), std::max(one.v, other.v)}};
    const Vec3 apex = dice.Point(1);
    const TrimmedFace faces[] = {TrimmedFace::Patch(surface, box), TrimmedFace::Patch(surface, box),
                                 TrimmedFace::Patch(surface, box)};
    // What a surface learns of itself once, on the first search, is learnt before counting.
    static_cast<void>(TrimmedFace::Patch(surface, box).Area());
    const std::uint64_t start = SplineSurfacePointsEvaluated();
    const Moments volume = faces[0].Volume(apex);
    const Moments area = faces[1].Area();
    const std::uint64_t apart = SplineSurfacePointsEvaluated();
    const std::array<Moments, 2> together = faces[2].VolumeAndArea(apex);
    EXPECT_EQ(SplineSurfacePointsEvaluated() - apart, apart - start);
    EXPECT_TRUE(same(together[0], volume));
    EXPECT_TRUE(same(together[1], area));
  }
}

// A quarter of the upper half of a ball of radius 2, as a B-surface whose top is a pole at v = 1,
// and the same offset: a quarter of a larger ball, with its pole at the top too. The sides are
// meridians that run into the pole, where a projection can put u anywhere.
TEST(TrimmedFace, AFreeFormFaceThatRunsIntoAPoleHasItsArea) {
  const BCurve arc = RationalArc();
  BSurface ball{{2, {0, 0, 0, 1, 1, 1}}, {2, {0, 0, 0, 1, 1, 1}}};
  for (int i = 0; i < 3; ++i) {
    const Vec3 out = arc.points[i] / 2;
    for (int j = 0; j < 3; ++j) {
      ball.points.push_back(j < 2 ? 2 * out + 2.0 * j * kZAxis : Vec3{0, 0, 2});
      ball.weights.push_back(arc.weights[i] * arc.weights[j]);
    }
  }
  for (const Surface& surface : {Surface(ball), Surface(OffsetSurface{ball, 0.5})}) {
    const double radius = Length(surface.Position({0.3, 0.6}));
    const auto quarter = [&](const Vec3& axis, const Vec3& from, bool forward) {
      return Trim{{Circle{Frame::About({}, axis, from), radius}, {0, kHalfPi}}, forward};
    };
    const TrimLoop loop{{quarter(kZAxis, kXAxis, true), quarter(kXAxis, kYAxis, true),
                         quarter(-kYAxis, kXAxis, false)}};
    EXPECT_NEAR(TrimmedFace(surface, true, {loop}).Area().amount / (kHalfPi * radius * radius), 1,
                1e-9)
        << radius;
  }
}

// A quarter of a cylinder of radius 1 and height 1, whose top edge is a tolerant one: a round
// ellipse of radius 1 + 1e-5. Its feet on the cylinder still sweep a quarter turn, though it is
// longer.
TEST(TrimmedFace, AFaceWithAnEdgeOffItsSurfaceIsMeasuredToTheFeetOfTheEdge) {
  constexpr double kOff = 1e-5;
  const auto side = [](const Vec3& foot, bool forward) {
    return Trim{{Line{foot, kZAxis}, {0, 1}}, forward, 0, 0, 0, 2 * kOff};
  };
  const Trim bottom{{Circle{Frame()}, {0, kHalfPi}}};
  const Trim top{
      {Ellipse{{{0, 0, 1}}, 1 + kOff, 1 + kOff}, {0, kHalfPi}}, false, 0, 0, 0, 2 * kOff};
  const TrimLoop loop{{bottom, side({0, 1, 0}, true), top, side({1, 0, 0}, false)}};
  const TrimmedFace face(Cylinder{Frame(), 1}, true, {loop});
  EXPECT_NEAR(face.Area().amount, kHalfPi, 1e-9);
  EXPECT_NEAR(face.Volume({0, 0, 0.5}).amount, kPi / 6, 1e-9);
}

TEST(TrimmedFace, TheCommonPartOfTwoBallsHasItsVolumeWhereverThePolesAre) {
  // The rim passes through a pole of the first ball, beside it, and well away from it.
  for (double tilt : {kPi / 3, kPi / 3 + 1e-6, kPi / 3 - 1e-4, 0.2, 2.0}) {
    const Surface a = Sphere{Frame::About({}, {std::sin(tilt), 0, std::cos(tilt)}), 2};
    const Surface b = Sphere{Frame::About({0, 0, 2}, kXAxis), 2};
    const TrimmedFace lens[] = {Cut(a, b, true), Cut(b, a, true)};
    const Moments volume = VolumeOf(lens);
    EXPECT_NEAR(volume.amount / (10 * kPi / 3), 1, 1e-9) << tilt;
    EXPECT_TRUE(IsAt(volume.Centre(), {0, 0, 1}));
    EXPECT_EQ(Classify({0, 1.7, 1}, lens, TreeOf(lens)), Containment::kInside);
    EXPECT_EQ(Classify({1.3, 1.3, 1}, lens, TreeOf(lens)), Containment::kOutside);
  }
}

TEST(TrimmedFace, PlacesPointsBesideCornersAndCusps) {
  // The spandrel between a corner and the circle that touches both its sides.
  TrimLoop loop = Polygon({{0, 5, 0}, {0, 0, 0}, {5, 0, 0}});
  loop.trims.back() = {{Circle{{{5, 5, 0}}, 5}, {kPi, 3 * kHalfPi}}, false};
  const TrimmedFace spandrel(Plane{}, true, {loop});
  const TrimmedFace ell(
      Plane{}, true, {Polygon({{0, 0, 0}, {6, 0, 0}, {6, 2, 0}, {2, 2, 0}, {2, 6, 0}, {0, 6, 0}})});
  Dice dice(9);
  for (int i = 0; i < 1000; ++i) {
    const double x = dice.Between(-2, 8), y = dice.Between(-2, 8);
    const bool positive = x > 0 && y > 0;
    ASSERT_EQ(bool(spandrel.Locate({x, y, 0})),
              positive && x < 5 && y < 5 && std::hypot(x - 5, y - 5) > 5);
    ASSERT_EQ(bool(ell.Locate({x, y, 0})), positive && std::min(x, y) < 2 && std::max(x, y) < 6);
  }
  EXPECT_TRUE(CheckFace(spandrel).empty());
  const double centre = 5 * (10 - 3 * kPi) / (12 - 3 * kPi);
  EXPECT_TRUE(IsAt(spandrel.Area().Centre(), {centre, centre, 0}));
  EXPECT_FALSE(ell.Locate({1, 1, 1e-6}));
  EXPECT_TRUE(IsAt(ell.Extreme({kYAxis, kXAxis, kZAxis}), {2, 6, 0}));
}

TEST(TrimmedFace, FreeFormFacesThatFoldBackOrBulgeAreSeenWhole) {
  // A hairpin, of which one leg is trimmed short: its end is nearest to points of the other leg.
  const Curve hairpin =
      BCurve{3, {{0, 0, 0}, {20, 0, 0}, {20, 0.1, 0}, {0, 0.1, 0}}, {}, {0, 0, 0, 0, 1, 1, 1, 1}};
  const Surface fold = SweptSurface{hairpin};
  const TrimmedFace face = TrimmedFace::Patch(fold, {{0, 0.8}, {-5, 5}});
  for (double u = 0.025; u < 1; u += 0.05)
    EXPECT_EQ(bool(face.Locate(fold.Position({u, 0}))), u < 0.8) << u;

  const TrimmedFace dome = TrimmedFace::Patch(Dome(), {{0.1, 0.8}, {0.2, 1}});
  EXPECT_NEAR(dome.Bounds().high.z, 2.25, 1e-9);
  EXPECT_TRUE(IsAt(TrimmedFace(Torus{Frame(), 5, 1}, true, {}).Extreme({kZAxis, -kYAxis, kXAxis}),
                   {0, -5, 1}));
}

TEST(TrimmedFace, TellsABoxClearOfItsTrimsAsDenseSamplesOfTheTrimsDo) {
  // A wavy spline rim of many spans beside straight ones, and a spline hole, all a little loose.
  std::vector<Vec3> crests{{0, 0, 0}};
  for (int i = 1; i < 10; ++i) crests.push_back({double(i), i % 2 == 1 ? 2.0 : -2.0, 0});
  crests.push_back({10, 0, 0});
  const BCurve wave{3, crests, {}, {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 8}};
  const BCurve ring{
      2, {{5, 5, 0}, {7, 5, 0}, {7, 7, 0}, {5, 7, 0}, {5, 5, 0}}, {}, {0, 0, 0, 1, 2, 3, 3, 3}};
  const double tolerance = 1e-3;
  TrimLoop rim = Polygon({{10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
  rim.trims.pop_back();
  rim.trims.insert(rim.trims.begin(), Trim{Arc::Whole(wave)});
  for (Trim& trim : rim.trims) trim.tolerance = tolerance;
  const TrimLoop hole{{{Arc::Whole(ring), false, 0, 0, 0, tolerance}}};
  std::vector<Vec3> samples;
  for (const TrimLoop& loop : {rim, hole}) {
    for (const Trim& trim : loop.trims) {
      for (int i = 0; i <= 4000; ++i) samples.push_back(trim.arc.At(i / 4000.0));
    }
  }
  const auto holdsSample = [&](const Box3& box) {
    return std::ranges::any_of(samples, [&](const Vec3& point) { return box.Contains(point); });
  };
  // Asked in two orders, so that spans boxed for one answer serve the next.
  std::vector<Box3> boxes;
  for (double x = -1; x < 11; x += 0.37) {
    for (double y = -2.5; y < 11; y += 0.41) {
      boxes.push_back({{x, y, -0.1}, {x + 0.3, y + 0.3, 0.1}});
    }
  }
  for (const bool reversed : {false, true}) {
    const TrimmedFace face(Plane{Frame()}, true, {rim, hole});
    int clear = 0, crossed = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      const Box3& box = boxes[reversed ? boxes.size() - 1 - i : i];
      const bool isClear = face.IsClearOfTrims(box);
      if (isClear) {
        EXPECT_FALSE(holdsSample(box.Inflated(tolerance))) << box.low.x << " " << box.low.y;
      } else {
        // A box the trims' span boxes reach: a span passes within its own box's size.
        EXPECT_TRUE(holdsSample(box.Inflated(2.5))) << box.low.x << " " << box.low.y;
      }
      if (holdsSample(box)) {
        EXPECT_FALSE(isClear) << box.low.x << " " << box.low.y;
      }
      (isClear ? clear : crossed) += 1;
    }
    EXPECT_GT(clear, 100);
    EXPECT_GT(crossed, 100);
  }
}

// A branch of radius 2 on a shaft of radius 5, with a blend of radius 1 between them.
TEST(FaceClash, IsNotFoundWhereABlendOnlyTouchesItsNeighbours) {
  const Surface shaft = Cylinder{Frame::About({}, kXAxis), 5}, branch = Cylinder{Frame(), 2};
  const Curve spine =
      IntersectBetween(*shaft.Offset(1), *branch.Offset(1), {3, 0, 6}, kYAxis, {})->curve;
  const auto ring = [](const Curve& curve, bool forward, int edge) {
    return TrimLoop{{{Arc::Whole(curve), forward, edge}}};
  };
  const auto round = [](const Vec3& at, const Vec3& axis, double r) {
    return Circle{Frame::About(at, axis), r};
  };
  const Curve foot = Contact(spine, shaft), neck = Contact(spine, branch),
              lid = round({0, 0, 9}, kZAxis, 2);
  const Curve left = round({-8, 0, 0}, kXAxis, 5), right = round({8, 0, 0}, kXAxis, 5);
  const TrimmedFace faces[] = {
      {Pipe(spine, 1), false, {ring(foot, true, 1), ring(neck, false, 2)}},
      {shaft, true, {ring(left, true, 3), ring(right, false, 4), ring(foot, false, 1)}},
      {branch, true, {ring(neck, true, 2), ring(lid, false, 5)}},
      {Plane{{{0, 0, 9}}}, true, {ring(lid, true, 5)}},
      {Plane{Frame::About({-8, 0, 0}, kXAxis)}, false, {ring(left, false, 3)}},
      {Plane{Frame::About({8, 0, 0}, kXAxis)}, true, {ring(right, true, 4)}}};
  Moments fromAfar;
  for (const TrimmedFace& face : faces) {
    EXPECT_TRUE(CheckFace(face).empty());
    for (const TrimmedFace* other = faces; other != &face; ++other)
      EXPECT_FALSE(FindClash(face, *other));
    fromAfar += face.Volume({20, -30, 10});
  }
  // Only a shell that is closed, and measured rightly, has one volume from every apex.
  EXPECT_NEAR(fromAfar.amount / VolumeOf(faces).amount, 1, 1e-9);
  EXPECT_EQ(ConvexityOf({Arc::Whole(foot), faces[0].GetSurface(), false, shaft, true}),
            Convexity::kSmoothInflection);
  EXPECT_EQ(Classify({2.1, 0, 5.1}, faces, TreeOf(faces)), Containment::kInside);
  EXPECT_EQ(Classify({2.4, 0, 5.4}, faces, TreeOf(faces)), Containment::kOutside);
  EXPECT_TRUE(FindClash(faces[0], TrimmedFace(Sphere{{{2.5, 0, 5.5}}, 0.3}, true, {})));
}

TEST(FaceCheck, NamesWhatIsWrongWithTheLoops) {
  TrimLoop open = Square10(), island = Hole(5, 5, 1), lifted = Hole(5, 5, 1);
  open.trims[1].arc.range.high -= 1e-6;
  island.trims[0].forward = true;
  lifted.trims[0].arc.curve = Circle{{{5, 5, 1e-7}}, 1};
  const TrimLoop bowTie = Polygon({{0, 0, 0}, {10, 0, 0}, {2, 3, 0}, {4, 3, 0}});
  const std::pair<std::vector<TrimLoop>, std::optional<FaceFault::Kind>> cases[] = {
      {{Square10(), Hole(3, 3, 1), Hole(4.5, 4.5, 1)}, std::nullopt},
      {{open}, FaceFault::kOpenLoop},
      {{Square10(), lifted}, FaceFault::kEdgeOffFace},
      {{bowTie}, FaceFault::kLoopsCross},
      {{Square10(), Hole(9.5, 5, 1)}, FaceFault::kLoopsCross},
      {{Square10(), Hole(3, 3, 1), Hole(5, 3, 1)}, FaceFault::kLoopsCross},
      // Loops that touch at a point in the face pinch it there.
      {{Square10(), Hole(9, 5, 1)}, FaceFault::kLoopsCross},
      {{Square10(), island}, FaceFault::kLoopsInconsistent},
      {{Hole(5, 5, 1)}, FaceFault::kLoopsInconsistent},
      // Each of these pairs is nearer to its partner than to the loop that it is wrong against.
      {{Square10(), Hole(20, 5, 0.2), Hole(21, 5, 0.2)}, FaceFault::kLoopsInconsistent},
      {{Square10(), Hole(5, 5, 4), Hole(4.5, 5, 0.2), Hole(5.5, 5, 0.2)},
       FaceFault::kLoopsInconsistent}};
  for (const auto& c : cases) {
    const std::vector<FaceFault> faults = CheckFace({Plane{}, true, c.first});
    EXPECT_EQ(faults.empty() ? std::nullopt : std::optional(faults[0].kind), c.second)
        << &c - cases;
  }
  // A cylinder whose two rims have passed each other.
  const TrimmedFace tube = TrimmedFace::Patch(Cylinder{}, {{0, kTwoPi}, {0, 1}});
  EXPECT_FALSE(CheckFace({tube.GetSurface(), false, tube.Loops()}).empty());
}

// Half a torus whose tube is as thick as its hole is wide, so that it comes round to meet itself at
// its centre: the rims at either end of the half, two circles across the tube, touch there and part
// off the surface, on the face as far apart as they can be.
TEST(FaceCheck, RimsOfAFaceThatTouchWhereItsSurfaceMeetsItselfDoNotCross) {
  const TrimmedFace half = TrimmedFace::Patch(Torus{{}, 1, 1}, {{0, kPi}, {0, kTwoPi}});
  EXPECT_TRUE(CheckFace(half).empty());
}

// A disc on the plane z = 0, and a wall standing on that plane whose foot, a circle, touches the
// disc's rim from outside: the foot lies in the disc's plane and meets its rim at one point only.
TEST(FaceClash, AnEdgeInAFacesSurfaceThatTouchesItsRimDoesNotClash) {
  const TrimmedFace disc(Plane{}, false, {{{{Arc::Whole(Circle{{}, 1}), false}}}});
  for (const auto& [x, clash] : {std::pair{2.0, false}, {1.9, true}}) {
    const TrimmedFace wall =
        TrimmedFace::Patch(Cylinder{{{x, 0, 0}}}, {{kPi / 2, 3 * kPi / 2}, {0, 1}});
    EXPECT_EQ(FindClash(wall, disc).has_value(), clash) << x;
    EXPECT_EQ(FindClash(disc, wall).has_value(), clash) << x;
  }
}

// A thin wedge 1 mm deep and 1 mm wide: the plane z = 0 and a plane through the x axis that rises
// off it at `angle`, sharing the edge along that axis and its ends. Every trim is good to
// `tolerance`, as a file's edges are once read. The wedge's end x = 0 meets the two in feet that
// part at that angle from their corner at the origin. The rising face's foot is a spline whose
// spans crowd towards the corner, as a fitted one's may; 20 µm from the corner it is `dip` below
// the floor. The whole is turned off the axes, so that no face's box is flat.
std::array<TrimmedFace, 2> ThinWedge(double angle, double tolerance, double dip) {
  constexpr double kSide = 1e-3;
  constexpr int kCorner = 1, kFar = 2, kShared = 1;
  const Vec3 corner, far{kSide, 0, 0}, up{0, std::cos(angle), std::sin(angle)};
  const auto straight = [&](const Vec3& from, const Vec3& to, int edge, int start, int end) {
    return Trim{.arc = {Line{from, Unit(to - from)}, {0, Distance(from, to)}},
                .edge = edge,
                .startVertex = start,
                .endVertex = end,
                .tolerance = tolerance};
  };
  constexpr double kDipsAt = 20e-6;
  BCurve foot{.degree = 1, .knots = {0}};
  for (double along : {kSide, kDipsAt, 10e-6, 5e-6, 2e-6, 0.0}) {
    foot.points.push_back(along * up - (along == kDipsAt ? dip : 0) * kZAxis);
    foot.knots.push_back(1 - along / kSide);
  }
  foot.knots.push_back(1);
  const Vec3 top = kSide * up;
  const TrimmedFace rising(Plane{Frame::About(corner, Cross(kXAxis, up))}, true,
                           {{{straight(corner, far, kShared, kCorner, kFar),
                              straight(far, far + top, 5, kFar, 5),
                              straight(far + top, top, 6, 5, 6),
                              {.arc = {foot, {0, 1}},
                               .edge = 7,
                               .startVertex = 6,
                               .endVertex = kCorner,
                               .tolerance = tolerance}}}});
  const Vec3 across = kSide * kYAxis;
  const TrimmedFace floor(Plane{}, false,
                          {{{straight(corner, across, 4, kCorner, 4),
                             straight(across, far + across, 3, 4, 3),
                             straight(far + across, far, 2, 3, kFar),
                             straight(far, corner, kShared, kFar, kCorner)}}});
  const Transform turn = Transform::Rotation({}, {1, -2, 2}, 0.9);
  const auto turned = [&](const TrimmedFace& face) {
    std::vector<TrimLoop> loops = face.Loops();
    for (Trim& trim : loops[0].trims) trim.arc.curve = trim.arc.curve.Transformed(turn);
    return TrimmedFace(face.GetSurface().Transformed(turn), face.Sense(), loops);
  };
  return {turned(rising), turned(floor)};
}

// Where the faces of a thin wedge meet at 0.0125 rad, the rising face's foot lies within its
// tolerance of the floor for 8 µm from their corner, along the floor's foot: the faces meet only
// at that corner, as the wedge's faces in a file do once read with edges of 0.1 µm. A foot that
// dips a micron below the floor further on still goes through it, and feet that part at 1e-4 rad
// are within their tolerances of each other all along: the faces touch along them.
TEST(FaceClash, IsNotFoundWhereTheFeetOfAThinWedgePartFromTheirCornerWithinTheirTolerances) {
  struct Case {
    double angle;
    double tolerance;
    double dip;
    bool clash;
  };
  for (const auto& [angle, tolerance, dip, clash] :
       {Case{0.0125, kLinearTolerance, 0, false},
        {0.0125, 1e-7, 0, false},
        {0.0125, 1e-7, 1e-6, true},
        {1e-4, 1e-7, 0, true}}) {
    SCOPED_TRACE(testing::Message() << "angle " << angle << ", tolerance " << tolerance << ", dip "
                                    << dip);
    const auto [rising, floor] = ThinWedge(angle, tolerance, dip);
    EXPECT_EQ(FindClash(rising, floor).has_value(), clash);
    EXPECT_EQ(FindClash(floor, rising).has_value(), clash);
  }
}

// A wall standing across the plane z = 0, waving about y = 0 as it runs along x over `pieces`
// cubic pieces.
Surface WavyWall(int pieces) {
  BSurface::Direction along{3, {0, 0, 0, 0}};
  for (int i = 1; i < pieces; ++i) along.knots.push_back(i);
  for (int i = 0; i < 4; ++i) along.knots.push_back(pieces);
  BSurface wavy{along, {1, {0, 0, 1, 1}}};
  for (int i = 0; i < pieces + 3; ++i) {
    for (const double z : {-1.0, 1.0}) wavy.points.push_back({1.0 * i, 0.3 * std::sin(i), z});
  }
  return Surface(wavy);
}

// A flat face bounded by a marched curve, where the plane cuts a wavy wall, and a bowed spline
// back from its end to its start. The two trims meet at both their ends and nowhere else, which is
// told by a survey along the marched curve: one along the spline would seek a foot on the marched
// curve for each of its points, settling many points of it onto both surfaces. Pulled across the
// marched curve, the spline is still found to cross it.
TEST(FaceCheck, TellsASplineFromAMarchedTrimAtTheirVerticesForFewPointsOfTheMarchedOne) {
  constexpr int kPieces = 6;
  const Surface wall = WavyWall(kPieces);
  const Plane plane;
  const Vec3 start = wall.Position({0, 0.5}), end = wall.Position({kPieces, 0.5});
  const auto marched = [&] {
    return Trim{IntersectBetween(plane, wall, start, kXAxis, end).value()};
  };
  ASSERT_EQ(marched().arc.curve.Kind(), CurveKind::kIntersection);
  const auto bowed = [&](double dip) {
    const Vec3 out{0, 2, 0}, in{0, dip, 0};
    const BCurve back{.degree = 3,
                      .points = {end, end + out, start + in, start},
                      .knots = {0, 0, 0, 0, 1, 1, 1, 1}};
    return Trim{{back, {0, 1}}};
  };
  const std::uint64_t before = IntersectionCurvePointsEvaluated();
  static_cast<void>(Intersect(bowed(2).arc, marched().arc));
  const std::uint64_t alongTheSpline = IntersectionCurvePointsEvaluated() - before;
  // The spline bows out to the left of the marched curve, which runs along x.
  const TrimmedFace face(plane, true, {{{bowed(2), marched()}}});
  ASSERT_TRUE(face.IsBounded());
  const std::uint64_t checking = IntersectionCurvePointsEvaluated();
  EXPECT_TRUE(CheckFace(face).empty());
  EXPECT_LT(2 * (IntersectionCurvePointsEvaluated() - checking), alongTheSpline);
  const std::vector<FaceFault> crossed =
      CheckFace(TrimmedFace(plane, true, {{{bowed(-2), marched()}}}));
  ASSERT_EQ(crossed.size(), 1u);
  EXPECT_EQ(crossed[0].kind, FaceFault::kLoopsCross);
  // Under a bound the survey runs along the spline, as it did when the bounds were set, and a
  // bounded search gives up after the same points.
  const WorkLimit bound(1'000'000'000, 1'000'000'000);
  const TrimmedFace again(plane, true, {{{bowed(2), marched()}}});
  static_cast<void>(again.IsBounded());
  const std::uint64_t bounded = IntersectionCurvePointsEvaluated();
  EXPECT_TRUE(CheckFace(again).empty());
  EXPECT_GE(IntersectionCurvePointsEvaluated() - bounded, alongTheSpline);
}

// A flat face bounded by a marched curve along a wavy wall and a bowed spline back, and the same
// face with its loop reversed, as a hole. Which way each loop runs is told by a rough area, and
// the rule over each whole span tells it without the points of the rule over its halves. Under a
// bound it is told as before, after the same points, and the same way.
TEST(FaceOutline, TellsWhichWayAMarchedLoopRunsFromWholeSpans) {
  constexpr int kPieces = 6;
  const Surface wall = WavyWall(kPieces);
  const Plane plane;
  const Vec3 start = wall.Position({0, 0.5}), end = wall.Position({kPieces, 0.5});
  const BCurve back{.degree = 3,
                    .points = {end, end + Vec3{0, 2, 0}, start + Vec3{0, 2, 0}, start},
                    .knots = {0, 0, 0, 0, 1, 1, 1, 1}};
  // Each face has a marched curve of its own, so that none takes points kept by another.
  const auto face = [&](bool outward) {
    Trim marched{IntersectBetween(plane, wall, start, kXAxis, end).value()};
    Trim spline{{back, {0, 1}}};
    if (!outward) {
      marched.forward = !marched.forward;
      spline.forward = !spline.forward;
      return TrimmedFace(plane, true, {{{marched, spline}}});
    }
    return TrimmedFace(plane, true, {{{spline, marched}}});
  };
  const auto pointsToTell = [&](bool outward, LoopKind& kind) {
    const TrimmedFace told = face(outward);
    const std::uint64_t before = IntersectionCurvePointsEvaluated();
    kind = told.KindOfLoop(0);
    return IntersectionCurvePointsEvaluated() - before;
  };
  for (const bool outward : {true, false}) {
    SCOPED_TRACE(outward ? "outer" : "hole");
    const LoopKind expected = outward ? LoopKind::kOuter : LoopKind::kInner;
    LoopKind unbounded{}, bounded{};
    const std::uint64_t free = pointsToTell(outward, unbounded);
    std::uint64_t underBound = 0;
    {
      const WorkLimit bound(1'000'000'000, 1'000'000'000);
      underBound = pointsToTell(outward, bounded);
    }
    EXPECT_EQ(unbounded, expected);
    EXPECT_EQ(bounded, expected);
    EXPECT_LT(2 * free, underBound);
  }
}

// A flat spline patch over the unit square whose parameters run unevenly across it, so that a
// loop of straight trims runs along bent tracks in them.
Surface UnevenPatch() {
  const BSurface::Direction cubic{3, {0, 0, 0, 0, 1, 1, 1, 1}};
  constexpr double kSpread[] = {0, 0.05, 0.6, 1};
  BSurface patch{cubic, cubic};
  for (const double x : kSpread) {
    for (const double y : kSpread) patch.points.push_back({x, y, 0});
  }
  return Surface(patch);
}

// Twice what a loop encloses in the surface's parameters, by the feet of dense samples of its
// trims.
double AreaOfFeet(const Surface& surface, const TrimLoop& loop) {
  constexpr int kSamples = 400;
  std::vector<UV> feet;
  for (const Trim& trim : loop.trims) {
    for (int i = 0; i < kSamples; ++i) {
      const double share = trim.forward ? i / double(kSamples) : 1 - i / double(kSamples);
      feet.push_back(surface.Project(trim.arc.At(share)).uv);
    }
  }
  double twice = 0;
  for (size_t i = 0; i < feet.size(); ++i) {
    const UV &a = feet[i], &b = feet[(i + 1) % feet.size()];
    twice += a.u * b.v - a.v * b.u;
  }
  return twice;
}

// On the uneven patch, a rim of 24 sides round a hole of 24, each side a track of four pieces, and
// each loop alone: which way a loop runs on a free-form surface is told by a rough area, where that
// stands clear of its error, for fewer points of the surface than the rule over each piece takes.
// A sliver, and a triangle whose long sides bend far in the parameters, leave the rough area in
// doubt, and are told by the rule after the same points as without the rough one. Under a bound
// each is told by the rule alone, as when the bounds were set. Every loop is told as the dense
// samples of its feet tell it.
TEST(FaceOutline, TellsWhichWayALoopRunsOnAFreeFormSurfaceFromARoughArea) {
  const Surface patch = UnevenPatch();
  const auto ring = [](double radius, bool anticlockwise) {
    constexpr int kSides = 24;
    std::vector<Vec3> corners;
    for (int i = 0; i < kSides; ++i) {
      const double angle = (anticlockwise ? 2 : -2) * kPi * i / kSides;
      corners.push_back({0.5 + radius * std::cos(angle), 0.5 + radius * std::sin(angle), 0});
    }
    return Polygon(corners);
  };
  struct Case {
    std::string name;
    std::vector<TrimLoop> loops;
    bool roughly = true;
  };
  const Case cases[] = {
      {"rim and hole", {ring(0.4, true), ring(0.2, false)}},
      {"rim alone", {ring(0.4, true)}},
      {"hole alone", {ring(0.2, false)}},
      {"sliver",
       {Polygon({{0.05, 0.5, 0}, {0.95, 0.5, 0}, {0.95, 0.5001, 0}, {0.05, 0.5001, 0}})},
       false},
      {"triangle", {Polygon({{0.02, 0.02, 0}, {0.98, 0.02, 0}, {0.02, 0.98, 0}})}, false}};
  for (const auto& [name, loops, roughly] : cases) {
    SCOPED_TRACE(name);
    const auto pointsToTell = [&](std::vector<LoopKind>& kinds, bool& bounded) {
      const TrimmedFace face(patch, true, loops);
      const std::uint64_t before = SplineSurfacePointsEvaluated();
      for (int i = 0; i < std::ssize(loops); ++i) kinds.push_back(face.KindOfLoop(i));
      bounded = face.IsBounded();
      return SplineSurfacePointsEvaluated() - before;
    };
    std::vector<LoopKind> free, underBound;
    bool freeBounded = false, boundBounded = false;
    const std::uint64_t freePoints = pointsToTell(free, freeBounded);
    std::uint64_t boundPoints = 0;
    {
      const WorkLimit bound(1'000'000'000, 1'000'000'000);
      boundPoints = pointsToTell(underBound, boundBounded);
    }
    for (size_t i = 0; i < loops.size(); ++i) {
      const LoopKind expected =
          AreaOfFeet(patch, loops[i]) > 0 ? LoopKind::kOuter : LoopKind::kInner;
      EXPECT_EQ(free[i], expected) << i;
      EXPECT_EQ(underBound[i], expected) << i;
    }
    EXPECT_EQ(freeBounded, free[0] == LoopKind::kOuter);
    EXPECT_EQ(boundBounded, freeBounded);
    if (roughly) {
      EXPECT_LT(4 * freePoints, 3 * boundPoints);
    } else {
      EXPECT_EQ(freePoints, boundPoints);
    }
  }
}

// A square whose corner at (10, 10) is cut by a trim a few tenths of a micron long, shorter than
// the tolerances of the trims on either side, as a file may hold one between two vertices within
// their tolerances of each other. The trim after it starts within its tolerance of that trim's end,
// just beyond the square's side, and so crosses the side a tenth of a micron before the corner. The
// two meet there, across the short trim, and do not cross.
TEST(FaceCheck, TrimsOnEitherSideOfATrimShorterThanTheirTolerancesMeetAcrossIt) {
  constexpr double kShort = 3e-7, kAside = 1e-7;
  TrimLoop loop = Polygon({{0, 0, 0},
                           {10, 0, 0},
                           {10, 10, 0},
                           {10, 10 + kShort, 0},
                           {10 + kAside, 10 - kAside, 0},
                           {0, 10, 0}});
  // The gap from the short trim's end to the next trim's start is taken up by their tolerances.
  loop.trims.erase(loop.trims.begin() + 3);
  loop.trims[1].tolerance = 4e-6;
  loop.trims[2].tolerance = loop.trims[3].tolerance = 8e-7;
  const std::vector<FaceFault> faults = CheckFace({Plane{}, true, {loop}});
  EXPECT_TRUE(faults.empty()) << faults[0].kind;
}

// A wall on a spline that swings to and fro. The faces' checks and measures follow its bottom edge
// in the surface's parameters, from one foot to the next; where a search for a foot stops short of
// it, the loop is followed elsewhere than the edges run, though it still closes, and what is
// measured over it is off (from 0 to 0.7 along the spline, the wall's area came out 0.4% short).
// Such a face must not pass as sound.
TEST(FaceCheck, NamesATrimThatTheSurfacesParametersCannotFollow) {
  const Curve spline = BCurve{.degree = 3,
                              .points = {{0.330485, 0.432669, 0},
                                         {-0.546135, -0.264313, 0},
                                         {0.814190, 0.790207, 0},
                                         {0.389479, 0.696955, 0},
                                         {0.389479, 0.696955, 0}},
                              .knots = {0, 0, 0, 0, 0.5, 1, 1, 1, 1}};
  for (const Interval along : {Interval{0, 0.7}, {0.1, 0.7}, {0.2, 0.7}, {0.4, 0.7}}) {
    const TrimmedFace wall = TrimmedFace::Patch(SweptSurface{spline, kZAxis}, {along, {0, 1}});
    const std::vector<FaceFault> faults = CheckFace(wall);
    const double area = LengthOf(Arc{spline, along}).amount;
    if (std::abs(wall.Area().amount - area) <= 1e-8 * area) {
      EXPECT_TRUE(faults.empty()) << along.low;
    } else {
      ASSERT_EQ(faults.size(), 1u) << along.low;
      EXPECT_EQ(faults[0].kind, FaceFault::kEdgeOffFace);
    }
  }
}

// A strip of the plane z = 0 and a sheet that leaves it smoothly along their shared edge on the x
// axis, curls up and back over the strip, and ends above it. Where `dip` is below about -1.1, the
// sheet's middle reaches down through the strip a little way in from the edge, in a closed loop
// that no edge meets.
std::array<TrimmedFace, 2> CurlOverAStrip(double dip) {
  const std::pair<double, double> across[] = {{0, 0},     {-0.3, 0},  {-0.3, 0.6},
                                              {0.3, 0.6}, {0.3, 0.5}, {0.6, 0.5}};
  BSurface sheet{{3, {0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1}}, {2, {0, 0, 0, 1, 1, 1}}};
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 3; ++j) {
      const auto [y, z] = across[i];
      sheet.points.push_back({1.0 * j, y, i == 4 && j == 1 ? dip : z});
    }
  }
  // The edge on the x axis and its ends are shared; every other trim and corner is the face's own.
  const auto label = [](const TrimmedFace& patch, int first) {
    std::vector<TrimLoop> loops = patch.Loops();
    std::vector<std::pair<Vec3, int>> corners{{{0, 0, 0}, 1}, {{2, 0, 0}, 2}};
    const auto id = [&](const Vec3& at) {
      for (const auto& [corner, number] : corners) {
        if (AreCoincident(corner, at, 1e-9)) return number;
      }
      corners.push_back({at, first++});
      return corners.back().second;
    };
    for (Trim& trim : loops[0].trims) {
      trim.startVertex = id(trim.Start());
      trim.endVertex = id(trim.End());
      trim.edge = trim.startVertex + trim.endVertex == 3 ? 1 : first++;
    }
    return TrimmedFace(patch.GetSurface(), true, loops);
  };
  return {label(TrimmedFace::Patch(sheet, {{0, 1}, {0, 1}}), 10),
          label(TrimmedFace::Patch(Plane{}, {{0, 2}, {0, 1}}), 20)};
}

// Faces that meet along an edge are shown to meet nowhere else only where that is so: a fold that
// comes back through the other face near the edge is still found.
TEST(FaceClash, IsFoundWhereANeighbourFoldsBackThroughTheFaceNearTheirEdge) {
  for (double dip : {0.5, 0.0, -1.0, -1.5, -2.0, -3.0}) {
    SCOPED_TRACE(testing::Message() << "dip " << dip);
    const auto [sheet, strip] = CurlOverAStrip(dip);
    // Whether the sheet goes below the strip well inside both, from a fine grid of its points.
    bool through = false;
    for (double u = 0.005; u < 1; u += 0.01) {
      for (double v = 0.005; v < 1; v += 0.01) {
        const Vec3 point = sheet.GetSurface().Position({u, v});
        through =
            through || (point.z < 0 && point.y > 1e-2 && point.x > 1e-2 && point.x < 2 - 1e-2);
      }
    }
    EXPECT_EQ(through, dip < -1.1);
    EXPECT_EQ(FindClash(sheet, strip).has_value(), through);
    EXPECT_EQ(FindClash(strip, sheet).has_value(), through);
    const std::vector<Trim>& trims = sheet.Loops()[0].trims;
    const Trim& edge = *std::ranges::find(trims, 1, &Trim::edge);
    EXPECT_EQ(MeetOnlyAlong(sheet, strip, edge.arc, 1e-8, 1e-6, strip.Bounds().Inflated(1e-6)),
              !through);
  }
}

TEST(FaceClash, IsFoundAlsoWhereNoEdgeIsInvolved) {
  const TrimmedFace plate(Plane{}, true, {Square10(), Hole(2, 2, 1)});
  const auto rod = [](const Vec3& at, const Vec3& axis, double radius) {
    return TrimmedFace::Patch(Cylinder{Frame::About(at, axis), radius}, {{0, kTwoPi}, {-3, 3}});
  };
  const auto ball = [](const Vec3& at) { return TrimmedFace(Sphere{{at}, 1}, true, {}); };
  const auto ring = [](double z) {
    return TrimmedFace(Torus{Frame::About({6, 6, z}, kXAxis), 2, 1}, true, {});
  };
  const TrimmedFace wall =
      TrimmedFace::Patch(Cone{Frame::About({}, {-0.1, 0.13, -1}), 4, 0.23}, {{0, kTwoPi}, {0, 6}});
  // The dome upside down, its hollow 0.35 high: the two cross in a loop about their middles.
  BSurface hollow = Dome();
  for (Vec3& point : hollow.points) point.z = 2.6 - point.z;
  const UVBox whole{{0, 1}, {0, 1}};
  const auto skin = [&](const Surface& surface) { return TrimmedFace::Patch(surface, whole); };
  const std::tuple<TrimmedFace, TrimmedFace, double> cases[] = {
      // With their distance.
      {plate, rod({2, 2, 0}, kZAxis, 0.5), 0.5},
      {plate, rod({6, 6, 0}, kZAxis, 0.5), 0},
      {plate, rod({6, 6, 0.9}, kXAxis, 1), 0},
      {plate, rod({6, 6, 1.5}, kXAxis, 1), 0.5},
      {plate, ball({6, 6, 0.99}), 0},
      {plate, ball({2, 2, 0.75}), 0.25},
      {plate, ring(2.999), 0},
      {plate, ring(3.25), 0.25},
      {plate, TrimmedFace(Plane{}, true, {Polygon({{5, 5, 0}, {6, 5, 0}, {6, 6, 0}})}), 0},
      {rod({}, kZAxis, 1), rod({0, 1.999, 0}, kXAxis, 1), 0},
      {rod({}, kZAxis, 1), rod({0, 2.5, 0}, kXAxis, 1), 0.5},
      {rod({}, kZAxis, 1), rod({}, kXAxis, 0.1), 0},
      {rod({}, kZAxis, 1), rod({0, 0, 1}, kZAxis, 1.5), 0.5},
      // A rod that pierces a leaning cone's wall: its axis passes through the wall, where the
      // distance between them has a corner rather than a level point.
      {wall,
       TrimmedFace::Patch(Cylinder{Frame::About({0, 6, -3}, -kYAxis), 1}, {{0, kTwoPi}, {0, 4}}),
       0},
      // Free-form faces whose boxes overlap and that cross where neither has an edge.
      {skin(Dome()), skin(hollow), 0},
      {skin(Dome()), skin(OffsetSurface{hollow, 0.2}), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << &c - cases);
    const auto& [a, b, distance] = c;
    EXPECT_EQ(FindClash(a, b).has_value(), distance == 0);
    EXPECT_NEAR(ClosestApproach(a, b).distance, distance, 1e-9);
  }
  // A free-form face and its offset, whose boxes overlap, keep apart all over.
  const TrimmedFace dome = skin(Dome()), lid = skin(OffsetSurface{Dome(), 0.5});
  EXPECT_FALSE(FindClash(dome, lid));
  EXPECT_GT(ClosestApproach(dome, lid).distance, 0.49);
}

// The face with its material on the other side: its sense and its loops turned.
TrimmedFace InsideOut(const TrimmedFace& face) {
  std::vector<TrimLoop> loops = face.Loops();
  for (TrimLoop& loop : loops) {
    std::ranges::reverse(loop.trims);
    for (Trim& trim : loop.trims) trim.forward = !trim.forward;
  }
  return TrimmedFace(face.GetSurface(), !face.Sense(), loops);
}

// Faces that rest on each other from outside, touching at a point or along a line with the
// material of each away from the other, cross nowhere, and the body check takes them: a ball lying
// on a plate, rods lying side by side or across each other, two domes apex to apex. Pressed into
// each other, by as little as a little more than the body check's allowance, or touching from
// inside, with their materials overlapping, they clash. The cut into cells must be told of every
// touch, and the faces are no distance apart. Each pair is tried as it is and turned and moved.
TEST(FaceClash, FacesThatRestOnEachOtherFromOutsideDoNotClash) {
  constexpr double kPressed = 2e-6;
  for (const bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned and moved" : "as built");
    const Transform motion = turned ? SkewMotion() : Transform();
    const auto moved = [&](const Surface& surface) { return surface.Transformed(motion); };
    const TrimmedFace plate = TrimmedFace::Patch(moved(Plane{}), {{0, 10}, {0, 10}});
    const auto ball = [&](double z, double radius) {
      return TrimmedFace(moved(Sphere{{{6, 6, z}}, radius}), true, {});
    };
    const auto rod = [&](const Vec3& at, const Vec3& axis) {
      return TrimmedFace::Patch(moved(Cylinder{Frame::About(at, axis), 1}), {{0, kTwoPi}, {-3, 3}});
    };
    // Lying on the plate's plane round (6, 6), 3 wide and 1 thick, lifted by `z`.
    const auto ring = [&](double z) {
      return TrimmedFace(moved(Torus{Frame::About({6, 6, z}, kZAxis), 3, 1}), true, {});
    };
    // The dome upside down over the dome, apex to apex, lowered by `depth`; its material above.
    const auto lid = [&](double depth) {
      BSurface upper = Dome();
      for (Vec3& point : upper.points) point.z = 4.5 - depth - point.z;
      return InsideOut(TrimmedFace::Patch(moved(upper), {{0, 1}, {0, 1}}));
    };
    const TrimmedFace dome = TrimmedFace::Patch(moved(Dome()), {{0, 1}, {0, 1}});
    const std::tuple<const char*, TrimmedFace, TrimmedFace, bool> cases[] = {
        {"a ball resting on the plate", plate, ball(1, 1), false},
        {"pressed 0.1 into it", plate, ball(0.9, 1), true},
        {"pressed in a little more than the allowance", plate, ball(1 - kPressed, 1), true},
        {"a hollow resting on it", plate, InsideOut(ball(1, 1)), true},
        {"a ball under the plate's material", InsideOut(plate), ball(1, 1), true},
        {"a ball touching a larger one from inside", ball(2, 2), ball(1, 1), true},
        {"a hollow touching a ball from inside", ball(2, 2), InsideOut(ball(1, 1)), true},
        {"rods side by side", rod({}, kZAxis), rod({2, 0, 0}, kZAxis), false},
        {"rods across each other", rod({}, kZAxis), rod({2, 0, 0}, kYAxis), false},
        {"rods overlapping by a little more than the allowance", rod({}, kZAxis),
         rod({2 - kPressed, 0, 0}, kZAxis), true},
        {"rings stacked", ring(0), ring(2), false},
        {"stacked rings overlapping by a little more than the allowance", ring(0),
         ring(2 - kPressed), true},
        {"domes apex to apex", dome, lid(0), false},
        {"the upper dome lowered 0.1", dome, lid(0.1), true},
        {"lowered a little more than the allowance", dome, lid(kPressed), true},
        {"a dome touching a dome from inside", dome, InsideOut(lid(0)), true}};
    for (const auto& [name, a, b, clash] : cases) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(CheckFace(a).empty());
      ASSERT_TRUE(CheckFace(b).empty());
      EXPECT_EQ(FindClash(a, b).has_value(), clash);
      EXPECT_EQ(FindClash(b, a).has_value(), clash);
      if (!clash) {
        EXPECT_NEAR(ClosestApproach(a, b).distance, 0, 1e-9);
      }
    }
    for (const auto& [a, b] : {std::pair{plate, ball(1, 1)}, {ring(0), ring(2)}, {dome, lid(0)}}) {
      EXPECT_TRUE(FindClash(a, b, SharedReach::kLinearTolerance));
    }
  }
}

// A wavy bicubic skin of 9 by 9 pieces, 33 long each way and 4 deep.
BSurface WavySkin() {
  constexpr int kPoints = 12;
  BSurface::Direction cubic{3, {0, 0, 0, 0}};
  for (int k = 1; k <= kPoints - 4; ++k) cubic.knots.push_back(k);
  for (int k = 0; k < 4; ++k) cubic.knots.push_back(kPoints - 3);
  BSurface skin{cubic, cubic};
  for (int i = 0; i < kPoints; ++i) {
    for (int j = 0; j < kPoints; ++j) {
      skin.points.push_back({3.0 * i, 3.0 * j, 2 * std::sin(0.9 * i) * std::cos(0.7 * j)});
    }
  }
  return skin;
}

// The two sides of a thin free-form shell, one skin a small gap over the other: the work of showing
// that they keep apart must not grow as the gap narrows, as it does where points of one are
// measured to the other until the cells round them are smaller than the gap. Where one control
// point of the upper skin is pulled down through the lower, the two cross in a loop inside both,
// and that is still found. Each pair is tried as it is and turned and moved.
TEST(FaceClash, TwoFreeFormSkinsASmallGapApartAreShownApartWithLittleWork) {
  constexpr double kGap = 0.3;
  constexpr std::uint64_t kFewPoints = 30000;
  BSurface lower = WavySkin(), upper = lower;
  for (Vec3& point : upper.points) point.z += kGap;
  BSurface pierced = upper;
  pierced.points[5 * 12 + 6].z -= 3;
  const UVBox whole{{0, 9}, {0, 9}};
  for (const Transform& motion : {Transform(), SkewMotion()}) {
    const auto skin = [&](const BSurface& surface) {
      return TrimmedFace::Patch(Surface(surface).Transformed(motion), whole);
    };
    const TrimmedFace bottom = skin(lower), top = skin(upper), through = skin(pierced);
    // What each surface learns of itself on its first search is learnt before counting.
    for (const TrimmedFace* face : {&bottom, &top, &through}) {
      static_cast<void>(face->GetSurface().Project({}));
    }
    const std::uint64_t start = SplineSurfacePointsEvaluated();
    EXPECT_FALSE(FindClash(bottom, top, ClashSearch::kSlow));
    EXPECT_FALSE(FindClash(top, bottom));
    EXPECT_LT(SplineSurfacePointsEvaluated() - start, kFewPoints);
    EXPECT_TRUE(FindClash(bottom, through));
    EXPECT_TRUE(FindClash(through, bottom, ClashSearch::kSlow));
  }
}

// A wavy skin between two copies of it, one a small gap over it and one as far under: each pair is
// proved apart by the nets of the skins' parts. Over the pairs of one search the skin between
// makes its nets once, and the second proof takes those that the first split; each proof still
// counts them as nets of its own, so that the work counted is what it was with fresh nets. The
// pairs keep apart, as a fine grid of the middle skin's points measured to the others shows.
TEST(FaceClash, TheNetsOfAFreeFormFaceAreMadeOnceOverThePairsOfASearch) {
  constexpr double kGap = 0.3;
  constexpr int kGrid = 60;
  BSurface middle = WavySkin(), over = middle, under = middle;
  for (Vec3& point : over.points) point.z += kGap;
  for (Vec3& point : under.points) point.z -= kGap;
  const UVBox whole{{0, 9}, {0, 9}};
  for (const Transform& motion : {Transform(), SkewMotion()}) {
    const auto skin = [&](const BSurface& surface, int id) {
      const Surface moved = Surface(surface).Transformed(motion);
      return TrimmedFace(moved, true, TrimmedFace::Patch(moved, whole).Loops(), id);
    };
    const TrimmedFace between = skin(middle, 1), top = skin(over, 2), bottom = skin(under, 3);
    for (const TrimmedFace* face : {&between, &top, &bottom}) {
      static_cast<void>(face->GetSurface().Project({}));
      static_cast<void>(face->Bounds());
    }
    for (const TrimmedFace* other : {&top, &bottom}) {
      double nearest = kInfinity;
      for (int i = 0; i <= kGrid; ++i) {
        for (int j = 0; j <= kGrid; ++j) {
          const Vec3 point = between.GetSurface().Position({9.0 * i / kGrid, 9.0 * j / kGrid});
          nearest = std::min(nearest, std::abs(other->GetSurface().Project(point).distance));
        }
      }
      EXPECT_GT(nearest, kGap / 4);
    }
    struct Work {
      std::uint64_t counted = 0;
      std::uint64_t evaluated = 0;
    };
    const auto search = [&](EdgeMeetings* meetings) {
      const std::uint64_t start = SplineSurfacePointsEvaluated();
      const std::uint64_t takenBefore = WorkTakenAgainSoFar().splinePoints;
      for (const TrimmedFace* other : {&top, &bottom}) {
        for (const ClashSearch part : {ClashSearch::kQuick, ClashSearch::kSlow}) {
          EXPECT_FALSE(meetings ? FindClash(between, *other, part, *meetings)
                                : FindClash(between, *other, part));
        }
      }
      const std::uint64_t counted = SplineSurfacePointsEvaluated() - start;
      return Work{counted, counted - (WorkTakenAgainSoFar().splinePoints - takenBefore)};
    };
    const Work alone = search(nullptr);
    EdgeMeetings meetings;
    const Work kept = search(&meetings);
    EXPECT_EQ(kept.counted, alone.counted);
    // Kept over the search, the quick parts' proofs spare the slow parts, which is half the work
    // alone; the middle skin's nets that the second proof takes spare more than an eighth of it.
    EXPECT_LT(16 * kept.evaluated, 7 * alone.evaluated);
  }
}

// A wavy skin with a square hole, and a small patch of the same skin raised a little, over the
// hole and clear of its rim: the surfaces come within the margin of each other, the faces do not.
// Where a part of the skin keeps clear of every trim, a search tells whether it lies in the hole or
// on the face; a neighbour of it that keeps clear too, with a side in common, lies on the same
// side, and takes its place without a search of its own. What is taken so counts again as the
// work of the search that told it, so that a bound is reached after the same points. Nearer than
// the patch is to the rim, the faces are found to come within the margin.
TEST(FaceClash,
     PartsOfAFreeFormFaceClearOfItsTrimsAreSetInsideOrOutsideOnceForEachPieceBetweenThem) {
  constexpr double kGap = 0.3;
  BSurface lower = WavySkin(), upper = lower;
  for (Vec3& point : upper.points) point.z += kGap;
  for (const Transform& motion : {Transform(), SkewMotion()}) {
    const Surface below = Surface(lower).Transformed(motion);
    const Surface above = Surface(upper).Transformed(motion);
    TrimLoop hole = TrimmedFace::Patch(below, {{2, 7}, {2, 7}}).Loops()[0];
    std::ranges::reverse(hole.trims);
    for (Trim& trim : hole.trims) trim.forward = !trim.forward;
    const TrimmedFace holed(below, true,
                            {TrimmedFace::Patch(below, {{0, 9}, {0, 9}}).Loops()[0], hole});
    const TrimmedFace patch = TrimmedFace::Patch(above, {{4.2, 4.8}, {4.2, 4.8}});
    for (const TrimmedFace* face : {&holed, &patch}) {
      static_cast<void>(face->GetSurface().Project({}));
      static_cast<void>(face->Bounds());
    }
    const Box3 region = patch.Bounds().Inflated(10);
    const std::uint64_t start = SplineSurfacePointsEvaluated();
    const std::uint64_t takenBefore = WorkTakenAgainSoFar().splinePoints;
    EXPECT_TRUE(StayApart(holed, patch, 1, region));
    const std::uint64_t counted = SplineSurfacePointsEvaluated() - start;
    const std::uint64_t evaluated = counted - (WorkTakenAgainSoFar().splinePoints - takenBefore);
    EXPECT_LT(2 * evaluated, counted);
    EXPECT_TRUE(StayApart(patch, holed, 1, region));
    EXPECT_FALSE(StayApart(holed, patch, 10, region));
    EXPECT_FALSE(FindClash(holed, patch));
  }
}

// The height at which a line along x at y = 25, from x = 5 to 25, passes `gap` over the skin.
double HeightOverSkin(const TrimmedFace& skin, double gap) {
  double height = 1.8;
  for (int round = 0; round < 8; ++round) {
    const Arc line{Line{{25, 25, height}, -kXAxis}, {0, 20}};
    height -= ClosestApproach(line, skin).distance - gap;
  }
  return height;
}

// Faces over a wavy free-form skin, sharing nothing with it, whose edges pass a small gap over it:
// a roof of lines and a bowed spline, and a disc. That no edge goes through the skin is shown by
// the nets of the skin's parts for far less work than intersecting each edge with the skin's
// surface. Lowered through the skin, the roof is still found to meet it.
TEST(FaceClash, EdgesThatPassClearOverAFreeFormFaceAreShownClearWithoutIntersecting) {
  constexpr double kGap = 0.05;
  BSurface bumped = WavySkin();
  bumped.points[10 * 12 + 2].z += 12;  // Far from the faces: the skin's box reaches over them.
  const Surface surface(bumped);
  const TrimmedFace skin(surface, true, TrimmedFace::Patch(surface, {{0, 9}, {0, 9}}).Loops(), 1);
  const auto over = [](double height) {
    const Vec3 a{25, 25, height}, b{5, 25, height}, c{5, 20, height}, d{25, 20, height};
    const auto side = [](const Vec3& from, const Vec3& to) {
      return Trim{{Line{from, Unit(to - from)}, {0, Distance(from, to)}}, true};
    };
    const Vec3 bow{1.5, 0, 0};
    const BCurve bowed{.degree = 3,
                       .points = {b, b + (c - b) / 3 - bow, c + (b - c) / 3 - bow, c},
                       .knots = {0, 0, 0, 0, 1, 1, 1, 1}};
    const Plane plane{Frame::About({0, 0, height}, kZAxis)};
    const TrimmedFace roof(plane, true,
                           {{{side(c, d), side(d, a), side(a, b), {{bowed, {0, 1}}, true}}}}, 2);
    const Circle rim{Frame::About({27, 24, height}, kZAxis), 1.5};
    const TrimmedFace disc(plane, true, {{{{{rim, {0, kTwoPi}}, true}}}}, 3);
    return std::array{roof, disc};
  };
  static_cast<void>(skin.GetSurface().Project({}));
  static_cast<void>(skin.Bounds());
  for (int k = 0; k < 2; ++k) {
    // The height at which the face's edges come no nearer the skin than the gap.
    double height = 2;
    for (int round = 0; round < 8; ++round) {
      double nearest = kInfinity;
      const TrimmedFace face = over(height)[k];
      for (const TrimLoop& loop : face.Loops()) {
        for (const Trim& trim : loop.trims) {
          nearest = std::min(nearest, ClosestApproach(trim.arc, skin).distance);
        }
      }
      height -= nearest - kGap;
    }
    const TrimmedFace face = over(height)[k];
    std::uint64_t start = SplineSurfacePointsEvaluated();
    for (const TrimLoop& loop : face.Loops()) {
      for (const Trim& trim : loop.trims) {
        EXPECT_TRUE(Intersect(trim.arc, skin.GetSurface(), trim.tolerance).hits.empty());
      }
    }
    const std::uint64_t intersecting = SplineSurfacePointsEvaluated() - start;
    start = SplineSurfacePointsEvaluated();
    EXPECT_FALSE(FindClash(face, skin, ClashSearch::kQuick));
    const std::uint64_t proving = SplineSurfacePointsEvaluated() - start;
    EXPECT_LT(4 * proving, intersecting) << k;
    EXPECT_FALSE(FindClash(skin, face, ClashSearch::kQuick));
    if (k == 0) {
      EXPECT_TRUE(FindClash(over(height - 1)[k], skin));
    }
  }
}

// A wall standing on a plane across a wavy free-form skin, whose foot is where that plane cuts a
// copy of the skin raised by a gap: a marched curve that follows the skin's waves over it, and
// shares nothing with it. The box of the whole curve reaches far down into the skin, but those of
// its spans keep above it, so the nets of the skin's parts show the foot clear without
// intersecting it with the skin's surface, for under a third of the points; dense samples agree
// that it keeps clear. Under a work limit the foot is intersected as before. With a control point
// of the raised copy pulled down through the skin, the foot dips through it, and that is still
// found. Each case is tried as built and turned and moved.
TEST(FaceClash, AMarchedEdgeThatFollowsAFreeFormFaceOverItIsShownClearWithoutIntersecting) {
  constexpr double kGap = 1, kAcross = 12, kTop = 6;
  constexpr int kSamples = 2000;
  const BSurface lower = WavySkin();
  BSurface raised = lower, dipped = lower;
  for (BSurface* surface : {&raised, &dipped}) {
    for (Vec3& point : surface->points) point.z += kGap;
  }
  dipped.points[5 * 12 + 4].z -= 4;
  // The skin's x and y each hang on one parameter only.
  const auto parameterAt = [&](int along, double place) {
    Interval range{0, 9};
    for (int round = 0; round < 60; ++round) {
      const double middle = range.Middle();
      const Vec3 at = Surface(lower).Position(along == 0 ? UV{middle, 1} : UV{1, middle});
      (at[along] < place ? range.low : range.high) = middle;
    }
    return range.Middle();
  };
  const double v = parameterAt(1, kAcross), fromU = parameterAt(0, 9), toU = parameterAt(0, 21);
  for (const Transform& motion : {Transform(), SkewMotion()}) {
    const Surface skinSurface = Surface(lower).Transformed(motion);
    const TrimmedFace skin(skinSurface, true,
                           TrimmedFace::Patch(skinSurface, {{0, 9}, {0, 9}}).Loops(), 1);
    const Plane plane{Frame::About(motion.Point({0, kAcross, 0}), motion.Direction(kYAxis))};
    // A wall of its own, with a foot marched afresh, for each search.
    const auto wall = [&](const BSurface& under) {
      const Surface surface = Surface(under).Transformed(motion);
      const Vec3 start = surface.Position({fromU, v}), end = surface.Position({toU, v});
      const Arc foot =
          IntersectBetween(plane, surface, start, motion.Direction(kXAxis), end).value();
      const Vec3 up = kTop * motion.Direction(kZAxis);
      const auto side = [](const Vec3& from, const Vec3& to) {
        return Trim{{Line{from, Unit(to - from)}, {0, Distance(from, to)}}, true};
      };
      return TrimmedFace(plane, true,
                         {{{side(start, start + up), side(start + up, end + up),
                            side(end + up, end), Trim{foot, false}}}},
                         2);
    };
    const TrimmedFace face = wall(raised);
    const Arc& foot = face.Loops()[0].trims[3].arc;
    ASSERT_EQ(foot.curve.Kind(), CurveKind::kIntersection);
    ASSERT_TRUE(foot.Bounds().Overlaps(skin.Bounds()));
    double nearest = kInfinity;
    for (int k = 0; k <= kSamples; ++k) {
      nearest = std::min(nearest, skin.Nearest(foot.At(1.0 * k / kSamples)).distance);
    }
    EXPECT_GT(nearest, kGap / 4);
    // The fresh points of a search, as the body check makes it: each face checked first.
    const auto freshPoints = [](const std::function<void()>& search) {
      const CountedWork before = CountedWorkSoFar(), again = WorkTakenAgainSoFar();
      search();
      const CountedWork all = CountedWorkSince(before);
      const CountedWork taken = WorkTakenAgainSoFar();
      return all.splinePoints + all.intersectionPoints - (taken.splinePoints - again.splinePoints) -
             (taken.intersectionPoints - again.intersectionPoints);
    };
    const TrimmedFace fresh = wall(raised);
    EXPECT_TRUE(CheckFace(fresh).empty());
    const std::uint64_t intersecting = freshPoints(
        [&] { EXPECT_TRUE(Intersect(fresh.Loops()[0].trims[3].arc, skinSurface).hits.empty()); });
    EXPECT_TRUE(CheckFace(face).empty());
    const std::uint64_t proving =
        freshPoints([&] { EXPECT_FALSE(FindClash(face, skin, ClashSearch::kQuick)); });
    EXPECT_LT(3 * proving, intersecting);
    {
      const WorkLimit bound(1'000'000'000, 1'000'000'000);
      const TrimmedFace again = wall(raised);
      EXPECT_TRUE(CheckFace(again).empty());
      EXPECT_GE(freshPoints([&] { EXPECT_FALSE(FindClash(again, skin, ClashSearch::kQuick)); }),
                intersecting);
    }
    EXPECT_TRUE(FindClash(wall(dipped), skin));
  }
}

// A flat roof over a wavy free-form skin meets a wall along an edge that both own. Set against the
// skin from the roof and then from the wall, that edge is intersected with the skin's surface only
// once where what the first search found is kept. It passes the skin closer than any proof that it
// keeps clear could show, but not within its tolerance. The answers are those of searches made
// alone, also against the same skin raised, which the edge dips through, and so is the work
// counted: the meeting given again counts as the intersection it spares, so that a bound on the
// work is reached after the same points. The searches alone are made on skins of their own, made
// from the same numbers, since a surface keeps the feet that searches of the whole of it found and
// would spare some of their points.
TEST(FaceClash, AnEdgeOfTwoFacesIsIntersectedWithAThirdFacesSurfaceOnceOverMany) {
  constexpr int kShared = 10;
  BSurface bumped = WavySkin();
  bumped.points[10 * 12 + 2].z += 12;  // Far from the edge: the skin's box reaches over the roof.
  BSurface raised = bumped;
  for (Vec3& point : raised.points) point.z += 0.5;
  const auto skinOf = [](const Surface& surface, int id) {
    return TrimmedFace(surface, true, TrimmedFace::Patch(surface, {{0, 9}, {0, 9}}).Loops(), id);
  };
  const TrimmedFace skin = skinOf(bumped, 3), raisedSkin = skinOf(raised, 4);
  const TrimmedFace skinAlone = skinOf(bumped, 3), skinOfTheEdge = skinOf(bumped, 3);
  const double kHeight = HeightOverSkin(skinOf(bumped, 3), 20 * kLinearTolerance);
  const Vec3 a{25, 25, kHeight}, b{5, 25, kHeight}, c{5, 20, kHeight}, d{25, 20, kHeight};
  const Vec3 up{0, 0, 3};
  const Arc shared{Line{a, -kXAxis}, {0, 20}};
  const auto side = [](const Vec3& from, const Vec3& to, int edge) {
    return Trim{{Line{from, Unit(to - from)}, {0, Distance(from, to)}}, true, edge};
  };
  const TrimmedFace roof(
      Plane{Frame::About({0, 0, kHeight}, kZAxis)}, true,
      {{{side(c, d, 11), side(d, a, 12), {shared, true, kShared}, side(b, c, 13)}}}, 1);
  const TrimmedFace wall(Plane{Frame::About({0, 25, 0}, kYAxis)}, true,
                         {{{{shared, false, kShared},
                            side(a, a + up, 14),
                            side(a + up, b + up, 15),
                            side(b + up, b, 16)}}},
                         2);
  // What each face learns of itself on its first search is learnt before counting.
  for (const TrimmedFace* face : {&skin, &skinAlone, &skinOfTheEdge, &raisedSkin, &roof, &wall}) {
    static_cast<void>(face->GetSurface().Project({}));
    static_cast<void>(face->Bounds());
  }
  // The points that the work counts, and those of them evaluated anew.
  struct Work {
    std::uint64_t counted = 0;
    std::uint64_t evaluated = 0;
  };
  const auto measure = [](const auto& work) {
    const std::uint64_t start = SplineSurfacePointsEvaluated();
    const std::uint64_t takenBefore = WorkTakenAgainSoFar().splinePoints;
    work();
    const std::uint64_t counted = SplineSurfacePointsEvaluated() - start;
    return Work{counted, counted - (WorkTakenAgainSoFar().splinePoints - takenBefore)};
  };
  std::optional<Vec3> fromRoof, fromWall;
  const Work alone = measure([&] {
    fromRoof = FindClash(roof, skinAlone, ClashSearch::kQuick);
    fromWall = FindClash(wall, skinAlone, ClashSearch::kQuick);
  });
  const Work ofTheEdge = measure(
      [&] { static_cast<void>(Intersect(shared, skinOfTheEdge.GetSurface(), kLinearTolerance)); });

  EdgeMeetings meetings;
  const Work kept = measure([&] {
    EXPECT_EQ(FindClash(roof, skin, ClashSearch::kQuick, meetings), fromRoof);
    EXPECT_EQ(FindClash(wall, skin, ClashSearch::kQuick, meetings), fromWall);
  });
  EXPECT_FALSE(fromRoof);
  EXPECT_FALSE(fromWall);
  EXPECT_EQ(meetings.Spared(), 1);
  EXPECT_GT(ofTheEdge.counted, 0u);
  // Alone, the second search of the edge evaluates anew what the feet kept by the skin from the
  // first do not spare of it: most of its points.
  ASSERT_LT(kept.evaluated, alone.evaluated);
  EXPECT_GT(2 * (alone.evaluated - kept.evaluated), ofTheEdge.evaluated);
  EXPECT_EQ(kept.counted, alone.counted);

  const std::optional<Vec3> throughRaised = FindClash(wall, raisedSkin, ClashSearch::kQuick);
  EXPECT_TRUE(throughRaised);
  EXPECT_EQ(FindClash(wall, raisedSkin, ClashSearch::kQuick, meetings), throughRaised);
  EXPECT_EQ(FindClash(roof, raisedSkin, ClashSearch::kQuick, meetings),
            FindClash(roof, raisedSkin, ClashSearch::kQuick));
}

// The shaft of a pipe of radius 3 along z, above where it comes out of one of radius 5 along x, and
// a flat plate that the shaft's marched rim touches at the top of the saddle, where both have a
// vertex. The rim touches the plate there, and two of the plate's edges touch the shaft: three
// places, at each of which whether it is at what the faces share is told from whether the trims
// near it reach it, once for how loose they are there and once for what they hold. Every trim near
// a place ends within its reach of it, so where no bound holds no trim is searched. Under a bound
// each trim is searched as when the bound was set, once: a search along the marched rim settles
// its points onto both surfaces, and the rim keeps the points that it settled for its survey, so
// the places together cost less than one search each anew, over that survey. What is taken again
// is still counted as the work it spares, so that the bound is reached where it was when each
// trim was searched for twice.
TEST(FaceClash, TellsATouchAtAVertexOfBothFromOneSearchOfEachTrimNearIt) {
  constexpr int kPlaces = 3;
  const Curve saddle = Saddle();
  const Vec3 top{3, 0, 5};
  ASSERT_TRUE(IsAt(saddle.Position(saddle.Range().low), top));
  const Circle lid{Frame::About({0, 0, 8}, kZAxis), 3};
  // Each search gets faces of its own, so that what one search keeps on the rim does not spare the
  // next.
  const auto shaftOf = [&] {
    const Trim rim{Arc::Whole(Saddle()), true, 1, 1, 1};
    return TrimmedFace(Cylinder{Frame(), 3}, true, {{{rim}}, {{{Arc::Whole(lid), false, 2}}}}, 1);
  };
  const auto plateOf = [&] {
    TrimLoop square = Polygon({top, {3, 4, 5}, {7, 4, 5}, {7, 0, 5}});
    for (int i = 0; i < 4; ++i) {
      square.trims[i].edge = 10 + i;
      square.trims[i].startVertex = i == 0 ? 1 : 10 + i;
      square.trims[i].endVertex = i == 3 ? 1 : 11 + i;
    }
    return TrimmedFace(Plane{Frame::About(top, kZAxis)}, true, {square}, 2);
  };
  const Trim rim{Arc::Whole(saddle), true, 1, 1, 1};
  const TrimmedFace plate = plateOf();
  // Measured on curves of their own: a curve keeps the points that it settles.
  const Arc surveyed = Arc::Whole(Saddle()), searched = Arc::Whole(Saddle());
  std::uint64_t start = IntersectionCurvePointsEvaluated();
  const CurveSurfaceIntersection touches = Intersect(surveyed, plate.GetSurface(), rim.tolerance);
  const std::uint64_t ofTheSurvey = IntersectionCurvePointsEvaluated() - start;
  start = IntersectionCurvePointsEvaluated();
  static_cast<void>(searched.Project(top));
  const std::uint64_t ofASearch = IntersectionCurvePointsEvaluated() - start;
  ASSERT_FALSE(touches.hits.empty());
  struct Work {
    std::uint64_t counted = 0;
    std::uint64_t takenAgain = 0;
  };
  const auto clash = [&] {
    const TrimmedFace shaft = shaftOf(), square = plateOf();
    static_cast<void>(shaft.Bounds());
    static_cast<void>(square.Bounds());
    const std::uint64_t start = IntersectionCurvePointsEvaluated();
    const std::uint64_t takenBefore = WorkTakenAgainSoFar().intersectionPoints;
    EXPECT_FALSE(FindClash(shaft, square, ClashSearch::kQuick));
    return Work{IntersectionCurvePointsEvaluated() - start,
                WorkTakenAgainSoFar().intersectionPoints - takenBefore};
  };
  // Unbounded, the places together cost less than one search each, where two each are counted
  // under a bound.
  const Work unbounded = clash();
  EXPECT_LT(unbounded.counted, ofTheSurvey + kPlaces * ofASearch);
  const Work bounded = [&] {
    const WorkLimit bound(1'000'000'000, 1'000'000'000);
    return clash();
  }();
  // Each place is searched for less than once anew, the survey's points being kept too, yet the
  // work counted is still that of the survey and of two searches at each place.
  EXPECT_LT(bounded.counted - bounded.takenAgain, ofTheSurvey + kPlaces * ofASearch);
  EXPECT_GE(bounded.takenAgain, kPlaces * ofASearch);
  EXPECT_GE(bounded.counted, ofTheSurvey + 2 * kPlaces * ofASearch);
}

// The loop of the patch of `surface` over `box`, run the other way round: a hole of that shape.
TrimLoop HoleOver(const Surface& surface, const UVBox& box) {
  TrimLoop hole = TrimmedFace::Patch(surface, box).Loops()[0];
  std::ranges::reverse(hole.trims);
  for (Trim& trim : hole.trims) trim.forward = !trim.forward;
  return hole;
}

// A wavy skin with a square hole, and a small sheet that stands up through the hole. The sheet's
// surface crosses the skin's where the skin has been cut away, so the faces keep apart, though the
// surfaces over their parameter boxes meet: the work of showing it must not be that of searching
// the intersection for points of both. A sheet that stands up through the skin beside the hole is
// still found to cross it. Each pair is tried as it is and turned and moved.
TEST(FaceClash, FreeFormFacesWhoseSurfacesMeetOnlyWhereOneIsCutAwayAreShownApartWithLittleWork) {
  constexpr std::uint64_t kFewPoints = 20000;
  const BSurface skin = WavySkin();
  const BSurface::Direction linear{1, {0, 0, 1, 1}};
  // Upright at x = 16.5, from `y` to 3 beyond it, and from z = -5 to 5.
  const auto sheetAt = [&](double y) {
    BSurface sheet{linear, linear};
    for (const double along : {y, y + 3}) {
      for (const double z : {-5.0, 5.0}) sheet.points.push_back({16.5, along, z});
    }
    return sheet;
  };
  const UVBox whole{{0, 9}, {0, 9}}, cut{{3, 7}, {3, 7}};
  for (const Transform& motion : {Transform(), SkewMotion()}) {
    const Surface surface = Surface(skin).Transformed(motion);
    const TrimmedFace holed(
        surface, true, {TrimmedFace::Patch(surface, whole).Loops()[0], HoleOver(surface, cut)});
    const TrimmedFace inHole =
        TrimmedFace::Patch(Surface(sheetAt(15)).Transformed(motion), {{0, 1}, {0, 1}});
    const TrimmedFace beside =
        TrimmedFace::Patch(Surface(sheetAt(3)).Transformed(motion), {{0, 1}, {0, 1}});
    for (const TrimmedFace* face : {&holed, &inHole, &beside}) {
      static_cast<void>(face->GetSurface().Project({}));
    }
    const std::uint64_t start = SplineSurfacePointsEvaluated();
    EXPECT_FALSE(FindClash(holed, inHole, ClashSearch::kSlow));
    EXPECT_FALSE(FindClash(inHole, holed));
    EXPECT_LT(SplineSurfacePointsEvaluated() - start, kFewPoints);
    EXPECT_TRUE(FindClash(holed, beside));
    EXPECT_TRUE(FindClash(beside, holed));
  }
}

// A flat free-form face whose surface runs on past its trims, which are loose, and a wall of
// tight edges that shares one of the face's corners, within that looseness, and stands across the
// surface beside the face's side. An edge of the wall that crosses the surface within the side's
// tolerance of it passes through the face's boundary, and the nets' proof must not show it clear:
// it is found as under a work limit, where each edge is intersected. A wall across the face itself
// is found either way, and one farther out than twice the side's tolerance passes either way.
TEST(FaceClash, AnEdgeThroughTheLooseBoundaryOfAFreeFormFaceIsFoundAsByIntersecting) {
  constexpr double kLoose = 0.05, kTight = 1e-7;
  // Turned about z, so that points beyond a side lie inside the face's box.
  const auto turned = [](double u, double v, double z) {
    return Vec3{(u - v) / std::sqrt(2.0), (u + v) / std::sqrt(2.0), z};
  };
  BSurface flat{{1, {0, 0, 20, 20}}, {1, {0, 0, 20, 20}}};
  for (const double u : {0.0, 20.0}) {
    for (const double v : {0.0, 20.0}) flat.points.push_back(turned(u, v, 0));
  }
  TrimLoop sides = TrimmedFace::Patch(flat, {{0, 10}, {0, 10}}).Loops()[0];
  ASSERT_EQ(sides.trims.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    sides.trims[i] = {
        sides.trims[i].arc, sides.trims[i].forward, 1 + i, 1 + i, 1 + (i + 1) % 4, kLoose};
  }
  const TrimmedFace face(flat, true, {sides}, 1);
  // Vertex 2 is the face's corner at (10, 0).
  const auto wallAt = [&](double u) {
    TrimLoop loop = Polygon({turned(u, 0, 0), turned(u, 8, -1), turned(u, 8, 1)});
    const int vertices[] = {2, 11, 12};
    for (int i = 0; i < 3; ++i) {
      loop.trims[i].edge = 21 + i;
      loop.trims[i].startVertex = vertices[i];
      loop.trims[i].endVertex = vertices[(i + 1) % 3];
      loop.trims[i].tolerance = kTight;
    }
    const Vec3 normal = Unit(turned(1, 0, 0));
    return TrimmedFace(Plane{Frame::About(turned(u, 0, 0), normal)}, true, {loop}, 2);
  };
  for (const auto& [u, clash] : {std::pair{9.98, true}, {10.02, true}, {10.2, false}}) {
    const TrimmedFace wall = wallAt(u);
    const auto found = [&](const TrimmedFace& a, const TrimmedFace& b) {
      return FindClash(a, b, ClashSearch::kQuick).has_value();
    };
    EXPECT_EQ(found(wall, face), clash) << u;
    EXPECT_EQ(found(face, wall), clash) << u;
    const WorkLimit bound(1'000'000'000, 1'000'000'000);
    EXPECT_EQ(found(wall, face), clash) << u;
    EXPECT_EQ(found(face, wall), clash) << u;
  }
}

// Two wavy skins a small gap apart, which share nothing: the quick part of the search shows them
// apart by their nets, without sounding the trims of each against the other's surface. A sheet
// that stands up through the lower skin is still found by its edges there, and so is the skin's
// edge through a sheet that it runs into. Each pair is tried as it is and turned and moved.
TEST(FaceClash, FreeFormFacesWellApartAreShownApartWithoutSoundingTheirEdges) {
  constexpr double kGap = 0.3;
  constexpr std::uint64_t kFewPoints = 15000;
  BSurface lower = WavySkin(), upper = lower;
  for (Vec3& point : upper.points) point.z += kGap;
  const BSurface::Direction linear{1, {0, 0, 1, 1}};
  // Upright at x = `x`, from y = 3 to 6, and from z = -5 to 5.
  const auto sheetAt = [&](double x) {
    BSurface sheet{linear, linear};
    for (const double along : {3.0, 6.0}) {
      for (const double z : {-5.0, 5.0}) sheet.points.push_back({x, along, z});
    }
    return sheet;
  };
  const UVBox whole{{0, 9}, {0, 9}}, unit{{0, 1}, {0, 1}};
  for (const Transform& motion : {Transform(), SkewMotion()}) {
    const auto patch = [&](const BSurface& surface, const UVBox& box) {
      return TrimmedFace::Patch(Surface(surface).Transformed(motion), box);
    };
    const TrimmedFace bottom = patch(lower, whole), top = patch(upper, whole);
    const TrimmedFace through = patch(sheetAt(16.5), unit), atEnd = patch(sheetAt(33), unit);
    for (const TrimmedFace* face : {&bottom, &top, &through, &atEnd}) {
      static_cast<void>(face->GetSurface().Project({}));
    }
    const std::uint64_t start = SplineSurfacePointsEvaluated();
    EXPECT_FALSE(FindClash(bottom, top, ClashSearch::kQuick));
    EXPECT_FALSE(FindClash(top, bottom, ClashSearch::kQuick));
    EXPECT_LT(SplineSurfacePointsEvaluated() - start, kFewPoints);
    for (const TrimmedFace* sheet : {&through, &atEnd}) {
      EXPECT_TRUE(FindClash(bottom, *sheet, ClashSearch::kQuick));
      EXPECT_TRUE(FindClash(*sheet, bottom, ClashSearch::kQuick));
    }
  }
}

// The height of a gently bowed skin over the point (x, y).
double BowedHeight(double x, double y) { return 0.01 * x * x + 0.005 * y * y; }

// A gently bowed bicubic skin of 17 by 17 pieces, 57 long each way, from the origin.
BSurface BowedSkin() {
  constexpr int kPoints = 20;
  BSurface::Direction cubic{3, {0, 0, 0, 0}};
  for (int k = 1; k <= kPoints - 4; ++k) cubic.knots.push_back(k);
  for (int k = 0; k < 4; ++k) cubic.knots.push_back(kPoints - 3);
  BSurface skin{cubic, cubic};
  for (int i = 0; i < kPoints; ++i) {
    for (int j = 0; j < kPoints; ++j)
      skin.points.push_back({3.0 * i, 3.0 * j, BowedHeight(3 * i, 3 * j)});
  }
  return skin;
}

// A bicubic sheet of one piece, `length` by `width` from the origin, that rises off the bowed
// skin from there, with one of its inner control points pulled down by `dip`.
BSurface SheetOverTheSkin(double length, double width, double dip) {
  const BSurface::Direction bezier{3, {0, 0, 0, 0, 1, 1, 1, 1}};
  BSurface sheet{bezier, bezier};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const double x = length / 3 * i, y = width / 3 * j;
      const double lift = 0.15 * (i + j) - (i == 2 && j == 2 ? dip : 0);
      sheet.points.push_back({x, y, BowedHeight(x, y) + lift});
    }
  }
  return sheet;
}

// The patch of the surface over the box, moved by `motion`, whose vertices and edges are numbered
// from `first`, but for a vertex where the origin is moved to, which is 1: faces made so share
// that vertex and nothing else.
TrimmedFace NumberedPatch(const Surface& surface, const UVBox& box, const Transform& motion,
                          int first) {
  const Vec3 corner = motion.Point(Vec3{});
  const TrimmedFace patch = TrimmedFace::Patch(surface.Transformed(motion), box);
  std::vector<TrimLoop> loops = patch.Loops();
  for (Trim& trim : loops[0].trims) {
    const auto id = [&](const Vec3& at) { return AreCoincident(at, corner, 1e-9) ? 1 : first++; };
    trim.startVertex = id(trim.Start());
    trim.endVertex = id(trim.End());
    trim.edge = first++;
  }
  return TrimmedFace(patch.GetSurface(), true, loops);
}

TrimmedFace BowedSkinFace(const Transform& motion) {
  return NumberedPatch(BowedSkin(), {{0, 17}, {0, 17}}, motion, 10);
}

// The bowed skin and a small sheet of 6 by 6 at its corner, where the two share a vertex, both
// moved by `motion`. The sheet rises off the skin from that corner, and where one of its inner
// control points is pulled down by `dip` it may pass through the skin in a loop inside both.
std::pair<TrimmedFace, TrimmedFace> SheetAtACornerOfASkin(double dip, const Transform& motion) {
  return {BowedSkinFace(motion),
          NumberedPatch(SheetOverTheSkin(6, 6, dip), {{0, 1}, {0, 1}}, motion, 30)};
}

// A meeting that closes up inside a large free-form face and a small one can lie only where the
// large one comes into the small one's box, and only that part of the large one is surveyed
// against the small one's surface: about a quarter of the points of surveying the whole of it. A
// sheet that rises off the skin is shown not to meet it, and one pulled down through it is found
// to, each as a fine grid of its points says. Each is tried as it is and turned and moved.
TEST(FaceClash, AMeetingInsideALargeFreeFormFaceIsSoughtOnlyWhereItComesNearTheOther) {
  constexpr std::uint64_t kFewPoints = 20000;
  for (const Transform& motion : {Transform(), SkewMotion()}) {
    for (double dip : {0.0, 2.0, 4.0}) {
      SCOPED_TRACE(testing::Message() << "dip " << dip);
      const auto [skin, sheet] = SheetAtACornerOfASkin(dip, motion);
      bool through = false;
      for (double u = 0.01; u < 1; u += 0.02) {
        for (double v = 0.01; v < 1; v += 0.02) {
          const Vec3 point = sheet.GetSurface().Position({u, v});
          const SurfaceFoot foot = skin.GetSurface().Project(point);
          through = through || (foot.distance < 0 && skin.Locate(foot.position));
        }
      }
      EXPECT_EQ(through, dip > 3);
      for (const TrimmedFace* face : {&skin, &sheet}) {
        static_cast<void>(face->GetSurface().Project({}));
      }
      const std::uint64_t start = SplineSurfacePointsEvaluated();
      EXPECT_EQ(FindClash(skin, sheet, ClashSearch::kSlow).has_value(), through);
      EXPECT_LT(SplineSurfacePointsEvaluated() - start, kFewPoints);
    }
  }
}

// A bicubic skin of 22 by 22 pieces, 57 long each way, that rises to a ridge along a half circle of
// radius 25 about (0, 28.5), and a flat bicubic sheet of as many pieces, 0.01 over the top of the
// ridge as a fine grid of the skin's points finds it. The two share their far corner, to which the
// skin's corner is raised. Where one control point of the sheet over the ridge is pulled down by
// `dip`, the sheet comes through the ridge in a small loop inside both. The skin comes into the
// sheet's box only along the ridge, a thin bent band of its pieces, but the box of that band is
// most of the skin.
std::pair<TrimmedFace, TrimmedFace> SheetOverABentRidge(double dip) {
  constexpr int kPoints = 25;
  constexpr double kStep = 57.0 / (kPoints - 3);
  const auto ridge = [](double x, double y) {
    const double off = std::hypot(x, y - 28.5) - 25;
    return 6 - 0.05 * off * off;
  };
  BSurface::Direction cubic{3, {0, 0, 0, 0}};
  for (int k = 1; k <= kPoints - 4; ++k) cubic.knots.push_back(k);
  for (int k = 0; k < 4; ++k) cubic.knots.push_back(kPoints - 3);
  BSurface skin{cubic, cubic};
  for (int i = 0; i < kPoints; ++i) {
    for (int j = 0; j < kPoints; ++j) {
      const double x = kStep * i, y = kStep * j;
      skin.points.push_back({x, y, ridge(x, y)});
    }
  }
  const UVBox whole{{0, kPoints - 3}, {0, kPoints - 3}};
  double top = -kInfinity;
  for (double u = 0; u <= whole.u.high; u += 1.0 / 16) {
    for (double v = 0; v <= whole.v.high; v += 1.0 / 16) {
      top = std::max(top, Surface(skin).Position({u, v}).z);
    }
  }
  const Vec3 corner{57, 57, top + 0.01};
  skin.points.back() = corner;
  BSurface sheet{cubic, cubic};
  for (int i = 0; i < kPoints; ++i) {
    for (int j = 0; j < kPoints; ++j) {
      const double x = 1.03 * kStep * i - 1, y = 1.03 * kStep * j - 1;
      sheet.points.push_back({x, y, corner.z});
    }
  }
  sheet.points.back() = corner;
  sheet.points[9 * kPoints + 15].z -= dip;
  const auto label = [&](const BSurface& surface, int first) {
    const TrimmedFace patch = TrimmedFace::Patch(surface, whole);
    std::vector<TrimLoop> loops = patch.Loops();
    for (Trim& trim : loops[0].trims) {
      const auto id = [&](const Vec3& at) { return AreCoincident(at, corner, 1e-9) ? 1 : first++; };
      trim.startVertex = id(trim.Start());
      trim.endVertex = id(trim.End());
      trim.edge = first++;
    }
    return TrimmedFace(patch.GetSurface(), true, loops);
  };
  return {label(skin, 10), label(sheet, 30)};
}

// A meeting inside both faces lies in both their boxes, and so does a curve of such meetings that
// closes up, and what it encloses on either face lies on the pieces that come into both boxes or
// that they enclose. Where those pieces form a thin bent band, only the curves over the band are
// surveyed: about half the points that a bound on the work, which still has the box of the band
// surveyed, asks for. The sheet is shown not to meet the ridge but at their corner, and to come
// through it where it dips, each as a fine grid of the skin's points says.
TEST(FaceClash, AMeetingInsideBothFacesIsSoughtOnlyOverThePiecesInBothBoxes) {
  for (double dip : {0.0, 0.3}) {
    SCOPED_TRACE(testing::Message() << "dip " << dip);
    bool through = false;
    {
      const auto [skin, sheet] = SheetOverABentRidge(dip);
      // The sheet is flat but where it dips, and nowhere by as much as 1.
      const double level = sheet.GetSurface().Position({}).z;
      for (double u = 0.01; u < 22; u += 0.04) {
        for (double v = 0.01; v < 22; v += 0.04) {
          const Vec3 point = skin.GetSurface().Position({u, v});
          through = through ||
                    (point.z > level - 1 && point.z > sheet.GetSurface().Project(point).position.z);
        }
      }
    }
    EXPECT_EQ(through, dip > 0);
    // Each search on faces of their own, whose surfaces learn of themselves before counting.
    const auto pointsOfSearch = [&] {
      const auto [skin, sheet] = SheetOverABentRidge(dip);
      for (const TrimmedFace* face : {&skin, &sheet}) {
        static_cast<void>(face->GetSurface().Project({}));
      }
      const std::uint64_t start = SplineSurfacePointsEvaluated();
      EXPECT_EQ(FindClash(skin, sheet, ClashSearch::kSlow).has_value(), through);
      return SplineSurfacePointsEvaluated() - start;
    };
    const std::uint64_t unbounded = pointsOfSearch();
    const WorkLimit limit(std::uint64_t{1} << 40, std::uint64_t{1} << 40);
    const std::uint64_t bounded = pointsOfSearch();
    EXPECT_LT(3 * unbounded, 2 * bounded);
  }
}

// Whether points of the face lie on both sides of the skin, inside it, by a fine grid of the
// face's points: where they do, the two meet in a loop inside both.
bool LiesOnBothSidesOf(const TrimmedFace& face, const TrimmedFace& skin) {
  const UVBox box = face.ParameterBox();
  bool above = false, below = false;
  for (double u = 0.01; u < 1; u += 0.02) {
    for (double v = 0.01; v < 1; v += 0.02) {
      const Vec3 point = face.GetSurface().Position({box.u.At(u), box.v.At(v)});
      const SurfaceFoot foot = skin.GetSurface().Project(point);
      if (!skin.Locate(foot.position)) continue;
      above = above || foot.distance > 0;
      below = below || foot.distance < 0;
    }
  }
  return above && below;
}

// The bowed skin turned half round about its normal at the corner, and lifted off it by a little
// more the farther from there, so that the two share that corner and nothing else.
TrimmedFace SkinTurnedAtTheCorner(const Transform& motion) {
  BSurface turned = BowedSkin();
  for (Vec3& point : turned.points)
    point = {-point.x, -point.y, point.z + 0.01 * (point.x + point.y)};
  return NumberedPatch(turned, {{0, 17}, {0, 17}}, motion, 30);
}

// A meeting that closes up inside two free-form faces is sought only on the part of each near the
// other, and of two splines on the one with less to survey there. A second skin as large as the
// first, which touches it only at the corner they share, is surveyed at that corner alone, not
// over its whole box. A long narrow sheet that lies along the skin's edge, rising off it or pulled
// through it in a loop inside both, is surveyed itself, where the skin's part near it is a strip
// of many spans. The verdicts are those of a fine grid of the second face's points, and each is
// tried as it is and turned and moved, unbounded and under a bound on the work.
TEST(FaceClash, AMeetingInsideTwoFreeFormFacesIsSoughtOnTheLeastOfEitherNearTheOther) {
  struct Case {
    const char* name;
    std::function<TrimmedFace(const Transform&)> other;
    bool meets;
    std::uint64_t fewPoints;
  };
  const auto longSheet = [](double dip) {
    return [dip](const Transform& motion) {
      return NumberedPatch(SheetOverTheSkin(57, 3, dip), {{0, 1}, {0, 1}}, motion, 30);
    };
  };
  const Case cases[] = {
      {"a second skin at the corner", SkinTurnedAtTheCorner, false, 2000},
      {"a long sheet rising off the edge", longSheet(0), false, 10000},
      {"a long sheet pulled through", longSheet(25), true, 10000},
  };
  for (const Case& c : cases) {
    for (const Transform& motion : {Transform(), SkewMotion()}) {
      SCOPED_TRACE(c.name);
      const TrimmedFace skin = BowedSkinFace(motion), other = c.other(motion);
      const bool meet = LiesOnBothSidesOf(other, skin);
      EXPECT_EQ(meet, c.meets);
      for (const TrimmedFace* face : {&skin, &other}) {
        static_cast<void>(face->GetSurface().Project({}));
        static_cast<void>(face->Bounds());
      }
      // Under a bound, the pieces near both boxes are not told one by one, but the search still
      // keeps to the part of each face near the other.
      for (const bool bounded : {false, true}) {
        SCOPED_TRACE(bounded ? "under a bound" : "unbounded");
        std::optional<WorkLimit> limit;
        if (bounded) limit.emplace(std::uint64_t{1} << 40, std::uint64_t{1} << 40);
        const std::uint64_t start = SplineSurfacePointsEvaluated();
        EXPECT_EQ(FindClash(skin, other, ClashSearch::kSlow).has_value(), meet);
        EXPECT_LT(SplineSurfacePointsEvaluated() - start, c.fewPoints);
      }
    }
  }
}

// A plane square of `2 * half` each way, square to the bowed skin's normal at its parameters
// (at, at), `lift` above the skin there, moved by `motion`. It shares nothing with the skin.
TrimmedFace PlaneOverTheSkin(double at, double lift, double half, const Transform& motion) {
  const Surface skin = BowedSkin();
  const Vec3 normal = skin.Normal({at, at});
  const Plane plane{Frame::About(skin.Position({at, at}) + lift * normal, normal, kXAxis)};
  return NumberedPatch(plane, {{-half, half}, {-half, half}}, motion, 30);
}

// Where a free-form face and one of another kind share nothing and the search for a meeting inside
// both shows them clear cell by cell, it starts from the part of the free-form face whose pieces
// come into the region where both boxes meet, not from its whole box, whose first cells reach too
// far to be set aside at once. Planes under the skin are shown clear, as a fine grid of their
// points tells, as built and turned and moved.
TEST(FaceClash, AFreeFormFaceIsShownClearOfAnotherOnlyOverItsPartNearIt) {
  struct Case {
    double at, half;
    std::uint64_t fewPoints;
  };
  for (const Case& c : {Case{10, 6, 950}, Case{5, 1, 230}}) {
    for (const Transform& motion : {Transform(), SkewMotion()}) {
      SCOPED_TRACE(testing::Message() << "under the skin at " << c.at);
      const TrimmedFace skin = BowedSkinFace(motion),
                        plane = PlaneOverTheSkin(c.at, -3, c.half, motion);
      EXPECT_FALSE(LiesOnBothSidesOf(plane, skin));
      static_cast<void>(skin.GetSurface().Project({}));
      for (const TrimmedFace* face : {&skin, &plane}) static_cast<void>(face->Bounds());
      const std::uint64_t start = SplineSurfacePointsEvaluated();
      EXPECT_FALSE(FindClash(skin, plane, ClashSearch::kSlow).has_value());
      EXPECT_LT(SplineSurfacePointsEvaluated() - start, c.fewPoints);
    }
  }
}

// A small sheet rising off a large free-form skin from the corner that they share. The sheet's two
// edges that end at that corner meet the skin there and are intersected with its surface; the
// other two keep well clear of the skin, as points along them measured to it show, and the nets
// of the skin's parts show it for fewer points than intersecting them. Under a work limit every
// edge is intersected, as when the limits were chosen, which is what the search cost before. Pulled
// down through the skin at its middle, the sheet is still found to meet it. Each is tried as it is
// and turned and moved.
TEST(FaceClash, EdgesOfAFaceThatSharesAVertexWithAFreeFormFaceAreShownClearWhereTheyEndElsewhere) {
  constexpr int kCorner = 1;  // The vertex that the two share.
  constexpr int kSteps = 32;
  for (const Transform& motion : {Transform(), SkewMotion()}) {
    const auto [skin, sheet] = SheetAtACornerOfASkin(0, motion);
    for (const TrimmedFace* face : {&skin, &sheet}) {
      static_cast<void>(face->GetSurface().Project({}));
      static_cast<void>(face->Bounds());
    }
    std::uint64_t atCorner = 0, elsewhere = 0;
    for (const Trim& trim : sheet.Loops()[0].trims) {
      const bool endsAtCorner = trim.startVertex == kCorner || trim.endVertex == kCorner;
      for (int k = 0; k <= kSteps && !endsAtCorner; ++k) {
        const Vec3 point = trim.arc.curve.Position(trim.arc.range.At(double(k) / kSteps));
        EXPECT_GT(std::abs(skin.GetSurface().Project(point).distance), 0.1);
      }
      const std::uint64_t start = SplineSurfacePointsEvaluated();
      static_cast<void>(Intersect(trim.arc, skin.GetSurface(), trim.tolerance));
      (endsAtCorner ? atCorner : elsewhere) += SplineSurfacePointsEvaluated() - start;
    }
    const auto quickPart = [&] {
      const std::uint64_t start = SplineSurfacePointsEvaluated();
      EXPECT_FALSE(FindClash(sheet, skin, ClashSearch::kQuick));
      return SplineSurfacePointsEvaluated() - start;
    };
    const std::uint64_t proving = quickPart();
    std::uint64_t intersecting = 0;
    {
      const WorkLimit bounded(1'000'000'000, kNoWorkLimit);
      intersecting = quickPart();
    }
    EXPECT_GT(elsewhere, 0u);
    EXPECT_GE(intersecting, atCorner + elsewhere);
    EXPECT_LT(proving + elsewhere / 2, intersecting) << atCorner << " + " << elsewhere;
    const auto [under, through] = SheetAtACornerOfASkin(6, motion);
    EXPECT_TRUE(FindClash(through, under));
  }
}

// Two free-form skins a small gap apart that share nothing, as a grid of points of one measured to
// the other shows. The quick part of the search proves them farther apart than an edge of either
// could reach into the other, and so they have no meeting inside both either: kept with the
// search's meetings, that proof spares the slow part, which evaluates no point of its own and
// counts the proof's work again. Asked alone, under a work limit, or of a skin moved under the
// same id, the slow part searches as before; a skin pierced through the other is still found to
// meet it.
TEST(FaceClash, FreeFormFacesThatTheQuickPartProvesApartAreNotSearchedAgainByTheSlowPart) {
  constexpr double kGap = 0.3;
  constexpr int kSteps = 30;
  const UVBox whole{{0, 9}, {0, 9}};
  BSurface lower = WavySkin(), upper = lower, higher = lower, pierced = lower;
  for (Vec3& point : upper.points) point.z += kGap;
  for (Vec3& point : higher.points) point.z += 2 * kGap;
  pierced = upper;
  pierced.points[5 * 12 + 6].z -= 3;
  const auto skin = [&](const BSurface& surface, int id) {
    const Surface shape(surface);
    return TrimmedFace(shape, true, TrimmedFace::Patch(shape, whole).Loops(), id);
  };
  const TrimmedFace bottom = skin(lower, 1), top = skin(upper, 2), moved = skin(higher, 2);
  const TrimmedFace through = skin(pierced, 3);
  for (const TrimmedFace* face : {&bottom, &top, &moved, &through}) {
    static_cast<void>(face->GetSurface().Project({}));
    static_cast<void>(face->Bounds());
  }
  for (int i = 0; i <= kSteps; ++i) {
    for (int j = 0; j <= kSteps; ++j) {
      const Vec3 point = top.GetSurface().Position({9.0 * i / kSteps, 9.0 * j / kSteps});
      EXPECT_GT(std::abs(bottom.GetSurface().Project(point).distance), kGap / 3);
    }
  }
  const auto slowPart = [&](const TrimmedFace& other, EdgeMeetings* meetings) {
    const std::uint64_t start = SplineSurfacePointsEvaluated();
    const std::uint64_t takenBefore = WorkTakenAgainSoFar().splinePoints;
    EXPECT_FALSE(meetings ? FindClash(bottom, other, ClashSearch::kSlow, *meetings)
                          : FindClash(bottom, other, ClashSearch::kSlow));
    const std::uint64_t counted = SplineSurfacePointsEvaluated() - start;
    return std::pair(counted, counted - (WorkTakenAgainSoFar().splinePoints - takenBefore));
  };
  EdgeMeetings meetings;
  EXPECT_FALSE(FindClash(bottom, top, ClashSearch::kQuick, meetings));
  const auto [counted, evaluated] = slowPart(top, &meetings);
  EXPECT_EQ(evaluated, 0u);
  EXPECT_GT(counted, 0u);
  EXPECT_EQ(meetings.SlowPartsSpared(), 1);
  EXPECT_GT(slowPart(top, nullptr).second, 0u);
  {
    const WorkLimit bounded(1'000'000'000, kNoWorkLimit);
    EXPECT_GT(slowPart(top, &meetings).second, 0u);
  }
  EXPECT_GT(slowPart(moved, &meetings).second, 0u);
  EXPECT_EQ(meetings.SlowPartsSpared(), 1);
  EXPECT_TRUE(FindClash(bottom, through, ClashSearch::kQuick, meetings) ||
              FindClash(bottom, through, ClashSearch::kSlow, meetings));
}

// The quick part of the search finds edges through faces and analytic intersections, the slow part
// free-form intersections that close up inside both faces; together they find what the whole does.
TEST(FaceClash, EachPartOfTheSearchFindsItsOwnKind) {
  const TrimmedFace plate(Plane{}, true, {Square10()});
  const TrimmedFace rod =
      TrimmedFace::Patch(Cylinder{Frame::About({6, 6, 0}, kXAxis), 1}, {{0, kTwoPi}, {-3, 3}});
  BSurface hollow = Dome();
  for (Vec3& point : hollow.points) point.z = 2.6 - point.z;
  const UVBox whole{{0, 1}, {0, 1}};
  const TrimmedFace dome = TrimmedFace::Patch(Dome(), whole);
  const std::tuple<TrimmedFace, TrimmedFace, bool, bool> cases[] = {
      {plate, rod, true, false},
      {dome, TrimmedFace::Patch(hollow, whole), false, true},
      {dome, TrimmedFace::Patch(OffsetSurface{Dome(), 0.5}, whole), false, false}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& [a, b, quick, slow] = cases[i];
    EXPECT_EQ(FindClash(a, b, ClashSearch::kQuick).has_value(), quick) << "case " << i;
    EXPECT_EQ(FindClash(b, a, ClashSearch::kSlow).has_value(), slow) << "case " << i;
    EXPECT_EQ(FindClash(a, b).has_value(), quick || slow) << "case " << i;
  }
}

// The corner at the origin of a strip of a thin round side, whose straight trim from there is only
// good to 10 microns, and a triangle whose edge leaves that corner nearly along the side and meets
// it again 13 microns on, 6 microns off the strip beside that trim. At the corner the triangle's
// trims are tight and the side's loose, as where a wall of a part read from a file meets a round
// face; within the loose trim's reach the edge is still at the corner. So it is where the
// triangle's corner is a vertex of its own 0.3 microns up that trim, as a file may hold two
// vertices within their tolerances of each other.
TEST(FaceClash, IsNotFoundWithinTheReachOfALooseTrimAtAVertexOfBoth) {
  constexpr double kRadius = 6e-5, kDip = 0.05, kAside = 2, kLength = 1e-3, kSide = 1e-4;
  // The axis is aslant, so that the point where the edge meets the side again is in its box.
  const Vec3 axis = Unit({1, 1, 0}), onward = Cross(axis, kZAxis);
  const Surface round = Cylinder{Frame::About({0, 0, -kRadius}, axis, kZAxis), kRadius};
  const auto label = [](const TrimmedFace& face, std::vector<std::pair<Vec3, int>> corners,
                        int firstEdge) {
    std::vector<TrimLoop> loops = face.Loops();
    const auto id = [&](const Vec3& at) {
      for (const auto& [corner, number] : corners) {
        if (AreCoincident(corner, at, 1e-9)) return number;
      }
      return 0;
    };
    for (Trim& trim : loops[0].trims) {
      trim.startVertex = id(trim.Start());
      trim.endVertex = id(trim.End());
      trim.edge = firstEdge++;
    }
    return loops;
  };
  const TrimmedFace strip = TrimmedFace::Patch(round, {{kTwoPi - 0.5, kTwoPi}, {0, kLength}});
  std::vector<TrimLoop> stripLoops = label(strip,
                                           {{{}, 1},
                                            {kLength * axis, 2},
                                            {round.Position({kTwoPi - 0.5, kLength}), 3},
                                            {round.Position({kTwoPi - 0.5, 0}), 4}},
                                           10);
  for (Trim& trim : stripLoops[0].trims) {
    if (AreCoincident(trim.arc.At(0.5), kLength / 2 * axis, 1e-9)) trim.tolerance = 1e-5;
  }
  const TrimmedFace side(round, strip.Sense(), stripLoops);
  for (const auto& [corner, id] : {std::pair{Vec3{}, 1}, {3e-7 * axis, 7}}) {
    const Vec3 along = corner + kSide * (onward + kAside * axis - kDip * kZAxis),
               across = corner + kSide * (axis + kZAxis);
    const TrimmedFace triangle(
        Plane{Frame::About(corner, Unit(Cross(along - corner, across - corner)))}, true,
        label({Plane{}, true, {Polygon({corner, along, across})}},
              {{corner, id}, {along, 5}, {across, 6}}, 20));
    EXPECT_FALSE(FindClash(triangle, side)) << id;
    EXPECT_FALSE(FindClash(side, triangle)) << id;
  }
}

// A wavy roof z(x) over 0 <= x <= 100, written as a cubic in x whose pieces meet with only their
// slopes matched (each inner knot twice, as some systems write their surfaces), and straight along
// y. It is cut at y = 0 and y = 40 by planes, so that its long trims are intersections whose nodes
// fall anywhere among the roof's pieces: some tens of nodes over 10 pieces, hundreds over 90. The
// cone from the apex (0, 20, 0) to the face has a closed form, since x z' integrates by parts: a
// third of 40 times (2 Integral z - 100 z(100)); and the integral of z is that of its control
// heights, each times its knots' reach over four. Taken across the roof's bends, the strips missed
// them by parts in 1e6 with few nodes and in 1e4 with many.
TEST(TrimmedFace, AFreeFormFaceWhoseTrimsCrossTheBendsOfItsPiecesHasItsVolume) {
  constexpr double kLength = 100, kWidth = 40;
  for (int pieces : {10, 90}) {
    SCOPED_TRACE(pieces);
    BSurface::Direction across{3, {0, 0, 0, 0}};
    for (int i = 1; i < pieces; ++i) {
      // Pieces of uneven length, none of them a round share of the whole.
      const double knot = kLength * (i + 0.3 * std::sin(1.7 * i)) / pieces;
      across.knots.insert(across.knots.end(), {knot, knot});
    }
    across.knots.insert(across.knots.end(), {kLength, kLength, kLength, kLength});
    BSurface roof{across, {1, {-5, -5, kWidth + 5, kWidth + 5}}};
    const std::span<const double> knots(roof.u.knots);
    std::vector<double> heights;
    double integral = 0;
    for (int i = 0; i < across.Count(); ++i) {
      // At its Greville place, so that x runs with the parameter.
      const double x = (knots[i + 1] + knots[i + 2] + knots[i + 3]) / 3;
      const double z = 20 + 3 * std::sin(0.45 * i) + (i % 3 == 0 ? 0.4 : 0);
      heights.push_back(z);
      integral += z * (knots[i + 4] - knots[i]) / 4;
      for (double y : {-5.0, kWidth + 5}) roof.points.push_back({x, y, z});
    }
    const auto cut = [&](double y) {
      const SurfaceIntersection meeting = Intersect(roof, Plane{Frame::About({0, y, 0}, kYAxis)});
      EXPECT_EQ(meeting.branches.size(), 1u);
      return meeting.branches.at(0).arc;
    };
    const auto along = [](const Arc& arc, bool rising) {
      return Trim{arc, (arc.At(1).x > arc.At(0).x) == rising};
    };
    const auto side = [](const Vec3& from, const Vec3& to) {
      return Trim{{Line{from, Unit(to - from)}, {0, Distance(from, to)}}};
    };
    const double start = heights.front(), end = heights.back();
    const TrimLoop loop{{along(cut(0), true), side({kLength, 0, end}, {kLength, kWidth, end}),
                         along(cut(kWidth), false), side({0, kWidth, start}, {0, 0, start})}};
    const TrimmedFace face(roof, true, {loop});
    const double cone = kWidth * (2 * integral - kLength * end) / 3;
    EXPECT_NEAR(face.Volume({0, kWidth / 2, 0}).amount / cone, 1, 1e-9);
  }
}

// A block whose top edges stand `lift` above its top face, as a part read from a file may have its
// edges some microns off its faces, within their tolerance. The sides reach up to the edges and the
// top ends at their feet, so the faces alone leave a gap all round under the edges.
std::vector<TrimmedFace> BlockWithItsTopEdgesLifted(double lift) {
  constexpr double kX = 0.03, kY = 0.02, kZ = 0.01;
  const Vec3 low[] = {{0, 0, 0}, {kX, 0, 0}, {kX, kY, 0}, {0, kY, 0}};
  std::vector<Vec3> high;
  for (const Vec3& corner : low) high.push_back(corner + (kZ + lift) * kZAxis);
  const auto face = [&](const Vec3& origin, const Vec3& normal, std::vector<Vec3> corners) {
    TrimLoop loop = Polygon(corners);
    for (Trim& trim : loop.trims) {
      // Only the top edges are loose.
      if (trim.Start().z > kZ && trim.End().z > kZ) trim.tolerance = 2 * lift;
    }
    return TrimmedFace(Plane{Frame::About(origin, normal)}, true, {loop});
  };
  std::vector<TrimmedFace> faces = {face({}, -kZAxis, {low[0], low[3], low[2], low[1]}),
                                    face({0, 0, kZ}, kZAxis, high),
                                    face({}, -kYAxis, {low[0], low[1], high[1], high[0]}),
                                    face({kX, 0, 0}, kXAxis, {low[1], low[2], high[2], high[1]}),
                                    face({0, kY, 0}, kYAxis, {low[2], low[3], high[3], high[2]}),
                                    face({}, -kXAxis, {low[3], low[0], high[0], high[3]})};
  return faces;
}

// The block's volume is what lies under its top face, and it must not depend on the apex of the
// cones that measure it: left open, the gap under the edges counted by 1e-4 of the volume from the
// middle of the block, and by as much again the other way from a corner.
TEST(TrimmedFace, AShellWhoseEdgesMissItsFacesWithinTheirToleranceHasOneVolumeFromAnyApex) {
  constexpr double kLift = 5e-6, kVolume = 0.03 * 0.02 * 0.01;
  const std::vector<TrimmedFace> block = BlockWithItsTopEdgesLifted(kLift);
  for (const Vec3& apex :
       {Vec3{0.015, 0.01, 0.005}, Vec3{}, Vec3{0.03, 0.02, 0.02}, Vec3{1, -2, 3}}) {
    double volume = 0;
    for (const TrimmedFace& face : block) volume += (face.Volume(apex) += face.Strips(apex)).amount;
    EXPECT_NEAR(volume / kVolume, 1, 1e-10) << apex.x << ' ' << apex.y << ' ' << apex.z;
  }
  EXPECT_NEAR(VolumeOf(block).amount / kVolume, 1, 1e-10);
  EXPECT_NEAR(VolumeAndAreaOf(block)[0].amount / kVolume, 1, 1e-10);
}

// A plane face's edges may end within their tolerance of the next one's start. Its area must be
// that of the loop closed across the gap, wherever the loop is taken to start: left open, it was
// off by the gap times the distance from the loop's start, here 2e-4 of the area.
TEST(TrimmedFace, APlanarLoopThatOpensAtACornerHasOneAreaWhereverItStarts) {
  constexpr double kSide = 0.01, kGap = 4e-6;
  // The edge along the top starts kGap short of where the edge up the right side ends.
  const std::pair<Vec3, Vec3> sides[] = {{{0, 0, 0}, {kSide, 0, 0}},
                                         {{kSide, 0, 0}, {kSide, kSide, 0}},
                                         {{kSide - kGap, kSide, 0}, {0, kSide, 0}},
                                         {{0, kSide, 0}, {0, 0, 0}}};
  TrimLoop loop;
  for (const auto& [from, to] : sides) {
    loop.trims.push_back(
        {.arc = {Line{from, Unit(to - from)}, {0, Distance(from, to)}}, .tolerance = 2 * kGap});
  }
  for (int start = 0; start < std::ssize(loop.trims); ++start) {
    TrimLoop turned = loop;
    std::ranges::rotate(turned.trims, turned.trims.begin() + start);
    const TrimmedFace face(Plane{}, true, {turned});
    EXPECT_NEAR(face.Area().amount / (kSide * kSide), 1, 1e-12) << "starting at side " << start;
  }
}

// A square of a small part's size, one side of which is where the plane meets a wall of quadratic
// pieces that sway a little to and fro, so that the side is marched, all but straight, and bends
// anew at each join of the pieces. Which side of its loop is the face takes only the sign of what
// the loop encloses, which is told for far fewer points of the marched side than its area to the
// last digits needs, for which each span across a join is halved to the end. Each side is told
// rightly, and the area is still the square's.
TEST(TrimmedFace, APlaneBoundedByAMarchedTrimTellsItsSidesForLessWorkThanItsArea) {
  constexpr double kSide = 0.02, kSag = 1e-4;
  constexpr int kPieces = 7;
  // Quadratic pieces, whose bends change where they join, across the marched steps.
  BSurface::Direction along{2, {0, 0, 0}};
  for (int i = 1; i < kPieces; ++i) along.knots.push_back(i);
  for (int i = 0; i < 3; ++i) along.knots.push_back(kPieces);
  BSurface wall{along, {1, {0, 0, 1, 1}}};
  for (int i = 0; i <= kPieces + 1; ++i) {
    const double x = kSide * std::clamp(i - 0.5, 0.0, 1.0 * kPieces) / kPieces;
    const double y = i == 0 || i == kPieces + 1 ? 0 : (i % 2 ? kSag : -kSag);
    for (const double z : {-kSide, kSide}) wall.points.push_back({x, y, z});
  }
  const Plane plane;
  const Vec3 corners[] = {{0, 0, 0}, {kSide, 0, 0}, {kSide, kSide, 0}, {0, kSide, 0}};
  const std::optional<Arc> marched = IntersectBetween(plane, wall, corners[0], kXAxis, corners[1]);
  ASSERT_TRUE(marched);
  ASSERT_EQ(marched->curve.Kind(), CurveKind::kIntersection);
  TrimLoop loop = Polygon({corners[1], corners[2], corners[3], corners[0]});
  loop.trims.insert(loop.trims.begin(), Trim{*marched});
  for (const bool sense : {true, false}) {
    const TrimmedFace face(plane, sense, {loop});
    const std::uint64_t start = IntersectionCurvePointsEvaluated();
    const bool bounded = face.IsBounded();
    const std::uint64_t told = IntersectionCurvePointsEvaluated();
    const double area = face.Area().amount;
    const std::uint64_t measured = IntersectionCurvePointsEvaluated();
    EXPECT_EQ(bounded, sense);
    EXPECT_EQ(face.KindOfLoop(0), sense ? LoopKind::kOuter : LoopKind::kInner);
    EXPECT_NEAR((sense ? area : -area) / (kSide * kSide), 1, 1e-2);
    EXPECT_LT(2 * (told - start), measured - told);
  }
}

}  // namespace
}  // namespace corvane
