// Sweeping, filling, copying, trimming and thickening sheets.

#include "corvane/section.h"
#include "corvane/step.h"
#include "platform/corvane/modelling_fixture.h"

namespace corvane {
namespace {

using SheetsTest = ModellingTest;

// A wavy open curve through four points in the plane z = 0. Other wires here join on at its ends,
// {0, 0, 0} and {3, 0.4, 0}.
Arc Spline() {
  const std::vector<Vec3> points = {{0, 0, 0}, {1, 0.5, 0}, {2, 0, 0}, {3, 0.4, 0}};
  return Arc::Whole(Interpolate(points, std::array{0.0, 1.0, 2.0, 3.0}, false));
}

// Returns the error instead of insisting on success, so that refusals can be tested too.
SLB_error Thicken(Tag sheet, double front, double back, double tolerance = 1e-8) {
  return SLB_BODY_thicken_3(sheet, front, back, tolerance, {}, nullptr, nullptr);
}

TEST_F(SheetsTest, AWireIsSweptIntoASheetAndBackUnderItsOwnTags) {
  // Edges that run against each other, a ring, and a whole turn that has a vertex.
  const Tag body =
      MakeWire(Arcs{Spline(), Segment({-1, 1, 0}, {}), Round({-1, 2, 0}, 1, {kHalfPi, 3 * kHalfPi}),
                    Segment({3, 3, 0}, {3, 0.4, 0}), Round({9, 0, 0}, 1),
                    Arc::Whole(Ellipse{{{20, 0, 0}}, 2, 1})});
  // Listed before the split. That split only gives the closed ellipse a vertex, so it stays one
  // edge under its own tag and the list remains right.
  const Tags edges = EdgesOf(body);
  Edited([&](Editor& editor) { editor.SplitEdge(edges.back(), Vec3{22, 0, 0}); });
  const Tags vertices = VerticesOf(body);

  Owned<Tag> faces, bases;
  MustSucceed(SLB_BODY_sweep(body, {0, 0, -0.1}, &faces.count, &faces.data, &bases.data, nullptr));
  // The sweep reports one count for both arrays, so it has to be copied before `bases` can be read
  // as a list.
  bases.count = faces.count;
  EXPECT_EQ(BodyTypeOf(body), SLB_BODY_type_sheet_c);
  EXPECT_TRUE(IsValidBody(body));
  ASSERT_EQ(bases.ToVector(), edges);
  const SLB_class classes[] = {SLB_CLASS_swept, SLB_CLASS_plane, SLB_CLASS_cyl,
                               SLB_CLASS_plane, SLB_CLASS_cyl,   SLB_CLASS_swept};
  for (int i = 0; i < faces.count; ++i) {
    EXPECT_EQ(ClassOf(SurfaceOf(faces[i])), classes[i]);
    // The sweep is at right angles to the plane of the wire, so each area is the height times the
    // length of the edge.
    EXPECT_NEAR(AreaOf(faces[i]), 0.1 * LengthOf(ArcOfEdge(edges[i])).amount, 1e-9);
  }

  MustSucceed(SLB_FACE_delete_from_sheet(faces.ToVector(), {}, nullptr, nullptr));
  const Tags all = EdgesOf(body);
  // With the faces gone, the edges that the sweep added are left as bare wire. The originals come
  // first in the list, so everything after them is removed; the comparison below confirms that
  // order.
  MustSucceed(SLB_EDGE_delete_wireframe(std::span(all).subspan(edges.size())));
  EXPECT_EQ(BodyTypeOf(body), SLB_BODY_type_wire_c);
  EXPECT_EQ(EdgesOf(body), edges);
  EXPECT_EQ(VerticesOf(body), vertices);
  EXPECT_TRUE(IsValidBody(body));
}

TEST_F(SheetsTest, AnEdgeOfNoLengthSurvivesASweep) {
  const Tag body = MakeWire(Chain({{}, {1, 0, 0}}));
  // A second edge without a curve, between two separate vertices at the same position.
  const Tag speck = Edited([&](Editor& editor) {
    const Tag end = VertexAt(body, {1, 0, 0});
    return editor.MakeEdge(body, {}, true, end, editor.MakeVertex(body, PositionOf(end)));
  });
  Owned<Tag> faces, bases;
  MustSucceed(SLB_BODY_sweep(body, {0, 0, 1}, &faces.count, &faces.data, &bases.data, nullptr));
  EXPECT_EQ(bases[1], speck);
  // An edge without length sweeps out no face, but it keeps its place in both arrays, so that they
  // still match index by index.
  EXPECT_EQ(faces[1], SLB_null_tag);
  EXPECT_EQ(BodyTypeOf(body), SLB_BODY_type_sheet_c);
  EXPECT_TRUE(IsValidBody(body));
}

TEST_F(SheetsTest, NestedOutlinesAreFilledAlternatelyAndSweptIntoSolids) {
  for (double rise : {2.0, -2.0}) {
    // The two halves of the square both run from the origin to the far corner, so one of them has
    // to be followed backwards.
    const Tag body =
        MakeWire(Arcs{Round({5, 5, 0}, 1), Round({5, 5, 0}, 3)} +
                 Chain({{}, {0, 10, 0}, {10, 10, 0}}) + Chain({{}, {10, 0, 0}, {10, 10, 0}}));
    MustSucceed(SLB_BODY_fill_wire(body, nullptr));
    EXPECT_EQ(FacesOf(body).size(), 2u);
    // The ring between the circles stays empty: 100 - 9 pi for the square around it and pi for the
    // disc inside. The sideways 0.5 of the sweep only shears the solid, so just the height of 2
    // counts.
    const double volume = 2 * (100 - 8 * kPi);
    EXPECT_TRUE(IsValidSolid(MakeSwept(body, {0.5, 0, rise}), volume));
    // Open CASCADE asked for seven digits, as the bench of real parts asks, still gives five.
    EXPECT_NEAR(AskOpenCascade(body, 1e-7).volume / volume, 1, 1e-5);
  }
  // Neither can be filled: the first outline is open, and the second has its circles in different
  // planes.
  EXPECT_NE(SLB_BODY_fill_wire(MakeWire(Chain({{}, {1, 0, 0}, {1, 1, 0}})), nullptr), 0);
  EXPECT_NE(SLB_BODY_fill_wire(MakeWire({Round({}, 2), Round({0, 0, 1}, 1)}), nullptr), 0);
}

// A finger of a hairpin closed across its ends. Placing a point inside its face, the side on which a
// point lies was once told by the spline's foot of a point found on it again, and a search for that
// stopped on the other leg, left nothing to tell by and crashed.
TEST_F(SheetsTest, AHairpinIsFilledAndSweptIntoASolid) {
  for (double width : {0.05, 0.2}) {
    const BCurve hairpin{
        .degree = 3,
        .points = {{0, 0, 0}, {0, 1, 0}, {width, 1, 0}, {width, -0.5, 0}, {width, -0.6, 0}},
        .knots = {0, 0, 0, 0, 0.9, 1, 1, 1, 1}};
    const Arc side{hairpin, {0, 1}};
    // The straight piece runs from the end of the spline back to its start and closes the outline.
    const Tag body = MakeWire(Arcs{side} + Chain({side.At(1), side.At(0)}));
    MustSucceed(SLB_BODY_fill_wire(body, nullptr));
    const double area = AreaOf(FacesOf(body)[0]);
    EXPECT_TRUE(IsValidSolid(MakeSwept(body, {0, 0, 0.5}), area / 2)) << width;
  }
}

TEST_F(SheetsTest, CopiedFacesAreTrackedAndTheirHolesCanBeClosed) {
  const Tag block = MakeBlockWith(10, 10, 2, {RoundInset(5, 5, 1)});
  const Tags faces{FaceAt(block, {1, 1, 2}), FaceAt(block, {1, 1, 0})};
  Owned<Tag> sheets;
  Tracking tracking;
  MustSucceed(SLB_FACE_make_sheet_bodies(faces, {.allow_disjoint = false}, &sheets.count,
                                         &sheets.data, &tracking));
  ASSERT_EQ(sheets.count, 2);
  std::map<Tag, Tag> copies;
  // Edges are tracked as well as faces, so the map leads from either to its copy.
  for (const auto& record : tracking.Records()) copies[record.sources[0]] = record.products[0];
  // The copy of each edge must belong to the same sheet as the copy of its face.
  for (Tag edge : EdgesOf(faces[0])) EXPECT_EQ(BodyOf(copies[edge]), BodyOf(copies[faces[0]]));

  const Tag top = copies[faces[0]];
  const Tags loops = LoopsOf(top);
  // The first loop is the outer boundary, without which the face would have no limit. The second
  // is the hole, and removing it brings the area to the full 10 by 10.
  EXPECT_EQ(SLB_LOOP_delete_from_sheet_body({&loops[0], 1}), SLB_ERROR_bad_topology_c);
  MustSucceed(SLB_LOOP_delete_from_sheet_body({&loops[1], 1}));
  EXPECT_NEAR(AreaOf(top), 100, 1e-9);
  EXPECT_TRUE(IsValidBody(BodyOf(top)));
  // The copies share nothing with the block that editing them could alter: its hole is still
  // there.
  EXPECT_TRUE(IsValidSolid(block, 200 - 2 * kPi));
}

TEST_F(SheetsTest, DeletingSomeFacesTakesTheirOwnEdgesToo) {
  const Tag sheet = MakeSwept(MakeWire(Chain({{}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}})), {0, 0, 1});
  Owned<Tag> left;
  // Taking out the middle one of three walls separates the others. Each remaining piece keeps the
  // upright edge it shared with the middle, so it has four edges.
  MustSucceed(SLB_FACE_delete_from_sheet(Tags{FacesOf(sheet)[1]}, {.allow_disjoint = false},
                                         &left.count, &left.data));
  ASSERT_EQ(left.count, 2);
  for (Tag piece : left) {
    EXPECT_EQ(BodyTypeOf(piece), SLB_BODY_type_sheet_c);
    EXPECT_EQ(EdgesOf(piece).size(), 4u);
    EXPECT_TRUE(IsValidBody(piece));
  }
}

TEST_F(SheetsTest, AThickenedSheetHasTheVolumeBetweenItsOffsets) {
  const Tag drilled = MakeBlockWith(10, 10, 2, {RoundInset(5, 5, 1)});
  const Tag blended = MakeBlendedBlock(10, 3, 10, 2);
  const double diagonal = std::sqrt(2.0);
  struct Case {
    Tags faces;
    double volume;  // From 0.25 behind to 0.5 in front.
  };
  // The hole's wall faces its axis, so 0.5 in front leads from radius 1 to 0.5 and 0.25 behind to
  // 1.25. The blend of radius 2 spans 1.75 to 2.5, with a mean of 2.125. The cone's band has its
  // middle 0.125 in front of the face, which moves its mean radius of 2.5 outwards by 0.125 /
  // sqrt(2).
  const Case cases[] = {
      {{FaceAt(drilled, {1, 1, 2})}, 0.75 * (100 - kPi)},
      {{FaceAt(drilled, {4, 5, 1})}, 2 * kPi * (Square(1.25) - Square(0.5))},
      {{FaceAt(blended, {1, 1, 10}), FaceAt(blended, {8 + diagonal, 1, 8 + diagonal})},
       3 * 0.75 * (8 + kHalfPi * 2.125)},
      {{FaceAt(MakeCone(3, 2, 1), {2.5, 0, 0.5})},
       0.75 * diagonal * kTwoPi * (2.5 + 0.125 / diagonal)},
      {FacesOf(MakeSphere(1)), 4 * kPi / 3 * (std::pow(1.5, 3) - std::pow(0.75, 3))},
  };
  for (const auto& [faces, volume] : cases) {
    const Tag sheet = MakeSheetOf(faces);
    ASSERT_EQ(Thicken(sheet, 0.5, 0.25), SLB_ERROR_none_c) << volume;
    EXPECT_TRUE(IsValidSolid(sheet, volume));
    for (Tag face : FacesOf(sheet)) EXPECT_TRUE(SurfaceOf(face).IsAnalytic());
  }

  const Tag bore = MakeSheetOf({FaceAt(drilled, {4, 5, 1})});
  const Tag corner = MakeSheetOf({FaceAt(drilled, {1, 1, 2}), FaceAt(drilled, {0, 1, 1})});
  const std::string before = FullCopy();
  // An offset of 1.5 would carry the wall of radius 1 past its own axis.
  EXPECT_EQ(Thicken(bore, 1.5, 0), SLB_ERROR_operation_failed_c);
  // The two faces meet at a sharp edge, unlike the flat face and blend above, which join smoothly.
  EXPECT_EQ(Thicken(corner, 0.1, 0), SLB_ERROR_unsupported_c);
  EXPECT_EQ(FullCopy(), before);
}

TEST_F(SheetsTest, AFreeFormEdgeGetsAFittedWall) {
  const Tag sheet = MakeSwept(MakeWire({Spline()}), {0, 0, 2});
  ASSERT_EQ(Thicken(sheet, 0.05, 0.05, 1e-6), SLB_ERROR_none_c);
  // Equal offsets on both sides cancel the effect of curvature, so the section has an area of 0.1
  // times the length, and the height is 2.
  EXPECT_NEAR(BodyVolume(sheet), 0.2 * LengthOf(Spline()).amount, 1e-5);
}

// A quarter of a cylinder of radius 2 mm between a square end and a mitre, 1 mm thick.
class BendTest : public ModellingTest {
 protected:
  static constexpr double kMm = 1e-3;

