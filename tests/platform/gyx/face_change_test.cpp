// Face changes on solids. Most start from the block 100 x 60 x 40.

#include "change/follower.h"
#include "corvane/boolean.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "corvane/geom/trimmed_face.h"
#include "corvane/geom/work.h"
#include "corvane/measures.h"
#include "corvane/model.h"
#include "corvane/report.h"
#include "corvane/section.h"
#include "corvane/sheet.h"
#include "corvane/step.h"
#include "corvane/wire.h"
#include "draft/check.h"
#include "draft/conclude.h"
#include "edit_fixture.h"
#include "gyx/session.h"
#include "stored/measures.h"

namespace {

using namespace corvane;

class FaceChangeTest : public EditTest {
 protected:
  static SLB_tag Block() { return MakeBlock(100, 60, 40); }

  // On the base 60 x 60, with its apex 30 up; cut off at `height` if that is less.
  static SLB_tag Pyramid(double height) {
    const SLB_tag alongY = MakeProfiledBar({{0, 0}, {60, 0}, {30, 30}}, 60);
    const SLB_tag alongX = MakeProfiledBar({{0, 0}, {60, 0}, {30, 30}}, 60);
    TurnBody(alongX, {30, 30, 0}, {0, 0, 1}, kPi / 2);
    IntersectBodies(alongY, alongX);
    return height < 30 ? CutPocket(alongY, {0, 0, height}, {60, 60, 40}) : alongY;
  }

  // The face and every blend that rolls on it.
  FaceChanges WithBlends(SLB_tag face, const GYX_FACE_change_s& change) {
    GYX_FACE_identify_blends_r_s found;
    MustSucceed(GYX_FACE_identify_blends({&face, 1}, GYX_identify_dependent_c, {}, &found));
    FaceChanges changes;
    for (const GYX_blend_chain_s& chain : found.chains) {
      for (SLB_tag blend : chain.faces) changes.emplace_back(blend, Reblend());
    }
    changes.emplace_back(face, change);
    return changes;
  }

  // A bicubic of `spans` spans across the block, from x = -1 to 101, that waves half a unit up
  // and down about z = 45 as the sine of `frequency` times y. Each solve that finds its edges on
  // the sides evaluates it some thousands of times, the more the more it waves.
  static BSurface WavyTop(int spans, double frequency) {
    BSurface wave{.u = {1, {0, 0, 1, 1}}, .v = {3, {0, 0, 0}}};
    for (int i = 0; i <= spans; ++i) wave.v.knots.push_back(double(i) / spans);
    wave.v.knots.insert(wave.v.knots.end(), {1, 1, 1});
    for (double x : {-1, 101}) {
      for (int i = 0; i < spans + 3; ++i) {
        const double y = -1 + 62.0 * i / (spans + 2);
        wave.points.push_back({x, y, 45 + 0.5 * std::sin(frequency * y)});
      }
    }
    return wave;
  }

  // The block, or one cut from it, with its top written as a wavy bicubic of 100 spans: by
  // default one that waves some thirty times along y.
  static SLB_tag WavyTopBlock(SLB_tag block = Block(), double frequency = 3) {
    Editor editor;
    const SLB_tag surface = editor.MakeGeometry(Surface(WavyTop(100, frequency)));
    editor.Commit();
    const GYX_FACE_change_s replace{GYX_FACE_change_replace_s{{surface, true}}};
    EXPECT_EQ(ChangeEach({{FaceAt(block, {5, 5, 40}), replace}}), GYX_ERROR_none_c);
    return block;
  }

  // A bar 60 x 40 and 20 long whose top runs from x = 0 to `topEnd`, then on into a free-form
  // strip: an arc down to the right side, which it meets at y = `sideEnd`. The arc arrives at the
  // top turned from the top's direction by `crease`: up to it, at a convex crease, where that is
  // positive; down into it where negative.
  // UseCornerStrip takes the bar built, which may be cut further first, and finds its faces.
  struct CornerStrip {
    Vec3 start, end;  // The strip's edges with the side and the top, halfway along the bar.
    Vec3 inside;      // A point on the strip, as the bar was built.
    double crease = 0;
    SLB_tag built = SLB_null_tag;
    SLB_tag top = SLB_null_tag, strip = SLB_null_tag;
    double volume = 0;  // As it was used, before any change.
  };
  // `runsOn`, where given, carries the strip's surface on past its edge with the top by that
  // share of its width, as a file may trim a free-form round short of its net: the edge then runs
  // along a line of the surface's rows within it.
  static CornerStrip CornerStripBar(double sideEnd, double topEnd, double crease,
                                    double runsOn = 0) {
    const Vec3 start{60, sideEnd, 10}, end{topEnd, 40, 10};
    const double chord = Distance(start, end);
    const double turn = 2 * (kPi - crease - std::atan2(40 - sideEnd, topEnd - 60));
    const double radius = chord / (2 * std::sin(turn / 2));
    const Vec3 outwards = Vec3{40 - sideEnd, 60 - topEnd, 0} * (1 / chord);
    const Vec3 inside = 0.5 * (start + end) + radius * (1 - std::cos(turn / 2)) * outwards;
    const SLB_tag built =
        MakePrism({{0, 0}, {60, 0}, {60, sideEnd, turn}, {topEnd, 40}, {0, 40}}, 20);
    const SLB_tag strip = FaceAt(built, ToRecord(inside));
    if (runsOn == 0) {
      FitFace(strip, 1e-9);
    } else {
      const Surface round = SurfaceOf(strip);
      UVBox window = ShapeOfFace(strip).ParameterBox();
      // The end of the window that the top meets, in whichever parameter goes round the arc.
      for (int across : {0, 1}) {
        for (const bool atLow : {true, false}) {
          UV uv = window.Middle();
          uv[across] = atLow ? window[across].low : window[across].high;
          if (Distance(round.Position(uv), end) > 1e-6) continue;
          const double reach = runsOn * window[across].Length();
          (atLow ? window[across].low : window[across].high) += atLow ? -reach : reach;
        }
      }
      Editor editor;
      editor.SetSurface(strip, Approximate(round, window, 1e-9), GetFace(strip).sense);
      editor.Commit();
    }
    return {.start = start, .end = end, .inside = inside, .crease = crease, .built = built};
  }
  void UseCornerStrip(CornerStrip& bar) {
    Use(bar.built);
    bar.top = Face({25, 40, 10});
    bar.strip = Face(bar.inside);
    bar.volume = BodyVolume(body);
    ASSERT_TRUE(SurfaceOf(bar.strip).As<BSurface>());
  }

  // A block to `high` whose three edges at the corner (high.x, 0, high.z) are rounded, the round
  // along y and the corner sphere written as bicubics: a file may close such a corner with a
  // free-form patch that no ball quite fits.
  static constexpr double kPatchedRadius = 10;
  static Vec3 OnPatchedRoundAlongY(const Vec3& high) {
    const double out = kPatchedRadius * std::sqrt(0.5);
    return {high.x - kPatchedRadius + out, high.y / 2, high.z - kPatchedRadius + out};
  }
  static Vec3 InCornerPatch(const Vec3& high) {
    const double across = kPatchedRadius / std::sqrt(3.0);
    return {high.x - kPatchedRadius + across, kPatchedRadius - across,
            high.z - kPatchedRadius + across};
  }
  static SLB_tag PatchedCornerBlock(const Vec3& high) {
    const SLB_tag block = MakeBlock(high.x, high.y, high.z);
    BlendEdgesAt(block,
                 {{high.x / 2, 0, high.z}, {high.x, 0, high.z / 2}, {high.x, high.y / 2, high.z}},
                 kPatchedRadius);
    FitFace(FaceAt(block, ToRecord(OnPatchedRoundAlongY(high))), 1e-9);
    FitFace(FaceAt(block, ToRecord(InCornerPatch(high))), 1e-9);
    return block;
  }

  static constexpr double kTopRaise = 0.1;
  GYX_error RaiseTop(const CornerStrip& bar) {
    return Change({{bar.top, Move({0, kTopRaise, 0})}});
  }

  // The top was raised and the strip bent: the bar is valid, with its seven faces, and has grown
  // by more than `grewAbove` and less than `grewBelow`; the strip meets the raised top at the
  // crease it had, and the side where it did. Rolls it back.
  void ExpectBentStrip(GYX_error error, const CornerStrip& bar, double grewAbove,
                       double grewBelow) {
    ASSERT_EQ(error, GYX_ERROR_none_c);
    EXPECT_TRUE(IsValidBody(body));
    EXPECT_EQ(BodyFaces(body).size(), 7u);
    EXPECT_GT(BodyVolume(body), bar.volume + grewAbove);
    EXPECT_LT(BodyVolume(body), bar.volume + grewBelow);
    const Vec3 onTop = bar.end + Vec3{0, kTopRaise, 0};
    ASSERT_NE(Edge(onTop), SLB_null_tag);
    const Vec3 topNormal = SurfaceOf(bar.top).Project(Placed(onTop)).normal;
    const Vec3 stripNormal = SurfaceOf(bar.strip).Project(Placed(onTop)).normal;
    EXPECT_NEAR(Length(Cross(topNormal, stripNormal)), std::sin(std::abs(bar.crease)), 1e-6);
    EXPECT_NE(Edge(bar.start), SLB_null_tag);
    EXPECT_TRUE(SurfaceOf(bar.strip).Contains(Placed(bar.start)));
    RollBack();
  }

  // A bar 60 deep and `length` long whose end leans back by `lean`, its front top edge rounded to
  // kLooseRadius, the round made a bicubic and lowered by `lowered` tolerances, as an exporter may
  // leave it: the round's line on the top and the top's corner on the end are now that far above
  // it.
  static constexpr double kLooseRadius = 10;
  void UseLooselyRoundedBar(double length, double lean, double lowered) {
    const SLB_tag bar =
        MakeProfiledBar({{0, 0}, {length, 0}, {length - 40 * std::tan(lean), 40}, {0, 40}}, 60);
    BlendEdgesAt(bar, {{20, 0, 40}}, kLooseRadius);
    const double inset = kLooseRadius * (1 - kDiagonal);
    const SLB_tag round = FitFace(FaceAt(bar, {20, inset, 40 - inset}), 1e-9);
    {
      Editor editor;
      editor.SetSurface(
          round,
          SurfaceOf(round).Transformed(Transform::Translation({0, 0, -lowered * kLinearTolerance})),
          GetFace(round).sense);
      editor.Commit();
    }
    Use(bar);
    ASSERT_TRUE(IsValidSolid(body, BodyVolume(body)));
  }

  // Moves the end of that bar out and in by 1 along its normal. Every face but the end runs along
  // x, so the bar grows or shrinks by its section over the cosine of the lean.
  void ExpectLeaningEndMovesOutAndIn(double length, double lean) {
    const SLB_tag end = Face({length - 20 * std::tan(lean), 30, 20});
    const double section = 60 * 40 - kLooseRadius * kLooseRadius * (1 - kPi / 4);
    const double before = BodyVolume(body);
    for (double by : {1.0, -1.0}) {
      SCOPED_TRACE(by);
      EXPECT_TRUE(Gives(Change({{end, Move(by * Vec3{std::cos(lean), 0, std::sin(lean)})}}), 7,
                        before + by * section / std::cos(lean)));
    }
  }

  // The sine of the angle at which two faces meet, halfway along the first edge between them; -1
  // where they share no edge.
  static double CreaseSine(SLB_tag face, SLB_tag other) {
    for (const SLB_tag edge : EdgesOf(face)) {
      if (std::ranges::count(FacesOf(edge), other) == 0) continue;
      const EdgeSides sides = *SidesOfEdge(edge);
      const Vec3 middle = sides.arc.At(0.5);
      return Length(Cross(sides.left.Project(middle).normal, sides.right.Project(middle).normal));
    }
    return -1.0;
  }

  const double kDiagonal = std::sqrt(0.5);
};

INSTANTIATE_STRAIGHT_AND_SKEW(FaceChangeTest);

// ---- With the topology as it is ----

TEST_P(FaceChangeTest, MovesAFaceAndWritesNothingElse) {
  Use(Block());
  const SLB_tag top = Face({50, 30, 40}), bottomEdge = Edge({50, 0, 0});
  SLB_PMARK_changes_r_s changes;
  SLB_tag mark = SLB_null_tag;
  const GYX_error error = Change({{top, Move({0, 0, 10})}});
  MustSucceed(SLB_PARTITION_make_pmark_2(PartitionOf(body), {}, &mark, &changes));
  EXPECT_EQ(changes.created.count + changes.deleted.count, 0);
  EXPECT_EQ(std::ranges::count(changes.modified, bottomEdge), 0);
  SLB_PMARK_changes_r_f(&changes);
  EXPECT_TRUE(tracking.records.empty());
  EXPECT_TRUE(Gives(error, 6, 300000));

  options = {};
  EXPECT_TRUE(IsRefused(Change({{top, Move({0, 0, -50})}})));
  EXPECT_TRUE(IsRefused(Change({{top, Move({0, 0, -40})}})));
}

// A change makes sure that the edges and vertices of its faces are tight enough for it without
// boxing the rest of the body: the far side of the block is never shaped. A change that is then
// refused for its own sake touches nothing else.
TEST_P(FaceChangeTest, HoldsItsFacesTightWithoutBoxingTheBody) {
  // Found by their corners: finding faces by points would shape them all.
  const SLB_tag block = Block();
  const auto faceAtHeight = [&](double z) {
    for (SLB_tag face : FacesOf(block)) {
      const auto isAt = [&](SLB_tag vertex) { return PositionOf(vertex).z == z; };
      if (std::ranges::all_of(VerticesOf(face), isAt)) return face;
    }
    return SLB_null_tag;
  };
  const SLB_tag top = faceAtHeight(40), bottom = faceAtHeight(0);
  ASSERT_NE(top, SLB_null_tag);
  ASSERT_NE(bottom, SLB_null_tag);
  const auto isShaped = [](SLB_tag face) {
    return corvane::detail::CacheEntry(face, typeid(TrimmedFace)) != nullptr;
  };
  ASSERT_FALSE(isShaped(bottom));
  const std::vector<GYX_FACE_change_s> changes{Move({0, 0, 10})};
  const int pastTheChanges = 1;
  EXPECT_EQ(GYX_FACE_change({&top, 1}, {&pastTheChanges, 1}, changes, 1e-6, {}, nullptr),
            GYX_ERROR_bad_value_c);
  EXPECT_FALSE(isShaped(bottom));
}

// A face is held to the bound of its body, not of its own size: the floor of a pocket 2 wide in
// the block, whose box gives a bound of about 0.03, may have an edge good only to 0.1, well within
// the block's 1.25, and only one looser than the block's bound is refused.
TEST_P(FaceChangeTest, HoldsASmallFaceToTheBoundOfItsBody) {
  struct Case {
    double tolerance;
    GYX_error expected;
  };
  for (const Case& c : {Case{0.1, GYX_ERROR_none_c}, Case{2, GYX_ERROR_bad_tolerance_c}}) {
    SCOPED_TRACE(c.tolerance);
    Use(CutPocket(Block(), {10, 10, 38}, {12, 12, 41}));
    const SLB_tag floor = Face({11, 11, 38});
    {
      Editor editor;
      editor.SetTolerance(EdgesOf(floor).front(), c.tolerance);
      editor.Commit();
    }
    ASSERT_GT(ToleranceOf(EdgesOf(floor).front()), LoosenessBoundWithin(BoundsOfTopology(floor)));
    EXPECT_EQ(Change({{floor, Move({0, 0, -1})}}), c.expected);
  }
}

// Parts read from files in millimetres have sides only a little wider than the tolerance once in
// metres, as where a letter's outline all but turns back on itself. They are carried as they are.
TEST_P(FaceChangeTest, KeepsASideBarelyWiderThanTheTolerance) {
  // The block 100 x 60 x 40 whose edge at x = 100, y = 0 is cut off by a side 1.4 tolerances wide.
  const auto cutBlock = [](bool curved) {
    const double cut = 1.4 * kLinearTolerance / std::sqrt(2);
    const Vec3 from{100 - cut, 0, 0}, to{100, cut, 0};
    const Curve side = curved ? Curve(BCurve{2, {from, {100, 0, 0}, to}, {}, {0, 0, 0, 1, 1, 1}})
                              : Curve(Line{from, Unit(to - from)});
    std::vector<SLB_tag> curves;
    std::vector<SLB_interval_s> intervals;
    Editor editor;
    const Vec3 corners[] = {to, {100, 60, 0}, {0, 60, 0}, {0, 0, 0}, from};
    for (int i = 1; i < std::ssize(corners); ++i) {
      const Vec3 &a = corners[i - 1], &b = corners[i];
      curves.push_back(editor.MakeGeometry(Curve(Line{a, Unit(b - a)})));
      intervals.push_back({0, Distance(a, b)});
    }
    curves.push_back(editor.MakeGeometry(side));
    editor.Commit();
    intervals.push_back(curved ? SLB_interval_s{0, 1} : SLB_interval_s{0, Distance(from, to)});
    SLB_tag body = SLB_null_tag;
    MustSucceed(SLB_CURVE_make_wire_body_2(curves, intervals, {.tolerance = kLinearTolerance},
                                           &body, nullptr, nullptr, nullptr));
    MustSucceed(SLB_BODY_fill_wire(body, nullptr));
    MustSucceed(SLB_BODY_sweep(body, {0, 0, 40}, nullptr, nullptr, nullptr, nullptr));
    return body;
  };
  for (bool curved : {false, true}) {
    SCOPED_TRACE(curved ? "curved" : "straight");
    Use(cutBlock(curved));
    const SLB_tag top = Face({50, 30, 40});
    for (double by : {10.0, -10.0}) {
      EXPECT_TRUE(Gives(Change({{top, Move({0, 0, by})}}), 7, 6000 * (40 + by)));
    }
  }
}

// Turned all but into line with the shaft's axis, the flat meets the shaft in an ellipse that
// reaches far beyond the model space, where no body may hold it. The new edges lie on the stretches
// of it within the space.
TEST_P(FaceChangeTest, TiltsAFlatAllButAlongAShaft) {
  Use(CutPocket(MakeCylinder(20, 50), {10, -30, -1}, {30, 30, 51}));
  const SLB_tag flat = Face({10, 0, 25});
  // What the flat cuts off when it passes through x = `at` half way up, by Simpson's rule over the
  // areas of the sections.
  const auto cutOff = [](double at, double angle) {
    const auto area = [&](double z) {
      const double d = at + std::tan(angle) * (z - 25);
      return 400 * std::acos(d / 20) - d * std::sqrt(400 - d * d);
    };
    constexpr int kSteps = 1000;
    double sum = area(0) + area(50);
    for (int i = 1; i < kSteps; ++i) sum += (i % 2 ? 4 : 2) * area(50.0 * i / kSteps);
    return sum * 50 / kSteps / 3;
  };
  const double shaft = 20000 * kPi;
  for (double angle : {2e-4, -1e-4}) {
    const corvane::Transform turn =
        corvane::Transform::Rotation(Placed({10, 0, 25}), Placed({0, 1, 0}), angle);
    EXPECT_TRUE(Gives(Change({{flat, Transformed(turn)}}), 4, shaft - cutOff(10, angle))) << angle;
    const corvane::Transform moved = turn.Then(corvane::Transform::Translation(Placed({-1, 0, 0})));
    EXPECT_TRUE(Gives(Change({{flat, Transformed(moved)}}), 4, shaft - cutOff(9, angle))) << angle;
  }
}

TEST_P(FaceChangeTest, ResizesAndTiltsAHole) {
  Use(MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10)}));
  const SLB_tag hole = Face({60, 30, 20});
  EXPECT_TRUE(Gives(Change({{hole, Offset(-5)}}), 7, 240000 - 9000 * kPi));
  EXPECT_TRUE(
      Gives(Change({{hole, Replace(Cylinder{{{50, 30, 0}}, 15}, false)}}), 7, 240000 - 9000 * kPi));
  EXPECT_TRUE(Gives(Change({{hole, Turn({50, 30, 20}, {0, 1, 0}, 0.5)}}), 7,
                    240000 - 4000 * kPi / std::cos(0.5)));
  EXPECT_EQ(Change({{hole, Offset(10)}}), GYX_ERROR_offset_failed_c);
}

TEST_P(FaceChangeTest, KeepsBranchesThroughLargeMoves) {
  Use(CutPocket(MakeCylinder(20, 50), {10, -30, -1}, {30, 30, 51}));
  const SLB_tag flat = Face({10, 0, 25});
  const double segment = 50 * (400 * kPi / 3 - 100 * std::sqrt(3)), shaft = 20000 * kPi;
  EXPECT_TRUE(Gives(Change({{flat, Turn({}, {0, 0, 1}, kPi)}}), 4, shaft - segment));
  EXPECT_TRUE(Gives(Change({{flat, Move({-20, 0, 0})}}), 4, segment));
  // The flat slides off the shaft, which closes again.
  EXPECT_TRUE(Gives(Change({{flat, Move({15, 0, 0})}}), 3, shaft));
  Use(CutPocket(MakeCylinder(20, 50), {10, -30, -1}, {30, 30, 20}));
  EXPECT_TRUE(Gives(Change({{Face({10, 0, 10}), Move({15, 0, 0})}}), 3, shaft));
}

TEST_P(FaceChangeTest, MarchesEdgesThatHaveNoClosedForm) {
  const auto shaft = [](double x, double y, double radius) {
    return DrillHole(MakeCylinder(20, 100, {0, 0, 0}, {1, 0, 0}), {x, y, 30}, radius, 60);
  };
  Use(shaft(30, 0, 5));
  const SLB_tag hole = Face({35, 0, 0});
  EXPECT_TRUE(Gives(Change({{hole, Move({40, 8, 0})}}), 4, BodyVolume(shaft(70, 8, 5))));
  EXPECT_TRUE(Gives(Change({{hole, Offset(-7)}}), 4, BodyVolume(shaft(30, 0, 12))));
}

// A quarter round and more, about the axis y = 10, z = 5, of radius 10, as a cubic spline made of
// Bezier pieces of `piece` radians from the angle `from` off the top: each piece bulges off the
// circle by a little less than the tolerance, and its normals turn a few microradians off.
BSurface RoundAsSpline(double from, double piece) {
  constexpr double kRadius = 0.01, kY = 0.01, kZ = 0.005, kLast = 2.2;
  const int pieces = static_cast<int>(std::ceil((kLast - from) / piece));
  BSurface fit{.u = {3, {0, 0, 0, 0}}, .v = {1, {0, 0, 1, 1}}};
  const auto point = [&](double angle, double along) {
    return std::pair{kY + kRadius * std::sin(angle) + along * std::cos(angle),
                     kZ + kRadius * std::cos(angle) - along * std::sin(angle)};
  };
  const double handle = 4.0 / 3 * std::tan(piece / 4) * kRadius;
  std::vector<std::pair<double, double>> section{point(from, 0)};
  for (int k = 0; k < pieces; ++k) {
    const double start = from + k * piece, end = start + piece;
    section.insert(section.end(), {point(start, handle), point(end, -handle), point(end, 0)});
    for (int repeat = 0; repeat < (k + 1 == pieces ? 4 : 3); ++repeat) fit.u.knots.push_back(k + 1);
  }
  // Along -x, so that the normals point out of the bar.
  for (const auto& [y, z] : section) {
    for (double x : {0.025, -0.025}) fit.points.push_back({x, y, z});
  }
  return fit;
}

// A bar 40 mm long, in metres as parts are read, whose top is flat on one side and round on the
// other, with a counterbored hole on the line where they meet. The round and the straight edges
// are written as splines, as some exporters write them, so the flat and the round meet a few
// microradians off tangent.
SLB_tag CounterboredRoundBar(double roundFrom, double y) {
  SLB_tag bar = UniteBodies(MakeBlock(0.04, 0.01, 0.015, {-0.02, 0, 0}),
                            MakeCylinder(0.01, 0.04, {-0.02, 0.01, 0.005}, {1, 0, 0}));
  bar = CutPocket(bar, {-0.03, -0.03, -0.03}, {0.03, 0.03, 0});
  const SLB_tag round = FaceAt(bar, {0, 0.015, 0.005 + std::sqrt(75.0) * 1e-3});
  corvane::Editor editor;
  editor.SetSurface(round, Surface(RoundAsSpline(roundFrom, 0.5)), GetFace(round).sense);
  for (SLB_tag edge : EdgesOf(round)) {
    const auto* line = CurveOf(edge).As<Line>();
    if (!line) continue;
    const Vec3 a = PositionOf(VerticesOf(edge)[0]), b = PositionOf(VerticesOf(edge)[1]);
    const Vec3 margin = 1e-3 * Unit(b - a);
    BCurve spline{1, {a - margin, b + margin}, {}, {0, 0, 1, 1}};
    if (Dot(b - a, line->direction) < 0) std::swap(spline.points[0], spline.points[1]);
    editor.SetCurve(edge, Curve(spline), GetEdge(edge).sense);
  }
  editor.Commit();
  bar = DrillHole(bar, {0, y, 0.02}, 0.00295, 0.008);
  return DrillHole(bar, {0, y, 0.02}, 0.0017, 0.03);
}

TEST_P(FaceChangeTest, FollowsAnEdgeBetweenFacesThatMeetAlmostSmoothly) {
  // Two layouts of the pieces, in which the flat and the round meet 2.7 and 4 microradians apart.
  for (double roundFrom : {-0.15, -0.05}) {
    for (const Vec3& by : {Vec3{1e-4, 0, 0}, Vec3{1e-5, 0, 0}, Vec3{0, 1e-4, 0}}) {
      SCOPED_TRACE(testing::Message() << roundFrom << " by " << by.x << " " << by.y);
      Use(CounterboredRoundBar(roundFrom, 0.01));
      const SLB_tag bore = Face({-0.0017, 0.01, 0.004});
      const SLB_tag counterbore = Face({-0.00295, 0.01, 0.0125});
      // Turned as the body is, since a skew turn changes a volume this small in its ninth digit.
      const SLB_tag moved = CounterboredRoundBar(roundFrom, 0.01 + by.y);
      const double volume = BodyVolume(GetParam() ? TurnSkew(moved) : moved);
      EXPECT_TRUE(Gives(Change({{bore, Move(by)}, {counterbore, Move(by)}}), 9, volume));
    }
  }
}

// A rod of radius 5 along x whose side is two faces, meeting in a ring at x = 50. The far face is
// put on a pipe along a straight spline through the ring's centre, turned from x by a small angle,
// as a file writes a tube drawn to run on from another. The two tubes then meet in the ring's plane
// turned by half the angle, which lies within r a² / 8 of each; the ring as it was is r a² / 2 off
// the pipe, past the tolerance at these angles, and the pipe crosses the rod's side too obliquely
// along it to be intersected. Turned about y, the ring's radius at the middle of its edge, the
// spines cross at the foot of that middle; turned about z, they cross r sin a from it, where
// straight spines give no hint of where they meet but their distance.
TEST_P(FaceChangeTest, JoinsATubeWhoseSpineCrossesItsNeighboursAtASmallAngle) {
  constexpr double kRadius = 5;
  for (const auto& [angle, about] : std::initializer_list<std::pair<double, Vec3>>{
           {8e-5, {0, 1, 0}}, {1e-4, {0, 1, 0}}, {8e-5, {0, 0, 1}}, {1.2e-4, {0, 0, 1}}}) {
    SCOPED_TRACE(testing::Message() << angle << (about.y != 0 ? " about y" : " about z"));
    const SLB_tag rod = MakeCylinder(kRadius, 50, {}, {1, 0, 0});
    SLB_tag far = MakeCylinder(kRadius, 50, {50, 0, 0}, {1, 0, 0});
    MustSucceed(SLB_BODY_unite(rod, {&far, 1}, {.merge_faces = false}));
    Use(rod);
    const Vec3 centre{50, 0, 0};
    const Vec3 along = std::cos(angle) * Vec3{1, 0, 0} + std::sin(angle) * Cross({1, 0, 0}, about);
    const BCurve spine{1, {centre - 10 * along, centre + 60 * along}, {}, {0, 0, 1, 1}};
    const SLB_tag side = Face({75, kRadius, 0});
    // The far half runs 50 / cos a along its spine to the end, which is cut square to x.
    const double volume = kPi * kRadius * kRadius * (50 + 50 / std::cos(angle));
    EXPECT_TRUE(Gives(Change({{side, Replace(PipeSurface{spine, kRadius}, true)}}), 4, volume));
  }
}

// A pin tangent inside a fixed round, moved to where it is tangent again 30 degrees on, is taken
// round the round's axis on the way. Carried straight it sank into the round, their tangent edge
// torn at every time between, so that the change could not close in on the moment at which the
// pin's tangent line passes the foot of the edge between the round and the cut, past which the line
// ends on the floor: it ran that edge on under the floor instead.
TEST_P(FaceChangeTest, TakesAPinTangentInsideAFixedRoundRoundItsAxisToWhereItIsTangentAgain) {
  constexpr double mm = 1e-3;
  Use(PostWithPin(0));
  const SLB_tag rolled = PostWithPin(kPi / 6);
  const int faces = std::ssize(BodyFaces(rolled));
  const double volume = BodyVolume(rolled);
  const Vec3 pinAxis = 1.5 * Vec3{-std::sin(kPi / 6), std::cos(kPi / 6), 0};
  const SLB_tag pin = Face(mm * Vec3{3 * std::cos(kPi / 3), 1.5 + 3 * std::sin(kPi / 3), 2.9});
  EXPECT_TRUE(Gives(Change({{pin, Move(mm * (pinAxis - Vec3{0, 1.5, 0}))}}), faces, volume));
}

TEST_P(FaceChangeTest, OffsetsFromAReferenceInAnyOrder) {
  Use(MakeBlockWith(100, 60, 40, {RectangularInset(2, 2, 98, 58, 2)}));
  const SLB_tag outer = Face({100, 30, 20}), inner = Face({98, 30, 20});
  const auto behind = [](SLB_tag reference) {
    return GYX_FACE_change_s{GYX_FACE_change_offset_s{{-2}, {.reference_face = reference}}};
  };
  EXPECT_TRUE(Gives(Change({{inner, behind(outer)}, {outer, Move({10, 0, 0})}}), 11, 38432));
  EXPECT_EQ(Change({{inner, behind(outer)}, {outer, behind(inner)}}), GYX_ERROR_dependency_cycle_c);

  // A pocket floor faces the way the top does, and stays 10 below it.
  Use(MakeBlockWith(100, 60, 40, {RectangularInset(40, 20, 60, 40, 30)}));
  const SLB_tag top = Face({50, 5, 40}), floor = Face({50, 30, 30});
  const GYX_FACE_change_s below{
      GYX_FACE_change_offset_s{{-10}, {.reference_face = top, .side = GYX_offset_aligned_c}}};
  EXPECT_TRUE(Gives(Change({{floor, below}, {top, Move({0, 0, 10})}}), 11, 296000));
  EXPECT_TRUE(Gives(Change({{floor, below}, {top, Offset(-5)}}), 11, 206000));
}

// ---- Blends and chamfers ----

TEST_P(FaceChangeTest, RemakesABlendOnlyWhenTold) {
  Use(MakeBlendedBlock(100, 60, 40, 10));
  const SLB_tag top = Face({50, 30, 40}),
                blend = Face({90 + 10 * kDiagonal, 30, 30 + 10 * kDiagonal});
  EXPECT_TRUE(Gives(Change({{blend, Reblend()}, {top, Move({0, 0, 10})}}), 7, 294000 + 1500 * kPi));
  EXPECT_TRUE(Gives(Change({{blend, Reblend(20)}}), 7, 216000 + 6000 * kPi));
  EXPECT_TRUE(IsRefused(Change({{top, Move({0, 0, 10})}})));
  // Lowered, the top cuts the blend back to a sharp edge, and at last takes all of it.
  EXPECT_TRUE(
      Gives(Change({{top, Move({0, 0, -2})}}), 7, 60 * (3000 + 720 + 24 + 50 * std::asin(0.8))));
  EXPECT_TRUE(Gives(Change({{top, Move({0, 0, -15})}}), 6, 150000));
  // Raised with a step, it leaves the blend alone.
  EXPECT_TRUE(
      Gives(Change({{top, Move({0, 0, 10}, GYX_transf_step_smooth_c)}}), 8, 288000 + 1500 * kPi));
}

