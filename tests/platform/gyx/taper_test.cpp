// Tapers: the methods, the step faces and parting sheets. The direction is z unless it is given.

#include "corvane/geom/body_shape.h"
#include "corvane/sheet.h"
#include "edit_fixture.h"

namespace {

using namespace corvane;

class TaperTest : public EditTest {
 protected:
  static constexpr double kAngle = 5 * kPi / 180;

  static SLB_tag Block() { return MakeBlock(100, 60, 40); }

  static GYX_FACE_change_s Taper(GYX_tag_list references, GYX_FACE_change_taper_o_s how = {},
                                 double angle = kAngle, const Vec3& direction = kZAxis) {
    return {GYX_FACE_change_taper_s{{ToRecord(Placed(direction)), angle, references}, how}};
  }

  // A block whose side at x = 100 is in two faces, which meet at z = 10.
  void UseBlockWithSplitSide() {
    Use(MakeProfiledBar({{0, 0}, {100, 0}, {100, 10}, {100, 40}, {0, 40}}, 60));
  }

  const double t = std::tan(kAngle), s = std::sin(kAngle), c = std::cos(kAngle);
};

INSTANTIATE_STRAIGHT_AND_SKEW(TaperTest);

TEST_P(TaperTest, FourMethodsAgreeAboutLevelReferences) {
  for (GYX_taper_method method :
       {GYX_taper_curve_c, GYX_taper_surface_c, GYX_taper_isocline_c, GYX_taper_offset_c}) {
    SCOPED_TRACE(method);
    Use(Block());
    FaceChanges changes;
    for (const Vec3& foot : {Vec3{50, 0, 0}, {100, 30, 0}, {50, 60, 0}, {0, 30, 0}}) {
      changes.emplace_back(Face(foot + Vec3{0, 0, 20}), Taper({Edge(foot)}, {.method = method}));
    }
    EXPECT_TRUE(Gives(Change(changes), 6, 240000 - 256000 * t + 256000 * t * t / 3));

    Use(MakeCylinder(20, 50));
    const double top = 20 - 50 * t;
    EXPECT_TRUE(Gives(Change({{Face({20, 0, 25}), Taper({Face({0, 0, 0})}, {.method = method})}}),
                      3, kPi * 50 / 3 * (400 + 20 * top + top * top)));
  }
}

TEST_P(TaperTest, MethodsDifferAboutASlantingReference) {
  // The foot rises by 1 in 5. Each method leans the front back by its own slope over the foot.
  Use(MakeProfiledBar({{0, 0}, {100, 20}, {100, 40}, {0, 40}}, 60));
  const SLB_tag front = Face({50, 0, 30}), foot = Edge({50, 0, 10});
  const std::pair<GYX_taper_method, double> slopes[] = {
      {GYX_taper_curve_c, s / std::sqrt(1 - 1.04 * s * s)},
      {GYX_taper_offset_c, t},
      {GYX_taper_normal_c, t / std::sqrt(1.04)}};
  for (const auto& [method, slope] : slopes) {
    EXPECT_TRUE(
        Gives(Change({{front, Taper({foot}, {.method = method})}}), 6, 180000 - slope * 140000 / 3))
        << method;
  }
}

TEST_P(TaperTest, AnOffsetTaperLeansEachRulingOfACurvedWall) {
  Use(MakeCylinder(20, 50));
  ASSERT_EQ(Change({{Face({0, 0, 0}), Turn({}, kYAxis, 0.3)}}), GYX_ERROR_none_c);
  const SLB_tag wall = Face({20, 0, 25});
  ASSERT_EQ(Change({{wall, Taper({Edge({0, 20, 0})}, {.method = GYX_taper_offset_c})}}),
            GYX_ERROR_none_c);
  EXPECT_TRUE(IsValidBody(body));
  for (double turn : {0.0, 1.0, 2.5, 4.0}) {
    const double footHeight = -20 * std::cos(turn) * std::tan(0.3);
    const double radius = 20 - (40 - footHeight) * t;
    const Vec3 point{radius * std::cos(turn), radius * std::sin(turn), 40};
    EXPECT_LT(ShapeOfFace(wall).Nearest(Placed(point)).distance, 1e-5) << turn;
  }
}

TEST_P(TaperTest, AnIsoclineTaperTouchesTheOldSurface) {
  const GYX_FACE_change_taper_o_s isocline{.method = GYX_taper_isocline_c};
  // A side that bulges about the line x = 80, z = 20 becomes a plane 20 sqrt(2) from that line.
  Use(MakeProfiledBar({{0, 0}, {100, 0, kPi / 2}, {100, 40}, {0, 40}}, 60));
  const double radius = 20 * std::sqrt(2);
  const SLB_tag bulge = Face({80 + radius, 30, 20}), foot = Edge({100, 30, 0});
  EXPECT_TRUE(Gives(Change({{bulge, Taper({foot}, isocline)}}), 6, 2400 * (80 + radius / c)));
  EXPECT_TRUE(Gives(Change({{bulge, Taper({foot})}}), 6, 2400 * (100 - 20 * t)));

  // A slice of a ball becomes the cone round it.
  const auto slice = [] {
    return IntersectBodies(MakeSphere(25), MakeBlock(60, 60, 30, {-30, -30, -15}));
  };
  Use(slice());
  EXPECT_TRUE(Gives(Change({{Face({25, 0, 0}), Taper({Edge({20, 0, -15})}, isocline)}}), 3,
                    30 * kPi * (Square(25 / c) + 75 * t * t)));

  // A slice of a ring, tapered askew to its axis, has no simple isocline. Turned skew, checking
  // its two free-form rims against each other takes too long for a test.
  if (GetParam()) return;
  Use(IntersectBodies(UniteBodies(MakeTorus(30, 10), MakeCylinder(30, 24, {0, 0, -12})),
                      MakeBlock(100, 100, 12, {-50, -50, -6})));
  const SLB_tag rim = Face({40, 0, 0});
  const Vec3 direction = Unit({0.05, 0, 1});
  ASSERT_EQ(Change({{rim, Taper({Edge({38, 0, -6})}, isocline, kAngle, direction)}}),
            GYX_ERROR_none_c);
  EXPECT_TRUE(IsValidBody(body));
  const double rise = kAngle - std::atan(0.05);
  const Vec3 touch = Placed({30 + 10 * std::cos(rise), 0, 10 * std::sin(rise)});
  EXPECT_LT(ShapeOfFace(rim).Nearest(touch).distance, 1e-5);
  EXPECT_NEAR(Dot(ShapeOfFace(rim).Normal(Placed({25, 31, 4})), Placed(direction)), s, 1e-5);
}

TEST_P(TaperTest, ListedEdgesStayAndGetSteps) {
  UseBlockWithSplitSide();
  const SLB_tag upper = Face({100, 30, 20}), top = Edge({100, 30, 40}), seam = Edge({100, 30, 10});
  // The upper face leans in from its top. It returns to the seam by a ledge, or by a slope that
  // starts halfway.
  EXPECT_TRUE(Gives(Change({{upper, Taper({seam, top}, {.normal_edges = {seam}}, -kAngle)}}), 8,
                    240000 - 27000 * t));
  EXPECT_TRUE(Gives(Change({{upper, Taper({seam, top}, {.tapered_edges = {seam}}, -kAngle)}}), 8,
                    240000 - 13500 * t));
}

TEST_P(TaperTest, StepsBetweenTaperedFacesHaveTheirOwnOption) {
  UseBlockWithSplitSide();
  const auto taperBoth = [&](GYX_FACE_change_taper_o_s how) {
    return Change({{Face({100, 30, 5}), Taper({Edge({100, 30, 0})}, how)},
                   {Face({100, 30, 20}), Taper({Edge({100, 30, 40})}, how)}});
  };
  for (GYX_taper_step step : {GYX_taper_step_smooth_c, GYX_taper_step_fail_c}) {
    EXPECT_TRUE(Gives(taperBoth({.boundary_step = GYX_taper_step_off_c, .internal_step = step}), 8,
                      240000 + 24000 * t));
  }
  EXPECT_TRUE(IsRefused(taperBoth({.internal_step = GYX_taper_step_off_c})));
}

TEST_P(TaperTest, ASharpEdgeGetsAStepOnlyWhereTheTaperWouldFail) {
  // A narrow flat on a shaft that lies along y leans clear of the shaft.
  Use(CutPocket(MakeCylinder(25, 60, {}, {0, 1, 0}), {24, -1, -30}, {30, 61, 30}));
  const double before = BodyVolume(body);
  const SLB_tag flat = Face({24, 30, 0}), below = Geometry(Surface(Plane{{{0, 0, -30}}}));
  EXPECT_TRUE(
      Gives(Change({{flat, Taper({below}, {.boundary_step = GYX_taper_step_fail_c}, -kAngle)}}), 6,
            before + 60 * 14 * 30 * t));
}

TEST_P(TaperTest, FacesBeyondThePartingSheetTaperTheOtherWay) {
  const SLB_tag level = FaceAt(MakeBlock(200, 200, 10, {-50, -50, 0}), {0, 0, 10});
  SLB_tag sheet = SLB_null_tag;
  MustSucceed(SLB_FACE_make_sheet_body({&level, 1}, &sheet));
  if (GetParam()) TurnSkew(sheet);
  UseBlockWithSplitSide();
  const SLB_tag lower = Face({100, 30, 5}), upper = Face({100, 30, 20}), seam = Edge({100, 30, 10});
  const GYX_FACE_change_taper_o_s parted{.parting_edges = {seam}, .parting_body = sheet};
  EXPECT_TRUE(Gives(Change({{lower, Taper({seam}, parted)}, {upper, Taper({seam}, parted)}}), 7,
                    240000 - 30000 * t));
  // From their far edges they reach the sheet at different places, and a step in it joins them.
  EXPECT_TRUE(Gives(Change({{lower, Taper({Edge({100, 30, 0})}, parted)},
                            {upper, Taper({Edge({100, 30, 40})}, parted)}}),
                    8, 240000 + 30000 * t));
}

}  // namespace