  // In millimetres, the mitre plane is z = 30 + x, so the chosen face ends at 30 + 2 cos a.
  // Thickening keeps that height along each normal, which at radius 3 means z = 30 + 2x / 3. The
  // end thus lies between ellipses in two different planes and can't be flat.
  BendTest() {
    const Tag bar = MakeCylinder(2 * kMm, 40 * kMm);
    for (Tag plane : {MakePlane({0, 0, 10 * kMm}, kZAxis), MakePlane({}, kXAxis),
                      MakePlane({0, 0, 30 * kMm}, {-1, 0, 1}), MakePlane({}, kYAxis)}) {
      MustSucceed(SLB_BODY_imprint_plane_2(bar, plane, nullptr));
    }
    bend = MakeSheetOf({FaceAt(bar, {std::sqrt(2.0) * kMm, std::sqrt(2.0) * kMm, 20 * kMm})});
    MustSucceed(Thicken(bend, kMm, 0));
    // The mitre is recognised by being the B-surface among the faces; its edges can be searched
    // only once it is found.
    for (Tag face : FacesOf(bend)) {
      if (SurfaceOf(face).As<BSurface>()) cap = face;
    }
    for (Tag edge : EdgesOf(cap)) {
      if (CurveOf(edge).As<Ellipse>()) middles.push_back(ArcOfEdge(edge).At(0.5));
    }
  }