// The blended block with its side written as a free-form face whose surface ends at the face's
// border, as files often write faces. Raised, the top takes the blend up the side, past that
// border.
TEST_P(FaceChangeTest, RemakesABlendThatRollsPastTheBorderOfAFreeFormUnder) {
  const SLB_tag built = MakeBlendedBlock(100, 60, 40, 10);
  FitFace(FaceAt(built, ToRecord(Vec3{100, 30, 15})), 1e-9);
  Use(built);
  const SLB_tag top = Face({50, 30, 40}), side = Face({100, 30, 15}),
                blend = Face({90 + 10 * kDiagonal, 30, 30 + 10 * kDiagonal});
  ASSERT_TRUE(SurfaceOf(side).As<BSurface>());
  const double volume = 60 * (4000 - 100 + 25 * kPi);
  ASSERT_NEAR(BodyVolume(body), volume, 1e-6);
  EXPECT_TRUE(Gives(Change({{blend, Reblend()}, {top, Move({0, 0, 0.1})}}), 7, volume + 600));
}

// A bar 60 long in y whose end wall runs from the floor at x = 20 up to the top, z = 40, as one
// quadratic span up the bar whose surface ends exactly at the top, as files write such walls.
// Raised by d, the top needs the wall past that border, and the wall must go on as it runs: its
// section across the bar is the integral of the wall's x from 0 to h = 40 + d.
// - The parabola x = 20 + z^2 / 40, whose middle control point lies where the tangents at its ends
//   meet: V = 60 (20 h + h^3 / 120). Carried straight on along its slope at the top, it would fall
//   short of the parabola by (z - 40)^2 / 40: the volume by 60 d^3 / 120, the top's far edge by
//   d^2 / 40.
// - The slope x = 20 + z, its middle control point four fifths of the way up, so that it slows
//   towards the top: it is 1.6 t - 0.6 t^2 of the way up at t, which stops at t = 4/3, 8/3 above
//   the top, and folds back. It must go on straight: V = 60 (20 h + h^2 / 2).
TEST_P(FaceChangeTest, CarriesAWallOnPastTheBorderThatARaisedTopLeaves) {
  constexpr double kFoot = 20, kHeight = 40, kLength = 60;
  struct Wall {
    const char* name;
    Vec3 middle;  // The middle control point, in x and z.
    double (*x)(double z);
    double (*section)(double h);  // The area across the bar up to h.
  };
  const Wall walls[] = {
      {"parabola",
       {kFoot, 0, kHeight / 2},
       [](double z) { return kFoot + z * z / 40; },
       [](double h) { return kFoot * h + h * h * h / 120; }},
      {"slowing slope",
       {kFoot + 0.8 * kHeight, 0, 0.8 * kHeight},
       [](double z) { return kFoot + z; },
       [](double h) { return kFoot * h + h * h / 2; }},
  };
  for (const Wall& wall : walls) {
    SCOPED_TRACE(wall.name);
    const Vec3 crest{wall.x(kHeight), 0, kHeight};
    const SLB_tag bar =
        MakeProfiledBar({{0, 0}, {kFoot, 0}, {crest.x, crest.z}, {0, kHeight}}, kLength);
    BSurface spline{.u = {1, {0, 0, 1, 1}}, .v = {2, {0, 0, 0, 1, 1, 1}}};
    for (const double y : {0.0, kLength}) {
      for (const Vec3& point : {Vec3{kFoot, 0, 0}, wall.middle, crest})
        spline.points.push_back(point + Vec3{0, y, 0});
    }
    Editor editor;
    const SLB_tag surface = editor.MakeGeometry(Surface(spline));
    editor.Commit();
    ASSERT_EQ(ChangeEach({{FaceAt(bar, {(kFoot + crest.x) / 2, kLength / 2, kHeight / 2}),
                           {GYX_FACE_change_replace_s{{surface, true}}}}}),
              GYX_ERROR_none_c);
    Use(bar);
    ASSERT_NEAR(BodyVolume(body), kLength * wall.section(kHeight), 1e-6);

    const SLB_tag top = Face({10, kLength / 2, kHeight});
    for (const double by : {0.1, 4.0}) {
      SCOPED_TRACE(by);
      const double h = kHeight + by;
      ASSERT_EQ(Change({{top, Move({0, 0, by})}}), GYX_ERROR_none_c);
      EXPECT_NO_THROW(Vertex({wall.x(h), 0, h}));
      EXPECT_TRUE(Gives(GYX_ERROR_none_c, 6, kLength * wall.section(h)));
    }
  }
}

// A round boss on a plate 40 square whose top is at z = 0: the zone of the sphere of radius 10
// about (0, 0, -6) up to a flat top at z = 2. As files write such a boss, its side is two
// free-form halves, each on a spline fitted to it that ends at the plate, and their seams are
// the exact circles of the sphere. Lowered by d, the plate needs the side carried on past that
// border, straight along its slope of 4 in 3 there, and the seams' ends on the plate go with it,
// off the circles: the plate loses 1600 d, less a cone's frustum of radii 8 and 8 + 3 d / 4.
TEST_P(FaceChangeTest, LowersAPlatePastTheBorderOfABossInHalvesWhoseSeamsAreCircles) {
  SLB_tag built = MakeBlock(40, 40, 10, {-20, -20, -10});
  built = UniteBodies(
      built, IntersectBodies(MakeSphere(10, {0, 0, -6}), MakeBlock(20, 20, 2, {-10, -10, 0})));
  const Vec3 onSide{std::sqrt(100 - 49.0), 0, 1};
  const SLB_tag side = FaceAt(built, ToRecord(onSide));
  ASSERT_TRUE(SurfaceOf(side).As<Sphere>());
  const UVBox box = ShapeOfFace(side).ParameterBox();
  const bool round = box.u.Length() > box.v.Length();
  // Once across the ring, then across again halfway round.
  int made = 0;
  for (const double share : {0.25, 0.75}) {
    int faces = 0;
    MustSucceed(SLB_FACE_split_at_param(side, (round ? box.u : box.v).At(share),
                                        round ? SLB_param_u_c : SLB_param_v_c, nullptr, nullptr,
                                        &faces, nullptr));
    made += faces;
  }
  ASSERT_EQ(made, 1);
  for (const SLB_tag half : BodyFaces(built)) {
    if (SurfaceOf(half).As<Sphere>()) FitFace(half, 1e-9);
  }
  ASSERT_EQ(std::ranges::count_if(BodyEdges(built),
                                  [](SLB_tag edge) {
                                    const auto* circle = CurveOf(edge).As<Circle>();
                                    return circle && std::abs(circle->radius - 10) < 1e-9;
                                  }),
            2);
  Use(built);
  const double before = BodyVolume(body);
  ASSERT_EQ(BodyFaces(body).size(), 9);
  for (const double by : {1.0, 3.0}) {
    SCOPED_TRACE(by);
    const double wide = 8 + 0.75 * by;
    const double frustum = kPi * by / 3 * (64 + 8 * wide + wide * wide);
    EXPECT_TRUE(
        Gives(Change({{Face({15, 15, 0}), Move({0, 0, -by})}}), 9, before - 1600 * by + frustum));
  }
}

// A plate, y from 0 up, with a boss of radius 40 about x = 0, y = 20 standing 20 below it, and a
// fillet of radius 5 between the plate's left underside and the boss, set 0.02 in from touching, so
// that it crosses the boss at 4.5 degrees, as files write such a fillet when they round its axis.
// Lowered with the underside and slid along the boss, the fillet keeps its crossing. Lowered
// straight, it draws off the boss 0.03 of the way: they then have no edge, and the only closed
// body would drop the fillet's material at once and leave a crease, which no following of the
// faces reaches. The change is refused, and the body left as it was.
TEST_P(FaceChangeTest, RefusesToDrawAMovedFilletOffABossThatItCrosses) {
  constexpr double kBoss = 40, kFillet = 5, kAxis = 20, kIn = 0.02, kDown = 1;
  const double touching = -std::sqrt(std::pow(kBoss + kFillet, 2) - std::pow(kAxis + kFillet, 2));
  // The plate lowered by `down`, and the fillet's axis at x = `at` under it.
  const auto part = [&](double down, double at) {
    const Vec3 fillet{at, -down - kFillet, 0}, boss{0, kAxis, 0};
    // The crossing that the fillet reaches first from the underside.
    const double apart = Distance(fillet, boss);
    const double along = (apart * apart - kBoss * kBoss + kFillet * kFillet) / (2 * apart);
    const Vec3 towards = (1 / apart) * (boss - fillet), aside{-towards.y, towards.x, 0};
    const Vec3 crossing =
        fillet + along * towards + std::sqrt(kFillet * kFillet - along * along) * aside;
    const double onFillet = std::atan2(crossing.y - fillet.y, crossing.x - fillet.x);
    const double onBoss = std::atan2(crossing.y - kAxis, crossing.x);
    const double right = std::sqrt(kBoss * kBoss - kAxis * kAxis);
    return MakePrism({{-60, 70},
                      {-60, -down},
                      {at, -down, onFillet - kPi / 2},
                      {crossing.x, crossing.y, -kPi / 6 - onBoss},
                      {right, 0},
                      {60, 0},
                      {60, 70}},
                     10);
  };
  const double at = touching + kIn;
  Use(part(0, at));
  const SLB_tag underside = Face({-50, 0, 5});
  const SLB_tag fillet = Face({at + kFillet / 2, kFillet * (std::sqrt(0.75) - 1), 5});
  ASSERT_TRUE(SurfaceOf(fillet).As<Cylinder>());
  ASSERT_EQ(BodyFaces(body).size(), 9);

  // Along the boss, the fillet's axis stays as far from the boss's as it was.
  const double apart = std::hypot(at, kAxis + kFillet);
  const double slid = -std::sqrt(apart * apart - std::pow(kAxis + kFillet + kDown, 2));
  EXPECT_TRUE(
      Gives(Change({{underside, Move({0, -kDown, 0})}, {fillet, Move({slid - at, -kDown, 0})}}), 9,
            BodyVolume(part(kDown, slid))));
  EXPECT_TRUE(
      IsRefused(Change({{underside, Move({0, -kDown, 0})}, {fillet, Move({0, -kDown, 0})}})));
}

// The ball of a round lies in the block, behind both unders, and that of a fillet in front of
// them. A record that puts it on the other side asks for a blend of the other convexity, which
// no change of the face can reach.
TEST_P(FaceChangeTest, RefusesABlendOrChamferOnTheOtherSideOfItsUnders) {
  const auto sided = [](SLB_tag first, SLB_tag second, GYX_orientation side,
                        GYX_FACE_change_blend_o_s blend) {
    blend.unders = {first, second};
    blend.orientations = {side, side};
    return GYX_FACE_change_s{GYX_FACE_change_blend_s{blend}};
  };
  const GYX_FACE_change_blend_o_s wider{.radius = 20};
  const GYX_FACE_change_blend_o_s chamfer{.section = GYX_section_chamfer_c,
                                          .parameter_type = GYX_parameter_face_offset_c,
                                          .parameters = {20, 20}};

  Use(MakeBlendedBlock(100, 60, 40, 10));
  SLB_tag top = Face({50, 30, 40}), side = Face({100, 30, 10});
  const SLB_tag round = Face({90 + 10 * kDiagonal, 30, 30 + 10 * kDiagonal});
  EXPECT_TRUE(Gives(Change({{round, sided(top, side, GYX_orientation_behind_c, wider)}}), 7,
                    216000 + 6000 * kPi));
  EXPECT_TRUE(IsRefused(Change({{round, sided(top, side, GYX_orientation_in_front_c, wider)}})));
  EXPECT_TRUE(IsRefused(Change({{round, sided(top, side, GYX_orientation_in_front_c, {})}})));

  Use(MakeChamferedBlock(100, 60, 40, 10));
  top = Face({50, 30, 40}), side = Face({100, 30, 10});
  const SLB_tag flat = Face({95, 30, 35});
  EXPECT_TRUE(
      Gives(Change({{flat, sided(top, side, GYX_orientation_behind_c, chamfer)}}), 7, 228000));
  EXPECT_TRUE(IsRefused(Change({{flat, sided(top, side, GYX_orientation_in_front_c, chamfer)}})));

  // A fillet at the foot of a wall 40 high on a floor 20 high.
  Use(BlendEdgesAt(MakeProfiledBar({{0, 0}, {100, 0}, {100, 20}, {50, 20}, {50, 60}, {0, 60}}, 60),
                   {{50, 30, 20}}, 10));
  const SLB_tag floor = Face({75, 30, 20}), wall = Face({50, 30, 40});
  const SLB_tag fillet = Face({60 - 10 * kDiagonal, 30, 30 - 10 * kDiagonal});
  const double bar = 60 * (100 * 20 + 50 * 40);
  EXPECT_TRUE(Gives(Change({{fillet, sided(floor, wall, GYX_orientation_in_front_c, wider)}}), 9,
                    bar + 60 * (400 - 100 * kPi)));
  EXPECT_TRUE(IsRefused(Change({{fillet, sided(floor, wall, GYX_orientation_behind_c, wider)}})));
}

// A round of 1 mm on a crease of 10 degrees, between a top and a slope, keeps within 4 µm of
// both: so near that a file which writes the round 10 µm loose may leave its inside point in
// front of them, though its ball lies 1 mm behind. The body cannot tell that side, and the round
// is remade as its record says, as it is when written exactly.
TEST_P(FaceChangeTest, TellsTheSideOfABlendsBallOnlyBeyondTheToleranceOfItsEdges) {
  constexpr double mm = 1e-3, kRadius = 1 * mm, kLoose = 1e-5, kBy = 0.1 * mm;
  const double crease = 10 * kPi / 180;
  const auto bar = [&](double by) {
    const double foot = 10 * mm + by / std::sin(crease);
    const SLB_tag built =
        MakeProfiledBar({{0, 0},
                         {20 * mm, 0},
                         {20 * mm, 10 * mm - 10 * mm * std::tan(crease) + by / std::cos(crease)},
                         {foot, 10 * mm},
                         {0, 10 * mm}},
                        10 * mm);
    return BlendEdgesAt(built, {{foot, 5 * mm, 10 * mm}}, kRadius);
  };
  // Half way round the round, on the line that halves the crease.
  const Vec3 out{std::sin(crease / 2), 0, std::cos(crease / 2)};
  const Vec3 middle =
      Vec3{10 * mm, 5 * mm, 10 * mm} + kRadius * (1 - 1 / std::cos(crease / 2)) * out;
  const auto behind = [](SLB_tag top, SLB_tag slope) {
    const GYX_orientation side = GYX_orientation_behind_c;
    GYX_FACE_change_blend_o_s blend{.unders = {top, slope}, .orientations = {side, side}};
    return GYX_FACE_change_s{GYX_FACE_change_blend_s{blend}};
  };
  const double volume = BodyVolume(bar(kBy));

  for (const bool loose : {false, true}) {
    SCOPED_TRACE(loose ? "loose" : "as built");
    Use(bar(0));
    const SLB_tag top = Face({5 * mm, 5 * mm, 10 * mm}),
                  slope = Face({15 * mm, 5 * mm, 10 * mm - 5 * mm * std::tan(crease)}),
                  round = Face(middle);
    const auto heights = [&] {
      const Vec3 anchor = ShapeOfFace(round).InteriorPoint()->position;
      return std::array{gyx::OrientedSurface::Of(top).Project(anchor).distance,
                        gyx::OrientedSurface::Of(slope).Project(anchor).distance};
    };
    for (double height : heights()) ASSERT_LT(height, -2e-7);
    if (loose) {
      // Out by the anchor's depth and 0.3 µm more, along the round's normal there.
      const Vec3 anchor = ShapeOfFace(round).InteriorPoint()->position;
      const double by = 3e-7 - heights()[0];
      const Vec3 normal = gyx::OrientedSurface::Of(round).Project(anchor).normal;
      Editor editor;
      editor.SetSurface(round, SurfaceOf(round).Transformed(Transform::Translation(by * normal)),
                        GetFace(round).sense);
      for (const SLB_tag edge : EdgesOf(round)) {
        editor.SetTolerance(edge, kLoose);
        for (const SLB_tag end : VerticesOf(edge)) editor.SetTolerance(end, kLoose);
      }
      editor.Commit();
      ASSERT_TRUE(IsValidBody(body));
      for (double height : heights()) {
        ASSERT_GT(height, 2e-7);
        ASSERT_LT(height, kLoose);
      }
    }
    EXPECT_TRUE(Gives(Change({{slope, Offset(kBy)}, {round, behind(top, slope)}}), 8, volume));
  }
}

// An inside corner along z between the wall x = 0 and the floor y = 0 of an L, rounded to 1, and a
// groove across it, square in section and set on its corner, whose top edge runs along x at kApex,
// a little above where the round leaves the wall: the round is in two pieces along its length.
// Raised by more than kApex - 1, the floor lifts that edge of the round past the groove's top, and
// the round runs on over the groove as one face.
TEST_P(FaceChangeTest, JoinsThePiecesOfARoundThatARaisedFloorLiftsOverAGrooveBetweenThem) {
  constexpr double kApex = 1.05;
  const double half = std::sqrt(2.0);  // Of the groove's diagonal.
  const Corners outline{{-5, -5, 0}, {5, -5, 0}, {5, 0, 0}, {0, 0, 0}, {0, 5, 0}, {-5, 5, 0}};
  const SLB_tag groove = MakeBlock(5, 2, 2, {-2, kApex - half - 1, 4});
  TurnBody(groove, {0, kApex - half, 5}, {1, 0, 0}, kPi / 4);
  Use(SubtractBody(BlendEdgesAt(MakePrism(outline, 10), {{0, 0, 5}}, 1), groove));
  const double in = 1 - kDiagonal;
  const SLB_tag floor = Face({4, 0, 2}), near = Face({in, in, 2}), far = Face({in, in, 8});
  ASSERT_NE(near, far);
  for (double by : {0.02, 0.1, 0.4}) {
    SCOPED_TRACE(by);
    // The groove, 2 (kApex - y) wide at a height y on its upper half, takes from x = -2 to 3: the
    // wall's 2 all the way, the floor's 3 below `by`, and beside the round what lies between the
    // wall and the quarter circle, 1 - sqrt(1 - u^2) wide at a depth u below the round's edge on
    // the wall, where the groove is 2 (u - h) wide: `beside` is a primitive of half their product.
    const double h = 1 + by - kApex;
    const auto beside = [&](double u) {
      return u * u / 2 - h * u + std::pow(1 - u * u, 1.5) / 3 +
             h * (u * std::sqrt(1 - u * u) + std::asin(u)) / 2;
    };
    const double taken =
        2 * 4 + 3 * (4 - (kApex - by) * (kApex - by)) + 2 * (beside(1) - beside(std::max(h, 0.0)));
    const bool joins = h > 0;
    EXPECT_TRUE(Gives(Change(WithBlends(floor, Offset(by))), joins ? 15 : 16,
                      10 * (76 + 5 * by - kPi / 4) - taken));
    EXPECT_EQ(IsTracked(GYX_track_merged_c, near) && IsTracked(GYX_track_merged_c, far), joins);
  }
}

// The L again, with a groove across the corner from y = -2 up to kTop under the wall, its top edges
// rounded to 0.2, so that on the wall the round's edge meets those rounds, which turn into the top
// smoothly: once the floor has risen by kTop - 1, that edge lies all along the top's edge with the
// wall at once, and the vertices at both ends of it crowd. Raised further, the round runs on over
// the top, which it meets beside the wall, and its two pieces become one.
TEST_P(FaceChangeTest, RunsARoundOnOverTheTopOfAGrooveThatItsEdgeReachesAllAlongAtOnce) {
  constexpr double kTop = 1.05, kGrooveRound = 0.2;
  const Corners outline{{-5, -5, 0}, {5, -5, 0}, {5, 0, 0}, {0, 0, 0}, {0, 5, 0}, {-5, 5, 0}};
  const SLB_tag groove = BlendEdgesAt(MakeBlock(5, 2 + kTop, 2, {-2, -2, 4}),
                                      {{0.5, kTop, 4}, {0.5, kTop, 6}}, kGrooveRound);
  Use(SubtractBody(BlendEdgesAt(MakePrism(outline, 10), {{0, 0, 5}}, 1), groove));
  const double in = 1 - kDiagonal;
  const SLB_tag floor = Face({4, 0, 2}), near = Face({in, in, 2}), far = Face({in, in, 8});
  ASSERT_NE(near, far);
  for (double by : {0.02, 0.1, 0.4}) {
    SCOPED_TRACE(by);
    // At a height y the groove is `across` wide, and it takes `along` of the raised L from x = -2
    // to 3: the wall's 2, the floor's 3 below `by`, and beside the round what lies between the wall
    // and its quarter circle.
    const auto across = [&](double y) {
      const double v = std::max(0.0, y - (kTop - kGrooveRound));
      return 2 - 2 * kGrooveRound +
             2 * std::sqrt(std::max(0.0, kGrooveRound * kGrooveRound - v * v));
    };
    const auto along = [&](double y) {
      if (y <= by) return 5.0;
      if (y >= 1 + by) return 2.0;
      const double u = 1 + by - y;  // Below the round's edge on the wall.
      return 3 - std::sqrt(1 - u * u);
    };
    // Piece by piece between the heights at which either changes its form, by Simpson's rule in t
    // where y = low + (high - low) (1 - cos t) / 2, which smooths the square roots at their ends.
    std::vector<double> heights{-2, by, kTop - kGrooveRound, std::min(1 + by, kTop), kTop};
    std::ranges::sort(heights);
    double taken = 0;
    for (int i = 0; i + 1 < std::ssize(heights); ++i) {
      constexpr int kSteps = 2000;
      const double low = heights[i], high = heights[i + 1];
      for (int k = 0; k <= kSteps; ++k) {
        const double t = kPi * k / kSteps, y = low + (high - low) * (1 - std::cos(t)) / 2;
        const double weight = k == 0 || k == kSteps ? 1 : k % 2 ? 4 : 2;
        taken += weight * along(y) * across(y) * (high - low) / 2 * std::sin(t) * kPi / kSteps / 3;
      }
    }
    const bool joins = by > kTop - 1;
    EXPECT_TRUE(Gives(Change(WithBlends(floor, Offset(by))), joins ? 17 : 18,
                      10 * (76 + 5 * by - kPi / 4) - taken));
    EXPECT_EQ(IsTracked(GYX_track_merged_c, near) && IsTracked(GYX_track_merged_c, far), joins);
  }
}

TEST_P(FaceChangeTest, CarriesBlendsRoundCorners) {
  Use(BlendAllEdges(Block(), 5));
  const FaceChanges changes = WithBlends(Face({50, 30, 40}), Move({0, 0, 10}));
  std::map<SurfaceKind, int> kinds;
  for (const auto& [face, change] : changes) ++kinds[SurfaceOf(face).Kind()];
  EXPECT_EQ(kinds,
            (std::map<SurfaceKind, int>{
                {SurfaceKind::kPlane, 1}, {SurfaceKind::kCylinder, 4}, {SurfaceKind::kSphere, 4}}));
  EXPECT_TRUE(Gives(Change(changes), 26, 281000 + 14000 * kPi / 3));

  FaceChanges wider;
  for (SLB_tag face : BodyFaces(body)) {
    if (!SurfaceOf(face).As<Plane>()) wider.emplace_back(face, Reblend(10));
  }
  EXPECT_TRUE(Gives(Change(wider), 26, BodyVolume(BlendAllEdges(Block(), 10))));
}

TEST_P(FaceChangeTest, CarriesChainsAndMitres) {
  const auto pocket = [](double floor, double right) {
    return BlendEdgesAt(MakeBlockWith(100, 60, 40, {SlotInset(30, right, 30, 10, floor)}),
                        {{40, 20, floor}}, 3);
  };
  Use(pocket(20, 60));
  EXPECT_TRUE(Gives(Change(WithBlends(Face({40, 30, 20}), Move({0, 0, -10}))), 15,
                    BodyVolume(pocket(10, 60))));
  EXPECT_TRUE(Gives(Change(WithBlends(Face({70, 30, 30}), Move({15, 0, 0}))), 15,
                    BodyVolume(pocket(20, 75))));

  const auto mitred = [](double length) {
    return BlendEdgesAt(MakeBlock(length, 60, 40), {{50, 0, 40}, {length, 30, 40}}, 8);
  };
  Use(mitred(100));
  EXPECT_TRUE(
      Gives(Change(WithBlends(Face({100, 30, 10}), Move({20, 0, 0}))), 8, BodyVolume(mitred(120))));
}

TEST_P(FaceChangeTest, RollsABlendAlongAFreeFormSpine) {
  const auto tee = [](double x, double radius) {
    return AddBoss(MakeCylinder(20, 100, {0, 0, 0}, {1, 0, 0}), {x, 0, 0}, radius, 40);
  };
  Use(BlendEdgesAt(tee(50, 8), {{58, 0, 20}}, 3));
  const double before = BodyVolume(body);
  const SLB_tag boss = Face({58, 0, 35});
  EXPECT_TRUE(Gives(Change(WithBlends(boss, Move({20, 0, 0}))), 6, before));
  EXPECT_TRUE(Gives(Change(WithBlends(Face({10, 0, 20}), Move({25, 0, 0}))), 6, before));
  EXPECT_TRUE(Gives(Change(WithBlends(boss, Offset(2))), 6,
                    BodyVolume(BlendEdgesAt(tee(50, 10), {{60, 0, 20}}, 3))));
}

// A free-form patch where a round runs round another does not tell its radius, as a torus would:
// it is remade with the radius that it was found to have, on its unders as they move, whichever
// of the faces that the rounds join is moved.
TEST_P(FaceChangeTest, RemakesAFreeFormCornerWithTheRadiusItWasFoundToHave) {
  struct Case {
    Vec3 at;
    Vec3 by;
    SLB_vector_s low;
    SLB_vector_s high;
  };
  for (const Case& edit : {Case{{50, 35, 15}, {1, 0, 0}, {0, 0, 0}, {51, 50, 40}},
                           Case{{50, 35, 15}, {-2, 0, 0}, {0, 0, 0}, {48, 50, 40}},
                           Case{{25, 0, 10}, {0, -1, 0}, {0, -1, 0}, {50, 50, 40}},
                           Case{{25, 35, 40}, {0, 0, -2}, {0, 0, 0}, {50, 50, 38}}}) {
    SCOPED_TRACE(testing::Message()
                 << "moved by " << edit.by.x << " " << edit.by.y << " " << edit.by.z);
    Use(MakeBlendedCorner({0, 0, 0}, {50, 50, 40}));
    const Vec3 inside = ReadVector(BlendedCornerPatchPoint({0, 0, 0}, {50, 50, 40}));
    ASSERT_EQ(SurfaceOf(Face(inside)).Kind(), SurfaceKind::kBSurface);
    const double volume = BodyVolume(MakeBlendedCorner(edit.low, edit.high));
    EXPECT_TRUE(Gives(Change(WithBlends(Face(edit.at), Move(edit.by))), 10, volume));
  }
}

// A file may write such a patch to a ball a little smaller than its rounds', here by two linear
// tolerances, with edges tolerant of the gap. Remade with the ball fitted to it, the patch would no
// longer meet the rounds at its ends along a section, and would cross them where it happened to:
// it is remade with their radius. The block's side at high x leans in, so that the patch rolls
// along an ellipse and no closed form finds its ends.
TEST_P(FaceChangeTest, RemakesAFreeFormCornerWithTheRadiusOfTheRoundsAtItsEnds) {
  constexpr double kLean = 0.1, kShortBy = 2e-8;
  const auto corner = [&](double side, double top, double front, bool loose) {
    const SLB_tag block =
        MakeProfiledBar({{0, 0}, {side, 0}, {side - kLean * top, top}, {0, top}}, 50 - front);
    MoveBody(block, {0, front, 0});
    BlendEdgesAt(block, {{side / 2, front, top}}, kCornerRoundRadius);
    BlendEdgesAt(block, {{side - kLean * 10, front, 10}}, kCornerBlendRadius);
    if (!loose) return block;
    const std::vector<SLB_tag> faces = BodyFaces(block);
    const SLB_tag patch = *std::ranges::find_if(
        faces, [](SLB_tag face) { return SurfaceOf(face).As<PipeSurface>() != nullptr; });
    PipeSurface smaller = *SurfaceOf(patch).As<PipeSurface>();
    smaller.radius -= kShortBy;
    Editor editor;
    editor.SetSurface(patch, Approximate(smaller, ShapeOfFace(patch).ParameterBox(), 1e-9),
                      GetFace(patch).sense);
    editor.Commit();
    for (SLB_tag edge : EdgesOf(patch)) MustSucceed(SLB_EDGE_set_precision(edge, 2 * kShortBy));
    return block;
  };
  struct Case {
    Vec3 at;
    Vec3 by;
    double side, top, front;  // Of the block that results.
  };
  for (const Case& edit :
       {Case{{51, 35, 10}, {1, 0, 0}, 53, 40, 0}, Case{{25, 0, 10}, {0, -1, 0}, 52, 40, -1},
        Case{{25, 35, 40}, {0, 0, -2}, 52, 38, 0}}) {
    SCOPED_TRACE(testing::Message()
                 << "moved by " << edit.by.x << " " << edit.by.y << " " << edit.by.z);
    Use(corner(52, 40, 0, true));
    ASSERT_TRUE(IsValidBody(body));
    const double volume = BodyVolume(corner(edit.side, edit.top, edit.front, false));
    EXPECT_TRUE(Gives(Change(WithBlends(Face(edit.at), Move(edit.by))), 10, volume));
  }
}

// The sliver of a round under a corner patch follows its walls: moving the end out or in takes
// the rounds on it along, and the block grows or shrinks by its section.
TEST_P(FaceChangeTest, MovesTheWallOfAFreeFormRoundCappedByAPatch) {
  Use(MakeCappedShortRound(1e-2));
  const double top = kCappedRoundHeight - kCappedRoundFoot;
  const double section = 6 * kCappedRoundHeight - top * top * (1 - kPi / 4);
  const int faces = static_cast<int>(BodyFaces(body).size());
  const double before = BodyVolume(body);
  for (double by : {0.1, -0.1}) {
    SCOPED_TRACE(by);
    EXPECT_TRUE(Gives(Change(WithBlends(Face({6, 3, 0.5}), Move({by, 0, 0}))), faces,
                      before + by * section));
  }
}

