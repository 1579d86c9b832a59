// Face changes on sheets, whose laminar edges have no second face to hold them.

#include "corvane/attribute.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "corvane/sheet.h"
#include "corvane/wire.h"
#include "edit_fixture.h"

namespace {

using namespace corvane;

// Edits faces of open sheets and checks the outcome, by total area where that follows from the
// shape. A test hands a sheet to Use, may fill options.edge_changes to say what becomes of a
// laminar edge, and runs Change or Delete. HasArea takes the resulting error, measures body and
// rolls it back, so that the next edit starts from the same sheet. The options are not rolled
// back: what one edit set holds for the next until it is overwritten.
class SheetChangeTest : public EditTest {
 protected:
  // The sides of a prism 0.1 high, as a swept profile is.
  static SLB_tag Fence(const Corners& outline) {
    const SLB_tag prism = MakePrism(outline, 0.1);
    std::vector<SLB_tag> ends = BodyFaces(prism);
    // The sides are 0.1 high and the ends flat, so what stays in the list is the two ends. Without
    // them the area is a tenth of the outline's length.
    std::erase_if(ends, [](SLB_tag face) { return BoundsOfTopology(face).Size().z > 0.05; });
    MustSucceed(GYX_FACE_delete(ends, {.heal = GYX_heal_laminar_c}, nullptr));
    return prism;
  }

  // An open profile in the xy plane, swept 0.1 up.
  static SLB_tag Swept(const std::vector<Arc>& arcs) {
    std::vector<SLB_tag> curves;
    std::vector<SLB_interval_s> ranges;
    Editor editor;
    for (const Arc& arc : arcs) {
      curves.push_back(editor.MakeGeometry(arc.curve));
      ranges.push_back(ToRecord(arc.range));
    }
    editor.Commit();
    SLB_tag wire = SLB_null_tag;
    MustSucceed(SLB_CURVE_make_wire_body_2(curves, ranges, {}, &wire, nullptr, nullptr, nullptr));
    MustSucceed(SLB_BODY_sweep(wire, {0, 0, 0.1}, nullptr, nullptr, nullptr, nullptr));
    return wire;
  }

  static SLB_tag SheetOf(SLB_tag face) {
    SLB_tag sheet = SLB_null_tag;
    MustSucceed(SLB_FACE_make_sheet_body({&face, 1}, &sheet));
    return sheet;
  }