  // Unsplit, the solid has 6 faces and 12 edges. A cut across the mitre adds a face and an edge
  // and divides the two edges it ends on: 12 + 1 + 2 = 15.
  void ExpectCapSplit() const {
    EXPECT_EQ(FacesOf(bend).size(), 7u);
    EXPECT_EQ(EdgesOf(bend).size(), 15u);
    EXPECT_TRUE(IsValidSolid(bend, kVolume));
  }

  // The length at the angle a is 20 + 2 cos a, at every radius.
  static constexpr double kVolume = 2.5 * (20 * kHalfPi + 2) * kMm * kMm * kMm;
  Tag bend = SLB_null_tag;
  Tag cap = SLB_null_tag;
  std::vector<Vec3> middles;
};

TEST_F(BendTest, AMitreIsRuledBetweenEllipsesAndCanBeSplitAtItsMiddle) {
  EXPECT_TRUE(IsValidSolid(bend, kVolume));
  EXPECT_EQ(middles.size(), 2u);
  const UVBox box = ShapeOfFace(cap).ParameterBox();
  // A split along the border of the face would cut nothing off, so it is refused.
  EXPECT_NE(
      SLB_FACE_split_at_param(cap, box.u.low, SLB_param_u_c, nullptr, nullptr, nullptr, nullptr),
      0);

  int edges = 0, faces = 0;
  MustSucceed(SLB_FACE_split_at_param(cap, box.u.Middle(), SLB_param_u_c, &edges, nullptr, &faces,
                                      nullptr));
  EXPECT_EQ(edges, 1);
  EXPECT_EQ(faces, 1);
  ExpectCapSplit();
}

TEST_F(BendTest, ALineThatRunsFarBeyondTheMitreIsProjectedAcrossIt) {
  const Tag mark = MakeMark();
  for (double lift : {0.0, 0.2 * kMm}) {
    SCOPED_TRACE(lift);
    const Vec3 along = Unit(middles[1] - middles[0]);
    // With no lift, the line starts on the cap's edge. With 0.2 mm, it starts that far above the
    // cap and 1 mm before it. The range of 1 is a metre, against a cap 1 mm wide.
    const Vec3 start = middles[0] + lift * (ShapeOfFace(cap).Normal(middles[0]) - 5 * along);
    const Tag line = Make(Curve(Line{start, along}));
    Tracking tracking;
    MustSucceed(SLB_CURVE_project(line, {0, 1}, cap, {}, &tracking));
    const SLB_TOPOL_track_record_r_s& record = tracking.Records().back();
    ASSERT_EQ(record.type, SLB_track_project_c);
    EXPECT_EQ(record.sources[1], cap);
    EXPECT_EQ(FacesOf(record.products[0]).size(), 2u);
    ExpectCapSplit();
    // Goes back to the uncut cap, as the next pass expects exactly one split.
    MustSucceed(SLB_PMARK_goto_2(mark));
  }
}

}  // namespace
}  // namespace corvane