// A file may write a round as a run of free-form faces, each fitted on its own. Here the block's
// upright front right edge is rounded, and the round along its top runs on from the front (a
// cylinder) into the one round that corner (a torus) and along the right side (a cylinder). Each
// piece is a bicubic of a ball 3 linear tolerances larger or smaller than the round's, still
// touching its unders, with edges tolerant of the gap. Remade each with the ball fitted to it,
// they would no longer meet in the sections where one ends and the next begins: they are remade
// with one radius.
TEST_P(FaceChangeTest, RemakesARoundWrittenAsARunOfFreeFormPiecesWithOneRadius) {
  constexpr double kCorner = 20, kRound = 5, kOff = 3e-8;
  const auto rounded = [&](double top) {
    const SLB_tag block = BlendEdgesAt(MakeBlock(100, 60, top), {{100, 0, top / 2}}, kCorner);
    return BlendEdgesAt(block, {{50, 0, top}}, kRound);
  };
  const double inset = kRound * (1 - std::sqrt(0.5));
  const double out = (kCorner - kRound + kRound * std::sqrt(0.5)) * std::sqrt(0.5);
  const Vec3 onFront{50, inset, 40 - inset}, onSide{100 - inset, 40, 40 - inset};
  const Vec3 atCorner{100 - kCorner + out, kCorner - out, 40 - inset};
  const SLB_tag part = rounded(40);
  const auto fitApart = [&](const Vec3& at, const Surface& apart) {
    const SLB_tag piece = FaceAt(part, ToRecord(at));
    const Surface fitted = Approximate(apart, ShapeOfFace(piece).ParameterBox(), 1e-9);
    const bool turned = Dot(fitted.Project(at).normal, SurfaceOf(piece).Project(at).normal) < 0;
    Editor editor;
    editor.SetSurface(piece, fitted, GetFace(piece).sense != turned);
    editor.Commit();
    for (SLB_tag edge : EdgesOf(piece)) MustSucceed(SLB_EDGE_set_precision(edge, 2 * kOff));
  };
  // Each ball grows or shrinks about the point where the round meets the top and its other under.
  const auto grown = [&](const Vec3& at, const Vec3& away) {
    Cylinder round = *SurfaceOf(FaceAt(part, ToRecord(at))).As<Cylinder>();
    round.radius += kOff;
    round.frame.origin = round.frame.origin + kOff * (away + Vec3{0, 0, -1});
    return round;
  };
  Torus corner = *SurfaceOf(FaceAt(part, ToRecord(atCorner))).As<Torus>();
  corner.minorRadius -= kOff;
  corner.majorRadius += kOff;
  corner.frame.origin = corner.frame.origin + Vec3{0, 0, kOff};
  const Cylinder front = grown(onFront, {0, 1, 0}), side = grown(onSide, {-1, 0, 0});
  fitApart(onFront, front);
  fitApart(atCorner, corner);
  fitApart(onSide, side);
  Use(part);
  ASSERT_TRUE(IsValidBody(body));
  const int faces = static_cast<int>(BodyFaces(body).size());
  const std::vector<SLB_tag> pieces{Face(onFront), Face(atCorner), Face(onSide)};
  for (SLB_tag piece : pieces) ASSERT_EQ(SurfaceOf(piece).Kind(), SurfaceKind::kBSurface);

  const GYX_error error = Change(WithBlends(Face({50, 30, 40}), Move({0, 0, -2})));
  if (error == GYX_ERROR_none_c) {
    const double radius = *gyx::BallRadiusOf(SurfaceOf(pieces.front()));
    EXPECT_NEAR(radius, kRound, kOff);
    for (SLB_tag piece : pieces) EXPECT_EQ(gyx::BallRadiusOf(SurfaceOf(piece)), radius);
  }
  EXPECT_TRUE(Gives(error, faces, BodyVolume(rounded(38))));
}

// A bar's top meets its side, curved in plan, in a round, and the file writes the side as a bicubic
// that ends where the face does. The bar's front is cut aslant, so the round's corner on the top
// lies further out than its corner on the side, and a ball rolling on the side as it was written
// stops at the side's border short of the corner on the top. Remade, the round rolls on the side
// carried on past its border as far as that corner. The fit leaves the bar's volume 3e-8 of itself
// short of the exact bar's; the result is held to that of the exact bar with the change made.
TEST_P(FaceChangeTest, RemakesARoundOnAFreeFormSideThatEndsShortOfTheRoundsCorner) {
  constexpr double mm = 1e-3, kLean = 0.2, kSide = 100 * mm, kRound = 5 * mm, kShare = 1e-7;
  const auto bar = [&](double top, double round, bool fitted) {
    const SLB_tag block = IntersectBodies(MakeBlock(50 * mm, 60 * mm, top),
                                          MakeCylinder(kSide, 50 * mm, {-60 * mm, 30 * mm, -mm}));
    // Its front is the plane y = 10 + (x - 40) tan(kLean), in millimetres.
    const SLB_tag cutter = MakeBlock(200 * mm, 100 * mm, 100 * mm, {-80 * mm, -90 * mm, -30 * mm});
    TurnBody(cutter, {40 * mm, 10 * mm, 0}, {0, 0, 1}, kLean);
    SubtractBody(block, cutter);
    BlendEdgesAt(block, {{40 * mm, 30 * mm, top}}, round);
    if (!fitted) return block;
    for (SLB_tag face : BodyFaces(block)) {
      const auto* side = SurfaceOf(face).As<Cylinder>();
      if (side && side->radius == kSide) FitFace(face, 1e-7);
    }
    return block;
  };
  struct Case {
    const char* what;
    double top, round;  // Of the bar that results.
    FaceChanges changes;
  };
  Use(bar(30 * mm, kRound, true));
  ASSERT_TRUE(IsValidBody(body));
  const std::vector<SLB_tag> faces = BodyFaces(body);
  ASSERT_EQ(
      std::ranges::count_if(
          faces, [](SLB_tag face) { return SurfaceOf(face).Kind() == SurfaceKind::kBSurface; }),
      1);
  const SLB_tag round = Face(
      {40 * mm - kRound * (1 - std::sqrt(0.5)), 30 * mm, 30 * mm - kRound * (1 - std::sqrt(0.5))});
  const SLB_tag top = Face({20 * mm, 30 * mm, 30 * mm});
  for (const Case& edit :
       {Case{"the round made larger", 30 * mm, 6 * mm, {{round, Reblend(6 * mm)}}},
        Case{"the top lowered", 29 * mm, kRound, WithBlends(top, Move({0, 0, -1 * mm}))}}) {
    SCOPED_TRACE(edit.what);
    ASSERT_EQ(Change(edit.changes), GYX_ERROR_none_c);
    EXPECT_TRUE(IsValidBody(body));
    EXPECT_EQ(BodyFaces(body).size(), faces.size());
    const double volume = BodyVolume(bar(edit.top, edit.round, false));
    EXPECT_NEAR(BodyVolume(body), volume, kShare * volume);
    RollBack();
  }
}

// A block under a roof, a cylinder of radius 200 mm about y, whose front runs flat along y = 0 up
// to x = 0 and then round a bend of 20 mm into the side x = 20. Where they meet the roof, the
// front, the bend and the side are rounded to 5 mm in one chain: a torus along the flat, a pipe
// round the bend and a cylinder along the side, and the file writes the torus as a bicubic. Moved
// along x, the bend and the side take their rounds with them, remade, while the flat front and
// its round stay. The pipe then meets the bicubic where its ball passes the seam between the flat
// and the bend, moved with the bend: along a section of the pipe, within the bicubic or, moved
// out, past its border. The file may also write the bicubic 3 um off the ball, with edges
// tolerant of twice that, and the section then lies that far off it. Each result is held to the
// volume of the block built exactly with the bend and the side where the change puts them.
TEST_P(FaceChangeTest, RemakesARoundThatRunsIntoAFreeFormRoundWhereItsBallPassesTheSeam) {
  constexpr double mm = 1e-3, kBend = 20 * mm, kRound = 5 * mm, kShare = 1e-7;
  const double in = kRound * std::sqrt(0.5);
  const Vec3 onRound{-30 * mm, kRound - in, 40 * mm - kRound + in};
  const auto block = [&](double shift) {
    const Corners outline{{-60 * mm, 0, 0},
                          {shift, 0, kPi / 2},
                          {shift + kBend, kBend, 0},
                          {shift + kBend, 60 * mm, 0},
                          {-60 * mm, 60 * mm, 0}};
    const SLB_tag roof =
        MakeCylinder(200 * mm, 120 * mm, {-30 * mm, -30 * mm, -160 * mm}, {0, 1, 0});
    return BlendEdgesAt(IntersectBodies(MakePrism(outline, 50 * mm), roof),
                        {{-30 * mm, 0, 40 * mm}}, kRound);
  };
  for (const double off : {0.0, 3e-6}) {
    SCOPED_TRACE(off);
    const SLB_tag part = block(0);
    const SLB_tag round = FaceAt(part, ToRecord(onRound));
    const Torus* written = SurfaceOf(round).As<Torus>();
    ASSERT_NE(written, nullptr);
    Torus ball = *written;
    ball.frame.origin = ball.frame.origin + off * Unit(Vec3{0, -1, 1});
    Editor editor;
    editor.SetSurface(round, Approximate(Surface(ball), ShapeOfFace(round).ParameterBox(), 1e-10),
                      GetFace(round).sense);
    editor.Commit();
    if (off > 0) {
      for (SLB_tag edge : EdgesOf(round)) MustSucceed(SLB_EDGE_set_precision(edge, 2 * off));
    }
    Use(part);
    ASSERT_TRUE(IsValidBody(body));
    const std::size_t faces = BodyFaces(body).size();
    const SLB_tag bend = Face({kBend * std::sqrt(0.5), kBend * (1 - std::sqrt(0.5)), 10 * mm});
    const SLB_tag side = Face({kBend, 40 * mm, 10 * mm});
    ASSERT_NE(bend, SLB_null_tag);
    ASSERT_NE(side, SLB_null_tag);
    // The rounds of the bend and the side: a pipe and a cylinder.
    FaceChanges remade;
    for (SLB_tag face : {bend, side}) {
      for (SLB_tag beside : NeighboursOf(face)) {
        if (beside != bend && !SurfaceOf(beside).As<Plane>())
          remade.emplace_back(beside, Reblend());
      }
    }
    ASSERT_EQ(remade.size(), 2u);
    EXPECT_TRUE(SurfaceOf(remade.front().first).As<PipeSurface>());
    for (const double by : {-1 * mm, 1 * mm}) {
      SCOPED_TRACE(by);
      FaceChanges changes = remade;
      changes.emplace_back(bend, Move({by, 0, 0}));
      changes.emplace_back(side, Move({by, 0, 0}));
      const GYX_error error = Change(changes);
      EXPECT_EQ(error, GYX_ERROR_none_c);
      if (error != GYX_ERROR_none_c) continue;
      EXPECT_TRUE(IsValidBody(body));
      EXPECT_EQ(BodyFaces(body).size(), faces);
      // Written off the ball, the bicubic moves the quarter round along the 60 mm front that far:
      // the volume may differ by twice as much.
      const double volume = BodyVolume(block(by)), moved = 2 * off * kPi / 2 * kRound * 60 * mm;
      EXPECT_NEAR(BodyVolume(body), volume, kShare * volume + moved);
      RollBack();
    }
  }
}

// A file may close the corner where three rounds meet with a free-form patch that no ball quite
// fits, so that the caller finds no blend there and sends it no change. Here the corner sphere and
// the round along y are fitted with bicubics. Moving a face remakes the two rounds on it, and the
// third round, along the motion, stays; the patch is carried with the rounds, its shape kept, as
// one translation carries every face round the corner. Left where it was, it would part from the
// rounds: moved out, the change fails, and moved in, the patch stays behind in a solid of the
// wrong volume.
//
// A file may also write the top a few tens of nm below where its rounds' balls touch it, with
// edges tolerant of the gap, while the patch meets the free-form round exactly. Rolled again on the
// top, that round would part from the carried patch by more than their edge allows, and the two,
// all but tangent, could not be followed: the round is carried by the translation as well, as the
// file wrote it.
TEST_P(FaceChangeTest, CarriesAFreeFormCornerPatchWithTheRoundsThatItJoins) {
  constexpr double kRadius = kPatchedRadius, kTopLow = 3e-8;
  const double out = kRadius * std::sqrt(0.5);
  const auto alongY = OnPatchedRoundAlongY;
  const auto inPatch = InCornerPatch;
  const auto corner = [&](const Vec3& high, bool topLow = false) {
    const SLB_tag block = PatchedCornerBlock(high);
    if (topLow) {
      const SLB_tag top = FaceAt(block, {high.x / 3, high.y / 2, high.z});
      Editor editor;
      editor.SetSurface(top, SurfaceOf(top).Transformed(Transform::Translation({0, 0, -kTopLow})),
                        GetFace(top).sense);
      editor.Commit();
      for (SLB_tag edge : EdgesOf(top)) MustSucceed(SLB_EDGE_set_precision(edge, 2 * kTopLow));
    }
    return block;
  };
  struct Case {
    Vec3 at;  // On the face that moves.
    Vec3 by;
    Vec3 alongOther;  // On the other round on that face.
    Vec3 high;        // Of the block that results.
    bool topLow = false;
  };
  const Vec3 high{50, 50, 40}, onSide{50 - kRadius + out, kRadius - out, 20};
  for (const Case& edit :
       {Case{{50, 25, 20}, {1, 0, 0}, onSide, {51, 50, 40}},
        Case{{50, 25, 20}, {-2, 0, 0}, onSide, {48, 50, 40}},
        Case{{25, 25, 40}, {0, 0, -2}, {25, kRadius - out, 40 - kRadius + out}, {50, 50, 38}},
        Case{{50, 25, 20}, {1, 0, 0}, onSide, {51, 50, 40}, true},
        Case{{50, 25, 20}, {-2, 0, 0}, onSide, {48, 50, 40}, true}}) {
    SCOPED_TRACE(testing::Message() << "moved by " << edit.by.x << " " << edit.by.y << " "
                                    << edit.by.z << (edit.topLow ? ", top written low" : ""));
    const double volume = BodyVolume(corner(edit.high));
    Use(corner(high, edit.topLow));
    ASSERT_TRUE(IsValidBody(body));
    const SLB_tag patch = Face(inPatch(high));
    ASSERT_EQ(SurfaceOf(patch).Kind(), SurfaceKind::kBSurface);
    ASSERT_EQ(SurfaceOf(Face(alongY(high))).Kind(), SurfaceKind::kBSurface);
    const GYX_error error = Change({{Face(edit.at), Move(edit.by)},
                                    {Face(alongY(high)), Reblend()},
                                    {Face(edit.alongOther), Reblend()}});
    if (error == GYX_ERROR_none_c) {
      const std::vector<SLB_tag> faces = BodyFaces(body);
      ASSERT_TRUE(std::ranges::count(faces, patch));
      EXPECT_NEAR(SurfaceOf(patch).Project(Placed(inPatch(high) + edit.by)).distance, 0, 1e-9);
    }
    EXPECT_TRUE(Gives(error, 10, volume));
  }
}

// A quarter of the ring about the upright axis through `axis`, between -y and +x, whose tube of
// `radius` runs round a circle of `spine` at the height of `axis`, from the latitude `low` on the
// tube up to its top: written exactly as one rational biquadratic span, round the quarter in u and
// up the tube in v.
BSurface RingPatch(const Vec3& axis, double spine, double radius, double low) {
  const auto arc = [](double from, double to) {
    const double half = (to - from) / 2, middle = from + half;
    return std::array{std::pair{std::cos(from), std::sin(from)},
                      std::pair{std::cos(middle) / std::cos(half), std::sin(middle) / std::cos(half)},
                      std::pair{std::cos(to), std::sin(to)}};
  };
  constexpr double kQuarter = std::numbers::pi / 2;
  const double weightRound = std::cos(kQuarter / 2), weightUp = std::cos((kQuarter - low) / 2);
  const auto round = arc(-kQuarter, 0), up = arc(low, kQuarter);
  BSurface ring{.u = {2, {0, 0, 0, 1, 1, 1}}, .v = {2, {0, 0, 0, 1, 1, 1}}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const auto [x, y] = round[i];
      const auto [out, z] = up[j];
      const double from = spine + radius * out;
      ring.points.push_back(axis + Vec3{from * x, from * y, radius * z});
      ring.weights.push_back((i == 1 ? weightRound : 1) * (j == 1 ? weightUp : 1));
    }
  }
  return ring;
}

// A key on a plate: a block 40 x 30 whose upright edges are rounded to 14 and whose top edges are
// rounded to 6, so that a ring closes each top corner, stands on a plate whose top, at 16, cuts its
// top rounds and rings at a sharp edge. One ring is written as a rational spline, as a file may
// close such a corner with a free-form patch that ends where the plate cuts it. Lifting the key
// moves each of its faces by one translation, and the patch has no change of its own: it must go
// with them, and on past its border as far as the key rises to meet the plate; lowered, it sinks
// into the plate.
TEST_P(FaceChangeTest, LiftsAKeyWhoseCornerIsAFreeFormPatchThatEndsOnThePlate) {
  constexpr double kCorner = 14, kRadius = 6, kTop = 20, kPlateTop = 16;
  const double spine = kCorner - kRadius, half = std::sqrt(0.5);
  const Vec3 axis{70 - kCorner, 15 + kCorner, kTop - kRadius};
  // Half way round a ring and half way up it, out towards x and y as the signs say.
  const double outwards = (spine + kRadius * half) * half;
  const auto onRing = [&](const Vec3& centre, double x = 1, double y = -1) {
    return centre + Vec3{x * outwards, y * outwards, kRadius * half};
  };
  const auto key = [&](double lift, bool patched) {
    const SLB_tag block = MakeBlock(40, 30, kTop - 2, {30, 15, 2 + lift});
    BlendEdgesAt(block, {{30, 15, 8 + lift}, {70, 15, 8 + lift}, {30, 45, 8 + lift},
                         {70, 45, 8 + lift}}, kCorner);
    const double in = kCorner * (1 - half);
    BlendEdgesAt(block,
                 {{50, 15, kTop + lift}, {50, 45, kTop + lift}, {30, 30, kTop + lift},
                  {70, 30, kTop + lift}, {30 + in, 15 + in, kTop + lift},
                  {70 - in, 15 + in, kTop + lift}, {30 + in, 45 - in, kTop + lift},
                  {70 - in, 45 - in, kTop + lift}},
                 kRadius);
    const SLB_tag plate = UniteBodies(MakeBlock(100, 60, kPlateTop), block);
    if (patched) {
      const Vec3 centre = axis + Vec3{0, 0, lift};
      const SLB_tag ring = FaceAt(plate, ToRecord(onRing(centre)));
      const Surface surface(
          RingPatch(centre, spine, kRadius, std::asin((kPlateTop - centre.z) / kRadius)));
      Editor editor;
      editor.SetSurface(ring, surface,
                        Dot(surface.Normal({0.5, 0.5}), surface.Position({0.5, 0.5}) - centre) > 0);
      editor.Commit();
    }
    return plate;
  };
  // The faces of the key above the plate: its top, its four straight rounds and the other rings.
  const double up = axis.z + kRadius * half, in = kRadius * (1 - half);
  const std::array keyFaces{Vec3{50, 30, kTop},
                            Vec3{50, 15 + in, up},
                            Vec3{50, 45 - in, up},
                            Vec3{30 + in, 30, up},
                            Vec3{70 - in, 30, up},
                            onRing({100 - axis.x, axis.y, axis.z}, -1, -1),
                            onRing({axis.x, 60 - axis.y, axis.z}, 1, 1),
                            onRing({100 - axis.x, 60 - axis.y, axis.z}, -1, 1)};
  for (const double lift : {0.1, 1.0, -1.0}) {
    SCOPED_TRACE(lift);
    // The key built at its new height, its ring as the blend made it.
    const double volume = BodyVolume(key(lift, false));
    Use(key(0, true));
    ASSERT_TRUE(IsValidBody(body));
    const SLB_tag patch = Face(onRing(axis));
    ASSERT_EQ(SurfaceOf(patch).Kind(), SurfaceKind::kBSurface);
    FaceChanges changes;
    for (const Vec3& at : keyFaces) changes.emplace_back(Face(at), Move({0, 0, lift}));
    const int faces = std::ssize(BodyFaces(body));
    const GYX_error error = Change(changes);
    if (error == GYX_ERROR_none_c) {
      EXPECT_NEAR(SurfaceOf(patch).Project(Placed(onRing(axis + Vec3{0, 0, lift}))).distance, 0,
                  1e-9);
    }
    EXPECT_TRUE(Gives(error, faces, volume));
  }
}

// Where the rounds round such a patch are remade so that no translation carries them, turned or to
// another size, the patch cannot go with them. Left where it was, it is cut by the remade rounds
// along creases where it ran smoothly into them, in a valid solid of the wrong shape: the change
// must fail, or leave the patch running smoothly into each round.
TEST_P(FaceChangeTest, LeavesNoCreaseRoundAFreeFormCornerPatchThatItCannotCarry) {
  constexpr double kRadius = kPatchedRadius, kSmooth = 1e-2;
  const double out = kRadius * std::sqrt(0.5);
  const Vec3 high{50, 50, 40};
  const Vec3 side{50, 25, 20}, top{25, 25, 40}, alongY = OnPatchedRoundAlongY(high);
  const Vec3 alongZ{50 - kRadius + out, kRadius - out, 20},
      alongX{25, kRadius - out, 40 - kRadius + out};
  struct Case {
    const char* what;
    std::vector<std::pair<Vec3, GYX_FACE_change_s>> changes;
  };
  for (const Case& edit :
       {Case{"rounds made larger",
             {{alongY, Reblend(12)}, {alongZ, Reblend(12)}, {alongX, Reblend(12)}}},
        Case{"one round made larger", {{alongY, Reblend(12)}}},
        Case{"side tapered",
             {{side, Turn({50, 25, 0}, {0, 1, 0}, -0.05)},
              {alongY, Reblend()},
              {alongZ, Reblend()}}},
        Case{"top tapered",
             {{top, Turn({25, 25, 40}, {1, 0, 0}, 0.05)},
              {alongY, Reblend()},
              {alongX, Reblend()}}}}) {
    SCOPED_TRACE(edit.what);
    Use(PatchedCornerBlock(high));
    const SLB_tag patch = Face(InCornerPatch(high));
    FaceChanges changes;
    for (const auto& [at, change] : edit.changes) changes.emplace_back(Face(at), change);
    const GYX_error error = Change(changes);
    if (error != GYX_ERROR_none_c) {
      EXPECT_TRUE(IsRefused(error));
      continue;
    }
    EXPECT_TRUE(IsValidBody(body));
    double sharpest = 0;  // The sine of the sharpest crease along the patch's edges.
    for (SLB_tag edge : EdgesOf(patch)) {
      const Arc arc = ArcOfEdge(edge);
      const Tags faces = FacesOf(edge);
      for (double along : {0.25, 0.5, 0.75}) {
        const Vec3 point = arc.At(along);
        sharpest = std::max(sharpest, Length(Cross(SurfaceOf(faces[0]).Project(point).normal,
                                                   SurfaceOf(faces[1]).Project(point).normal)));
      }
    }
    EXPECT_LT(sharpest, kSmooth);
    RollBack();
  }
}

TEST_P(FaceChangeTest, ConsumesOrRemakesAChamfer) {
  Use(MakeChamferedBlock(100, 60, 40, 10));
  const SLB_tag top = Face({50, 30, 40}), side = Face({100, 30, 10}), chamfer = Face({95, 30, 35});
  EXPECT_TRUE(Gives(Change({{top, Move({0, 0, -15})}}), 6, 150000));
  EXPECT_TRUE(IsTracked(GYX_track_deleted_c, chamfer));

  const auto sized = [&](GYX_parameter_type type, std::vector<double> parameters) {
    return GYX_FACE_change_s{GYX_FACE_change_blend_s{{.unders = {top, side},
                                                      .section = GYX_section_chamfer_c,
                                                      .parameter_type = type,
                                                      .parameters = parameters}}};
  };
  EXPECT_TRUE(Gives(Change({{chamfer, sized(GYX_parameter_edge_offset_c, {20, 5})}}), 7, 237000));
  EXPECT_TRUE(Gives(Change({{chamfer, sized(GYX_parameter_face_offset_c, {4, 8})}}), 7, 239040));
  EXPECT_TRUE(Gives(Change({{chamfer, sized(GYX_parameter_edge_angle_c, {20, std::atan(0.5)})}}), 7,
                    234000));

  MustSucceed(GYX_FACE_set_chamfer(
      chamfer, {{{top}, {side}}, {}, GYX_parameter_edge_offset_c, {10, 10}}, {}));
  const GYX_FACE_change_s asLabelled{GYX_FACE_change_blend_s{{.section = GYX_section_chamfer_c}}};
  EXPECT_TRUE(Gives(Change({{top, Move({0, 0, -15})}, {chamfer, asLabelled}}), 7, 147000));
  // The label is rolled back, so the sizes are now read from the model.
  EXPECT_TRUE(Gives(Change({{top, Move({0, 0, -15})}, {chamfer, asLabelled}}), 7, 147000));
}

// A rib whose top is two rounds and nothing else, one of 10 off the wall x = -left and one of 20
// off the wall x = 30, which meet smoothly along its ridge: each rolls on the other.
TEST_P(FaceChangeTest, RemakesTwoRoundsThatEachRollOnTheOther) {
  const auto rib = [](double left) {
    // The small round's axis is 10 from the wall and 10 from the large one's, at (10, 40).
    const double rise = std::sqrt(100 - Square(left)), turn = std::atan2(rise, -left);
    const Vec3 ridge = Vec3{10, 0, 40} + 20 * Unit(Vec3{-left, 0, rise});
    return MakeProfiledBar({{-left, 0, 0},
                            {30, 0, 0},
                            {30, 40, turn},
                            {ridge.x, ridge.z, kPi - turn},
                            {-left, 40 + rise, 0}},
                           40);
  };
  Use(rib(0));
  const double diagonal = std::sqrt(0.5);
  const SLB_tag wall = Face({0, 20, 20}), other = Face({30, 20, 20}),
                small = Face({10 - 10 * diagonal, 20, 50 + 10 * diagonal}),
                large = Face({10 + 20 * diagonal, 20, 40 + 20 * diagonal});
  const auto roll = [](SLB_tag a, SLB_tag b) {
    return GYX_FACE_change_s{GYX_FACE_change_blend_s{{.unders = {a, b}}}};
  };
  // Widened at the small round's wall, the small round drops to meet the large one, which stays,
  // whichever of them is made first. Widened at the other wall, the large round goes with it, and
  // the rib is the same but for where it lies.
  EXPECT_TRUE(Gives(
      Change({{wall, Move({-1, 0, 0})}, {small, roll(wall, large)}, {large, roll(small, other)}}),
      7, BodyVolume(rib(1))));
  EXPECT_TRUE(Gives(
      Change({{large, roll(small, other)}, {small, roll(wall, large)}, {wall, Move({-1, 0, 0})}}),
      7, BodyVolume(rib(1))));
  EXPECT_TRUE(Gives(
      Change({{other, Move({1, 0, 0})}, {small, roll(wall, large)}, {large, roll(small, other)}}),
      7, BodyVolume(rib(1))));
  // Carried, the large round would not take a new radius.
  const GYX_FACE_change_s wider{GYX_FACE_change_blend_s{{.radius = 25, .unders = {small, other}}}};
  EXPECT_TRUE(IsRefused(Change({{small, roll(wall, large)}, {large, wider}})));
}

TEST_P(FaceChangeTest, RemakesRoundAndCornerChamfers) {
  const auto chamfered = [](double height, double radius) {
    return ChamferEdgesAt(
        DrillHole(MakeBlock(100, 60, height), {50, 30, height}, radius, height),
        {{50, 0, height}, {100, 30, height}, {100, 0, 20}, {50 + radius, 30, height}}, 4);
  };
  Use(chamfered(40, 8));
  const SLB_tag top = Face({20, 30, 40}), hole = Face({58, 30, 10}), front = Face({20, 0, 10}),
                side = Face({100, 30, 10});
  const SLB_tag a = Face({50, 2, 38}), b = Face({98, 30, 38}), c = Face({98, 2, 20});
  const auto on = [](GYX_tag_list unders) {
    GYX_FACE_change_blend_o_s chamfer{.unders = unders, .section = GYX_section_chamfer_c};
    if (unders.size() == 2) {
      chamfer.parameter_type = GYX_parameter_edge_offset_c;
      chamfer.parameters = {4, 4};
    }
    return GYX_FACE_change_s{GYX_FACE_change_blend_s{chamfer}};
  };
  const SLB_tag corner = Face({100 - 8.0 / 3, 8.0 / 3, 40 - 8.0 / 3});
  EXPECT_TRUE(Gives(Change({{corner, on({a, b, c})},
                            {a, on({top, front})},
                            {b, on({top, side})},
                            {Face({60, 30, 38}), on({top, hole})},
                            {top, Offset(10)},
                            {hole, Offset(-3)}}),
                    12, BodyVolume(chamfered(50, 11))));
}

TEST_P(FaceChangeTest, StepsOrRollsWhereASmoothEdgeWouldTear) {
  Use(MakeBlendedBlock(100, 60, 40, 10));
  const SLB_tag top = Face({50, 30, 40}), side = Face({100, 30, 10});
  EXPECT_TRUE(
      Gives(Change({{top, {GYX_FACE_change_offset_s{{5}, {.step = GYX_offset_step_yes_c}}}}}), 8,
            261000 + 1500 * kPi));

  const double angle = 0.1, t = std::tan(angle);
  GYX_FACE_change_taper_s taper{{ToRecord(Placed({0, 0, 1})), -angle, {Edge({100, 30, 0})}}};
  EXPECT_TRUE(Gives(Change({{side, {taper}}}), 8, 234000 + 1500 * kPi + 27000 * t));
  taper.options.boundary_step = GYX_taper_step_off_c;
  EXPECT_TRUE(IsRefused(Change({{side, {taper}}})));

  // Tangent to the blend, the side is 10 / cos further out than the blend's axis.
  taper = {{taper.data.direction, angle, {Edge({100, 30, 30})}}, {.method = GYX_taper_surface_c}};
  const double gained = 450 * t + 30 * (10 / std::cos(angle) - 10) + 50 * (t - angle);
  EXPECT_TRUE(Gives(Change({{side, {taper}}}), 7, 234000 + 1500 * kPi + 60 * gained));
}

// A bar whose top runs on into a free-form round, which meets the side at a corner of about 13
// degrees, as the outline of a printed part may: the round is no blend, since it meets the side at
// an edge. Where the top rises, their edge would tear. The round bends instead, if it met the top
// smoothly, or as nearly so as the splines of such outlines are written: it meets the top as it
// did, and the side where it did. A sharper edge is no edge to keep, and the change is refused.
TEST_P(FaceChangeTest, BendsAFreeFormNeighbourThatAChangeWouldPartFromItsFace) {
  struct Case {
    double miss;  // How far the round's end misses the top's direction, turning down into it.
    bool bends;
  };
  const double degree = kPi / 180;
  for (const auto& [miss, bends] :
       {Case{0, true}, Case{0.5 * degree, true}, Case{3 * degree, false}}) {
    SCOPED_TRACE(testing::Message() << "miss " << miss);
    // The round is an arc from the side's end at (60, 32) to the top at (50, 40); without a miss
    // its centre is about (50, 29.75), its radius 10.25. A miss turns its end down into the top.
    CornerStrip bar = CornerStripBar(32, 50, -miss);
    ASSERT_NO_FATAL_FAILURE(UseCornerStrip(bar));
    const GYX_error error = RaiseTop(bar);
    if (!bends) {
      EXPECT_TRUE(IsRefused(error));
      continue;
    }
    // The top gains 50 x 0.1 over its length of 20; the round, of width 10, less than 10 x 0.1.
    ASSERT_NO_FATAL_FAILURE(ExpectBentStrip(error, bar, 100 + 1e-3, 120));
  }
}