  // Rolls back whether or not the area fits, so anything else about the edited body must be
  // checked before this call. An error returns at once, without a rollback.
  testing::AssertionResult HasArea(GYX_error error, double expected) {
    if (error != GYX_ERROR_none_c) return testing::AssertionFailure() << "error " << error;
    double area = 0;
    for (SLB_tag face : BodyFaces(body)) area += ShapeOfFace(face).Area().amount;
    testing::AssertionResult result = IsValidBody(body);
    if (std::abs(area - expected) > 1e-9 * expected)
      result = testing::AssertionFailure() << "area " << area;
    RollBack();
    return result;
  }
};

INSTANTIATE_STRAIGHT_AND_SKEW(SheetChangeTest);

// The moved side's bottom edge is given its own curve with the side's own transform, so edge,
// curve and markers must all survive. The outline grows to 110 by 60, a length of 340 and thus an
// area of 34.
TEST_P(SheetChangeTest, DragsASweptProfile) {
  Use(Fence({{0, 0}, {100, 0}, {100, 60}, {0, 60}}));
  const SLB_tag side = Face({100, 30, 0.05}), base = Edge({100, 30, 0}), curve = GeometryOf(base);
  const GYX_FACE_change_s move = Move({10, 0, 0});
  options.edge_changes = {{.edges = {base},
                           .entity = curve,
                           .transform = move.As<GYX_FACE_change_transf_s>()->data.transform}};
  SLB_tag definition = SLB_null_tag;
  MustSucceed(
      SLB_ATTDEF_create_2({.name = "marker", .owner_classes = {SLB_CLASS_edge}}, &definition));
  std::map<SLB_tag, SLB_tag> markers;
  for (const Vec3& point : {Vec3{50, 0, 0}, {100, 30, 0}, {50, 60, 0}, {0, 30, 0}}) {
    MustSucceed(SLB_ATTRIB_create_empty(Edge(point), definition, &markers[Edge(point)]));
  }

  const GYX_error error = Change({{side, move}});
  for (const auto& [edge, marker] : markers) {
    SLB_tag found = SLB_null_tag;
    MustSucceed(SLB_ENTITY_ask_first_attrib(edge, definition, &found));
    EXPECT_EQ(found, marker);
    for (double end : {0, 1}) EXPECT_NEAR(Dot(ArcOfEdge(edge).At(end), Placed(kZAxis)), 0, 1e-12);
  }
  EXPECT_TRUE(KeepsTopology());
  EXPECT_EQ(Edge({110, 30, 0}), base);
  EXPECT_EQ(GeometryOf(base), curve);
  EXPECT_TRUE(HasArea(error, 34));
}

TEST_P(SheetChangeTest, LosesAndRemakesProfileCorners) {
  Use(Fence({{0, 0}, {100, 0}, {100, 50}, {90, 60}, {0, 60}}));
  // The sloping corner lies on x + y = 150, which x = 80 meets at y = 70, above the top at 60. So
  // the corner vanishes and an 80 by 60 rectangle is left, 280 long.
  EXPECT_TRUE(HasArea(Change({{Face({100, 20, 0.05}), Move({-20, 0, 0})}}), 28));

  Use(Fence({{0, 0}, {100, 0}, {100, 50, kPi / 2}, {90, 60}, {0, 60}}));
  const double along = 10 * std::sqrt(0.5);
  const SLB_tag fillet = Face({90 + along, 50 + along, 0.05});
  // At 110 by 60 the sharp outline is 340 long. A fillet of radius 20 takes off 2 * 20 and adds a
  // quarter circle of 10 pi, which gives 300 + 10 pi.
  EXPECT_TRUE(HasArea(Change({{Face({100, 20, 0.05}), Move({10, 0, 0})}, {fillet, Reblend(20)}}),
                      30 + kPi));
  EXPECT_TRUE(HasArea(Delete({fillet}), 32));
}

TEST_P(SheetChangeTest, KeepsTheFreeEndOfAReplacedCurveAtItsParameter) {
  const auto byParameters = [](const Surface& surface, bool sense) {
    return GYX_FACE_change_s{GYX_FACE_change_replace_s{{Geometry(surface), sense},
                                                       {.match = GYX_replace_match_parameters_c}}};
  };
  const Arc line{Line{{-50, 0, 0}}, {0, 60}};
  Use(Swept({line, {Circle{{}, 10}, {0, kPi / 2}}}));
  SLB_tag face = Face({6, 8, 0.05});
  options.edge_changes = {
      {.edges = {Edge({6, 8, 0})}, .entity = Geometry(Curve(Circle{{{5, 0, 0}}, 20}))}};
  // The wider arc starts at x = 25, so the line from x = -50 grows from 60 to 75. The free end
  // stays at parameter pi / 2, which makes a quarter turn of radius 20, 10 pi long.
  EXPECT_TRUE(HasArea(
      Change({{face, byParameters(Cylinder{{{5, 0, 0}}, 20}, GetFace(face).sense)}}), 7.5 + kPi));

  const auto spline = [](double x, double y) {
    return Curve(BCurve{2, {{x, 0, 0}, {20, 20, 0}, {40, y, 0}}, {}, {0, 0, 0, 1, 1, 1}});
  };
  Use(Swept({line, Arc::Whole(spline(10, 5))}));
  const Vec3 middle = spline(10, 5).Position(0.5);
  face = Face(middle + Vec3{0, 0, 0.05});
  const Curve curve = spline(15, 30);
  options.edge_changes = {{.edges = {Edge(middle)}, .entity = Geometry(curve)}};
  EXPECT_TRUE(HasArea(Change({{face, byParameters(SweptSurface{curve}, GetFace(face).sense)}}),
                      6.5 + 0.1 * curve.Length({0, 1})));
}

TEST_P(SheetChangeTest, OffsetsALoneFace) {
  const double along = 10 * std::sqrt(0.5);
  Use(SheetOf(FaceAt(MakeBlendedBlock(100, 60, 40, 10), {90 + along, 30, 30 + along})));
  EXPECT_TRUE(HasArea(Change({{BodyFaces(body).front(), Offset(5)}}), 450 * kPi));

  Use(SheetOf(FaceAt(MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10)}), {5, 5, 40})));
  EXPECT_TRUE(HasArea(Change({{BodyFaces(body).front(), Offset(5)}}), 6000 - 100 * kPi));
}

TEST_P(SheetChangeTest, GivesLaminarEdgesWhatIsDemanded) {
  const SLB_tag plate = MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10)});
  Use(SheetOf(FaceAt(plate, {5, 5, 40})));
  const FaceChanges named{{BodyFaces(body).front(), {}}};
  const SLB_tag hole = Edge({60, 30, 40}), end = Edge({100, 30, 40});

  options.edge_changes = {{.edges = {end},
                           .entity = Geometry(Surface(Plane{Frame::About({110, 0, 0}, kXAxis)})),
                           .offset = 10}};
  // The plane at x = 110 is offset by a further 10, so the end lands at x = 120 and the area is
  // 120 * 60 less the hole.
  EXPECT_TRUE(HasArea(Change(named), 7200 - 100 * kPi));

  options.edge_changes = {{.edges = {hole}, .entity = Geometry(Curve(Circle{{{40, 30, 0}}, 20}))}};
  // The circle lies at z = 0 and the face at z = 40, so as it stands it is not on the face.
  // Projected, it becomes a hole of radius 20.
  EXPECT_EQ(Change(named), GYX_ERROR_geometry_failed_c);
  options.edge_changes[0].method = GYX_edge_method_projected_c;
  EXPECT_TRUE(HasArea(Change(named), 6000 - 400 * kPi));
}

