/*
 * Spins sheet and wire profiles about the y axis and sews loose sheets together, then checks the
 * results by exact volumes, face counts and body types. A sheet profile is a face copied off a
 * prism, so the body under test holds nothing but the outline. Both kernel calls work in place: a
 * spin turns the profile's own body into the result, and a sew gathers the sheets into the first
 * one listed. The tests run on the store fixture, so kernel memory that is still allocated at the
 * end fails them too.
 */
#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "corvane/sheet.h"
#include "corvane/step.h"
#include "store_fixture.h"
#include "support/scratch.h"
#include "support/shaping.h"

namespace corvane {
namespace {

using SpinTest = StoreTest;
using SewTest = StoreTest;

constexpr SLB_axis_s kAboutY{{}, {0, 1, 0}};

// The faces are copied, so one model can give many sheets and keep its own faces. Shells depend on
// which faces the sheet holds, so they are rebuilt after the copy and before the commit.
Tag SheetOf(const Tags& faces) {
  Editor editor;
  const Tag sheet = editor.MakeBody(SLB_BODY_type_sheet_c);
  editor.CopyToBody(faces, sheet, CopyWith::kShapeOnly);
  editor.RebuildShells(sheet);
  editor.Commit();
  return sheet;
}

// The outline as a sheet in the xy plane.
Tag Profile(const Corners& outline, const SLB_vector_s& inside,
            const std::vector<Inset>& holes = {}) {
  // `inside` picks the face, so it must lie in the outline at z = 0 and clear of the holes.
  return SheetOf({FaceAt(MakePrism(outline, 1, holes), inside)});
}

SLB_error SpinAboutY(Tag body, double angle) {
  return SLB_BODY_spin(body, kAboutY, angle, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(SpinTest, SheetsBecomeSolidsOfTheVolumeThatTheirCentroidsGive) {
  struct Case {
    const char* name;
    Corners outline;
    std::vector<Inset> holes;
    double moment;  // Of the area, about the axis.
    int wholeFaces;
    int wholeVertices;
  };
  // By Pappus, the volume is the angle times the area times the centroid's distance from the axis.
  // The tube has an area of 4 * 6 = 24 centred at x = 2.5, so its moment is 60; the cone has 27 at
  // x = 2, so 54.
  const Case cases[] = {
      {"tube", {{0.5, -1}, {4.5, -1}, {4.5, 5}, {0.5, 5}}, {}, 60, 4, 0},
      {"cone", {{0, -1}, {6, -1}, {0, 8}}, {}, 54, 2, 1},
      {"ball", {{0, -3, kPi}, {0, 3}}, {}, 18, 1, 0},
      {"hollow", {{0, -1}, {8, -1}, {8, 5}, {0, 5}}, {RoundInset(5, 2, 1)}, 192 - 5 * kPi, 4, 0},
      {"lemon", {{0, -2, kHalfPi * 4 / 3}, {0, 4}}, {}, 27 - 4 * std::sqrt(3) * kPi, 1, 2},
  };
  for (const Case& c : cases) {
    for (double angle : {kTwoPi, 1.0, -4.0}) {
      SCOPED_TRACE(std::string(c.name) + " by " + std::to_string(angle));
      const Tag body = Profile(c.outline, {1, 1, 0}, c.holes);
      const Tag face = FacesOf(body)[0];
      ASSERT_EQ(SpinAboutY(body, angle), SLB_ERROR_none_c);
      EXPECT_TRUE(IsValidSolid(body, std::abs(angle) * c.moment));
      // A part turn keeps the profile as an end face, while a full turn has no ends and uses it
      // up.
      EXPECT_EQ(IsLive(face), angle != kTwoPi);
      // The counts are for a full turn. A side on the axis sweeps no face, so the hollow case has
      // three from its outline and one from its hole.
      if (angle != kTwoPi) continue;
      EXPECT_EQ(CountMembers(body, SLB_CLASS_face), c.wholeFaces);
      EXPECT_EQ(CountMembers(body, SLB_CLASS_vertex), c.wholeVertices);
    }
  }
}

TEST_F(SpinTest, WireBecomesASheetThatCanBeSewnShutAndDrilled) {
  // A parabola, and a line that runs against it.
  const Tag body = Edited([](Editor& editor) {
    const Tag wire = editor.MakeBody(SLB_BODY_type_wire_c);
    const Tag top = editor.MakeVertex(wire, Vec3{0, 4, 0}),
              rim = editor.MakeVertex(wire, Vec3{2, 0, 0});
    // These poles give y = 4 - x * x, which encloses 8 pi when spun about y.
    editor.MakeEdge(wire, BCurve{2, {{0, 4, 0}, {1, 4, 0}, {2, 0, 0}}, {}, {0, 0, 0, 1, 1, 1}},
                    true, top, rim);
    editor.MakeEdge(wire, Line{}, true, editor.MakeVertex(wire, Vec3{}), rim);
    editor.RebuildShells(wire);
    return wire;
  });
  const Tags edges = EdgesOf(body);
  Owned<Tag> laterals, bases;
  SLB_local_status status;
  ASSERT_EQ(
      SLB_BODY_spin(body, kAboutY, kTwoPi, &laterals.count, &laterals.data, &bases.data, &status),
      SLB_ERROR_none_c);
  ASSERT_EQ(laterals.count, 2);
  // The call gives one count for both arrays, so `bases.count` is never filled in and the length
  // is written out.
  EXPECT_EQ(Tags(bases.data, bases.data + 2), edges);
  EXPECT_EQ(SurfaceOf(laterals.data[0]).Kind(), SurfaceKind::kSpun);
  EXPECT_EQ(SurfaceOf(laterals.data[1]).Kind(), SurfaceKind::kPlane);
  EXPECT_EQ(BodyTypeOf(body), SLB_BODY_type_sheet_c);

  ASSERT_EQ(SLB_BODY_sew({&body, 1}, 0, nullptr), SLB_ERROR_none_c);
  EXPECT_TRUE(IsValidSolid(body, 8 * kPi));
  const ScratchFile file("paraboloid.step");
  MustSucceed(WriteStep({&body, 1}, file.Path()));
  EXPECT_TRUE(IsValidSolid(ReadStep(file.Path()).bodies.at(0), 8 * kPi));
  // The drill of radius 1 takes 3.5 pi out from under the parabola, which leaves 4.5 pi.
  EXPECT_TRUE(IsValidSolid(DrillHole(body, {0, 5, 0}, 1, 6, {0, -1, 0}), 4.5 * kPi));
}

TEST_F(SpinTest, ProfileAcrossTheAxisIsRefused) {
  const Tag body = Profile({{-1, 0}, {4, 0}, {4, 5}, {-1, 5}}, {1, 1, 0});
  const std::string before = FullCopy();
  EXPECT_EQ(SpinAboutY(body, kTwoPi), SLB_ERROR_operation_failed_c);
  // 7 is more than a full turn, so the angle itself is refused, with a different error from that
  // of the crossing profile.
  EXPECT_EQ(SpinAboutY(body, 7), SLB_ERROR_bad_value_c);
  EXPECT_EQ(FullCopy(), before);
}

TEST_F(SewTest, LooseFacesCloseUpHoweverTheyAreTurnedAndSplit) {
  const Tag model = TurnSkew(MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10)}));
  Tags sheets, faces;
  for (Tag face : FacesOf(model)) {
    sheets.push_back(SheetOf({face}));
    faces.push_back(FacesOf(sheets.back())[0]);
  }
  Edited([&](Editor& editor) {
    // Turning every other face makes neighbours disagree on which side is out, and the splits
    // below leave whole edges to be matched with edges in two parts.
    for (size_t i = 0; i < faces.size(); i += 2) editor.ReverseFace(faces[i]);
    for (Tag edge : EdgesOf(faces.back())) editor.SplitEdge(edge, ArcOfEdge(edge).At(0.3));
    for (Tag edge : EdgesOf(faces.front())) editor.SplitEdge(edge, ArcOfEdge(edge).At(0.6));
  });
  ASSERT_EQ(SLB_BODY_sew(sheets, 0, nullptr), SLB_ERROR_none_c);
  EXPECT_TRUE(IsValidSolid(sheets[0], 240000 - 4000 * kPi));
  // The first sheet ends up with the very faces that were passed in, in the order of their sheets.
  EXPECT_EQ(FacesOf(sheets[0]), faces);
}

TEST_F(SewTest, GapIsBridgedOnlyWithinTheTolerance) {
  for (double tolerance : {1e-6, 1e-4}) {
    const Tag block = MakeBlock(10, 10, 10), top = FaceAt(block, {5, 5, 10});
    Tags rest = FacesOf(block);
    std::erase(rest, top);
    const Tags sheets{SheetOf(rest), SheetOf({top})};
    // The lid is lifted by 1e-5, which lies between the two tolerances, so the sew succeeds both
    // times but closes the box only with the larger one.
    MoveBody(sheets[1], {0, 0, 1e-5});
    ASSERT_EQ(SLB_BODY_sew(sheets, tolerance, nullptr), SLB_ERROR_none_c);
    const bool closes = tolerance > 1e-5;
    EXPECT_EQ(BodyTypeOf(sheets[0]), closes ? SLB_BODY_type_solid_c : SLB_BODY_type_sheet_c);
    EXPECT_TRUE(IsValidBody(sheets[0]));
    if (!closes) continue;
    // The drill's axis lies in the side x = 0, so it cuts half a hole, 20 pi, right through a
    // bridged edge. The gap itself adds at most 10 * 10 * 1e-5 = 0.001, well within the 0.01
    // allowed.
    EXPECT_NEAR(BodyVolume(DrillHole(sheets[0], {0, 5, 11}, 2, 12)), 1000 - 20 * kPi, 0.01);
  }
}

}  // namespace
}  // namespace corvane