// The same bar without a miss, its round written as the rational quadratic of its arc, three rows
// across the round and two along the bar, as files write rounds: too few rows for the border at
// the top to bend while the one at the side stays. They are cut finer for the bend, and the round
// bends as the fitted one does.
TEST_P(FaceChangeTest, BendsAFreeFormNeighbourWrittenWithTooFewRowsToBendAsItIs) {
  CornerStrip bar = CornerStripBar(32, 50, 0);
  const SLB_tag round = FaceAt(bar.built, ToRecord(bar.inside));
  ASSERT_NE(round, SLB_null_tag);
  {
    // The arc turns as the bar's outline does; its tangents meet at `corner`.
    const Vec3 start{bar.start.x, bar.start.y, 0}, end{bar.end.x, bar.end.y, 0};
    const double turn = 2 * (kPi - std::atan2(40 - start.y, end.x - 60));
    const Vec3 middle = 0.5 * (start + end), outwards = Unit(bar.inside - Vec3{0, 0, 10} - middle);
    const Vec3 corner = middle + 0.5 * Distance(start, end) * std::tan(turn / 2) * outwards;
    BSurface arc{.u = {2, {0, 0, 0, 1, 1, 1}}, .v = {1, {0, 0, 1, 1}}};
    for (const auto& [point, weight] :
         {std::pair{start, 1.0}, std::pair{corner, std::cos(turn / 2)}, std::pair{end, 1.0}}) {
      for (const double z : {-1.0, 21.0}) {
        arc.points.push_back(point + Vec3{0, 0, z});
        arc.weights.push_back(weight);
      }
    }
    const Surface surface(arc);
    ASSERT_LT(std::abs(surface.SignedDistance(bar.inside)), 1e-9);
    const bool agrees =
        Dot(surface.Project(bar.inside).normal, SurfaceOf(round).Project(bar.inside).normal) > 0;
    Editor editor;
    editor.SetSurface(round, surface, GetFace(round).sense == agrees);
    editor.Commit();
  }
  ASSERT_NO_FATAL_FAILURE(UseCornerStrip(bar));
  ASSERT_NO_FATAL_FAILURE(ExpectBentStrip(RaiseTop(bar), bar, 100 + 1e-3, 120));
}

// A bar whose top runs on, at a crease of a few degrees, into a free-form strip half a unit wide,
// which turns down to the side at a wide angle, as the outlines of lettering are written. Raised by
// 0.1, the top would meet the strip from 0.7 to 4 units along it, past its far edge: the strip
// would vanish. It bends instead, keeping its crease with the top and its edge with the side.
TEST_P(FaceChangeTest, BendsAStripThatAGrazingCornerWouldRunAcross) {
  const double degree = kPi / 180;
  for (const double crease : {1.5 * degree, 3 * degree, 5 * degree, 8 * degree}) {
    SCOPED_TRACE(testing::Message() << "crease " << crease);
    // The strip is an arc from the side's end at (60, 39.6) to the top's end at (59.5, 40).
    CornerStrip bar = CornerStripBar(39.6, 59.5, crease);
    ASSERT_NO_FATAL_FAILURE(UseCornerStrip(bar));
    // The top gains 59.5 x 0.1 over its length of 20; the strip, of width 0.5, less than 0.5 x 0.1.
    ASSERT_NO_FATAL_FAILURE(ExpectBentStrip(RaiseTop(bar), bar, 119 - 1e-6, 120));
  }
}

// A bar whose top runs on, at a crease of 1.5 degrees, into a free-form strip some thirty times as
// wide as the top is raised, as the outlines of drawings are written. Raised by 0.1, the top would
// meet the strip near four units along it, past its far edge. Where the strip rounds over most of
// the corner down to the side, it bends as a narrow one does. Where it turns less than it meets
// the side at, as the flank of a tooth does at its tip, it is a shape of its own that a drag beside
// it does not reshape, and the change is refused.
TEST_P(FaceChangeTest, BendsAWideStripOnlyWhereItRoundsTheCornerThatItGrazes) {
  struct Case {
    double drop;  // How far below the top the strip meets the side.
    bool bends;
  };
  const double crease = 1.5 * kPi / 180;
  for (const auto& [drop, bends] : {Case{2, true}, Case{0.5, false}}) {
    SCOPED_TRACE(testing::Message() << "drop " << drop);
    // The strip is an arc from the side's end at (60, 40 - drop) to the top's end at (57.5, 40).
    // Down to the side, it turns by about 74 or 19 degrees, and meets the side at 15 or 67.
    CornerStrip bar = CornerStripBar(40 - drop, 57.5, crease);
    ASSERT_NO_FATAL_FAILURE(UseCornerStrip(bar));
    const GYX_error error = RaiseTop(bar);
    if (!bends) {
      EXPECT_TRUE(IsRefused(error));
      continue;
    }
    // The top gains 57.5 x 0.1 over its length of 20; the strip, of width 3.2, less than 3.2 x 0.1.
    ASSERT_NO_FATAL_FAILURE(ExpectBentStrip(error, bar, 115 - 1e-6, 115 + 6.4));
  }
}

// A block with its front right edge rounded to 10, its top edges chamfered by 2 along the front,
// the round and the right side. The chamfer over the round is written as a free-form strip, as
// fitted chamfers are, and the front chamfer is turned about their edge so that they meet at a
// crease of 0.15 degrees: that edge ends where the front wall turns into the round, at a vertex of
// four faces. The front chamfer moves out or in along its normal, and the strip bends to go on
// meeting it at its crease. Moved in, the faces beside the strip meet it past its borders.
TEST_P(FaceChangeTest, BendsTheStripOfAChamferRingAlongAMovedPiece) {
  constexpr double kQuarter = kPi / 2;
  const double miss = 0.15 * kPi / 180, diagonal = std::sqrt(0.5), inset = 10 - 9 * diagonal;
  const Corners outline{{0, 0, 0}, {90, 0, kQuarter}, {100, 10, 0}, {100, 60, 0}, {0, 60, 0}};
  const SLB_tag built = ChamferEdgesAt(MakePrism(outline, 40), {{50, 0, 40}}, 2);
  const Vec3 inStrip{100 - inset, inset, 39};
  FitFace(FaceAt(built, ToRecord(inStrip)), 1e-9);
  Use(built);
  const SLB_tag chamfer = Face({50, 1, 39}), strip = Face(inStrip);
  ASSERT_TRUE(SurfaceOf(strip).As<BSurface>());
  // The chamfer is 90 long and 2 root 2 wide.
  const double area = 90 * 2 * std::sqrt(2.0);
  for (const double by : {0.1, -0.1}) {
    SCOPED_TRACE(by);
    ASSERT_EQ(Change({{chamfer, Turn({90, 0, 38}, {0, diagonal, diagonal}, miss)}}),
              GYX_ERROR_none_c);
    ASSERT_NEAR(CreaseSine(chamfer, strip), std::sin(miss), 1e-9);
    const int faces = std::ssize(BodyFaces(body));
    const double before = BodyVolume(body);

    ASSERT_EQ(Change({{chamfer, Move(by * diagonal * Vec3{0, -1, 1})}}), GYX_ERROR_none_c);
    EXPECT_TRUE(IsValidBody(body));
    EXPECT_EQ(std::ssize(BodyFaces(body)), faces);
    EXPECT_NEAR((BodyVolume(body) - before) / by, area, area / 10);
    EXPECT_NEAR(CreaseSine(chamfer, strip), std::sin(miss), 1e-6);
    RollBack();
  }
}

// The same ring on a block 20 long, chamfered by only 0.2: moved in by 0.1, the front chamfer takes
// the bent strip so far across that the faces at the strip's sides meet it half its width past its
// borders.
TEST_P(FaceChangeTest, BendsANarrowStripOfAChamferRingFarPastItsBorders) {
  constexpr double kQuarter = kPi / 2, kRange = 0.2;
  const double miss = 0.15 * kPi / 180, diagonal = std::sqrt(0.5);
  const Corners outline{{80, 0, 0}, {90, 0, kQuarter}, {100, 10, 0}, {100, 60, 0}, {80, 60, 0}};
  const SLB_tag built = ChamferEdgesAt(MakePrism(outline, 40), {{85, 0, 40}}, kRange);
  const double inset = 10 - (10 - kRange / 2) * diagonal;
  const Vec3 inStrip{100 - inset, inset, 40 - kRange / 2};
  FitFace(FaceAt(built, ToRecord(inStrip)), 1e-9);
  Use(built);
  const SLB_tag chamfer = Face({85, kRange / 2, 40 - kRange / 2}), strip = Face(inStrip);
  ASSERT_TRUE(SurfaceOf(strip).As<BSurface>());
  // Moved out by `by`, a chamfer narrows by twice that. The front one is 10 long, and the strip
  // beside it about 15.5, of which the bend moves only part.
  const double width = kRange * std::sqrt(2.0);
  for (const double by : {-0.1, 0.1}) {
    SCOPED_TRACE(by);
    ASSERT_EQ(Change({{chamfer, Turn({90, 0, 40 - kRange}, {0, diagonal, diagonal}, miss)}}),
              GYX_ERROR_none_c);
    const int faces = std::ssize(BodyFaces(body));
    const double before = BodyVolume(body);
    ASSERT_EQ(Change({{chamfer, Move(by * diagonal * Vec3{0, -1, 1})}}), GYX_ERROR_none_c);
    EXPECT_TRUE(IsValidBody(body));
    EXPECT_EQ(std::ssize(BodyFaces(body)), faces);
    const double perLength = by * (width - by), gained = BodyVolume(body) - before;
    EXPECT_GT(gained / perLength, 10);
    EXPECT_LT(gained / perLength, 25.5);
    EXPECT_NEAR(CreaseSine(chamfer, strip), std::sin(miss), 1e-6);
    RollBack();
  }
}

// The same narrow ring, its chamfer turned first by a degree or less and then moved out by most of
// its width. The bent strip carried far past its borders is met by the faces at its sides, but the
// unbent neighbour that meets the turned chamfer at that small angle, carried on as far, can run
// over the whole chamfer. A change that took that for a way would answer that it moved a face it
// has taken out of the body; it is refused instead, and the body left as it was.
TEST_P(FaceChangeTest, RefusesToBendAStripWhereTheMovedFaceIsRunOver) {
  struct Case {
    double range;  // Of the chamfer.
    double miss;   // The turn of the chamfer first, in degrees.
    double by;     // Its move out then.
  };
  constexpr double kQuarter = kPi / 2;
  const double diagonal = std::sqrt(0.5);
  for (const auto [range, degrees, by] : {Case{0.2, 1, 0.15}, Case{0.5, 0.5, 0.375}}) {
    SCOPED_TRACE(testing::Message() << "range " << range << ", turn " << degrees);
    const Corners outline{{80, 0, 0}, {90, 0, kQuarter}, {100, 10, 0}, {100, 60, 0}, {80, 60, 0}};
    const SLB_tag built = ChamferEdgesAt(MakePrism(outline, 40), {{85, 0, 40}}, range);
    const double inset = 10 - (10 - range / 2) * diagonal;
    FitFace(FaceAt(built, ToRecord(Vec3{100 - inset, inset, 40 - range / 2})), 1e-9);
    Use(built);
    const SLB_tag chamfer = Face({85, range / 2, 40 - range / 2});
    ASSERT_EQ(Change({{chamfer,
                       Turn({90, 0, 40 - range}, {0, diagonal, diagonal}, degrees * kPi / 180)}}),
              GYX_ERROR_none_c);
    const int faces = std::ssize(BodyFaces(body));
    const GYX_error code = Change({{chamfer, Move(by * diagonal * Vec3{0, -1, 1})}});
    EXPECT_TRUE(IsValidBody(body));
    EXPECT_EQ(std::ranges::count(BodyFaces(body), chamfer), 1) << "answered " << code;
    if (code != GYX_ERROR_none_c) {
      EXPECT_EQ(std::ssize(BodyFaces(body)), faces);
    }
  }
}

// The chamfer ring of a bar whose floor rises through a concave round into a wall, its end leaning
// back by 2 degrees, and the floor's chamfer turned about its edge with the strip over the round so
// that they meet at a crease of a tenth of a degree or less. Moved in by 0.1, the floor's chamfer
// bends the strip, and the corner of four faces at the end of their edge parts in two along the
// seam of floor and round, which crosses the chamfer aslant. The strip's bent border goes with the
// chamfer, and so does their edge: sought again from faces that meet at so small a crease, the
// corner would slide off it before it parts, and the change would be refused.
TEST_P(FaceChangeTest, BendsTheStripOfAChamferRingAlongAMovedPieceWhereTheRoundRunsAslant) {
  constexpr double mm = AslantChamferRing::kMm, by = 0.1;
  const AslantChamferRing ring = AslantChamferRing::Make(2 * kPi / 180);
  ASSERT_NE(ring.strip, SLB_null_tag);
  ASSERT_TRUE(SurfaceOf(ring.strip).As<BSurface>());
  ASSERT_EQ(ring.edge.size(), 2u);
  Use(ring.body);
  const SLB_tag chamfer = ring.chamfer, strip = ring.strip;
  // The section lost along the chamfer's length of 20, as it widens by twice the move, and a part
  // of it along the strip as it bends.
  const double width = AslantChamferRing::kRange * std::sqrt(2.0),
               perLength = by * (width + by) * mm * mm * mm;
  for (const double degrees : {0.05, 0.1}) {
    SCOPED_TRACE(testing::Message() << "crease " << degrees);
    const Vec3 axis = ring.edge[1] - ring.edge[0];
    const double angle = degrees * kPi / 180;
    ASSERT_EQ(Change({{chamfer, Turn(ring.edge[0], axis, angle)}}), GYX_ERROR_none_c);
    const double crease = CreaseSine(chamfer, strip);
    ASSERT_NEAR(crease, std::sin(angle), 1e-4);
    const int faces = std::ssize(BodyFaces(body));
    const double before = BodyVolume(body);

    // In along the turned chamfer's normal.
    const Vec3 inwards = Transform::Rotation(ring.edge[0], axis, angle).Direction(ring.inwards);
    ASSERT_EQ(Change({{chamfer, Move(by * mm * inwards)}}), GYX_ERROR_none_c);
    EXPECT_TRUE(IsValidBody(body));
    EXPECT_EQ(std::ssize(BodyFaces(body)), faces);
    const double lost = before - BodyVolume(body);
    EXPECT_GT(lost / perLength, 20);
    EXPECT_LT(lost / perLength, 28);
    EXPECT_NEAR(CreaseSine(chamfer, strip), crease, 1e-6);
    RollBack();
  }
}

// The bar whose top runs on smoothly into a round, as above, with a notch cut into the round's far
// end over the top 3 of its height: the round now has corners short of the border of its surface,
// where the notch's wall crosses it. As the top rises and the round bends, the bend dies out before
// those corners, so that they and all that the round meets beyond them stay as they were.
// The same bar, its strip's surface running on past the top by a fifth of its width: their edge
// lies within the surface, along a line of its rows. The strip bends as one trimmed at the edge
// does, and keeps meeting the side where it did.
TEST_P(FaceChangeTest, BendsAFreeFormNeighbourWhoseSurfaceRunsOnPastTheEdge) {
  CornerStrip bar = CornerStripBar(32, 50, 0, 0.2);
  ASSERT_NO_FATAL_FAILURE(UseCornerStrip(bar));
  const UVBox face = ShapeOfFace(bar.strip).ParameterBox(), net = SurfaceOf(bar.strip).Range();
  ASSERT_GT(net.u.Length() * net.v.Length(), 1.15 * face.u.Length() * face.v.Length());
  ASSERT_NO_FATAL_FAILURE(ExpectBentStrip(RaiseTop(bar), bar, 100 + 1e-3, 120));
}

TEST_P(FaceChangeTest, BendsAFreeFormNeighbourOnlyUpToItsFirstCornerOffTheBorder) {
  CornerStrip bar = CornerStripBar(32, 50, 0);
  bar.built = CutPocket(bar.built, {57, 31, 17}, {61, 33.5, 21});
  ASSERT_NO_FATAL_FAILURE(UseCornerStrip(bar));
  const SLB_tag round = bar.strip;
  std::vector<Vec3> corners;
  for (const SLB_tag vertex : VerticesOf(round)) {
    const Vec3 corner = PositionOf(vertex);
    if (!AreCoincident(corner, Placed({50, 40, 0})) && !AreCoincident(corner, Placed({50, 40, 20})))
      corners.push_back(corner);
  }
  ASSERT_EQ(corners.size(), 4u);

  ASSERT_EQ(RaiseTop(bar), GYX_ERROR_none_c);
  EXPECT_TRUE(IsValidBody(body));
  EXPECT_EQ(BodyFaces(body).size(), 11u);
  // The top gains 50 x 0.1 over its length of 20; the round, of width 10, less than 10 x 0.1.
  EXPECT_GT(BodyVolume(body), bar.volume + 100 + 1e-3);
  EXPECT_LT(BodyVolume(body), bar.volume + 120);
  EXPECT_TRUE(SurfaceOf(round).Contains(Placed({50, 40.1, 10})));
  for (const Vec3& corner : corners) {
    double nearest = kInfinity;
    for (const SLB_tag vertex : VerticesOf(round))
      nearest = std::min(nearest, Distance(PositionOf(vertex), corner));
    EXPECT_LT(nearest, 1e-9) << corner.x << " " << corner.y << " " << corner.z;
  }
}

// A post of radius 8 on a plate, its top edge rounded to 2, the round written as four free-form
// quarters, each the rational quadratic of its piece of torus, as files write a round ring in
// pieces: they meet along seams across their rows. Raised by as much as the round is high, the top
// would part from the quarters; they bend with it instead, each as the others, so their seams
// still meet, and the cylinder below them keeps its edges. Stretched so far, the pieces no longer
// hold their old seams near enough to find the new ones from.
TEST_P(FaceChangeTest, BendsTheFreeFormPiecesOfARoundAlikeAndKeepsTheirSeams) {
  const double r = 8, round = 2, top = 10, raise = 2;
  const Vec3 axis{20, 20, 0};
  SLB_tag post = MakePrism(
      {{20 + r, 20, kPi / 2}, {20, 20 + r, kPi / 2}, {20 - r, 20, kPi / 2}, {20, 20 - r, kPi / 2}},
      top);
  post = UniteBodies(post, MakeBlock(40, 40, 4, {0, 0, -4}));
  BlendEdgesAt(post, {{20 + r * kDiagonal, 20 + r * kDiagonal, top}}, round);
  const double inset = round * (1 - kDiagonal);
  std::vector<SLB_tag> pieces;
  for (int quarter = 0; quarter < 4; ++quarter) {
    const double from = quarter * kPi / 2, middle = from + kPi / 4;
    const Vec3 outwards{std::cos(middle), std::sin(middle), 0};
    const SLB_tag piece =
        FaceAt(post, ToRecord(axis + (r - inset) * outwards + Vec3{0, 0, top - inset}));
    ASSERT_NE(piece, SLB_null_tag);
    // Around the axis from `from` by a quarter turn, and across from the cylinder to the top.
    BSurface net{.u = {2, {0, 0, 0, 1, 1, 1}}, .v = {2, {0, 0, 0, 1, 1, 1}}};
    const Vec3 about[] = {{std::cos(from), std::sin(from), 0},
                          {std::sqrt(2.0) * std::cos(middle), std::sqrt(2.0) * std::sin(middle), 0},
                          {-std::sin(from), std::cos(from), 0}};
    const std::pair<double, double> across[] = {{r, top - round}, {r, top}, {r - round, top}};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        net.points.push_back(axis + across[j].first * about[i] + Vec3{0, 0, across[j].second});
        net.weights.push_back((i == 1 ? kDiagonal : 1) * (j == 1 ? kDiagonal : 1));
      }
    }
    const Surface surface(net);
    const Vec3 inside = axis + (r - inset) * outwards + Vec3{0, 0, top - inset};
    ASSERT_LT(std::abs(surface.SignedDistance(inside)), 1e-9);
    const bool agrees =
        Dot(surface.Project(inside).normal, SurfaceOf(piece).Project(inside).normal) > 0;
    Editor editor;
    editor.SetSurface(piece, surface, GetFace(piece).sense == agrees);
    editor.Commit();
    pieces.push_back(piece);
  }
  Use(post);
  ASSERT_TRUE(IsValidBody(body));
  const std::size_t faces = BodyFaces(body).size();
  const double before = BodyVolume(body);

  ASSERT_EQ(Change({{Face({20, 20, top}), Move({0, 0, raise})}}), GYX_ERROR_none_c);
  EXPECT_TRUE(IsValidBody(body));
  EXPECT_EQ(BodyFaces(body).size(), faces);
  // The column under the top, of radius 6, rises; the bent pieces add less than the ring out to
  // the post's radius.
  EXPECT_GT(BodyVolume(body), before + kPi * (r - round) * (r - round) * raise);
  EXPECT_LT(BodyVolume(body), before + kPi * r * r * raise);
  // Each piece still meets the cylinder where it did, and its neighbours at the raised top.
  for (int quarter = 0; quarter < 4; ++quarter) {
    const SLB_tag piece = pieces[quarter];
    const double from = quarter * kPi / 2, to = from + kPi / 2;
    for (const double angle : {from, to}) {
      const Vec3 outwards{std::cos(angle), std::sin(angle), 0};
      EXPECT_TRUE(
          SurfaceOf(piece).Contains(Placed(axis + r * outwards + Vec3{0, 0, top - round}), 1e-9));
      EXPECT_TRUE(SurfaceOf(piece).Contains(
          Placed(axis + (r - round) * outwards + Vec3{0, 0, top + raise}), 1e-9));
    }
  }
}

TEST_P(FaceChangeTest, TakesTheBranchThatHelpNames) {
  // Lowered, the top crosses the blend twice. The far crossing leaves a ridge.
  Use(MakeBlendedBlock(100, 60, 40, 10));
  options.edge_help = {{Edge({90, 30, 40}), ToRecord(Placed({84, 30, 38}))}};
  const double ridge = 100 * std::acos(0.8) - 48;
  EXPECT_TRUE(Gives(Change({{Face({50, 30, 40}), Move({0, 0, -2})}}), 7,
                    60 * (3744 + 50 * std::asin(0.8) + ridge)));

  options.edge_help.clear();
  for (double y : {0, 60}) {
    options.vertex_help.push_back({Vertex({90, y, 40}), ToRecord(Placed({84, y, 38}))});
  }
  EXPECT_TRUE(Gives(Change({{Face({50, 30, 40}), Move({0, 0, -2})}}), 7,
                    60 * (3744 + 50 * std::asin(0.8) + ridge)));
}

// ---- Changes of topology ----

TEST_P(FaceChangeTest, SplitsAndMakesAnApex) {
  Use(Pyramid(30));
  for (const auto& [shift, volume] : {std::pair{10.0, 45000.0}, {-10.0, 81250.0 / 3}}) {
    const GYX_error error = Change({{Face({50, 30, 10}), Move({shift, 0, 0})}});
    EXPECT_EQ(BodyEdges(body).size(), 9);
    EXPECT_TRUE(Gives(error, 5, volume));
  }
  Use(Pyramid(20));
  EXPECT_TRUE(Gives(Change({{Face({30, 30, 20}), Move({0, 0, 15})}}), 5, 36000));
  EXPECT_TRUE(Gives(Change({{Face({30, 30, 20}), Move({0, 0, 10})}}), 5, 36000));
  Use(MakeCone(20, 10, 15));
  EXPECT_TRUE(Gives(Change({{Face({0, 0, 15}), Move({0, 0, 20})}}), 2, 4000 * kPi));
}

// A notch cut down into the top to a rounded floor, whose crest only touches the top at the notch's
// inner corner. As the floor rises, its crest comes out through the top, and the notch now begins
// where the floor crosses the top: its walls must not stand over the top round a lump of floor.
// Seen from the corner, a wall's edge on the floor sets off along its edge on the top and then
// falls away, and the floor crosses the line of each wall's top edge on both sides of the corner.
TEST_P(FaceChangeTest, ARisingFloorCutsANotchShortWhereItCrossesTheTop) {
  for (const double right : {65.0, 62.0}) {
    const auto notched = [&](double radius) {
      const SLB_tag notch = MakePrism({{50, 30}, {35, -5}, {right, -5}}, 50);
      const SLB_tag floor = MakeCylinder(radius, 120, {-10, 30, -10}, {1, 0, 0});
      return SubtractBody(MakeBlock(100, 60, 40), SubtractBody(notch, floor));
    };
    const double volume = BodyVolume(notched(51));
    Use(notched(50));
    EXPECT_TRUE(Gives(Change({{Face({50, 10, std::sqrt(2100.0) - 10}), Offset(1)}}), 9, volume))
        << "notch out to " << right;
  }
}

TEST_P(FaceChangeTest, LevelsAndReversesAStep) {
  Use(MakeProfiledBar({{0, 0}, {100, 0}, {100, 30}, {50, 30}, {50, 40}, {0, 40}}, 60));
  const SLB_tag low = Face({75, 30, 30}), high = Face({25, 30, 40}), riser = Face({50, 30, 35});
  GYX_error error = Change({{low, Move({0, 0, 10})}});
  EXPECT_TRUE(IsLive(low) && IsTracked(GYX_track_merged_c, high));
  EXPECT_EQ(BodyEdges(body).size(), 12);
  EXPECT_TRUE(Gives(error, 6, 240000));

  error = Change({{low, Move({0, 0, 15})}});
  EXPECT_TRUE(IsLive(riser));
  EXPECT_TRUE(Gives(error, 8, 255000));

  options.merge_faces = false;
  EXPECT_TRUE(Gives(Change({{low, Move({0, 0, 10})}}), 7, 240000));
}

// A plate 0.2 mm thick, y from 0, with a rib beside it whose underside stands 0.1 mm up the plate's
// side and whose top is the plate's. 0.07 mm above the plate hangs a wider block, held to it by a
// pin. The plate is lifted: the pin's side shrinks away as the plate reaches the block, and the
// plate then runs on into it, for the repair to join. Lifted by exactly 0.1 mm, the plate's
// underside also comes level with the rib's at the very end, where the riser between them closes
// up and the two merge. That riser has no edge turned round, which once kept the follow from
// running on past the pin: the plate's top then stopped at the block's underside.
TEST_P(FaceChangeTest, LiftsAPlateIntoABlockAbovePastAStepThatLevelsAtTheEnd) {
  constexpr double mm = 1e-3;
  const auto built = [&] {
    const SLB_tag plate = AddPad(MakeBlock(4 * mm, 0.2 * mm, 4 * mm), {4 * mm, 0.1 * mm, 0},
                                 {5 * mm, 0.2 * mm, 4 * mm});
    const SLB_tag block = MakeBlock(3 * mm, 0.33 * mm, 8 * mm, {0.5 * mm, 0.27 * mm, -2 * mm});
    const SLB_tag pin = MakeCylinder(0.2 * mm, 0.07 * mm, {2 * mm, 0.2 * mm, 2 * mm}, {0, 1, 0});
    return UniteBodies(UniteBodies(plate, pin), block);
  };
  // The plate, the rib and the block, less the part of the plate that runs into the block.
  const auto lifted = [&](double by) {
    return mm * mm * mm * (4 * 0.2 * 4 + 1 * (0.1 + by) * 4 + 3 * 0.33 * 8 - 3 * (by - 0.07) * 4);
  };
  options.grow = GYX_grow_auto_c;
  // The block's underside and the plate's top are cut in two; at 0.1 the riser goes, and the
  // plate's underside is one with the rib's.
  const struct {
    double by;
    int faces;
  } cases[] = {{0.099, 16}, {0.1, 14}, {0.101, 16}};
  for (const auto& [by, faces] : cases) {
    SCOPED_TRACE(by);
    Use(built());
    const SLB_tag top = Face({2 * mm, 0.2 * mm, 1 * mm}), bottom = Face({2 * mm, 0, 2 * mm});
    EXPECT_TRUE(Gives(Change({{top, Move({0, by * mm, 0})}, {bottom, Move({0, by * mm, 0})}}),
                      faces, lifted(by)));
  }
}

TEST_P(FaceChangeTest, TurnsPocketsIntoBosses) {
  const struct {
    Inset inset;
    int faces;
    double area;
  } cases[] = {{RectangularInset(40, 20, 60, 40, 30), 11, 400},
               {RoundInset(50, 30, 10, 30), 8, 100 * kPi},
               {SlotInset(40, 60, 30, 10, 30), 11, 400 + 100 * kPi}};
  for (const auto& [inset, faces, area] : cases) {
    Use(MakeBlockWith(100, 60, 40, {inset}));
    const SLB_tag floor = Face({50, 30, 30});
    EXPECT_TRUE(Gives(Change({{floor, Move({0, 0, 10})}}), 6, 240000));
    EXPECT_TRUE(Gives(Change({{floor, Move({0, 0, 25})}}), faces, 240000 + 15 * area));
  }
}

TEST_P(FaceChangeTest, ClosesPartOfAFace) {
  // The ledge round a corner block is an L, and one of its legs becomes an overhang.
  Use(AddPad(Block(), {0, 0, 40}, {80, 40, 50}));
  const SLB_tag wall = Face({80, 20, 45});
  EXPECT_TRUE(Gives(Change({{wall, Move({20, 0, 0})}}), 8, 280000));
}

TEST_P(FaceChangeTest, CancelsWallsThatMeetExactly) {
  Use(CutPocket(Block(), {40, 20, 30}, {60, 40, 41}));
  EXPECT_TRUE(Gives(Change({{Face({40, 30, 35}), Move({20, 0, 0})}}), 6, 240000));
  Use(CutPocket(Block(), {40, -1, 30}, {60, 61, 41}));
  EXPECT_TRUE(Gives(Change({{Face({40, 30, 35}), Move({20, 0, 0})}}), 6, 240000));
  Use(DrillHole(AddPad(Block(), {100, 0, 0}, {130, 60, 10}), {115, 30, 10}, 5, 10));
  EXPECT_TRUE(Gives(Change({{Face({105, 5, 10}), Move({0, 0, -10})}}), 6, 240000));
}

TEST_P(FaceChangeTest, ClosesAHoleThatMovesInFromTheSide) {
  Use(DrillHole(Block(), {95, 30, 40}, 10, 40));
  EXPECT_TRUE(Gives(Change({{Face({85, 30, 20}), Move({-45, 0, 0})}}), 7, 240000 - 4000 * kPi));
  EXPECT_TRUE(Gives(Change({{Face({85, 30, 20}), Move({20, 0, 0})}}), 6, 240000));
  Use(DrillHole(Block(), {95, 30, 40}, 10, 15));
  EXPECT_TRUE(Gives(Change({{Face({85, 30, 30}), Offset(6)}}), 8, 240000 - 240 * kPi));
}

// A corner pocket, with walls at x = 80 and y = 40, and in its floor a slot at 45 degrees that ends
// at the first wall; its outer side meets that wall 1 short of the second. Every wall is upright,
// so once the floor's strip between the slot and the second wall has shrunk away at the first,
// the three walls meet along a line, not at a point. The slot is then to run along the second
// wall, which closes it down to its floor: no wall is to be cut into, and no face is to be added.
TEST_P(FaceChangeTest, RunsASlotAlongTheWallThatItsSideReaches) {
  const auto pocketed = [] {
    const SLB_tag slot = MakePrism({{60, 9}, {80, 29}, {80, 39}, {60, 19}}, 21);
    MoveBody(slot, {0, 0, 20});
    return SubtractBody(CutPocket(Block(), {-1, -1, 30}, {80, 40, 41}), slot);
  };
  // The slot's volume is its width of 10 across x, times its depth of 10, less the corner that
  // the second wall takes off it.
  const struct {
    Vec3 at;
    Vec3 by;
    double volume;
  } cases[] = {
      {{80, 20, 35}, {5, 0, 0}, 240000 - 85 * 40 * 10 - 10 * (210 + 32)},
      {{40, 40, 35}, {0, -1.5, 0}, 240000 - 80 * 38.5 * 10 - 10 * (195 + 4.875)},
      {{70, 29, 25}, {-1, 1, 0}, 240000 - 80 * 40 * 10 - 10 * (228 + 11.5)},
  };
  for (const auto& [at, by, volume] : cases) {
    SCOPED_TRACE(testing::Message() << "the face at " << at.x << ", " << at.y);
    Use(pocketed());
    const int faces = std::ssize(BodyFaces(body));
    EXPECT_TRUE(Gives(Change({{Face(at), Move(by)}}), faces, volume));
  }
}