TEST_P(SheetChangeTest, SweepsRulesOrProjectsACurveOnToTheNewFace) {
  // The face tilts about its far edge. A line at x = 110, 10 over the old face, gives the near
  // edge.
  Use(SheetOf(FaceAt(MakeBlock(100, 60, 40), {5, 5, 40})));
  const double angle = 0.2, c = std::cos(angle), s = std::sin(angle);
  const FaceChanges tilt{{BodyFaces(body).front(), Turn({0, 0, 40}, kYAxis, -angle)}};
  // In the xz plane the line is the point (110, 50), and the new face rises from (0, 40) at 0.2
  // rad. Swept goes along (1, 1) and gives about 127.98; ruled follows the old normal and stays at
  // x = 110, about 112.24; projected drops square on to the new face, about 109.79.
  const std::pair<GYX_edge_method, double> lengths[] = {
      {GYX_edge_method_swept_c, 100 / (c - s)},
      {GYX_edge_method_ruled_c, 110 / c},
      {GYX_edge_method_projected_c, 110 * c + 10 * s}};
  for (const auto& [method, length] : lengths) {
    options.edge_changes = {{.edges = {Edge({100, 30, 40})},
                             .method = method,
                             .direction = ToRecord(Placed({1, 0, 1})),
                             .entity = Geometry(Curve(Line{{110, 0, 50}, kYAxis}))}};
    EXPECT_TRUE(HasArea(Change(tilt), 60 * length)) << method;
  }
}

TEST_P(SheetChangeTest, UsesAGivenCurveAsItsEntrySays) {
  Use(SheetOf(FaceAt(MakeBlock(100, 60, 40), {5, 5, 40})));
  // Raises the face, and offers its end a line at x = 110.
  const auto offer = [&](GYX_edge_use use, double raise, double height) {
    options.edge_changes = {{.edges = {Edge({100, 30, 40})},
                             .entity = Geometry(Curve(Line{{110, 0, height}, kYAxis})),
                             .use = use}};
    return Change({{BodyFaces(body).front(), Offset(raise)}});
  };
  // Raised by 5, the face holds a line at z = 45 but not one at 50: an attempt then falls back on
  // the end at x = 100, and a demand fails. Unraised, the old edge still fits, so it is kept under
  // existing although the line at 40 would lie on the face too.
  EXPECT_TRUE(HasArea(offer(GYX_edge_use_attempt_c, 5, 45), 6600));
  EXPECT_TRUE(HasArea(offer(GYX_edge_use_attempt_c, 5, 50), 6000));
  EXPECT_TRUE(HasArea(offer(GYX_edge_use_existing_c, 5, 45), 6600));
  EXPECT_TRUE(HasArea(offer(GYX_edge_use_existing_c, 0, 40), 6000));
  EXPECT_EQ(offer(GYX_edge_use_yes_c, 5, 50), GYX_ERROR_geometry_failed_c);
}

TEST_P(SheetChangeTest, TapersALoneFaceAlongItsNormalOrAtItsHeight) {
  // A slope of 45 degrees, 40 high, is made steeper.
  Use(SheetOf(FaceAt(MakeProfiledBar({{0, 0}, {40, 0}, {0, 40}}, 60), {20, 30, 20})));
  const double angle = 0.3;
  const auto taper = [&](GYX_taper_laminar laminar) {
    const GYX_FACE_change_taper_s change{{ToRecord(Placed(kZAxis)), angle, {Edge({40, 30, 0})}},
                                         {.laminar = laminar}};
    return Change({{BodyFaces(body).front(), {change}}});
  };
  // The slope is 40 * sqrt(2) long, 45 degrees from z. If its far edge moves along the old normal,
  // that length is divided by cos(45 degrees - 0.3); if the edge stays at height 40, the new slope
  // is 40 / cos(0.3) long.
  EXPECT_TRUE(
      HasArea(taper(GYX_taper_laminar_normal_c), 2400 * std::sqrt(2) / std::cos(kPi / 4 - angle)));
  EXPECT_TRUE(HasArea(taper(GYX_taper_laminar_draw_c), 2400 / std::cos(angle)));
}

TEST_P(SheetChangeTest, AProfileCrossesItselfOnlyIfThatIsAllowed) {
  Use(Fence({{0, 0}, {100, 0}, {100, 60}, {60, 60}, {60, 30}, {40, 30}, {40, 60}, {0, 60}}));
  // The notch floor goes from y = 30 to y = -10, through the side at y = 0.
  const FaceChanges through{{Face({50, 30, 0.05}), Move({0, -40, 0})}};
  EXPECT_EQ(Change(through), GYX_ERROR_face_clash_c);
  options.check_clash = GYX_check_clash_no_c;
  options.self_intersection = GYX_self_intersection_allow_c;
  ASSERT_EQ(Change(through), GYX_ERROR_none_c);
  EXPECT_TRUE(KeepsTopology());
  EXPECT_NO_THROW(Edge({60, -10, 0.05}));
}

}  // namespace