// A pocket whose lower half reaches past its upper one under a 45 degree wall, which meets the
// pocket's side where the upper half's end wall does. Drawn so, the three walls share a line from
// the start. Moving the side leaves the two halves' corners where they were: the upper half's
// sweep stops at its end wall, and a ledge of the lower half's wall stands under it.
TEST_P(FaceChangeTest, KeepsCornersThatThreeWallsShareAsTheyAreDrawn) {
  const SLB_tag lower = MakePrism({{-1, -1}, {81, -1}, {50, 30}, {-1, 30}}, 10);
  MoveBody(lower, {0, 0, 20});
  Use(SubtractBody(CutPocket(Block(), {-1, -1, 30}, {50, 30, 41}), lower));
  const int faces = std::ssize(BodyFaces(body));
  EXPECT_EQ(faces, 11);
  options = {};
  // Below, the side runs to the 45 degree wall at x + y = 80; above, to the end wall.
  const double below = 80 * 0.1 - (30.1 * 30.1 - 30 * 30) / 2, above = 50 * 0.1;
  EXPECT_TRUE(Gives(Change({{Face({20, 30, 35}), Move({0, 0.1, 0})}}), faces + 1,
                    BodyVolume(body) - 10 * (below + above)));
}

// A ledge at z = 20 that narrows to nothing at the origin, where the wall above it (x = 0) and
// the wall below it become flush: below, the wall is a hollow round of radius 6 for y < 0, tangent
// at the origin to the face x = 0 that goes on for y > 0, which the wall above meets along a seam.
// As a file may write it, the wall above lies a little behind the others, its edges and vertices
// as loose as that. Moved down, the ledge leaves its corner on the line where the round and the
// wall below meet, and the seam runs on down that line to it.
TEST_P(FaceChangeTest, LowersALedgeThatNarrowsToNothingBetweenWallsThatTouchLoosely) {
  constexpr double kRadius = 6, kLedge = 20, kBehind = 30 * kLinearTolerance;
  SLB_tag lower = MakeBlock(30 + kRadius, 40, kLedge, {-30, -20, 0});
  lower = SubtractBody(lower, MakeCylinder(kRadius, kLedge + 20, {kRadius, 0, -10}));
  lower = CutPocket(lower, {0, 0, -10}, {kRadius + 1, 21, kLedge + 10});
  // Written as a free-form face, the wall above is a face of its own beside the one below.
  const SLB_tag upper = MakeBlock(30, 40, 20, {-30, -20, kLedge});
  const SLB_tag wall = FitFace(FaceAt(upper, {0, 0, kLedge + 10}), 1e-9);
  const SLB_tag built = UniteBodies(lower, upper);
  {
    Editor editor;
    editor.SetSurface(wall, SurfaceOf(wall).Transformed(Transform::Translation({-kBehind, 0, 0})),
                      GetFace(wall).sense);
    for (const Tag edge : EdgesOf(wall)) editor.SetTolerance(edge, 1.3 * kBehind);
    for (const Tag vertex : corvane::VerticesOf(wall)) editor.SetTolerance(vertex, 1.3 * kBehind);
    editor.Commit();
  }
  Use(built);
  ASSERT_TRUE(IsValidSolid(body, BodyVolume(body)));
  const double area = 20 * kRadius - kPi * kRadius * kRadius / 4;
  const double before = BodyVolume(body);
  const int faces = std::ssize(BodyFaces(body));
  EXPECT_TRUE(
      Gives(Change({{Face({kRadius / 2, -15, kLedge}), Move({0, 0, -1})}}), faces, before - area));
}

// A block whose side, at y = 9.9998 along its top, z = 0, leans in by 1 in 2,000 towards its
// bottom, so that a round of radius 10 about the z axis cuts a shallow groove along z in it: 0.126
// wide at the top, the groove runs out at z = -0.4, where the side has leaned clear of the round.
// The block's ends, x = -0.005 and x = 0.005, cut the groove just above where it runs out, so that
// the groove's edge with the side leaves them all but tangent to the side. As a file may write it,
// the side lies a little off the groove's edges, which are free-form and as loose as that; the side
// then crosses the round some 5e-5 from where their edge reaches the top. Moved out past the
// groove's top corner, the end at x = 0.005 takes its edge with the groove down to nothing there,
// and that corner stays on the groove's edge, not where the side, off it, happens to cross the
// round.
TEST_P(FaceChangeTest, MovesAnEndPastAGrooveThatRunsOutAlmostTangentToALooseSide) {
  constexpr double kRadius = 10, kDepth = 2e-4, kLean = 5e-4, kEnd = 0.005, kMove = 0.1;
  constexpr double kOff = 30 * kLinearTolerance, kTop = kRadius + 0.5;
  const auto make = [&](bool loose) {
    SLB_tag block = MakeBlock(2 * kEnd, kTop - kRadius + 1, 1, {-kEnd, kRadius - 1, -1});
    const SLB_tag below = MakeBlock(100, 50, 100, {-50, kRadius - kDepth - 50, -50});
    TurnBody(below, {0, kRadius - kDepth, 0}, {1, 0, 0}, std::atan(kLean));
    block = SubtractBody(SubtractBody(block, below), MakeCylinder(kRadius, 20, {0, 0, -15}));
    if (!loose) return block;
    const SLB_tag side = FaceAt(block, {0, kRadius - kDepth + 0.7 * kLean, -0.7});
    const Vec3 out = Unit(Vec3{0, -1, -kLean});
    Editor editor;
    editor.SetSurface(side, SurfaceOf(side).Transformed(Transform::Translation(kOff * out)),
                      GetFace(side).sense);
    for (const Tag edge : EdgesOf(side)) {
      if (const Curve& curve = CurveOf(edge); curve.As<Ellipse>()) {
        editor.SetCurve(edge, Approximate({curve, EdgeRange(edge)}, 1e-10), GetEdge(edge).sense);
      }
      editor.SetTolerance(edge, 2 * kOff);
    }
    for (const Tag vertex : corvane::VerticesOf(side)) editor.SetTolerance(vertex, 2 * kOff);
    editor.Commit();
    return block;
  };
  // What the end sweeps at each x: the height below the top, down to the side or, where the groove
  // is cut, to the round; and how high the side reaches there, from the bottom, z = -1.
  const auto sideUpTo = [&](double x) {
    const double z = (kRadius - kDepth - std::sqrt(kRadius * kRadius - x * x)) / kLean;
    return std::clamp(z, -1.0, 0.0) + 1;
  };
  const auto swept = [&](double x) {
    const double side = sideUpTo(x), low = kRadius - kDepth + kLean;  // The side at z = -1.
    const double underSide = side * (low - kLean * side / 2);
    return kTop - underSide - (1 - side) * std::sqrt(kRadius * kRadius - x * x);
  };
  // Simpson's rule on either side of where the groove's top corner puts a kink in both.
  const auto integral = [](const auto& f, double from, double to) {
    constexpr int kSteps = 2000;
    const double step = (to - from) / kSteps;
    double sum = f(from) + f(to);
    for (int i = 1; i < kSteps; ++i) sum += (i % 2 ? 4 : 2) * f(from + i * step);
    return sum * step / 3;
  };
  const double corner = std::sqrt(kRadius * kRadius - std::pow(kRadius - kDepth, 2));
  const auto across = [&](const auto& f) {
    return integral(f, kEnd, corner) + integral(f, corner, kEnd + kMove);
  };
  for (const bool loose : {false, true}) {
    SCOPED_TRACE(loose ? "loose" : "exact");
    Use(make(loose));
    ASSERT_TRUE(IsValidSolid(body, BodyVolume(body)));
    const double before = BodyVolume(body);
    const int faces = std::ssize(BodyFaces(body));
    // The loose side stands off by kOff over all that it gains.
    const double gained = loose ? kOff * std::hypot(1, kLean) * across(sideUpTo) : 0;
    EXPECT_TRUE(Gives(Change({{Face({kEnd, kRadius + 0.2, -0.5}), Move({kMove, 0, 0})}}), faces,
                      before + across(swept) + gained));
  }
}

// The ledge that narrows to nothing between walls that touch loosely, the other way round: the
// wall below it turns at a crease, at the origin, from the face x = 0 that is flush with the wall
// above into a face that leans away, and the ledge between is raised. Its corner with the wall
// above and the leaning face goes up the crease, and the faces that stay keep a corner where the
// vertex was, on the line where the walls touch only as loosely as the file holds them. Lowered,
// the wall above comes down past the crease; where it stands proud of the face x = 0, an edge of
// it run down the crease would lie along that face all the way, touching it there, so their seam
// runs on down along the crease instead.
TEST_P(FaceChangeTest, MovesALedgeThatNarrowsToNothingBetweenWallsThatTouchLoosely) {
  constexpr double kLedge = 20, kApart = 30 * kLinearTolerance;
  for (const double out : {-kApart, kApart}) {  // Where the wall above stands off the one below.
    SCOPED_TRACE(out);
    const SLB_tag lower = MakePrism({{-30, -20}, {20, -20}, {0, 0}, {0, 20}, {-30, 20}}, kLedge);
    const SLB_tag upper = MakeBlock(30, 40, 20, {-30, -20, kLedge});
    const SLB_tag wall = FitFace(FaceAt(upper, {0, 0, kLedge + 10}), 1e-9);
    const SLB_tag built = UniteBodies(lower, upper);
    {
      Editor editor;
      const Transform off = Transform::Translation({out, 0, 0});
      editor.SetSurface(wall, SurfaceOf(wall).Transformed(off), GetFace(wall).sense);
      for (const Tag edge : EdgesOf(wall)) {
        editor.SetCurve(edge, CurveOf(edge).Transformed(off), GetEdge(edge).sense);
        editor.SetTolerance(edge, 1.3 * kApart);
      }
      for (const Tag vertex : corvane::VerticesOf(wall)) editor.SetTolerance(vertex, 1.3 * kApart);
      editor.Commit();
    }
    Use(built);
    ASSERT_TRUE(IsValidSolid(body, BodyVolume(body)));
    const double area = 20 * 20 / 2.0;
    const double before = BodyVolume(body);
    const int faces = std::ssize(BodyFaces(body));
    for (const double by : {0.1, 1.0, -0.1, -1.0}) {
      EXPECT_TRUE(
          Gives(Change({{Face({3, -15, kLedge}), Move({0, 0, by})}}), faces, before + by * area))
          << by;
    }
  }
}

// The ledge that narrows to nothing between walls that touch loosely, where the wall below turns
// from the face x = 0 flush with the wall above into a round that curves away, tangent to it at
// the origin, and the wall above stands 0.3 um proud of them, as a file may write it. The round
// then crosses the wall above only 1.9 mm along, where they have parted by that much. Raised, the
// ledge's corner with the round and the wall goes up the line where they touch, above the
// vertex, with the new edge between them; a corner where they cross could be reached by no edge
// between them. Lowered, the wall above comes down over the round, and its seam with the flush
// face runs on down to the ledge.
TEST_P(FaceChangeTest, MovesALedgeThatNarrowsToNothingBetweenARoundAndAWallThatTouchesIt) {
  constexpr double kLedge = 20, kRadius = 6, kProud = 30 * kLinearTolerance;
  SLB_tag lower = MakeBlock(30 + kRadius, 40, kLedge, {-30, -20, 0});
  lower = SubtractBody(lower, MakeCylinder(kRadius, kLedge + 20, {kRadius, 0, -10}));
  lower = CutPocket(lower, {0, 0, -10}, {kRadius + 1, 21, kLedge + 10});
  const SLB_tag upper = MakeBlock(30, 40, 20, {-30, -20, kLedge});
  const SLB_tag wall = FitFace(FaceAt(upper, {0, 0, kLedge + 10}), 1e-9);
  const SLB_tag built = UniteBodies(lower, upper);
  {
    Editor editor;
    const Transform proud = Transform::Translation({kProud, 0, 0});
    editor.SetSurface(wall, SurfaceOf(wall).Transformed(proud), GetFace(wall).sense);
    for (const Tag edge : EdgesOf(wall)) editor.SetTolerance(edge, 1.3 * kProud);
    for (const Tag vertex : corvane::VerticesOf(wall)) editor.SetTolerance(vertex, 1.3 * kProud);
    editor.Commit();
  }
  Use(built);
  ASSERT_TRUE(IsValidSolid(body, BodyVolume(body)));
  const double area = 20 * kRadius - kPi * kRadius * kRadius / 4 - 20 * kProud;
  const double before = BodyVolume(body);
  const int faces = std::ssize(BodyFaces(body));
  for (const double by : {0.1, 1.0, -0.1, -1.0}) {
    EXPECT_TRUE(Gives(Change({{Face({kRadius / 2, -15, kLedge}), Move({0, 0, by})}}), faces,
                      before + by * area))
        << by;
  }
}

// A ledge 20 mm up beside a wall that goes on up behind it as the wall of a step, whose end rises
// from the ledge. Above their seam the wall leans back from the one below by 2.4 mrad, and the seam
// and its end at the step are held only to some microns, as a file may write them: a tenth of a
// millimetre up, the walls are still within a micron of each other. Raised, the ledge takes the
// wall below up with it beside the step, and the seam runs on up between the two walls, where an
// edge of the step's end would lie along the wall above.
TEST_P(FaceChangeTest, RaisesALedgeBesideAStepWhoseWallLeansOffTheWallBelowWithinTheTolerance) {
  constexpr double kLedge = 20e-3, kLean = 2.4e-3, kSeam = 1e-5, kCorner = 1.1e-6;
  const SLB_tag lower = MakeBlock(30e-3, 40e-3, kLedge, {-30e-3, -20e-3, 0});
  const SLB_tag upper = MakeProfiledBar(
      {{0, kLedge}, {-kLean * 20e-3, kLedge + 20e-3}, {-30e-3, kLedge + 20e-3}, {-30e-3, kLedge}},
      20e-3);
  MoveBody(upper, {0, -20e-3, 0});
  const SLB_tag built = UniteBodies(lower, upper);
  {
    Editor editor;
    const SLB_tag seam = EdgeAt(built, {0, -10e-3, kLedge});
    editor.SetTolerance(seam, kSeam);
    for (const Tag vertex : corvane::VerticesOf(seam)) editor.SetTolerance(vertex, kCorner);
    editor.Commit();
  }
  Use(built);
  ASSERT_TRUE(IsValidSolid(body, BodyVolume(body)));
  const double before = BodyVolume(body);
  const int faces = std::ssize(BodyFaces(body));
  constexpr double kArea = 30e-3 * 20e-3;
  for (const double by : {0.1e-3, 0.02e-3, -0.1e-3}) {
    EXPECT_TRUE(Gives(Change({{Face({-15e-3, 10e-3, kLedge}), Move({0, 0, by})}}), faces,
                      before + by * kArea))
        << by;
  }
}

// Above a ledge stands a narrow prism: one wall flush with the wall below and fitted as a
// free-form face, one leaning back from it at 127 degrees. Both stand 0.3 um proud of the wall
// below, with their edges and vertices loosened to match, as a file may write them. Raised, the
// ledge leaves a new edge between the wall below and the leaning wall, and that edge lies within
// its tolerance of the flush wall all up its 0.1 mm, far from the vertex the two walls share: the
// walls touch, and the raise is refused however the body lies. Set back 3 um, as loose, the prism
// is clear of the wall below, and both drags hold.
TEST_P(FaceChangeTest, RefusesToRaiseALedgeWhoseNewEdgeTouchesAWallThatStandsProudAboveIt) {
  constexpr double kLedge = 20e-3, kSide = 1e-3, kLean = 1.31, kProud = 30 * kLinearTolerance;
  struct Case {
    double out;  // How far the prism's walls stand out from the wall below.
    bool raiseClashes;
  };
  for (const Case& c : {Case{kProud, true}, Case{-3e-6, false}}) {
    SCOPED_TRACE(c.out);
    const SLB_tag lower = MakeBlock(30e-3, 40e-3, kLedge, {-30e-3, -20e-3, 0});
    const SLB_tag upper = MakePrism({{0, 0}, {0, kSide}, {-kLean * kSide, kSide}}, 20e-3);
    // A prism set back is built there; one standing out is moved out after the union, so that
    // its seam with the wall below stays.
    const double back = std::min(c.out, 0.0);
    MoveBody(upper, {back, 0, kLedge});
    const SLB_tag flush = FitFace(FaceAt(upper, {back, kSide / 2, kLedge + 10e-3}), 1e-9);
    const SLB_tag leaning = FaceAt(upper, {back - kLean * kSide / 2, kSide / 2, kLedge + 10e-3});
    FitFace(FaceAt(lower, {0, -10e-3, 10e-3}), 1e-9);
    const SLB_tag built = UniteBodies(lower, upper);
    {
      Editor editor;
      const Transform out = Transform::Translation({std::max(c.out, 0.0), 0, 0});
      std::set<Tag> edges, vertices;
      for (const Tag face : {flush, leaning}) {
        editor.SetSurface(face, SurfaceOf(face).Transformed(out), GetFace(face).sense);
        for (const Tag edge : EdgesOf(face)) edges.insert(edge);
        for (const Tag vertex : corvane::VerticesOf(face)) vertices.insert(vertex);
      }
      for (const Tag edge : edges) {
        editor.SetCurve(edge, CurveOf(edge).Transformed(out), GetEdge(edge).sense);
        editor.SetTolerance(edge, 1.3 * kProud);
      }
      for (const Tag vertex : vertices) editor.SetTolerance(vertex, 1.3 * kProud);
      editor.Commit();
    }
    Use(built);
    ASSERT_TRUE(IsValidSolid(body, BodyVolume(body)));
    const double area =
        30e-3 * 40e-3 - kLean * kSide * kSide / 2 + std::max(c.out, 0.0) * kSide;
    const double before = BodyVolume(body);
    const int faces = std::ssize(BodyFaces(body));
    const SLB_tag ledge = Face({-20e-3, -10e-3, kLedge});
    if (c.raiseClashes) {
      const GYX_error raised = Change({{ledge, Move({0, 0, 0.1e-3})}});
      EXPECT_EQ(raised, GYX_ERROR_face_clash_c);
      EXPECT_TRUE(IsRefused(raised));
    } else {
      EXPECT_TRUE(Gives(Change({{ledge, Move({0, 0, 0.1e-3})}}), faces, before + 0.1e-3 * area));
    }
    EXPECT_TRUE(Gives(Change({{ledge, Move({0, 0, -0.1e-3})}}), faces, before - 0.1e-3 * area));
  }
}

TEST_P(FaceChangeTest, SweepsStepsAtEveryEdge) {
  Use(Block());
  const SLB_tag top = Face({50, 30, 40});
  EXPECT_TRUE(Gives(Change({{top, Move({0, 0, 10}, GYX_transf_step_all_c)}}), 10, 300000));
  EXPECT_TRUE(
      Gives(Change({{top, Move({5, 0, 10}, GYX_transf_step_not_coincident_c)}}), 8, 300000));
}

TEST_P(FaceChangeTest, SweepsStepsOnlyAtListedEdgesOrOffTheSite) {
  Use(Block());
  GYX_FACE_change_s move = Move({5, 0, 10});
  move.As<GYX_FACE_change_transf_s>()->options.step_edges = {Edge({100, 30, 40})};
  EXPECT_TRUE(Gives(Change({{Face({50, 30, 40}), move}}), 7, 301500));

  // The blend stands in an inner loop of the top, and at the border of the boss.
  Use(BlendEdgesAt(AddBoss(Block(), {50, 30, 40}, 10, 20), {{60, 30, 40}}, 3));
  const double before = BodyVolume(body);
  const auto raise = [&](GYX_transf_step step) {
    FaceChanges changes;
    for (const Vec3& point :
         {Vec3{63 - 3 * kDiagonal, 30, 43 - 3 * kDiagonal}, {60, 30, 55}, {50, 30, 60}}) {
      changes.emplace_back(Face(point), Move({0, 0, 2}, step));
    }
    return Change(changes);
  };
  EXPECT_TRUE(Gives(raise(GYX_transf_step_smooth_c), 10, before + 338 * kPi));
  EXPECT_TRUE(IsRefused(raise(GYX_transf_step_smooth_non_site_c)));
}

// ---- Free-form neighbours ----

TEST_P(FaceChangeTest, ExtendsRationalSweptAndSpunSurfaces) {
  // Each is the plane z = 45 as far as x = 101 or a little further.
  BSurface rational{.u = {2, {0, 0, 0, 1, 1, 1}}, .v = {1, {0, 0, 1, 1}}};
  for (const auto& [x, weight] : {std::pair{-1.0, 1.0}, {40, 1.2}, {101, 1}}) {
    for (double y : {-1, 61}) {
      rational.points.push_back({x, y, 45});
      rational.weights.push_back(weight);
    }
  }
  const auto profile = [](double from, double to) {
    return BCurve{2, {{from, 30, 45}, {30, 30, 45}, {to, 30, 45}}, {}, {0, 0, 0, 1, 1, 1}};
  };
  const Surface surfaces[] = {rational, SweptSurface{profile(-1, 101), kYAxis},
                              SpunSurface{profile(-20, 105), Line{{-200, 30, 0}, kZAxis}}};
  for (const Surface& surface : surfaces) {
    SCOPED_TRACE(static_cast<int>(surface.Kind()));
    Use(Block());
    const bool facesUp = surface.Project({50, 30, 45}).normal.z > 0;
    ASSERT_EQ(Change({{Face({50, 30, 40}), Replace(surface, facesUp)}}), GYX_ERROR_none_c);
    ASSERT_EQ(Change({{Face({100, 30, 20}), Move({15, 0, 0})}}), GYX_ERROR_none_c);
    EXPECT_TRUE(IsValidBody(body));
    EXPECT_NEAR(BodyVolume(body), 115 * 60 * 45, 1e-3);
  }
}

TEST_P(FaceChangeTest, ExtendsASplineThatAFaceOutgrows) {
  // Flat, so that the volume is known, but a spline all the same.
  BSurface patch{.u = {2, {0, 0, 0, 1, 1, 1}}, .v = {1, {0, 0, 1, 1}}};
  for (double x : {-1, 30, 101}) {
    for (double y : {-1, 61}) patch.points.push_back({x, y, 45});
  }
  Use(Block());
  ASSERT_EQ(Change({{Face({50, 30, 40}), Replace(patch, true)}}), GYX_ERROR_none_c);
  const SLB_tag side = Face({100, 30, 20});
  SLB_tag report = SLB_null_tag;
  MustSucceed(GYX_REPORT_identify(&report));
  for (const auto& [shift, records] : {std::pair{-10, 0}, {20, 1}}) {
    ASSERT_EQ(Change({{side, Move({double(shift), 0, 0})}}), GYX_ERROR_none_c);
    SLB_REPORT_r_s told;
    MustSucceed(SLB_REPORT_ask(report, &told));
    EXPECT_EQ(told.record_count, records);
    SLB_REPORT_r_f(&told);
  }
  EXPECT_TRUE(Gives(GYX_ERROR_none_c, 6, 110 * 60 * 45));
}

// A prism 20 high whose side along the x axis is a free-form plane that ends at x = -0.05, and
// leans in to y = 0.6 at its foot. At its end a narrow side turns back from it at 11 degrees to
// meet a slanted side, which moved out by 4.6 takes the narrow side's foot away, and there meets
// the free-form side beyond the end of its surface, at x = -0.14. Neither of them touched the
// moved side, so the free-form one is carried on only where the faces round the neighbours of the
// moved side are.
TEST_P(FaceChangeTest, ExtendsASplineThatAFaceMeetsOnceANeighbourBetweenThemHasGone) {
  constexpr double kHeight = 20, kFoot = 0.6, kEnd = -0.05;
  const Vec3 back{100, 50, 0}, slant{-20, 40, 0}, turn{5, 1, 0}, inwards = Unit(Vec3{39, 25, 0});
  const SLB_tag prism = MakePrism(
      {{100, -5}, {back.x, back.y}, {slant.x, slant.y}, {turn.x, turn.y}, {-25, -5}}, kHeight);
  SLB_tag cutter = MakeBlock(400, 200, 400, {-200, -200, -200});
  TurnBody(cutter, {0, 0, 0}, {1, 0, 0}, std::atan(kFoot / kHeight));
  MoveBody(cutter, {0, kFoot, 0});
  Use(SubtractBody(prism, cutter));
  // The side on y = kFoot (1 - z / kHeight), written over x from kEnd on.
  const auto sideAt = [&](double z) { return kFoot * (1 - z / kHeight); };
  BSurface patch{.u = {1, {0, 0, 1, 1}}, .v = {1, {0, 0, 1, 1}}};
  for (double x : {kEnd, 101.0}) {
    for (double z : {-1.0, kHeight + 1}) patch.points.push_back({x, sideAt(z), z});
  }
  ASSERT_EQ(Change({{Face({50, sideAt(10), 10}), Replace(patch, true)}}), GYX_ERROR_none_c);

  // The moved side's level along `inwards`, and where it meets the others at each height: the
  // narrow side runs from the origin through `turn`, as long as it reaches past the free-form one.
  constexpr double kShift = 4.6;
  const double level = Dot(inwards, turn) - kShift;
  const auto meeting = [&](const Vec3& from, const Vec3& along) {
    return from + (level - Dot(inwards, from)) / Dot(inwards, along) * along;
  };
  const Vec3 onNarrow = meeting({}, turn), onBack = meeting(back, slant - back);
  const auto area = [&](double z) {
    std::vector<Vec3> outline{{100, sideAt(z), 0}, back, onBack};
    if (onNarrow.y > sideAt(z)) {
      outline.insert(outline.end(), {onNarrow, turn * (sideAt(z) / turn.y)});
    } else {
      outline.push_back(meeting({0, sideAt(z), 0}, {1, 0, 0}));
    }
    double twice = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
      const Vec3 &a = outline[i], &b = outline[(i + 1) % outline.size()];
      twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
  };
  // Below the height where the narrow side ends, and above it, the area is quadratic in z.
  const double ends = kHeight * (1 - onNarrow.y / kFoot);
  ASSERT_GT(ends, 0);
  ASSERT_LT(meeting({0, kFoot, 0}, {1, 0, 0}).x, kEnd);
  double volume = 0;
  for (const auto& [low, high] : {std::pair{0.0, ends}, std::pair{ends, kHeight}}) {
    volume += (high - low) / 6 * (area(low) + 4 * area((low + high) / 2) + area(high));
  }
  const SLB_tag moved = Face(0.5 * (slant + turn) + Vec3{0, 0, kHeight / 2});
  EXPECT_TRUE(Gives(Change({{moved, Move(-kShift * inwards)}}), 7, volume));
}

// A channel along x, open at the top and at the end x = 100, its floor rounded into its walls and
// a chamfer round its mouth on the end. Files often write the chamfer's pieces over the rounds as
// free-form faces that end where their edges do, and the edges between the pieces as free-form
// curves. A wall moved into the channel takes its round with it, and the corner where the round
// meets the two pieces of the chamfer above it goes on along their edge, past the end of its curve
// and the border of the free-form piece: the chamfer must follow as the cone that it stands for
// does.
TEST_P(FaceChangeTest, CarriesAFreeFormChamferPastItsBorderWhereARoundMovesOut) {
  const auto channel = [](bool freeForm) {
    const SLB_tag part = CutPocket(MakeBlock(100, 60, 40), {20, 20, 20}, {110, 40, 50});
    BlendEdgesAt(part, {{60, 20, 20}, {60, 40, 20}}, 5);
    ChamferEdgesAt(part, {{100, 20, 30}}, 2);
    if (!freeForm) return part;
    for (const SLB_tag face : BodyFaces(part)) {
      if (SurfaceOf(face).As<Cone>()) FitFace(face, 1e-9);
    }
    // Between the pieces over each wall and its round.
    for (const SLB_vector_s& at : {SLB_vector_s{99, 19, 25}, SLB_vector_s{99, 41, 25}}) {
      const SLB_tag edge = EdgeAt(part, at);
      Editor editor;
      editor.SetCurve(edge, Approximate(ArcOfEdge(edge), 1e-9), GetEdge(edge).sense);
      editor.Commit();
    }
    return part;
  };
  for (const double by : {0.5, -0.5}) {
    SCOPED_TRACE(by);
    const Vec3 wall{60, 20, 30};
    Use(channel(false));
    ASSERT_EQ(Change(WithBlends(Face(wall), Move({0, by, 0}))), GYX_ERROR_none_c);
    const double volume = BodyVolume(body);
    const int faces = static_cast<int>(BodyFaces(body).size());
    Use(channel(true));
    EXPECT_TRUE(Gives(Change(WithBlends(Face(wall), Move({0, by, 0}))), faces, volume));
  }
}

// The channel above in millimetres, as a part read from a file has it in metres. Given lifts, its
// chamfer's pieces over the rounds are fitted as bicubics, and each row of control points along a
// straight border is moved out along the normal by `border`, the row next to it by `next` and, away
// from the ends, by `middle` more: the fitted pieces then leave those over the walls and the floor
// at angles that the rows set, as fitted pieces do.
struct ChamferLifts {
  double border = 0, next = 0, middle = 0;
};

SLB_tag ChamferedChannelInMillimetres(std::optional<ChamferLifts> lifts) {
  constexpr double mm = 1e-3;
  const SLB_tag part = CutPocket(MakeBlock(100 * mm, 60 * mm, 40 * mm), {20 * mm, 20 * mm, 20 * mm},
                                 {110 * mm, 40 * mm, 50 * mm});
  BlendEdgesAt(part, {{60 * mm, 20 * mm, 20 * mm}, {60 * mm, 40 * mm, 20 * mm}}, 5 * mm);
  ChamferEdgesAt(part, {{100 * mm, 20 * mm, 30 * mm}}, 2 * mm);
  if (!lifts) return part;
  for (const SLB_tag face : BodyFaces(part)) {
    if (!SurfaceOf(face).As<Cone>()) continue;
    FitFace(face, 1e-9);
    const Surface fitted = SurfaceOf(face);
    BSurface lifted = *fitted.As<BSurface>();
    // The fit runs round the cone in u, so its first and last rows are the straight borders.
    const int across = lifted.u.Count(), along = lifted.v.Count();
    for (const auto& [border, next] : {std::pair{0, 1}, {across - 1, across - 2}}) {
      for (int j = 0; j < along; ++j) {
        Vec3 &on = lifted.points[border * along + j], &beside = lifted.points[next * along + j];
        const Vec3 normal = fitted.Project(on).normal;
        const bool isEnd = j == 0 || j == along - 1;
        beside += (lifts->next + (isEnd ? 0 : lifts->middle)) * normal;
        on += lifts->border * normal;
      }
    }
    Editor editor;
    editor.SetSurface(face, Surface(lifted), GetFace(face).sense);
    editor.Commit();
  }
  return part;
}

// The rows next to the straight borders of the fitted pieces are lifted by a nanometre: they leave
// the plane pieces at some millionths of a radian. The floor moved up or down takes the rounds with
// it and leaves the chamfer, so each corner where a round meets two pieces of the chamfer and a
// wall or the floor is split. Raised, the corner of the round, the wall and the fitted piece
// carried on past its straight border lies a nanometre from the line where the wall meets the other
// piece, and the wall's boundary runs down that line and back up within the tolerance of it: that
// way of splitting folds the wall as the exact ring shows it to, only too narrowly to cross.
TEST_P(FaceChangeTest, SplitsCornersOfAFittedChamferRingAsTheExactRingIsSplit) {
  constexpr double mm = 1e-3;
  for (const double by : {0.1 * mm, -0.1 * mm}) {
    SCOPED_TRACE(by);
    const Vec3 floor{60 * mm, 30 * mm, 20 * mm}, moved = floor + Vec3{0, 0, by};
    Use(ChamferedChannelInMillimetres(std::nullopt));
    ASSERT_EQ(Change(WithBlends(Face(floor), Move({0, 0, by}))), GYX_ERROR_none_c);
    const double volume = BodyVolume(body);
    const int faces = static_cast<int>(BodyFaces(body).size());
    RollBack();
    Use(ChamferedChannelInMillimetres(ChamferLifts{.next = 1e-9}));
    const SLB_tag floorFace = Face(floor);
    const GYX_error error = Change(WithBlends(floorFace, Move({0, 0, by})));
    EXPECT_EQ(error == GYX_ERROR_none_c ? Face(moved) : SLB_null_tag, floorFace);
    EXPECT_TRUE(Gives(error, faces, volume));
  }
}

// The fitted pieces lie 3 nm off the plane pieces along their straight borders and meet them at
// their ends as closely as that. Between, they leave them at some ten thousandths of a radian, or
// with the middle rows lifted ten times as far, at some thousandths. The floor raised, the corner
// where a round meets the pieces over the wall moves along the line where those pieces meet, a
// micron past the end of that line and the fitted piece's border. Where the pieces meet so closely,
// along the line or at its end, the corner must stay on their line: found from the surfaces alone,
// it slides 6 microns down the fitted piece carried on past its border, and raised a millimetre the
// edge between the pieces is lost.
TEST_P(FaceChangeTest, KeepsACornerOnTheLineOfChamferPiecesThatAllButTouch) {
  constexpr double mm = 1e-3;
  const Vec3 floor{60 * mm, 30 * mm, 20 * mm};
  const auto raise = [&](std::optional<ChamferLifts> lifts, double by) {
    Use(ChamferedChannelInMillimetres(lifts));
    std::vector<Vec3> corners;
    if (Change(WithBlends(Face(floor), Move({0, 0, by}))) == GYX_ERROR_none_c) {
      EXPECT_TRUE(IsValidBody(body));
      for (const SLB_tag vertex : BodyVertices(body)) corners.push_back(PositionOf(vertex));
    }
    RollBack();
    return corners;
  };
  struct Case {
    double middle;  // Of the rows next to the borders, past their 3 nm.
    double by;      // Of the floor.
  };
  for (const auto [middle, by] : {Case{3e-7, 0.1 * mm}, Case{3e-8, 0.1 * mm}, Case{3e-8, 1 * mm}}) {
    SCOPED_TRACE(testing::Message() << "middle " << middle << ", raised " << by);
    const std::vector<Vec3> exact = raise(std::nullopt, by);
    ASSERT_FALSE(exact.empty());
    const std::vector<Vec3> fitted =
        raise(ChamferLifts{.border = 3e-9, .next = 3e-9, .middle = middle}, by);
    ASSERT_EQ(fitted.size(), exact.size());
    for (const Vec3& corner : exact) {
      const auto nearest =
          std::ranges::min(fitted, {}, [&](const Vec3& point) { return Distance(point, corner); });
      EXPECT_LT(Distance(nearest, corner), 10 * kLinearTolerance)
          << corner.x << " " << corner.y << " " << corner.z;
    }
  }
}

// A pocket 60 x 20 and 20 deep in the block in millimetres, its floor edges rounded to 3. Given a
// lift, the round along the long wall at y = 20 is fitted as a bicubic and the row of control
// points beside its border on the floor is raised by that: the fitted round then leaves the floor
// at the lift over the spacing of its rows, some hundredths of a milliradian for a few nanometres,
// as a fitted round may leave the face that it rolls on.
SLB_tag RoundedPocketInMillimetres(std::optional<double> lift) {
  constexpr double mm = 1e-3, floor = 20 * mm;
  const SLB_tag part = CutPocket(MakeBlock(100 * mm, 60 * mm, 40 * mm), {20 * mm, 20 * mm, floor},
                                 {80 * mm, 40 * mm, 50 * mm});
  BlendEdgesAt(part,
               {{50 * mm, 20 * mm, floor},
                {80 * mm, 30 * mm, floor},
                {50 * mm, 40 * mm, floor},
                {20 * mm, 30 * mm, floor}},
               3 * mm);
  if (!lift) return part;
  const double in = 3 * mm * (1 - std::sqrt(0.5));
  const SLB_tag round = FitFace(FaceAt(part, {50 * mm, 20 * mm + in, floor + in}), 1e-9);
  BSurface lifted = *SurfaceOf(round).As<BSurface>();
  // The fit runs round the cylinder in u, so one of its first and last rows lies on the floor.
  const int across = lifted.u.Count(), along = lifted.v.Count();
  const bool first = std::abs(lifted.points.front().z - floor) < kLinearTolerance / 1000;
  const int beside = first ? 1 : across - 2;
  for (int j = 0; j < along; ++j) lifted.points[beside * along + j].z += *lift;
  Editor editor;
  editor.SetSurface(round, Surface(lifted), GetFace(round).sense);
  editor.Commit();
  return part;
}

// The round along the pocket's end wall is remade at a new radius. The remade round is tangent to
// the floor, which the fitted round leaves at 3.4e-5 rad, so the two all but touch at the foot of
// the mitre between them: walked from the mitre's top, their crossing is lost on the way to the
// foot, and it must be walked up from the foot. The pocket ends as the exact pocket does.
TEST_P(FaceChangeTest, MitresARemadeRoundWithAFittedRoundThatLeavesTheFloorAtAHair) {
  constexpr double mm = 1e-3;
  const Vec3 onEndRound{80 * mm - 3 * mm * (1 - std::sqrt(0.5)), 30 * mm,
                        20 * mm + 3 * mm * (1 - std::sqrt(0.5))};
  for (const double radius : {3.1 * mm, 2.8 * mm}) {
    SCOPED_TRACE(radius);
    Use(RoundedPocketInMillimetres(std::nullopt));
    ASSERT_EQ(Change({{Face(onEndRound), Reblend(radius)}}), GYX_ERROR_none_c);
    const double volume = BodyVolume(body);
    RollBack();
    Use(RoundedPocketInMillimetres(3e-9));
    EXPECT_TRUE(Gives(Change({{Face(onEndRound), Reblend(radius)}}), 15, volume));
  }
}

// The round along the pocket's long wall is remade some nanometres larger or smaller than the
// rounds that it meets in mitres at the corners. There the two rounds leave the walls at heights
// that far apart, so no point of the vertex of both walls and both rounds lies within the tolerance
// of all its edges, and the corners into which it is split lie too near each other to be kept
// apart: the vertex stays one, with a tolerance that reaches them. Between the mitre planes, the
// material that the round of radius r adds along the wall of length L is L r² (1 - π/4) less
// 2 r³ (5/6 - π/4), which grows with r at the rate that the volume is held to.
TEST_P(FaceChangeTest, KeepsOneLooseCornerWhereRoundsOfRadiiAFewTolerancesApartMeet) {
  constexpr double mm = 1e-3, radius = 3 * mm, length = 60 * mm;
  const double in = radius * (1 - std::sqrt(0.5));
  const double growth =
      2 * length * radius * (1 - kPi / 4) - 6 * radius * radius * (5.0 / 6 - kPi / 4);
  Use(RoundedPocketInMillimetres(std::nullopt));
  const double volume = BodyVolume(body);
  for (const double by : {-30e-9, 20e-9}) {
    SCOPED_TRACE(by);
    EXPECT_TRUE(Gives(Change({{Face({50 * mm, 20 * mm + in, 20 * mm + in}), Reblend(radius + by)}}),
                      15, volume + growth * by));
  }
}

// A rounded sector of a bar, its round written as the rational spline of its turn. Where a cut
// moves out, the round must grow on round the bar's axis as the side and the top do. Carried on
// straight, it would leave the side's circle and part from the side by about a hundredth of the
// move. A sixth of a turn has to grow by 9 to 12 degrees, past the 7 that a quarter of its range
// reaches.
TEST_P(FaceChangeTest, GrowsASplineOfRevolutionOnRoundItsAxis) {
  struct Case {
    double turn;  // Of the sector, in degrees.
    double move;  // Of the cut at the turn, along its normal.
  };
  for (const auto [degrees, move] : {Case{90, 1}, Case{30, 6}}) {
    const double turn = degrees * kPi / 180;
    const Vec3 cut{std::cos(turn), std::sin(turn), 0}, outwards{-cut.y, cut.x, 0};
    double expected = 0;
    for (const bool spline : {false, true}) {
      SCOPED_TRACE(testing::Message() << (spline ? "spline" : "torus") << ", turn " << degrees);
      Use(RoundedSector::Make(turn));
      if (spline) {
        ASSERT_EQ(Change({{Face(RoundedSector::RoundPoint(turn)),
                           Replace(RoundedSector::Spline(turn), true)}}),
                  GYX_ERROR_none_c);
      }
      ASSERT_EQ(Change({{Face(20 * cut + Vec3{0, 0, 20}), Move(move * outwards)}}),
                GYX_ERROR_none_c);
      EXPECT_TRUE(IsValidBody(body));
      if (!spline) expected = BodyVolume(body);
      EXPECT_NEAR(BodyVolume(body), expected, 1e-6 * expected);
      EXPECT_EQ(BodyFaces(body).size(), 6u);
    }
  }
}

// A plate 10 x 10 and 0.01 thick whose short edge between two narrow sides is rounded to 2, the
// round's straight edges written as splines of one span that end just past the plate, as some
// exporters write them. Its face is pulled out by 100, into a bar. Those edges hold their vertices
// only as far as their curves reach carried on straight, a share of their length, so the face gets
// there in jumps that are each too long at first; each one that gets through lengthens the edges,
// and the next reaches some sixteen times as far. The follow is getting on, not creeping towards a
// moment of change that it never reaches, and the change goes through.
TEST_P(FaceChangeTest, PullsARoundOutFarAlongTheSplinesOfItsEdges) {
  constexpr double thickness = 0.01, by = 100, radius = 2;
  const SLB_tag plate =
      BlendEdgesAt(MakeBlock(thickness, 10, 10), {{thickness / 2, 0, 10}}, radius);
  const SLB_tag round = FaceAt(
      plate, {thickness / 2, radius * (1 - std::sqrt(0.5)), 10 - radius * (1 - std::sqrt(0.5))});
  ASSERT_NE(round, SLB_null_tag);
  Editor editor;
  for (const SLB_tag edge : EdgesOf(round)) {
    const auto* line = CurveOf(edge).As<Line>();
    if (!line) continue;
    Vec3 a = PositionOf(VerticesOf(edge)[0]), b = PositionOf(VerticesOf(edge)[1]);
    if (Dot(b - a, line->direction) < 0) std::swap(a, b);
    const Vec3 margin = 1e-3 * Unit(b - a);
    editor.SetCurve(edge, Curve(BCurve{1, {a - margin, b + margin}, {}, {0, 0, 1, 1}}),
                    GetEdge(edge).sense);
  }
  editor.Commit();

  Use(plate);
  const double section = 10 * 10 - (4 - kPi) * radius * radius / 4;
  EXPECT_TRUE(
      Gives(Change({{Face({thickness, 5, 5}), Offset(by)}}), 7, section * (thickness + by)));
}

TEST_P(FaceChangeTest, RulesSplinesWhereTapersAndChamfersHaveNoSimpleForm) {
  // A shaft with a slanting foot, tapered from there.
  Use(MakeCylinder(20, 50));
  ASSERT_EQ(Change({{Face({0, 0, 0}), Turn({}, kYAxis, 0.2)}}), GYX_ERROR_none_c);
  const SLB_tag wall = Face({20, 0, 25});
  const GYX_FACE_change_taper_s taper{{ToRecord(Placed(kZAxis)), 0.05, {Edge({0, 20, 0})}}};
  ASSERT_EQ(Change({{wall, {taper}}}), GYX_ERROR_none_c);
  EXPECT_TRUE(IsValidBody(body));
  EXPECT_NEAR(Dot(ShapeOfFace(wall).Normal(Placed({12, 15, 30})), Placed(kZAxis)), std::sin(0.05),
              1e-5);

  // A chamfered boss on a plate that tilts.
  Use(ChamferEdgesAt(AddBoss(Block(), {50, 30, 40}, 10, 20), {{60, 30, 40}}, 3));
  const SLB_tag top = Face({5, 5, 40}), boss = Face({60, 30, 55}), chamfer = Face({61.5, 30, 41.5});
  const GYX_FACE_change_blend_s remade{{.unders = {top, boss},
                                        .section = GYX_section_chamfer_c,
                                        .parameter_type = GYX_parameter_edge_offset_c,
                                        .parameters = {3, 3}}};
  ASSERT_EQ(Change({{top, Turn({50, 30, 40}, kXAxis, 0.2)}, {chamfer, {remade}}}),
            GYX_ERROR_none_c);
  EXPECT_TRUE(IsValidBody(body));
  EXPECT_LT(ShapeOfFace(chamfer).NearestOnBoundary(Placed({63, 30, 40})).distance, 1e-5);
}

TEST_P(FaceChangeTest, MergesReplacedFacesAsTheirRecordsSay) {
  Use(MakeProfiledBar({{0, 0}, {100, 0}, {100, 30}, {50, 30}, {50, 40}, {0, 40}}, 60));
  const SLB_tag low = Face({75, 30, 30}), high = Face({25, 30, 40});
  options.merge_faces = false;
  const auto level = [](GYX_replace_merge merge) {
    return GYX_FACE_change_s{
        GYX_FACE_change_replace_s{{Geometry(Surface(Plane{{{0, 0, 40}}}))}, {merge}}};
  };
  EXPECT_TRUE(Gives(Change({{low, level(GYX_replace_merge_in_c)}}), 7, 240000));
  EXPECT_TRUE(Gives(Change({{low, level(GYX_replace_merge_out_c)}}), 6, 240000));
  EXPECT_TRUE(
      Gives(Change({{low, level(GYX_replace_merge_in_c)}, {high, level(GYX_replace_merge_in_c)}}),
            6, 240000));
}

// Files keep the curves of smooth edges within the tolerance of their faces, not on them. A vertex
// that such a curve holds together with its three faces then comes only within the tolerance of
// each, and the edges between the faces end about as far again from it: the vertex takes a
// tolerance that covers them, or the follower loses those edges and the change is refused.
TEST_P(FaceChangeTest, GivesAVertexThatItsFacesHoldOnlyLooselyATolerance) {
  // A bar 100 long whose end leans back 52 degrees, its round lowered by 0.7 tolerances.
  const double lean = 52 * kPi / 180;
  ASSERT_NO_FATAL_FAILURE(UseLooselyRoundedBar(100, lean, 0.7));
  ExpectLeaningEndMovesOutAndIn(100, lean);
}

// A block whose upright edges are rounded to 10, its top edges chamfered all round: the chamfer is
// a cone over each round, and meets each wall and its rounds where they touch at a vertex of four
// faces. The wall at x = 0 turns outwards about the foot of its front round, which is remade; its
// back round slides along the back so as to touch the wall again at the end. The chamfer stays.
// The vertices where the chamfer meets the wall's ends must be split from the start. On the way,
// the turn and the slide part the wall from the back round, by 5 t (1 - t) times the square of the
// angle at time t: no stop short of the end holds them together, though after a small turn the
// first stops part them by less than the tolerance.
TEST_P(FaceChangeTest, SplitsCornersOfAChamferRingWhereTheWayThereTearsASmoothEdge) {
  constexpr double kQuarter = kPi / 2;
  for (const double angle : {0.02, 0.001}) {
    SCOPED_TRACE(angle);
    const double slide = (10 - 40 * std::sin(angle)) / std::cos(angle) - 10;
    // The outline [0, 100] by [0, 60] with rounded corners, grown by `grow`; or with the side at
    // x = 0 turned by `turn` about (0, 10), its rounds moved to touch it.
    const auto outline = [&](double grow, double turn) {
      const double c = std::cos(turn), s = std::sin(turn), back = 10 + (turn ? slide : 0);
      return Corners{{10 / c, -grow, 0},
                     {90, -grow, kQuarter},
                     {100 + grow, 10, 0},
                     {100 + grow, 50, kQuarter},
                     {90, 60 + grow, 0},
                     {back, 60 + grow, kQuarter + turn},
                     {back - (10 + grow) * c, 50 - (10 + grow) * s, 0},
                     {10 / c - 10 * c - grow, 10 - 10 * s, kQuarter - turn}};
    };
    // The chamfer's faces, carried on outwards and down past where the turned wall reaches.
    const SLB_tag cap = ChamferEdgesAt(MakePrism(outline(38, 0), 80), {{50, -38, 80}}, 40);
    MoveBody(cap, {0, 0, -40});
    const double volume = BodyVolume(IntersectBodies(MakePrism(outline(0, angle), 40), cap));

    Use(ChamferEdgesAt(MakePrism(outline(0, 0), 40), {{50, 0, 40}}, 2));
    const int faces = std::ssize(BodyFaces(body));
    const double inset = 10 * (1 - kDiagonal);
    const SLB_tag wall = Face({0, 30, 20}), front = Face({inset, inset, 20}),
                  back = Face({inset, 60 - inset, 20});
    EXPECT_TRUE(Gives(Change({{wall, Turn({0, 10, 0}, {0, 0, 1}, angle)},
                              {front, Reblend()},
                              {back, Move({slide, 0, 0})}}),
                      faces, volume));
  }
}

// A bar 10 mm long, as a part read in millimetres, with a floor and a wall that leans back over it,
// the concave edge between them rounded and the front edges of floor, round and wall chamfered: the
// chamfer is a cone along the round, which meets the chamfer's plane along the floor smoothly, and
// the four meet at a vertex. The floor sinks, the round is remade and slides down the wall, and the
// chamfer stays: the vertex becomes two, joined by a new edge either between the floor and the cone
// or between the round and the chamfer's plane. Only the second holds as the round's line on the
// floor moves out along it: the first takes the floor back past the round. Just after the start,
// the cone and the plane so nearly touch that the two ways look alike. The new corner of the round,
// the cone and the plane lies on their smooth edge, which a file may write a few tenths of a micron
// off both faces, within its tolerance: the corner must then be found on the edge all the same.
TEST_P(FaceChangeTest, SplitsACornerOfFourFacesTheWayThatHoldsToTheEndOfTheChange) {
  constexpr double kMillimetre = 1e-3;
  const double radius = 1 * kMillimetre, chamfer = 0.2 * kMillimetre;
  // The wall runs from (4, 2) to (3, 4) whatever the floor's height.
  const auto bar = [&](double floor) {
    const double foot = 4 + (2 - floor) / 2;
    const Corners outline{{0, 0}, {10, 0}, {10, floor}, {foot, floor}, {3, 4}, {0, 4}};
    Corners scaled;
    for (const SLB_outline_corner_s& point : outline) {
      scaled.push_back({point.x * kMillimetre, point.y * kMillimetre});
    }
    return BlendEdgesAt(MakeProfiledBar(scaled, 6 * kMillimetre),
                        {{foot * kMillimetre, 3 * kMillimetre, floor * kMillimetre}}, radius);
  };
  const auto chamfered = [&] {
    return ChamferEdgesAt(bar(2), {{7 * kMillimetre, 0, 2 * kMillimetre}}, chamfer);
  };
  // The round's axis lies a radius above the floor and a radius off the wall.
  const Vec3 corner = kMillimetre * Vec3{4, 3, 2}, wallNormal = Unit(Vec3{2, 0, 1});
  const Vec3 axis = corner + radius * Vec3{(1 - wallNormal.z) / wallNormal.x, 0, 1};
  // Moves the curve of the edge where the cone meets the chamfer's plane off both, along their
  // normal, and gives the edge and its ends the tolerance that this takes.
  const auto loosenSeam = [&](double lift) {
    const SLB_tag plane = Face({7 * kMillimetre, chamfer / 2, 2 * kMillimetre - chamfer / 2});
    for (const SLB_tag edge : EdgesOf(plane)) {
      const SLB_tag other = OtherFace(edge, plane);
      if (!SurfaceOf(other).As<Cone>()) continue;
      const Arc arc = ArcOfEdge(edge);
      const Vec3 lifted = lift * SurfaceOf(plane).Project(arc.At(0.5)).normal;
      Editor editor;
      editor.SetCurve(edge, CurveOf(edge).Transformed(Transform::Translation(lifted)),
                      GetEdge(edge).sense);
      for (const SLB_tag end : VerticesOf(edge)) editor.SetTolerance(end, 1.2 * lift);
      editor.SetTolerance(edge, 1.2 * lift);
      editor.Commit();
      return true;
    }
    return false;
  };
  for (const double lift : {0.0, 3.5e-7}) {
    for (const double by : {0.01, 0.1}) {
      SCOPED_TRACE(testing::Message() << "by " << by << ", seam lifted by " << lift);
      const double volume = BodyVolume(IntersectBodies(bar(2 - by), chamfered()));
      Use(chamfered());
      if (lift > 0) {
        ASSERT_TRUE(loosenSeam(lift));
        ASSERT_TRUE(IsValidBody(body));
      }
      const int faces = std::ssize(BodyFaces(body));
      const SLB_tag floor = Face(kMillimetre * Vec3{7, 3, 2}),
                    round = Face(axis - radius * Unit(axis - corner));
      EXPECT_TRUE(Gives(Change({{floor, Move({0, 0, -by * kMillimetre})}, {round, Reblend()}}),
                        faces, volume));
    }
  }
}

// A boss whose side bends back by about a degree a little before its end, as lettering does, with
// rounds along its top of half its height. Pushed out, the first side runs over the narrow second
// one, whose corner with it slides some fifty times as far as the side moves; the result is
// the boss that the first side, the bottom and the top sides outline, rounded in the same way. The
// same part at a thousandth of the size, as a part a few millimetres across, ends the same.
TEST_P(FaceChangeTest, RunsOverANarrowSideBeyondAShallowBendAtAnySize) {
  const double height = 2.2, by = 1;
  const auto boss = [&](const Corners& outline, double k) {
    Corners scaled;
    for (const SLB_outline_corner_s& point : outline) scaled.push_back({point.x * k, point.y * k});
    const SLB_tag part = UniteBodies(MakeBlock(40 * k, 40 * k, 2 * k, {-15 * k, -15 * k, -2 * k}),
                                     MakePrism(scaled, height * k));
    std::vector<SLB_vector_s> tops;
    for (std::size_t i = 0; i < scaled.size(); ++i) {
      const SLB_outline_corner_s &from = scaled[i], &to = scaled[(i + 1) % scaled.size()];
      tops.push_back({(from.x + to.x) / 2, (from.y + to.y) / 2, height * k});
    }
    return BlendEdgesAt(part, tops, height / 2 * k);
  };
  // The bottom side runs from the origin to (11.7, -4.1), the top side from (11.8, 11) to
  // (0, 10.9).
  const Corners bent{{0, 0}, {11.7, -4.1}, {11.7, 5.5}, {11.8, 11}, {0, 10.9}};
  const double across = 11.7 + by;
  const Corners runOver{
      {0, 0}, {across, -4.1 / 11.7 * across}, {across, 10.9 + across / 118}, {0, 10.9}};
  for (const double k : {1.0, 1e-3}) {
    SCOPED_TRACE(k);
    const SLB_tag expected = boss(runOver, k);
    const double volume = BodyVolume(expected);
    const int faces = std::ssize(BodyFaces(expected));
    Use(boss(bent, k));
    EXPECT_TRUE(Gives(Change(WithBlends(Face(k * Vec3{11.7, 0, 0.5}), Move({by * k, 0, 0}))), faces,
                      volume));
  }
}

// A low pyramid, 4 high on its base of 60 x 60, whose apex carries a tolerance of 0.05, as vertices
// read from files often do. A slope moves out by less than that, so the four still meet at the
// apex within its tolerance; but they meet at angles of some ten degrees, and the line on which the
// moved slope now meets a neighbour passes the apex several times as far off. The apex is two
// vertices of three slopes once it has moved, joined by a short edge along the top.
TEST_P(FaceChangeTest, SplitsAnApexWhoseSlopesStillMeetWithinItsToleranceButNotItsEdges) {
  constexpr double kHeight = 4, kTolerance = 0.05;
  // With the slope that falls towards +x carried out by `by` square to itself.
  const auto pyramid = [&](double by) {
    const double foot = 60 + by * std::hypot(30, kHeight) / kHeight;
    const SLB_tag alongY =
        MakeProfiledBar({{0, 0}, {foot, 0}, {foot / 2, kHeight * foot / 60}}, 60);
    const SLB_tag alongX = MakeProfiledBar({{0, 0}, {60, 0}, {30, kHeight}}, 70);
    MoveBody(alongX, {0, -5, 0});
    TurnBody(alongX, {30, 30, 0}, {0, 0, 1}, kPi / 2);
    return IntersectBodies(alongY, alongX);
  };
  const auto tolerant = [&] {
    const SLB_tag built = pyramid(0);
    Editor editor;
    editor.SetTolerance(VertexAt(built, {30, 30, kHeight}), kTolerance);
    editor.Commit();
    return built;
  };
  for (const double by : {0.01, 0.04}) {
    SCOPED_TRACE(by);
    const double volume = BodyVolume(pyramid(by));
    Use(tolerant());
    const GYX_error error = Change({{Face({45, 30, kHeight / 2}), Offset(by)}});
    EXPECT_EQ(BodyEdges(body).size(), 9);
    EXPECT_TRUE(Gives(error, 5, volume));
  }
}

// Where two faces of such a vertex cross at a small angle, the edge between them ends farther off
// than twice the gap, even where the gap is within half the tolerance: an end that leans back 75
// degrees meets the round at 15 degrees by the round's line on the top, and its edge with the
// round misses the vertex there by the gap over the sine of that, 1.7 and 2.7 tolerances here.
TEST_P(FaceChangeTest, LetsAnEdgeOfFacesThatCrossAtASmallAngleReachALooselyHeldVertex) {
  const double lean = 75 * kPi / 180;
  for (const double lowered : {0.45, 0.7}) {
    SCOPED_TRACE(lowered);
    ASSERT_NO_FATAL_FAILURE(UseLooselyRoundedBar(200, lean, lowered));
    ExpectLeaningEndMovesOutAndIn(200, lean);
  }
}

// A top meets a slope at a crease of 0.1 rad, and a round of 3 runs down the slope's side beside
// it, tangent to the slope along a seam that ends at the corner of the three. As a file may write
// them, the slope is a bicubic turned 5e-7 rad about the crease, so that it parts from the round
// along the seam by that much for each unit down from the corner; the seam and the edges and
// vertices at the slope's foot are as loose as that. Dragged up or down, the top takes its corner
// along the seam, off the slope by about 5e-8 for each 0.01, and its crease with the slope ends
// that over the sine of 0.1 from the corner. The corner reaches its creases no looser than the
// seam's own room, and the wedge that the turn of the slope adds over the strip that the top
// passes is 5e-7 × 27 × by² / (2 sin² 0.1).
TEST_P(FaceChangeTest, DragsATopWhoseCornerLiesOnALooseSeamBetweenWallsThatItCrossesAtASmallAngle) {
  constexpr double kCrease = 0.1, kHeight = 10, kRadius = 3, kTurn = 5e-7, kSeam = 1.2e-5;
  const double slope = std::tan(kCrease);
  const auto bar = [&](double top) {
    const SLB_tag built = MakeProfiledBar(
        {{-10, 0}, {20, 0}, {20, kHeight - 20 * slope}, {-10, kHeight + 10 * slope}}, 30);
    BlendEdgesAt(built, {{10, 30, kHeight - 10 * slope}}, kRadius);
    return IntersectBodies(built, MakeBlock(100, 100, top + 10, {-50, -50, -10}));
  };
  const SLB_tag built = bar(kHeight);
  const SLB_tag wall = FitFace(FaceAt(built, {10, 10, kHeight - 10 * slope}), 1e-9);
  {
    Editor editor;
    editor.SetSurface(
        wall, SurfaceOf(wall).Transformed(Transform::Rotation({0, 0, kHeight}, {0, 1, 0}, kTurn)),
        GetFace(wall).sense);
    for (const Tag edge : EdgesOf(wall)) {
      if (std::abs(ArcOfEdge(edge).At(0.5).z - kHeight) < 1e-9) continue;  // The crease stays.
      editor.SetTolerance(edge, kSeam);
      for (const Tag end : corvane::VerticesOf(edge)) {
        if (corvane::PositionOf(end).z < kHeight - 1) editor.SetTolerance(end, kSeam);
      }
    }
    editor.Commit();
  }
  Use(built);
  ASSERT_TRUE(IsValidSolid(body, BodyVolume(body)));
  const int faces = std::ssize(BodyFaces(body));
  const double before = BodyVolume(body), plain = BodyVolume(bar(kHeight));
  const double wedge = kTurn * (30 - kRadius) / (2 * std::pow(std::sin(kCrease), 2));
  for (const double by : {0.01, -0.01, 0.05, -0.05}) {
    SCOPED_TRACE(by);
    const GYX_error error = Change({{Face({-5, 15, kHeight}), Move({0, 0, by})}});
    if (error == GYX_ERROR_none_c) {
      for (const SLB_tag vertex : BodyVertices(body)) EXPECT_LE(GetVertex(vertex).tolerance, kSeam);
    }
    EXPECT_TRUE(
        Gives(error, faces, before + BodyVolume(bar(kHeight + by)) - plain + wedge * by * by));
  }
}

// The body that `make` gives, cut by the plane y = 30 and put together again with the faces on
// either side kept apart, as a file may write each face in two. The halves of the face found at
// `onTop(15)` and `onTop(45)` are then written `apart`, one raised and one lowered by half of that.
SLB_tag InHalvesWithATopApart(const std::function<SLB_tag()>& make,
                              const std::function<Vec3(double y)>& onTop, double apart) {
  const auto nearSide = [] { return MakeBlock(400, 230, 400, {-200, -200, -200}); };
  const SLB_tag near = IntersectBodies(make(), nearSide());
  SLB_tag far = SubtractBody(make(), nearSide());
  MustSucceed(SLB_BODY_unite(near, {&far, 1}, {.merge_faces = false}));
  Editor editor;
  for (const auto& [y, up] : {std::pair{15.0, 0.5}, {45.0, -0.5}}) {
    const SLB_tag top = FaceAt(near, ToRecord(onTop(y)));
    editor.SetSurface(top, SurfaceOf(top).Transformed(Transform::Translation({0, 0, up * apart})),
                      GetFace(top).sense);
  }
  editor.Commit();
  return near;
}

// The changes of both halves of a face, with the rounds on them.
FaceChanges BothHalves(const std::function<FaceChanges(double y)>& half) {
  FaceChanges changes;
  for (double y : {15.0, 45.0}) {
    for (const auto& change : half(y)) {
      const auto isIt = [&](const auto& had) { return had.first == change.first; };
      if (std::ranges::none_of(changes, isIt)) changes.push_back(change);
    }
  }
  return changes;
}

// Planes that lie within the tolerance of each other over their faces cannot be told apart, so a
// top written in two such halves is one plane: moved alone, one half would leave the other as a
// step or a sliver of no thickness, so the other goes with it and the two become one face. Here the
// halves are 0.1 tolerance apart, either level or with the near half turned about their edge.
TEST_P(FaceChangeTest, MovesBothHalvesOfATopWrittenInTwoWithinTheToleranceAsOnePlane) {
  const auto onTop = [](double y) { return Vec3{50, y, 40}; };
  const double gap = 0.1 * kLinearTolerance;
  for (const double tilt : {0.0, gap / 30}) {
    SCOPED_TRACE(tilt);
    const SLB_tag halves = InHalvesWithATopApart(Block, onTop, tilt == 0 ? gap : 0);
    if (tilt != 0) {
      const SLB_tag near = FaceAt(halves, ToRecord(onTop(15)));
      const Transform turn = Transform::Rotation({0, 30, 40}, {1, 0, 0}, tilt);
      Editor editor;
      editor.SetSurface(near, SurfaceOf(near).Transformed(turn), GetFace(near).sense);
      editor.Commit();
    }
    Use(halves);
    ASSERT_TRUE(IsValidSolid(body, 240000));
    const int faces = std::ssize(BodyFaces(body));
    for (const double y : {15.0, 45.0}) {
      for (const double by : {0.1, -0.1}) {
        SCOPED_TRACE(testing::Message() << "half at " << y << " by " << by);
        const SLB_tag other = Face(onTop(60 - y));
        const GYX_error error = Change({{Face(onTop(y)), Move({0, 0, by})}});
        EXPECT_TRUE(IsTracked(GYX_track_merged_c, other));
        EXPECT_TRUE(Gives(error, faces - 1, 6000 * (40 + by)));
      }
    }
  }
}

// The block 100 x 60 x 40 with its edge along y at x = 100 rounded to 10, its top written in two
// halves a little apart. Both lie within the tolerance of the edges that they share, but the rounds
// remade on them run as far apart, and where the halves meet, four faces of two such pairs hold
// each vertex: only a point midway lies within the tolerance of them all.
TEST_P(FaceChangeTest, FindsACornerMidwayBetweenFacesOfOneSurfaceWrittenALittleApart) {
  constexpr double kRound = 10;
  const double block = 60 * (100 * 40 - kRound * kRound * (1 - kPi / 4));
  const auto make = [] { return MakeBlendedBlock(100, 60, 40, kRound); };
  const auto onTop = [](double y) { return Vec3{50, y, 40}; };
  for (const double apart : {1.2 * kLinearTolerance, 1.8 * kLinearTolerance}) {
    SCOPED_TRACE(apart);
    Use(InHalvesWithATopApart(make, onTop, apart));
    ASSERT_TRUE(IsValidSolid(body, block));
    for (const double by : {0.1, -0.1}) {
      SCOPED_TRACE(by);
      const FaceChanges side = BothHalves([&](double y) {
        return WithBlends(Face({100, y, 10}), Move({by, 0, 0}));
      });
      EXPECT_TRUE(Gives(Change(side), 12, block + 60 * 40 * by));
      const FaceChanges top = BothHalves([&](double y) {
        return WithBlends(Face(onTop(y)), Move({0, 0, by}));
      });
      EXPECT_TRUE(Gives(Change(top), 12, block + 60 * 100 * by));
    }
  }
}

// The block 100 x 60 x 40 under a dome, a cylinder of radius 200 along x whose crown runs along
// y = 30, with the dome's edge at x = 100 rounded to 10. Each face is written in two either side of
// y = 30, and the dome's halves as rational splines, each exactly its half of the cylinder, as
// exporters write such faces. The far half of the round is written `widened` wider, and moved so
// that it still touches the dome and the side: its spine runs sqrt(2) times that from the near
// half's, and its lines on the dome and the side lie that far from the near half's.
struct RoundUnderADome {
  static constexpr double kDome = 200, kRound = 10;

  static Vec3 OnDome(double y) {
    return {50, y, 40 - kDome + std::sqrt(kDome * kDome - (y - 30) * (y - 30))};
  }
  static Vec3 OnRound(double y) {
    const double spine = kDome - kRound, along = std::sqrt(spine * spine - (y - 30) * (y - 30));
    const Vec3 out = kRound * std::sqrt(0.5) * Vec3{spine, y - 30, along} * (1 / spine);
    return {100 - kRound + out.x, y + out.y, 40 - kDome + along + out.z};
  }

  // Reaching a little beyond y = 30 and the dome's end, from x = -1 to 101.
  static BSurface HalfDome(bool far) {
    const double reach = std::asin(30 / kDome) + 0.01;
    const double from = far ? 0 : -reach, to = far ? reach : 0, half = (to - from) / 2;
    const auto at = [&](double angle, double radius) {
      return std::pair{30 + radius * std::sin(angle), 40 - kDome + radius * std::cos(angle)};
    };
    const std::pair<double, double> across[] = {
        at(from, kDome), at(from + half, kDome / std::cos(half)), at(to, kDome)};
    BSurface spline{.u = {1, {0, 0, 1, 1}}, .v = {2, {0, 0, 0, 1, 1, 1}}};
    for (double x : {-1.0, 101.0}) {
      for (int j = 0; j < 3; ++j) {
        spline.points.push_back({x, across[j].first, across[j].second});
        spline.weights.push_back(j == 1 ? std::cos(half) : 1);
      }
    }
    return spline;
  }

  static SLB_tag Make(double widened) {
    const auto whole = [] {
      const SLB_tag block = IntersectBodies(
          MakeBlock(100, 60, 40), MakeCylinder(kDome, 120, {-10, 30, 40 - kDome}, {1, 0, 0}));
      return BlendEdgesAt(block, {{100, 30, 40}}, kRound);
    };
    const auto nearSide = [] { return MakeBlock(400, 230, 400, {-200, -200, -200}); };
    const SLB_tag near = IntersectBodies(whole(), nearSide());
    SLB_tag far = SubtractBody(whole(), nearSide());
    MustSucceed(SLB_BODY_unite(near, {&far, 1}, {.merge_faces = false}));
    Editor editor;
    for (const bool isFar : {false, true}) {
      const double y = isFar ? 45 : 15;
      const Vec3 onTop = OnDome(y);
      const SLB_tag top = FaceAt(near, ToRecord(onTop));
      const Surface spline(HalfDome(isFar));
      const bool alike =
          Dot(spline.Project(onTop).normal, SurfaceOf(top).Project(onTop).normal) > 0;
      editor.SetSurface(top, spline, alike == GetFace(top).sense);
    }
    const SLB_tag round = FaceAt(near, ToRecord(OnRound(45)));
    Torus wider = *SurfaceOf(round).As<Torus>();
    wider.frame.origin += Vec3{-widened, 0, 0};
    wider.majorRadius -= widened;
    wider.minorRadius += widened;
    editor.SetSurface(round, Surface(wider), GetFace(round).sense);
    editor.Commit();
    return near;
  }

  // The body with its far half moved by `by` along (-1, 0, -1), and the edges and vertices between
  // the halves by half of that.
  static SLB_tag MakeSunk(double by) {
    const SLB_tag body = Make(0);
    const Vec3 shift{-by, 0, -by};
    const auto yOf = [](SLB_tag edge) { return SidesOfEdge(edge)->arc.At(0.5).y; };
    std::set<SLB_tag> far;
    for (SLB_tag edge : BodyEdges(body)) {
      if (yOf(edge) <= 30 + 1e-3) continue;
      for (SLB_tag face : FacesOf(edge)) far.insert(face);
    }
    Editor editor;
    for (SLB_tag face : far) {
      editor.SetSurface(face, SurfaceOf(face).Transformed(Transform::Translation(shift)),
                        GetFace(face).sense);
    }
    for (SLB_tag edge : BodyEdges(body)) {
      const double y = yOf(edge);
      if (y < 30 - 1e-3) continue;
      const Vec3 moved = y > 30 + 1e-3 ? shift : 0.5 * shift;
      editor.SetCurve(edge, CurveOf(edge).Transformed(Transform::Translation(moved)),
                      GetEdge(edge).sense);
    }
    for (SLB_tag vertex : BodyVertices(body)) {
      const Vec3 at = PositionOf(vertex);
      if (at.y < 30 - 1e-3) continue;
      editor.SetPosition(vertex, at + (at.y > 30 + 1e-3 ? shift : 0.5 * shift));
    }
    editor.Commit();
    return body;
  }
};

// The near half of that round, remade as it was on the dome's splines, has a marched spine, which
// meets the far half's 11 and 13 nm from it here, as the spines of rounds read from files may. The
// halves join in a section midway between the spines, which costs no marching. Intersected
// outright, the two all but coincident tubes give the section of one of them, which misses the
// other by more than the tolerance, after marching a quarter of a million points.
TEST_P(FaceChangeTest, RemakesARoundThatRunsOnIntoOneWhoseSpineIsALittleOffItsOwn) {
  for (const double widened : {0.8 * kLinearTolerance, 0.9 * kLinearTolerance}) {
    SCOPED_TRACE(widened);
    Use(RoundUnderADome::Make(widened));
    ASSERT_TRUE(SurfaceOf(Face(RoundUnderADome::OnDome(15))).As<BSurface>());
    const double volume = BodyVolume(body);
    ASSERT_TRUE(IsValidSolid(body, volume));
    const std::uint64_t before = IntersectionCurvePointsEvaluated();
    const GYX_error error = Change({{Face(RoundUnderADome::OnRound(15)), Reblend()}});
    const std::uint64_t marched = IntersectionCurvePointsEvaluated() - before;
    EXPECT_TRUE(Gives(error, 12, volume));
    EXPECT_LT(marched, 50'000u);
  }
}

// With the far half moved in from the side and down from the dome by a little less than the
// tolerance, and both halves of the round remade to a new radius, the two remade spines run a
// little more than the tolerance apart: the circle between the halves lies within the tolerance of
// both only when it is centred between the spines.
TEST_P(FaceChangeTest, JoinsTheHalvesOfARemadeRoundOnBothWhereTheirSpinesRunALittleApart) {
  const double thicker = BodyVolume(BlendEdgesAt(
      IntersectBodies(MakeBlock(100, 60, 40), MakeCylinder(200, 120, {-10, 30, -160}, {1, 0, 0})),
      {{100, 30, 40}}, 11));
  for (const double sunk : {0.8 * kLinearTolerance, 0.9 * kLinearTolerance}) {
    SCOPED_TRACE(sunk);
    Use(RoundUnderADome::MakeSunk(sunk));
    ASSERT_TRUE(IsValidSolid(body, BodyVolume(body)));
    const GYX_error error = Change({{Face(RoundUnderADome::OnRound(15)), Reblend(11)},
                                    {Face(RoundUnderADome::OnRound(45)), Reblend(11)}});
    ASSERT_TRUE(Gives(error, 12, thicker));
    const EdgeSides sides = *SidesOfEdge(Edge(RoundUnderADome::OnRound(30)));
    for (double at = 0; at <= 1; at += 0.125) {
      const Vec3 point = sides.arc.At(at);
      EXPECT_LE(std::abs(sides.left.Project(point).distance), kLinearTolerance) << at;
      EXPECT_LE(std::abs(sides.right.Project(point).distance), kLinearTolerance) << at;
    }
  }
}

// Two bars of one profile, crossed: a slope rising at 15 degrees runs over a round ridge and falls
// away. Where the line on which one bar's slope meets its round crosses the other's, four faces
// meet, two pairs of tangent faces.
class CrossedBars {
 public:
  // With the first bar's ridge moved by `shift` along the second bar's ridge.
  static SLB_tag Made(double shift) {
    const auto bar = [&](double at) {
      const SLB_tag made = MakeProfiledBar(
          {{0, 0}, {100, 0}, {100, 20 + 0.5 * at}, {60 + at, 40}, {0, 40 - kRise * (60 + at)}},
          100);
      return BlendEdgesAt(made, {{60 + at, 50, 40}}, kRadius);
    };
    const SLB_tag first = bar(shift), second = bar(0);
    TurnBody(second, {50, 50, 0}, {0, 0, 1}, kPi / 2);
    return IntersectBodies(first, second);
  }

  // Where the four faces meet, unmoved.
  static Vec3 Meeting() {
    const double back = kRadius * std::tan((kSlope + std::atan(0.5)) / 2);
    const double across = 60 - back * std::cos(kSlope), up = 40 - back * std::sin(kSlope);
    return {across, across, up};
  }

  // The edge of the second bar's slope and round that ends where the four faces meet.
  static SLB_tag StayingEdge(SLB_tag body) { return EdgeAt(body, ToRecord(Meeting() + kAlong)); }

  // The first bar's slope, round and fall.
  static std::vector<SLB_tag> FirstBar(SLB_tag body) {
    std::vector<SLB_tag> faces;
    for (SLB_tag face : BodyFaces(body)) {
      const Surface& surface = SurfaceOf(face);
      const auto* round = surface.As<Cylinder>();
      const auto* plane = surface.As<Plane>();
      if ((round && AreParallel(round->frame.axis, {0, 1, 0})) ||
          (plane && std::abs(plane->frame.axis.y) < 1e-9 && std::abs(plane->frame.axis.x) > 0.1 &&
           std::abs(plane->frame.axis.z) > 0.1)) {
        faces.push_back(face);
      }
    }
    return faces;
  }

 private:
  static constexpr double kRadius = 10;
  static constexpr double kSlope = 15 * kPi / 180;
  static inline const double kRise = std::tan(kSlope);
  static constexpr Vec3 kAlong{0.5, 0, 0};
};

// The staying pair's edge is written leaning off its faces, as a file may write the curve of a
// smooth edge: through the vertex, and half a tolerance off at its far end. The other bar's slope,
// round and fall are carried along that edge, and the vertex belongs where their own line crosses
// the staying faces. Held on the written curve instead, it sits off the staying faces, and the
// edges in which these cross the moved faces miss it by four times as much.
TEST_P(FaceChangeTest, PlacesAVertexOfTwoTangentPairsOnTheFacesOffWhichTheirCurveIsWritten) {
  constexpr double kTolerance = 1e-6;
  const Vec3 meeting = CrossedBars::Meeting();
  const auto written = [&] {
    const SLB_tag built = CrossedBars::Made(0);
    const SLB_tag edge = CrossedBars::StayingEdge(built);
    const Line& line = *CurveOf(edge).As<Line>();
    Editor editor;
    editor.SetCurve(edge, Curve(Line{meeting, Unit(line.direction + Vec3{0, 0.1 * kTolerance, 0})}),
                    GetEdge(edge).sense);
    editor.SetTolerance(edge, kTolerance);
    for (SLB_tag vertex : VerticesOf(edge)) {
      if (!AreCoincident(PositionOf(vertex), meeting)) editor.SetTolerance(vertex, kTolerance);
    }
    editor.Commit();
    return built;
  };
  for (const double by : {1.0, -1.0, 0.5, -0.5}) {
    SCOPED_TRACE(by);
    const SLB_tag expected = CrossedBars::Made(by);
    const double volume = BodyVolume(expected);
    const int faces = std::ssize(BodyFaces(expected));
    const SLB_tag built = written();
    FaceChanges changes;
    for (SLB_tag face : CrossedBars::FirstBar(built)) changes.emplace_back(face, Move({by, 0, 0}));
    ASSERT_EQ(changes.size(), 4u);
    Use(built);
    ASSERT_TRUE(IsValidSolid(body, BodyVolume(body)));
    EXPECT_TRUE(Gives(Change(changes), faces, volume));
  }
}

// The staying pair's edge is written as a spline that ends exactly where the four faces meet, and
// so leaves the vertex exact, but bends off its faces, within its tolerance, over its last
// twentieth of a unit, as a file's spline may where it ends: there it runs 2e-6 rad off their line.
// Carried along that edge past its end, the vertex is found on the spline carried on straight,
// which leaves the staying faces by 2e-6 for each unit it runs on: no point lies within the room of
// the edges there. The vertex belongs where the moved bar's line crosses the staying faces.
TEST_P(FaceChangeTest, FollowsAnExactVertexOfTwoTangentPairsPastTheEndOfAWrittenSpline) {
  constexpr double kTolerance = 2e-7, kBend = 1e-7, kBent = 0.05;
  const Vec3 meeting = CrossedBars::Meeting();
  const auto written = [&] {
    const SLB_tag built = CrossedBars::Made(0);
    const SLB_tag edge = CrossedBars::StayingEdge(built);
    const Line& line = *CurveOf(edge).As<Line>();
    std::vector<Vec3> ends;
    for (SLB_tag vertex : VerticesOf(edge)) ends.push_back(PositionOf(vertex));
    const Vec3 far = AreCoincident(ends[0], meeting) ? ends[1] : ends[0];
    const Vec3 along = Unit(far - meeting);
    const Vec3 up = Unit(Cross(Cross(along, Vec3{0, 0, 1}), along));
    // Near the speed of its length at each end, as a file's spline mostly runs.
    const double knot = 1 - 2 * kBent / Distance(far, meeting);
    const BCurve spline{.degree = 2,
                        .points = {far, meeting + 2 * kBent * along,
                                   meeting + kBent * along + kBend * up, meeting},
                        .knots = {0, 0, 0, knot, 1, 1, 1}};
    Editor editor;
    const bool sense = GetEdge(edge).sense == (Dot(line.direction, meeting - far) > 0);
    editor.SetCurve(edge, Curve(spline), sense);
    editor.SetTolerance(edge, kTolerance);
    editor.Commit();
    return built;
  };
  for (const double by : {-1.0, -0.5, 0.5}) {
    SCOPED_TRACE(by);
    const SLB_tag expected = CrossedBars::Made(by);
    const double volume = BodyVolume(expected);
    const int faces = std::ssize(BodyFaces(expected));
    const SLB_tag built = written();
    FaceChanges changes;
    for (SLB_tag face : CrossedBars::FirstBar(built)) changes.emplace_back(face, Move({by, 0, 0}));
    ASSERT_EQ(changes.size(), 4u);
    Use(built);
    ASSERT_TRUE(IsValidSolid(body, BodyVolume(body)));
    EXPECT_TRUE(Gives(Change(changes), faces, volume));
  }
}

TEST_P(FaceChangeTest, HoldsAVertexToTheToleranceGiven) {
  Use(Block());
  const SLB_tag top = Face({50, 30, 40}), corner = Vertex({0, 0, 40});
  options.vertex_changes = {{corner, ToRecord(Placed({0, 0, 50.001}))}};
  EXPECT_TRUE(IsRefused(Change({{top, Offset(10)}})));
  options.vertex_changes[0].tolerance = 0.01;
  ASSERT_EQ(Change({{top, Offset(10)}}), GYX_ERROR_none_c);
  EXPECT_TRUE(AreCoincident(PositionOf(corner), Placed({0, 0, 50.001})));
  EXPECT_TRUE(IsValidBody(body));
}

// A flank of a gear whose surface is a bicubic of some hundreds of patches. Moved out of its tooth
// it cuts into the round root, which leaves it smoothly. Moved in, it would draw clear of the root,
// which would have to be remade, and no way of going about it gets there: the gear stays as it
// was.
TEST_P(FaceChangeTest, RefusesToDrawAGearFlankClearOfItsRoot) {
  const SLB_tag gear = MakeSpurGear({});
  const std::vector<SLB_tag> faces = BodyFaces(gear);
  const SLB_tag flank = *std::ranges::find_if(
      faces, [](SLB_tag face) { return SurfaceOf(face).Kind() == SurfaceKind::kSwept; });
  FitFace(flank, 1e-9);
  SLB_vector_s inside{};
  MustSucceed(SLB_FACE_find_interior_vec(flank, &inside));
  const Surface& surface = SurfaceOf(flank);
  const Vec3 out = (GetFace(flank).sense ? 1e-4 : -1e-4) *
                   surface.Normal(surface.Project(ReadVector(inside)).uv);
  Use(gear);
  const double before = BodyVolume(body);

  ASSERT_EQ(Change({{flank, Move(out)}}), GYX_ERROR_none_c);
  EXPECT_TRUE(IsValidBody(body));
  EXPECT_GT(BodyVolume(body), before);
  RollBack();
  EXPECT_TRUE(IsRefused(Change({{flank, Move(-out)}})));
}

// The side moved out by 20 leaves the wavy top where its spline ends, at x = 101, and by 200 it
// goes past where either extension of the top ends. Each time the follow without extensions
// closes in on that moment until it has done all the work that it may. Extended, the top reaches
// the side by 20 in one solve, on a bound of its own. By 200 no way gets there, and the change is
// refused as one that was given up at its bound.
TEST_P(FaceChangeTest, GivesEachMethodABoundOfWorkOfItsOwn) {
  Use(WavyTopBlock());
  const SLB_tag side = Face({100, 30, 20});
  const double before = BodyVolume(body);
  ASSERT_EQ(Change({{side, Move({20, 0, 0})}}), GYX_ERROR_none_c);
  EXPECT_TRUE(IsValidBody(body));
  EXPECT_EQ(BodyFaces(body).size(), 6u);
  EXPECT_NEAR(BodyVolume(body), 1.2 * before, 1e-9 * before);
  RollBack();

  EXPECT_EQ(Change({{side, Move({200, 0, 0})}}), GYX_ERROR_search_bound_c);
  EXPECT_TRUE(KeepsTopology());
  EXPECT_TRUE(IsValidBody(body));
  EXPECT_NEAR(BodyVolume(body), before, 1e-9 * before);
}

// Written as a bicubic of 1000 spans that waves some 150 times along y, a new top is so dear to
// meet that the first solve of the plain follow does more than the whole bound of work before the
// follow has taken a step. The other ways would solve the same faces carried on further, each as
// dear, so they have only what is left of that one bound: the change is given up having done
// about one bound's work, not one for each way.
TEST_P(FaceChangeTest, GivesUpWithinOneBoundWhereTheFirstWayCannotTakeAStep) {
  Use(Block());
  const GYX_FACE_change_s wavy = Replace(Surface(WavyTop(1000, 16)), true);
  const std::uint64_t evaluated = SplineSurfacePointsEvaluated();
  EXPECT_EQ(Change({{Face({50, 30, 40}), wavy}}), GYX_ERROR_search_bound_c);
  EXPECT_LT(SplineSurfacePointsEvaluated() - evaluated, 2 * gyx::FollowWork::kMaxSplinePoints);
  EXPECT_TRUE(KeepsTopology());
  EXPECT_NEAR(BodyVolume(body), 240000, 1e-6);
}

// A plate that rises along x at a slope of a half, 0.05 thick, its top and bottom written as
// bicubics of 60 spans that wave half a unit up and down as the sine of 3x, in step. A change that
// moves an edge of either has the two compared whole: they run side by side over their length, so
// that their boxes overlap and nothing quick shows them apart. Their parts are parted along their
// normals only once cut far flatter than the gap, more of them than that proof may take, so the
// check falls back on measuring points of one to the other; left to run to its end, the check of a
// side dragged by 0.1 evaluates more points than its bound, where the follow evaluates some tens of
// thousands. Held to the check's bound, the drag is given up there, and the plate is as it was.
// A plate 2.2 thick is shown apart by the nets of its parts well within the bound.
TEST_P(FaceChangeTest, GivesUpACheckOfFreeFormFacesSideBySideAtItsBound) {
  constexpr double kThickness = 0.05, kBottom = -0.6;
  const SLB_tag plate = MakeProfiledBar({{0, 0}, {100, 50}, {100, 51}, {0, 1}}, 60);
  const auto wave = [](double level) {
    constexpr int kSpans = 60;
    BSurface wave{.u = {3, {0, 0, 0}}, .v = {1, {0, 0, 1, 1}}};
    for (int i = 0; i <= kSpans; ++i) wave.u.knots.push_back(double(i) / kSpans);
    wave.u.knots.insert(wave.u.knots.end(), {1, 1, 1});
    for (int i = 0; i < kSpans + 3; ++i) {
      const double x = -1 + 102.0 * i / (kSpans + 2);
      for (double y : {-1, 61})
        wave.points.push_back({x, y, level + x / 2 + 0.5 * std::sin(3 * x)});
    }
    return Surface(wave);
  };
  Editor editor;
  const SLB_tag top = editor.MakeGeometry(wave(kBottom + kThickness));
  const SLB_tag bottom = editor.MakeGeometry(wave(kBottom));
  editor.Commit();
  // Built without the check between them, which is what is tried here.
  const GYX_FACE_change_o_s unchecked{.check_clash = GYX_check_clash_no_c};
  for (const auto& [at, surface, sense] : {std::tuple{25.0, bottom, false}, {26.0, top, true}}) {
    ASSERT_EQ(
        ChangeEach({{FaceAt(plate, {50, 30, at}), {GYX_FACE_change_replace_s{{surface, sense}}}}},
                   unchecked),
        GYX_ERROR_none_c);
  }
  Use(plate);
  ASSERT_TRUE(IsValidBody(body));
  ASSERT_EQ(BodyFaces(body).size(), 6u);

  // Halfway up the side at y = 0, straight over the bottom.
  const Vec3 under = wave(kBottom).Project({50, 0, 25}).position;
  const Vec3 side{under.x, 0, under.z + kThickness / 2};
  const std::uint64_t evaluated = SplineSurfacePointsEvaluated();
  EXPECT_EQ(Change({{Face(side), Move({0, -0.1, 0})}}), GYX_ERROR_search_bound_c);
  EXPECT_LT(SplineSurfacePointsEvaluated() - evaluated,
            gyx::CheckWork::kMaxSplinePoints + gyx::FollowWork::kMaxSplinePoints);
  EXPECT_TRUE(IsRefused(GYX_ERROR_search_bound_c));
}

// The drilled block with a gently wavy top, its hole moved by 45 so that it breaks out of the
// side. The plain follow closes in on where the hole meets the side and gets no further; the
// extended top gives a draft whose faces clash, with edges on the wave that a follow in more steps
// might find otherwise. By then the ways tried and the checks of their drafts have done about as
// much work as one bound allows, and the careful follow, tried to settle that doubt, has only what
// is left of it. The draft in doubt is not handed to the repair of clashes, though the caller
// allows it: cutting this one into shape evaluates the wave several times over what all the
// follows together do. Whether the change is refused at its bound or made, it is settled within
// about one bound's work, and a body that it makes is sound.
TEST_P(FaceChangeTest, SettlesADoubtfulDraftOnlyWithinWhatIsLeftOfOneBound) {
  Use(WavyTopBlock(MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10)}), 1));
  const double before = BodyVolume(body);
  options.grow = GYX_grow_auto_c;
  const std::uint64_t evaluated = SplineSurfacePointsEvaluated();
  const GYX_error error = Change({{Face({60, 30, 20}), Move({45, 0, 0})}});
  EXPECT_LT(SplineSurfacePointsEvaluated() - evaluated, 2 * gyx::FollowWork::kMaxSplinePoints);
  if (error == GYX_ERROR_none_c) {
    EXPECT_TRUE(IsValidBody(body));
  } else {
    EXPECT_EQ(error, GYX_ERROR_search_bound_c);
    EXPECT_TRUE(KeepsTopology());
    EXPECT_NEAR(BodyVolume(body), before, 1e-9 * before);
  }
}

// The same block drilled 0.5 from its side, the hole moved by 20 out through the side. The plain
// follow finds no way on just after the hole meets the side, a fortieth of the way; the extended
// top gives a draft whose faces clash, which the careful follow is tried to settle in steps of an
// eighth. Up to the end of its first step it goes the way the plain one went, so it could only
// end where that one did, and it runs out of what is left of the one bound on the way there: that
// says nothing that the plain follow had not, and the draft in hand is cut into shape. The block
// comes out as one drilled where the hole went.
TEST_P(FaceChangeTest, KeepsTheDraftInHandWhereTheCarefulFollowCouldOnlyEndAsThePlainOneDid) {
  const auto drilled = [](double x) {
    return WavyTopBlock(SubtractBody(Block(), MakeCylinder(10, 60, {x, 30, -10})), 1);
  };
  const double moved = BodyVolume(drilled(109.5));
  Use(drilled(89.5));
  options.grow = GYX_grow_auto_c;
  ASSERT_EQ(Change({{Face({99.5, 30, 20}), Move({20, 0, 0})}}), GYX_ERROR_none_c);
  EXPECT_TRUE(IsValidBody(body));
  EXPECT_EQ(BodyFaces(body).size(), 8u);
  EXPECT_NEAR(BodyVolume(body), moved, 1e-9 * moved);
}

// The bar whose top runs smoothly into a free-form round, drilled along its length, with its left
// side written as a bicubic that waves half a unit in and out some ten times along the bar and
// ends just above the top. Raised by 0.1, the top would tear its edge with the round, so only the
// ways that bend the round get through. Without extensions the top leaves the wavy side where its
// spline ends, halfway up, and the follow closes in on that at a great many points of the wave;
// carried on past its end, the side meets the raised top at once, and the top goes up. With the
// hole also moved down by 8, out through the bottom, that draft's faces clash, and by the end of
// its follow the ways tried have done more than one bound's work: the draft is not cut into shape
// by the repair of clashes, which would add a face to the bar. Refused, the bar is as it was; made
// some other way, it keeps its faces.
TEST_P(FaceChangeTest, RepairsNoClashingDraftOfALaterWayOnceTheWaysHaveSpentOneBound) {
  CornerStrip bar = CornerStripBar(32, 50, 0);
  bar.built = SubtractBody(bar.built, MakeCylinder(5, 40, {30, 10, -10}));
  constexpr int kSpans = 100;
  BSurface wave{.u = {1, {0, 0, 1, 1}}, .v = {3, {0, 0, 0}}};
  for (int i = 0; i <= kSpans; ++i) wave.v.knots.push_back(double(i) / kSpans);
  wave.v.knots.insert(wave.v.knots.end(), {1, 1, 1});
  for (double y : {-1.0, 40.05}) {
    for (int i = 0; i < kSpans + 3; ++i) {
      const double z = -1 + 22.0 * i / (kSpans + 2);
      wave.points.push_back({0.5 * std::sin(3 * z), y, z});
    }
  }
  Editor editor;
  const SLB_tag surface = editor.MakeGeometry(Surface(wave));
  editor.Commit();
  const GYX_FACE_change_s wavy{GYX_FACE_change_replace_s{{surface, false}}};
  ASSERT_EQ(ChangeEach({{FaceAt(bar.built, {0, 20, 10}), wavy}}), GYX_ERROR_none_c);
  ASSERT_NO_FATAL_FAILURE(UseCornerStrip(bar));
  options.grow = GYX_grow_auto_c;
  // Worked out apart from either measure: the bar's section times its length, less the hole, less
  // 40 times the integral of the wave's x over z from 0 to 20, taken along its spline.
  constexpr double kByHand = 46009.8672;
  EXPECT_NEAR(bar.volume, kByHand, 1e-6 * kByHand);
  EXPECT_NEAR(AskOpenCascade(body).volume, kByHand, 1e-6 * kByHand);

  ASSERT_EQ(RaiseTop(bar), GYX_ERROR_none_c);
  EXPECT_TRUE(IsValidBody(body));
  EXPECT_EQ(BodyFaces(body).size(), 8u);
  EXPECT_GT(BodyVolume(body), bar.volume + 100);
  RollBack();

  const SLB_tag hole = Face({35, 10, 10});
  const std::size_t faces = BodyFaces(body).size();
  const GYX_error error = Change({{bar.top, Move({0, kTopRaise, 0})}, {hole, Move({0, -8, 0})}});
  if (error == GYX_ERROR_none_c) {
    EXPECT_TRUE(IsValidBody(body));
    EXPECT_EQ(BodyFaces(body).size(), faces);
  } else {
    EXPECT_TRUE(IsRefused(error));
  }
}

// ---- Clashes and bad requests ----

TEST_P(FaceChangeTest, TellsTheCallerOfClashes) {
  Use(MakeBlockWith(100, 60, 40, {RoundInset(80, 30, 10), RectangularInset(10, 20, 30, 40, 30)}));
  const SLB_tag hole = Face({90, 30, 20}), floor = Face({20, 30, 30});
  const SLB_tag top = Face({50, 30, 40}), bottom = Face({50, 30, 0}), side = Face({100, 30, 20});
  std::vector<GYX_clash_s> clashes;
  options.grow = GYX_grow_auto_c;
  options.clash_callback = [&](const GYX_clash_s& clash) {
    clashes.push_back(clash);
    return clash.type == GYX_clash_local_c ? GYX_clash_fail_c : GYX_clash_default_c;
  };
  EXPECT_TRUE(IsRefused(Change({{hole, Move({15, 0, 0})}})));
  ASSERT_EQ(clashes.size(), 2);
  EXPECT_EQ(clashes[0].moving_faces, GYX_tag_list{hole});
  EXPECT_EQ(clashes[0].fixed_faces, GYX_tag_list{side});
  EXPECT_THAT((GYX_tag_list{clashes[0].host_faces[0], clashes[1].host_faces[0]}),
              testing::UnorderedElementsAre(top, bottom));

  // The repair, which is off, would have mended this one.
  clashes.clear();
  EXPECT_EQ(Change({{floor, Move({0, 0, -35})}}), GYX_ERROR_distant_clash_c);
  ASSERT_FALSE(clashes.empty());
  EXPECT_EQ(clashes[0].type, GYX_clash_distant_c);
  EXPECT_THAT(clashes[0].fixed_faces, testing::Contains(bottom));
}

TEST_P(FaceChangeTest, PartsABodyOnlyIfThatIsAllowed) {
  Use(CutPocket(Block(), {40, -1, 10}, {60, 61, 41}));
  const FaceChanges through{{Face({50, 30, 10}), Move({0, 0, -15})}};
  options = {.distant_clash = GYX_distant_clash_repair_c};
  EXPECT_TRUE(Gives(Change(through), 12, 192000));
  options.allow_disjoint = false;
  EXPECT_TRUE(IsRefused(Change(through)));
}

// The block slotted across, its top beside the slot a wavy bicubic of 100 spans, the slot's floor
// pushed down through the bottom. The floor and the bottom clash, and the repair would part the
// block in two, as on a plain block: but that cuts the whole body into cells, writes it anew and
// measures its volume, and over the wave alone that evaluates some millions of points, more than
// the follow and the check together may. It is given up at its own bound, and the block is as it
// was.
TEST_P(FaceChangeTest, GivesUpARepairOfClashesAtItsBound) {
  const SLB_tag block = CutPocket(Block(), {40, -1, 10}, {60, 61, 41});
  Editor editor;
  const SLB_tag wave = editor.MakeGeometry(Surface(WavyTop(100, 3)));
  editor.Commit();
  ASSERT_EQ(ChangeEach({{FaceAt(block, {5, 5, 40}), {GYX_FACE_change_replace_s{{wave, true}}}}}),
            GYX_ERROR_none_c);
  Use(block);
  ASSERT_TRUE(IsValidBody(body));
  const double before = BodyVolume(body);
  options = {.distant_clash = GYX_distant_clash_repair_c};

  const std::uint64_t evaluated = SplineSurfacePointsEvaluated();
  EXPECT_EQ(Change({{Face({50, 30, 10}), Move({0, 0, -15})}}), GYX_ERROR_search_bound_c);
  EXPECT_LT(SplineSurfacePointsEvaluated() - evaluated, gyx::ConcludeWork::kMaxSplinePoints +
                                                            gyx::CheckWork::kMaxSplinePoints +
                                                            gyx::FollowWork::kMaxSplinePoints);
  EXPECT_TRUE(KeepsTopology());
  EXPECT_NEAR(BodyVolume(body), before, 1e-9 * before);
}

// A bar of the block's U-shaped section, slotted 20 wide and 30 deep, its bottom toothed 0.1 deep
// on either side of the slot, 60 long in z, with `insets` in its end at z = 60. Every face is
// flat, so that cutting them into cells evaluates hardly a point of a surface; yet with some
// thousands of them the cells take Open CASCADE a second or more.
struct ToothedBar {
  static constexpr double kDepth = 0.1;
  static constexpr double kToothedWidth = 36;  // From x = 2 and from x = 62.
  // The teeth fill half the toothed width to their depth; the slot goes through.
  static constexpr double kPartedVolume = (100 * 40 - 20 * 40 + kToothedWidth * kDepth) * 60;

  static SLB_tag Make(int teethEachSide, const std::vector<Inset>& insets = {}) {
    const double pitch = kToothedWidth / teethEachSide;
    Corners section{{0, 0}};
    for (const double start : {2.0, 62.0}) {
      for (int i = 0; i < teethEachSide; ++i) {
        const double x = start + i * pitch;
        section.insert(section.end(),
                       {{x, 0}, {x, -kDepth}, {x + pitch / 2, -kDepth}, {x + pitch / 2, 0}});
      }
    }
    section.insert(section.end(),
                   {{100, 0}, {100, 40}, {60, 40}, {60, 10}, {40, 10}, {40, 40}, {0, 40}});
    return MakePrism(section, 60, insets);
  }
  // Once the slot's floor has gone through the bottom, and the bar has parted in two.
  static int PartedFaces(int teethEachSide) { return 8 * teethEachSide + 12; }
};

// The slot's floor pushed down through the bottom of the toothed bar: the repair parts it in two,
// as on a plain block. The repair is held to the faces that its conclusion may cut into cells, and
// given up at its bound beyond them.
TEST_P(FaceChangeTest, GivesUpARepairOfClashesAmongManyFlatFacesAtItsBound) {
  const auto pushThrough = [&] { return Change({{Face({50, 10, 30}), Move({0, -15, 0})}}); };
  options = {.distant_clash = GYX_distant_clash_repair_c};
  const int few = 10;
  Use(ToothedBar::Make(few));
  EXPECT_TRUE(Gives(pushThrough(), ToothedBar::PartedFaces(few), ToothedBar::kPartedVolume));

  const int many = 260;  // 2,090 faces.
  Use(ToothedBar::Make(many));
  ASSERT_GT(BodyFaces(body).size(), gyx::ConcludeWork::kMaxCellFaces);
  const double before = BodyVolume(body);
  const std::uint64_t evaluated = SplineSurfacePointsEvaluated();
  EXPECT_EQ(pushThrough(), GYX_ERROR_search_bound_c);
  EXPECT_LT(SplineSurfacePointsEvaluated() - evaluated, gyx::ConcludeWork::kMaxSplinePoints);
  EXPECT_TRUE(KeepsTopology());
  EXPECT_NEAR(BodyVolume(body), before, 1e-9 * before);
}

// The toothed bar with a shallow hole in its end below the slot's floor, which takes no part in the
// clash: the repair first cuts the bar without it, then finds no ground to put it back on, for the
// floor pushed through has taken that away, and cuts the whole bar again, which gives the parted
// bar. A body of more faces than half those that a conclusion may cut is not cut a second time:
// its repair is given up at its bound.
TEST_P(FaceChangeTest, CutsABodyOfMoreThanHalfTheRepairsFacesIntoCellsOnce) {
  const auto pushThrough = [&] { return Change({{Face({45, 10, 30}), Move({0, -15, 0})}}); };
  const auto withHole = [](int teeth) {
    return ToothedBar::Make(teeth, {RoundInset(50, 5, 1.5, 58)});
  };
  options = {.distant_clash = GYX_distant_clash_repair_c};
  const int few = 10;
  Use(withHole(few));
  const std::uint64_t cut = FacesCutIntoCells();
  const std::size_t faces = BodyFaces(body).size();
  EXPECT_TRUE(Gives(pushThrough(), ToothedBar::PartedFaces(few), ToothedBar::kPartedVolume));
  EXPECT_GT(FacesCutIntoCells() - cut, faces);  // Twice.

  const int many = 95;
  Use(withHole(many));
  ASSERT_EQ(BodyFaces(body).size(), 772u);  // Two cuts take some 1,540.
  const double before = BodyVolume(body);
  EXPECT_EQ(pushThrough(), GYX_ERROR_search_bound_c);
  EXPECT_TRUE(KeepsTopology());
  EXPECT_NEAR(BodyVolume(body), before, 1e-9 * before);
}

TEST_P(FaceChangeTest, RefusesToTurnAShellInsideOutOrLoseACavity) {
  Use(MakeSphere(10));
  const SLB_tag ball = BodyFaces(body).front();
  EXPECT_TRUE(Gives(Change({{ball, Transformed(Transform::Scaling({}, 2))}}), 1, 32000 * kPi / 3));
  EXPECT_EQ(Change({{ball, Replace(Sphere{{}, 5}, false)}}), GYX_ERROR_body_negated_c);

  Use(SubtractBody(Block(), MakeSphere(5, {50, 30, 30})));
  EXPECT_TRUE(IsRefused(Change({{Face({50, 30, 40}), Move({0, 0, -20})}})));
}

TEST_P(FaceChangeTest, RefusesBadRequests) {
  Use(Block());
  const SLB_tag top = Face({50, 30, 40});
  EXPECT_EQ(Change({}), GYX_ERROR_empty_list_c);
  EXPECT_EQ(Change({{top, Offset(1)}, {top, Offset(2)}}), GYX_ERROR_duplicate_c);
  EXPECT_EQ(Change({{top, Offset(std::nan(""))}}), GYX_ERROR_bad_value_c);
  EXPECT_EQ(Change({{top, {GYX_FACE_change_bend_s{}}}}), GYX_ERROR_unsupported_c);
  EXPECT_EQ(Change({{top, Move({0, 0, 1}, GYX_transf_step{7})}}), GYX_ERROR_bad_option_c);
  EXPECT_EQ(Change({{top, Reblend()}}), GYX_ERROR_not_a_blend_c);
  EXPECT_EQ(Change({{Edge({50, 0, 0}), Offset(1)}}), GYX_ERROR_wrong_entity_c);

  // The failure of a second body undoes the change of the first.
  const SLB_tag other = MakeBlock(10, 10, 10);
  EXPECT_TRUE(IsRefused(Change({{top, Offset(1)}, {FaceAt(other, {5, 5, 10}), Offset(-20)}})));
}

// A bar 20 long along z whose cross-section is a block x = 0 to 11 up to y = 0 under a quarter
// disc of radius 11 about the z axis: its side x = 11 turns smoothly into the round there. Over
// z = 0 to 10 all of it above `floor` is cut away. Raised past y = 0, the floor leaves the side for
// the round: where the wall at z = 10 comes down to the seam, its edge with the side shrinks away,
// and the floor's edge with the side runs out along the whole floor, onto the round beside it.
// Drawn on the seam itself, the floor starts there. Where the floor's edge with the end z = 0 is
// rounded, that round is remade with it, and the floor's run ends on it.
TEST_P(FaceChangeTest, RaisesANotchFloorPastTheSeamWhereASideTurnsIntoARound) {
  constexpr double kRadius = 11, kLength = 20, kNotch = 10, kEndRound = 0.8;
  // The end round is cut by a bar along x whose outline, in z and y, rounds the floor's end.
  const auto notchedBar = [&](double floor, bool rounded) {
    const SLB_tag bar =
        MakePrism({{0, -20}, {kRadius, -20}, {kRadius, 0, kPi / 2}, {0, kRadius}}, kLength);
    if (!rounded) return CutPocket(bar, {-1, floor, -1}, {20, 20, kNotch});
    const double r = kEndRound;
    const SLB_tag cutter = MakePrism({{-1, floor - r},
                                      {0, floor - r, -kPi / 2},
                                      {r, floor},
                                      {kNotch, floor},
                                      {kNotch, 20},
                                      {-1, 20}},
                                     21);
    TurnBody(cutter, {0, 0, 0}, {0, 1, 0}, -kPi / 2);
    MoveBody(cutter, {20, 0, 0});
    return SubtractBody(bar, cutter);
  };
  // The width of the bar at the height y.
  const auto width = [&](double y) {
    return y <= 0 ? kRadius : std::sqrt(kRadius * kRadius - y * y);
  };
  // Of the quarter disc between y = 0 and y = top.
  const auto roundArea = [&](double top) {
    return 0.5 * (top * std::sqrt(kRadius * kRadius - top * top) +
                  kRadius * kRadius * std::asin(top / kRadius));
  };
  // What the end round takes off the bar under a floor at `top`, by Simpson's rule on either side
  // of the seam.
  const auto endRoundCut = [&](double top) {
    const double r = kEndRound, low = top - r;
    const auto cut = [&](double y) {
      const double u = y - low;
      return width(y) * (r - std::sqrt(std::max(0.0, r * r - u * u)));
    };
    const auto simpson = [&](double a, double b) {
      constexpr int kSteps = 20000;
      const double h = (b - a) / kSteps;
      double sum = cut(a) + cut(b);
      for (int i = 1; i < kSteps; ++i) sum += (i % 2 ? 4 : 2) * cut(a + i * h);
      return sum * h / 3;
    };
    return low < 0 && top > 0 ? simpson(low, 0) + simpson(0, top) : simpson(low, top);
  };
  // The round is raised only so far that it still reaches below the seam.
  struct Case {
    double floor;
    bool rounded;
    std::vector<double> raises;
  };
  for (const Case& c : {Case{-0.5, false, {1, 3}}, Case{0, false, {1, 3}},
                        Case{-0.5, true, {0.8, 1.2}}, Case{0, true, {0.3, 0.6}}}) {
    Use(notchedBar(c.floor, c.rounded));
    const int faces = std::ssize(BodyFaces(body));
    const double before = BodyVolume(body);
    const SLB_tag notchFloor = Face({5, c.floor, 5});
    for (const double by : c.raises) {
      double added = kNotch * (kRadius * -c.floor + roundArea(c.floor + by));
      if (c.rounded) added += endRoundCut(c.floor) - endRoundCut(c.floor + by);
      const GYX_FACE_change_s raise = Move({0, by, 0});
      const FaceChanges changes =
          c.rounded ? WithBlends(notchFloor, raise) : FaceChanges{{notchFloor, raise}};
      EXPECT_TRUE(Gives(Change(changes), faces, before + added))
          << c.floor << " by " << by << (c.rounded ? ", rounded" : "");
    }
  }
}

// An overhang: the wall x = 30 turns into its underside z = 20 through a hollow round of 10, and
// the underside, 3 wide, into the wall x = 53 above it through a round of 10. Moved in by 10, the
// upper wall takes its round with it: the underside is gone once the wall has come 3, and from
// there the round rolls on the hollow one, as an ogee whose rounds part at the line of their
// centres.
TEST_P(FaceChangeTest, RollsARoundOnTheHollowRoundThatItMeetsOnceTheFaceBetweenThemIsGone) {
  constexpr double kRadius = 10, kDepth = 10;
  Use(MakeProfiledBar({{0, 0},
                       {30, 0},
                       {30, 10, -kHalfPi},
                       {40, 20},
                       {43, 20, kHalfPi},
                       {53, 30},
                       {53, 50},
                       {0, 50}},
                      kDepth));
  const int faces = std::ssize(BodyFaces(body));
  const SLB_tag upperWall = Face({53, 5, 40});
  for (const double by : {2.0, 5.0, 10.0}) {
    const double wall = 53 - by;
    // The rounds' axes, 20 apart once they touch; the hollow one stays at (40, 10).
    const double apart = 40 - (wall - kRadius);
    const double rise = by <= 3 ? 10 : std::sqrt(Square(2 * kRadius) - Square(apart));
    // Where they touch, the arcs cut off and add the same segment, so the outline's corners give
    // the area; short of that, the underside keeps a width of 3 - by.
    const std::vector<Vec3> outline =
        by <= 3 ? std::vector<Vec3>{{0, 0, 0},
                                    {30, 0, 0},
                                    {30, 10, 0},
                                    {40, 20, 0},
                                    {wall - kRadius, 20, 0},
                                    {wall, 30, 0},
                                    {wall, 50, 0},
                                    {0, 50, 0}}
                : std::vector<Vec3>{{0, 0, 0},
                                    {30, 0, 0},
                                    {30, 10, 0},
                                    {(40 + wall - kRadius) / 2, 10 + rise / 2, 0},
                                    {wall, 10 + rise, 0},
                                    {wall, 50, 0},
                                    {0, 50, 0}};
    double area = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
      const Vec3& a = outline[i];
      const Vec3& b = outline[(i + 1) % outline.size()];
      area += (a.x * b.y - b.x * a.y) / 2;
    }
    EXPECT_TRUE(Gives(Change(WithBlends(upperWall, Move({-by, 0, 0}))), by <= 3 ? faces : faces - 1,
                      area * kDepth))
        << "by " << by;
  }
}

// A block 40 x 40 x 20 whose side x = 40 is written as two faces, parted at y = 20, and whose top
// carries a cone of radius 10, narrowing to 5 at a height of 10, whose foot touches the top's edge
// just there: the top comes to that vertex twice, between the side and the cone. Moved out, the
// side parts from the cone's foot and no way of splitting the vertex is left: the top passes
// between them, its edge with the cone a loop of its own.
TEST_P(FaceChangeTest, PartsAVertexAtWhichAFaceTouchesItselfOnceItsNeighboursPart) {
  const double footRadius = 10, topRadius = 5, height = 10;
  const SLB_tag block =
      MakePrism({{0, 0, 0}, {40, 0, 0}, {40, 20, 0}, {40, 40, 0}, {0, 40, 0}}, 20);
  Use(UniteBodies(block, MakeCone(footRadius, topRadius, height, {30, 20, 20})));
  const SLB_tag top = Face({5, 5, 20}), cone = Face({30 + (footRadius + topRadius) / 2, 20, 25});
  const FaceChanges out{{Face({40, 5, 10}), Move({4, 0, 0})},
                        {Face({40, 35, 10}), Move({4, 0, 0})}};
  const std::vector<SLB_tag> pinch = FacesOf(Vertex({40, 20, 20}));
  ASSERT_EQ(pinch.size(), 4u);
  ASSERT_EQ(std::ranges::count(pinch, top) + std::ranges::count(pinch, cone), 2);
  const double coneVolume =
      kPi * height / 3 * (footRadius * footRadius + footRadius * topRadius + topRadius * topRadius);
  EXPECT_TRUE(Gives(Change(out), 9, 40 * 40 * 20 + 4 * 40 * 20 + coneVolume));

  ASSERT_EQ(Change(out), GYX_ERROR_none_c);
  EXPECT_EQ(LoopsOf(top).size(), 2u);
  EXPECT_EQ(FacesOf(Vertex({44, 20, 20})).size(), 3u);
  EXPECT_TRUE(std::ranges::none_of(VerticesOf(cone), [&](SLB_tag vertex) {
    return std::ranges::count(FacesOf(vertex), top) > 0;
  }));
  RollBack();
}

// The same block and cone, with the cone fitted with a bicubic, as files write the sides of a pin,
// and cut off by an upright plane beside its axis. The foot is then two edges of more than a right
// angle each, which meet at the vertex, and the face's curves begin and end within the cut. Raised,
// the top meets the cone where it is narrower, so the foot leaves the edge and the top passes
// between them. The two edges of the foot are then one, found over the point where the vertex was
// from the far end of either. The cone is made from its foot and from its top, which turns its
// curves the other way round.
TEST_P(FaceChangeTest, PartsAVertexAtWhichAFreeFormFootInTwoEdgesTouchesAnEdge) {
  const double footRadius = 10, topRadius = 5, height = 10, rise = 2;
  const Vec3 centre{30, 20, 20};
  // The cut lies so far from the axis, square to the direction at 165 degrees to x: it parts the
  // foot at about 99 and 231 degrees, and the top at about 128 and 202.
  const double apart = 4, cutAt = 11 * kPi / 12;
  for (const bool downwards : {false, true}) {
    SLB_tag pin = downwards ? MakeCone(topRadius, footRadius, height,
                                       ToRecord(centre + Vec3{0, 0, height}), {0, 0, -1})
                            : MakeCone(footRadius, topRadius, height, ToRecord(centre));
    TurnBody(pin, ToRecord(centre), {0, 0, 1}, kPi);
    pin = SubtractBody(pin, MakeBlock(footRadius, 2 * footRadius, height + 2,
                                      ToRecord(centre - Vec3{footRadius + apart, footRadius, 1})));
    TurnBody(pin, ToRecord(centre), {0, 0, 1}, cutAt - kPi);
    const double middle = (footRadius + topRadius) / 2;
    const Vec3 onPin = centre + Vec3{middle, 0, height / 2};
    FitFace(FaceAt(pin, ToRecord(onPin)), 1e-9);
    Use(UniteBodies(MakePrism({{0, 0, 0}, {40, 0, 0}, {40, 20, 0}, {40, 40, 0}, {0, 40, 0}}, 20),
                    pin));
    const SLB_tag top = Face({5, 5, 20}), side = Face(onPin);
    ASSERT_EQ(std::ranges::count(FacesOf(Vertex({40, 20, 20})), side), 1)
        << "downwards " << downwards;
    ASSERT_EQ(
        std::ranges::count_if(EdgesOf(side),
                              [&](SLB_tag edge) { return std::ranges::count(FacesOf(edge), top); }),
        2)
        << "downwards " << downwards;
    // The pin above the raised top, by Simpson's rule: its section, the disc less the segment
    // beyond the cut, changes smoothly with the height.
    const auto section = [&](double z) {
      const double r = footRadius - (footRadius - topRadius) * (z - centre.z) / height;
      return kPi * r * r -
             (r * r * std::acos(apart / r) - apart * std::sqrt(r * r - apart * apart));
    };
    constexpr int kSteps = 1000;
    const double low = centre.z + rise, step = (height - rise) / kSteps;
    double pinAbove = section(low) + section(low + height - rise);
    for (int i = 1; i < kSteps; ++i) pinAbove += (i % 2 ? 4 : 2) * section(low + i * step);
    pinAbove *= step / 3;
    const int faces = static_cast<int>(BodyFaces(body).size());
    EXPECT_TRUE(Gives(Change({{top, Move({0, 0, rise})}}), faces, 40 * 40 * (20 + rise) + pinAbove))
        << "downwards " << downwards;
  }
}

// Two blocks meet across the plane x = 0, the wall of the one at x > 0 standing 2 um back from the
// other's wall y = 0 at the seam: parallel to it, leaning away from it a little or steeply, or
// leaning towards it. The proud block's end shows a strip that narrow above the other's top. The
// wall that stood back is pushed out past the proud one, closing the strip. Where the walls are
// parallel or lean apart, the end comes back as a step facing the other way, up to where the
// pushed wall crosses it: had the walls met in an edge, that edge would run out along the pushed
// wall to where they cross and cut a wedge out of the pushed block. Where they lean together they
// cross over the proud wall, and the pushed wall runs on over it to meet it there, as it would
// have done had there been no strip at all.
TEST_P(FaceChangeTest, PushesAWallOutPastTheWallThatStandsProudOfItAcrossASeam) {
  constexpr double kSide = 20, kHigh = 10, kBack = 200 * kLinearTolerance;
  for (const double lean : {0.0, 0.5 * kPi / 180, 30 * kPi / 180, -30 * kPi / 180}) {
    const SLB_tag proud = MakeBlock(kSide, kSide, kSide, {-kSide, -kSide, 0});
    const SLB_tag other = MakePrism(
        {{0, -kSide}, {kSide, -kSide}, {kSide, -kBack - kSide * std::tan(lean)}, {0, -kBack}},
        kHigh);
    MoveBody(other, {0, 0, kSide - kHigh});
    Use(UniteBodies(proud, other));
    const double before = BodyVolume(body);
    ASSERT_TRUE(IsValidSolid(body, before)) << lean;
    const int faces = std::ssize(BodyFaces(body));
    const SLB_tag wall = Face({kSide / 2, -kBack - kSide / 2 * std::tan(lean), kSide - kHigh / 2});
    for (const double by : {0.1, 1.0}) {
      const double lead = by / std::cos(lean) - kBack;  // How far the pushed wall stands proud.
      const double overProud = lean < 0 ? kHigh * lead * lead / (2 * std::tan(-lean)) : 0;
      EXPECT_TRUE(Gives(Change({{wall, Move(by * Vec3{std::sin(lean), std::cos(lean), 0})}}),
                        lean < 0 ? faces : faces + 1,
                        before + by * kSide * kHigh / std::cos(lean) + overProud))
          << lean << " " << by;
    }
  }
}

// A face that bends gently, written as facets 1 mm wide whose slopes zigzag by about a degree about
// the bend. A facet pushed in by a few hundredths closes, and so does the one beside it, and the
// facets either side of the two meet where they cross: neither closed facet is a step, and none
// comes back to run on under its neighbours.
TEST_P(FaceChangeTest, PushesInAFacetOfAFaceThatBendsInFacetsThatZigzag) {
  constexpr double kWide = 1, kHigh = 5, kDeep = 10;
  constexpr int kFacets = 7, kPushed = 3;
  const auto angle = [](int facet) {
    return (0.125 * facet + (facet % 2 == 1 ? 1.25 : 0)) * kPi / 180;
  };
  std::vector<Vec3> corners{{0, 0, kHigh}};  // Along the top, where the facets meet.
  for (int facet = 0; facet < kFacets; ++facet) {
    corners.push_back(corners.back() + kWide * Vec3{1, 0, std::tan(angle(facet))});
  }
  Corners outline{{0, 0}, {kFacets * kWide, 0}};
  for (auto corner = corners.rbegin(); corner != corners.rend(); ++corner) {
    outline.push_back({corner->x, corner->z});
  }
  Use(MakeProfiledBar(outline, kDeep));
  const double before = BodyVolume(body);
  const int faces = std::ssize(BodyFaces(body));
  // The facets before and after the pushed one and the one it closes, met where they cross.
  const Vec3 &a = corners[kPushed - 1], &b = corners[kPushed], &c = corners[kPushed + 2],
             &d = corners[kPushed + 3];
  const double t = ((c - a).x * (d - c).z - (c - a).z * (d - c).x) /
                   ((b - a).x * (d - c).z - (b - a).z * (d - c).x);
  const Vec3 meet = a + t * (b - a);
  ASSERT_GT(meet.x, b.x);
  ASSERT_LT(meet.x, c.x);
  // What they cut off: the pushed facet and the one it closes, down to where they meet.
  const std::vector<Vec3> cut{b, corners[kPushed + 1], c, meet};
  double area = 0;
  for (std::size_t i = 0; i < cut.size(); ++i) {
    const Vec3 &p = cut[i], &q = cut[(i + 1) % cut.size()];
    area += (q.x - p.x) * (q.z + p.z) / 2;
  }
  const SLB_tag pushed = Face((b + corners[kPushed + 1]) / 2 + Vec3{0, kDeep / 2, 0});
  const Vec3 normal{-std::sin(angle(kPushed)), 0, std::cos(angle(kPushed))};
  for (const double by : {0.05, 0.1}) {
    EXPECT_TRUE(Gives(Change({{pushed, Move(-by * normal)}}), faces - 2, before - kDeep * area))
        << by;
  }
}

// A groove across the top of a disc runs out through its round side, its end wall standing short of
// the side. The groove's near wall is pushed across it past where the end wall meets the side,
// closing the end wall. The end wall turns from the near wall to the round side as a step would,
// but the floor turns up into the near wall and down over the side: beyond the end wall the side
// bounds the groove from below as well, and the near wall, pushed on, runs into the side itself.
// The two meet in an edge, and nothing stands out beyond the side.
TEST_P(FaceChangeTest, PushesAGroovesWallAcrossItPastWhereItsEndWallMeetsTheRoundSide) {
  constexpr double kRadius = 25, kHigh = 20, kFloor = 16, kNear = 19, kFar = 21;
  constexpr double kEnd = -15, kOtherEnd = 8;  // The end wall, and the groove's other end.
  Use(CutPocket(MakeCylinder(kRadius, kHigh), {kEnd, kNear, kFloor}, {kOtherEnd, kFar, kHigh + 1}));
  const double before = BodyVolume(body);
  const int faces = std::ssize(BodyFaces(body));
  const SLB_tag wall = Face({0, kNear, (kFloor + kHigh) / 2});
  // The integral of the disc's half chord over its height.
  const auto underArc = [](double y) {
    return (y * std::sqrt(kRadius * kRadius - y * y) + kRadius * kRadius * std::asin(y / kRadius)) /
           2;
  };
  const double meet = std::sqrt(kRadius * kRadius - kEnd * kEnd);  // Where the end wall meets it.
  for (const double by : {1.1, 1.5}) {
    // What the pushed wall fills: out to the end wall, and beyond it out to the side.
    const double filled =
        kOtherEnd * by + (meet - kNear) * -kEnd + underArc(kNear + by) - underArc(meet);
    EXPECT_TRUE(
        Gives(Change({{wall, Move({0, by, 0})}}), faces - 1, before + (kHigh - kFloor) * filled))
        << by;
  }
}

// A bar whose side turns at a crease of a fiftieth of a radian into a face that leans in, with a
// round along the top of both, the one on the side written as a bicubic whose edge with the side
// lies 0.3 um off it and is held loosely, as a file may hold a fitted round. Pushed in, the leaning
// face's corner with the side and the round slides along that edge fifty times as fast as the face
// moves, and there the three faces and the edge cannot all be met. Met one at a time, whichever
// comes first by the last bits of their normals is met exactly; with the side left 0.3 um off, the
// corner lies 15 um across the crease from where the side and the leaning face cross, and the
// crease is lost. Whatever the bits, the push gives one body: between losing the leaning face's
// flat and losing all of it as far as the round's top.
TEST_P(FaceChangeTest, PushesInAFaceThatCrossesItsNeighbourAtASmallAngleBesideALooseRound) {
  constexpr double kHeight = 20, kRadius = 5, kOff = 30 * kLinearTolerance;
  constexpr double kCreaseY = 30, kTopX = 99.4;
  const SLB_tag built =
      BlendEdgesAt(MakePrism({{0, 0}, {100, 0}, {100, kCreaseY}, {kTopX, 60}, {0, 60}}, kHeight),
                   {{100, 15, kHeight}}, kRadius);
  const double in = kRadius * (1 - std::sqrt(0.5));
  FitFace(FaceAt(built, ToRecord(Vec3{100 - in, 15, kHeight - in})), 1e-9);
  {
    const SLB_tag edge = EdgeAt(built, ToRecord(Vec3{100, 15, kHeight - kRadius}));
    Editor editor;
    editor.SetCurve(edge, CurveOf(edge).Transformed(Transform::Translation({kOff, 0, 0})),
                    GetEdge(edge).sense);
    editor.SetTolerance(edge, 7 * kOff);
    for (const Tag vertex : corvane::VerticesOf(edge)) editor.SetTolerance(vertex, 45 * kOff);
    editor.Commit();
  }
  Use(built);
  ASSERT_TRUE(IsValidSolid(body, BodyVolume(body)));
  const int faces = std::ssize(BodyFaces(body));
  const double before = BodyVolume(body), length = std::hypot(100 - kTopX, 60 - kCreaseY);
  for (const double move : {1e-3, 1e-2, 0.1}) {
    SCOPED_TRACE(move);
    std::optional<double> first;
    for (int bits = -3; bits <= 3; ++bits) {
      const double by = move * (1 + bits * std::numeric_limits<double>::epsilon());
      const GYX_error error = Change({{Face({99.7, 45, 10}), Offset(-by)}});
      if (error == GYX_ERROR_none_c && !first) first = BodyVolume(body);
      EXPECT_TRUE(Gives(error, faces, first.value_or(before))) << bits;
    }
    ASSERT_TRUE(first);
    EXPECT_GT(before - *first, move * length * (kHeight - kRadius));
    EXPECT_LT(before - *first, move * length * kHeight);
  }
}

// A ledge 10 wide at the foot of a wall, along whose middle half a slope falls away at 45 degrees
// 1 short of the wall: there the ledge is a strip 1 wide between the wall and the slope, and it is
// whole, 10 wide, at either end. Raised, the ledge narrows the strip as the slope runs up after it,
// and it closes once the ledge has risen 1. Past that the slope meets the wall in an edge, and the
// ledge goes on up in two pieces, one at either end.
TEST_P(FaceChangeTest, RaisesALedgePastWhereTheStripBetweenAWallAndASlopeBesideItCloses) {
  constexpr double kLedge = 10, kWall = 20, kLong = 40, kStrip = 1;
  constexpr double kFrom = 10, kTo = 30;          // Where the slope runs along the ledge.
  constexpr double kAbove = kLedge + kStrip / 2;  // The top of what cuts the slope.
  SLB_tag slope =
      MakeProfiledBar({{-1, kStrip - 1}, {kAbove - kStrip, kAbove}, {-1, kAbove}}, kTo - kFrom);
  MoveBody(slope, {0, kFrom, 0});
  Use(SubtractBody(
      MakeProfiledBar(
          {{0, 0}, {kWall, 0}, {kWall, kWall}, {kLedge, kWall}, {kLedge, kLedge}, {0, kLedge}},
          kLong),
      slope));
  const double before = BodyVolume(body);
  const int faces = std::ssize(BodyFaces(body));
  const SLB_tag ledge = Face({kLedge / 2, kFrom / 2, kLedge});
  const double ends = 2 * kLedge * kFrom;  // The area of the ledge at its two ends.
  // Short of the close, the strip rises too, and the slope runs up after it.
  constexpr double kShort = 0.5;
  EXPECT_TRUE(Gives(Change({{ledge, Offset(kShort)}}), faces,
                    before + ends * kShort + (kTo - kFrom) * (kStrip - kShort / 2) * kShort));
  // Past it, the slope runs up to the wall and no further.
  for (const double by : {1.5, 2.0}) {
    EXPECT_TRUE(Gives(Change({{ledge, Offset(by)}}), faces + 1,
                      before + ends * by + (kTo - kFrom) * kStrip * kStrip / 2))
        << by;
  }
}

}  // namespace
