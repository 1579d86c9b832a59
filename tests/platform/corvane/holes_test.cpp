// Finding and describing holes.

#include "corvane/hole.h"
#include "corvane/section.h"
#include "platform/corvane/modelling_fixture.h"

namespace corvane {
namespace {

// What one component of a hole should report. The depth is that of its far end, measured from the
// mouth. The value is a radius for a cylinder or a rounding and a half angle for a cone, and stays
// 0 for steps, flat bottoms and end faces.
struct Component {
  SLB_hole_component_type type;
  double depth = 0;
  double value = 0;
};

// In the xz plane, from one angle above the x direction to another.
Arc Bend(const Vec3& centre, double radius, double from, double to) {
  // Keeps the parameter interval ascending whichever way the bend runs. From 0 to -90 degrees,
  // turn is -1: the circle's axis becomes +y, about which angles grow downwards, and the interval
  // becomes 0 to 90 degrees.
  const double turn = to > from ? 1 : -1;
  return {Circle{{centre, -turn * kYAxis, kXAxis}, radius}, {turn * from, turn * to}};
}

class HolesTest : public ModellingTest {
 protected:
  ~HolesTest() override { SLB_FACE_classify_details_r_f(&classified_); }

  // About the z axis. The outline is in the xz plane, and runs anticlockwise with z upwards.
  static Tag MakeTurned(const Arcs& outline) {
    return Edited([&](Editor& editor) {
      const Tag body = editor.MakeBody(SLB_BODY_type_solid_c);
      Tags rims;
      for (const Arc& arc : outline) {
        const Vec3 start = arc.At(0);
        const Circle rim{{{0, 0, start.z}}, start.x};
        // A point on the axis has no rim. Its null tag keeps the list in step with the outline, so
        // that rims[i] is where arc i starts.
        rims.push_back(start.x > 1e-9 ? editor.MakeEdge(body, rim, true, 0, 0) : SLB_null_tag);
      }
      for (std::size_t i = 0; i < outline.size(); ++i) {
        const OrientedSurface spun = Spin(outline[i], {{}, kZAxis}).value();
        const Tag face = editor.MakeFace(body, spun.surface, !spun.sense);
        // Wraps round, as the last arc ends on the rim where the first one starts. A rim is used
        // forwards by the face that starts there and backwards by the one that ends there.
        const Tag last = rims[(i + 1) % rims.size()];
        if (rims[i]) editor.MakeLoop(face, {{{rims[i], true}}});
        if (last) editor.MakeLoop(face, {{{last, false}}});
        // A cone that runs to a point on the axis gets its apex as a loop of one vertex; a disc or
        // a sphere gets no loop there.
        if (!last && spun.surface.As<Cone>()) {
          editor.MakeLoop(face, {.vertex = editor.MakeVertex(body, outline[i].At(1))});
        }
      }
      editor.RebuildShells(body);
      return body;
    });
  }

  // A bar of radius 9 from z = 0 to 10, bored along `bore` from its top downwards.
  static Tag MakeBored(const Arcs& bore) {
    const Vec3 end = bore.back().At(1);
    // A through bore ends at z = 0, and the underside starts from its rim. A blind one ends on the
    // axis, and the underside is a whole disc from the origin; the stretch of axis between the two
    // is left out of the outline.
    const Vec3 foot = end.z == 0 ? end : Vec3{};
    return MakeTurned(Chain({foot, {9, 0, 0}, {9, 0, 10}, bore.front().At(0)}) + bore);
  }

  std::vector<SLB_hole_s> HolesOf(Tag body, SLB_detail_kind kind = SLB_detail_hole_c) {
    // Only the latest results are kept. Whatever a returned hole points to still belongs to
    // classified_, so it has to be read before the next call.
    SLB_FACE_classify_details_r_f(&classified_);
    SLB_identify_details_r_s found;
    MustSucceed(SLB_BODY_identify_details(body, {&kind, 1}, {}, &found));
    MustSucceed(SLB_FACE_classify_details({found.face_sets, found.face_sets + found.count},
                                          {found.kinds, found.kinds + found.count},
                                          {.create_profile = true}, &classified_));
    SLB_identify_details_r_f(&found);
    std::vector<SLB_hole_s> holes;
    for (int i = 0; i < classified_.count; ++i) {
      if (!classified_.details[i].hole) throw std::runtime_error("a hole was not classified");
      holes.push_back(*classified_.details[i].hole);
    }
    return holes;
  }

  SLB_FACE_classify_details_r_s classified_;
};

TEST_F(HolesTest, AStackIsListedByDepthAndItsProfileIsItsHalfSection) {
  struct Case {
    const char* name;
    Arcs bore;
    std::vector<Component> components;  // After the first end face.
  };
  // Depths count down from z = 10. The countersink from radius 3 to 2 ends at z = 9, so at depth
  // 1; the undercut step at z = 6 has depth 4, the same as the cylinder above it, since a step
  // takes up no depth.
  const Case cases[] = {
      {"drilled",
       Chain({{2, 0, 10}, {2, 0, 5}, {0, 0, 3}}),
       {{SLB_hole_cylinder_c, 5, 2}, {SLB_hole_cone_narrowing_c, 7, kPi / 4}}},
      {"centred", Chain({{2, 0, 10}, {0, 0, 8}}), {{SLB_hole_cone_narrowing_c, 2, kPi / 4}}},
      {"counterbored",
       Chain({{4, 0, 10}, {4, 0, 7}, {2, 0, 7}, {2, 0, 0}}),
       {{SLB_hole_cylinder_c, 3, 4},
        {SLB_hole_step_narrowing_c, 3},
        {SLB_hole_cylinder_c, 10, 2},
        {SLB_hole_end_face_c, 10}}},
      {"countersunk and undercut",
       Chain({{3, 0, 10}, {2, 0, 9}, {2, 0, 6}, {3, 0, 6}, {4, 0, 5}, {0, 0, 5}}),
       {{SLB_hole_cone_narrowing_c, 1, kPi / 4},
        {SLB_hole_cylinder_c, 4, 2},
        {SLB_hole_step_widening_c, 4},
        {SLB_hole_cone_widening_c, 5, kPi / 4},
        {SLB_hole_flat_bottom_c, 5}}},
      {"blended at mouth and bottom",
       {Bend({4, 0, 9}, 1, kHalfPi, kPi), Segment({3, 0, 9}, {3, 0, 5}),
        Bend({2.5, 0, 5}, 0.5, 0, -kHalfPi), Segment({2.5, 0, 4.5}, {0, 0, 4.5})},
       {{SLB_hole_convex_narrowing_c, 1, 1},
        {SLB_hole_cylinder_c, 5, 3},
        {SLB_hole_concave_narrowing_c, 5.5, 0.5},
        {SLB_hole_flat_bottom_c, 5.5}}},
      {"ball-ended",
       {Segment({2, 0, 10}, {2, 0, 6}), Bend({0, 0, 6}, 2, 0, -kHalfPi)},
       {{SLB_hole_cylinder_c, 4, 2}, {SLB_hole_concave_narrowing_c, 6, 2}}},
  };
  for (const auto& [name, bore, components] : cases) {
    SCOPED_TRACE(name);
    const Tag body = MakeBored(bore);
    ASSERT_TRUE(IsValidBody(body));
    // Found before the turn, while its place is still known: x = 8 is outside the widest mouth, of
    // radius 4, and inside the bar's 9.
    const Tag top = FaceAt(body, {8, 0, 10});
    const SLB_vector_s pivot{1, 2, 3}, axis{0.6, 0, 0.8};
    TurnBody(body, pivot, axis, 1);
    const Transform turn = Transform::Rotation(ReadVector(pivot), ReadVector(axis), 1);

    const std::vector<SLB_hole_s> holes = HolesOf(body);
    ASSERT_EQ(holes.size(), 1u);
    const SLB_hole_s& hole = holes[0];
    EXPECT_TRUE(AreCoincident(ReadVector(hole.origin), turn.Point({0, 0, 10})));
    EXPECT_TRUE(AreCoincident(ReadVector(hole.axis), turn.Direction(-kZAxis)));
    EXPECT_NEAR(hole.depth, components.back().depth, 1e-9);
    EXPECT_EQ(hole.components[0].entity, top);
    ASSERT_EQ(hole.component_count, std::ssize(components) + 1);
    for (std::size_t i = 0; i < components.size(); ++i) {
      // Component 0 is the face the hole opens in, so the one made by bore[i] is at i + 1.
      const SLB_hole_component_s& found = hole.components[i + 1];
      EXPECT_EQ(found.type, components[i].type);
      EXPECT_NEAR(found.depth, components[i].depth, 1e-9);
      EXPECT_NEAR(found.value, components[i].value, 1e-12);
      // The far end face of a through hole has no arc in the bore. The counterbore has three arcs
      // but four components here, and bore[3] would be past the end.
      if (found.type == SLB_hole_end_face_c) continue;
      const Tag face = FaceAt(body, ToRecord(turn.Point(bore[i].At(0.5))));
      EXPECT_EQ(MembersOfGroup(found.entity), (Tags{face, GeometryOf(face)}));
    }

    double length = 0;
    for (const Arc& arc : bore) length += LengthOf(arc).amount;
    // The profile runs down the wall and across the floor in one piece, without a line back along
    // the axis, which would add to the length.
    EXPECT_NEAR(TotalLength(hole.profile), length, 1e-9);
    EXPECT_EQ(ConnectedPieces(hole.profile).size(), 1u);
  }
}

TEST_F(HolesTest, SplitFacesStillMakeOneHole) {
  const Tag body = MakeBored(Chain({{4, 0, 10}, {4, 0, 7}, {2, 0, 7}, {2, 0, 5}, {0, 0, 4}}));
  MustSucceed(SLB_BODY_imprint_plane_2(body, MakePlane({}, kXAxis), nullptr));
  MustSucceed(SLB_BODY_imprint_plane_2(body, MakePlane({0, 0, 8}, kZAxis), nullptr));
  const std::vector<SLB_hole_s> holes = HolesOf(body);
  ASSERT_EQ(holes.size(), 1u);
  ASSERT_EQ(holes[0].component_count, 5);
  // The planes x = 0 and z = 8 cut the wide cylinder into four faces; the fifth member is the
  // surface they share.
  EXPECT_EQ(GroupMembers(holes[0].components[1].entity).size(), 5u);
  EXPECT_NEAR(holes[0].depth, 6, 1e-9);
}

TEST_F(HolesTest, AHoleInACurvedFaceStartsWhereItsAxisMeetsTheSurface) {
  const double rim = std::acos(0.6);
  const Tag bead = MakeTurned({Bend({}, 5, -rim, rim), Segment({3, 0, 4}, {3, 0, -4})});
  const std::vector<SLB_hole_s> holes = HolesOf(bead);
  ASSERT_EQ(holes.size(), 1u);
  // The bead is the same from above and below, so either end may be taken as the mouth. The wall
  // is only 8 long, from z = 4 to -4, but the depth runs from pole to pole of the sphere of radius
  // 5.
  EXPECT_NEAR(std::abs(holes[0].origin.z), 5, 1e-9);
  EXPECT_NEAR(holes[0].depth, 10, 1e-9);
}

TEST_F(HolesTest, BossesSlotsGroovesAndCavitiesAreNoHoles) {
  // The plate is 4 high. Without a last number the round inset goes through; with 1 it is a pocket
  // with its floor at that height, and with 6 a boss that stands above the top.
  const Tag plate = MakeBlockWith(50, 10, 4,
                                  {RoundInset(5, 5, 2), RoundInset(15, 5, 2, 1),
                                   RoundInset(25, 5, 2, 6), SlotInset(35, 45, 5, 2)});
  EXPECT_EQ(HolesOf(plate).size(), 2u);
  const std::vector<SLB_hole_s> blind = HolesOf(plate, SLB_detail_blind_hole_c);
  ASSERT_EQ(blind.size(), 1u);
  EXPECT_TRUE(AreCoincident(ReadVector(blind[0].origin), {15, 5, 4}));

  // A ring-shaped groove round a post of radius 2, whose top at z = 9 lies below the bar's.
  const Tag grooved = MakeBored(Chain({{4, 0, 10}, {4, 0, 7}, {2, 0, 7}, {2, 0, 9}, {0, 0, 9}}));
  EXPECT_TRUE(HolesOf(grooved).empty());
  const Tag cavity = MakeCylinder(1, 1, {1, 1, 1});
  Edited([&](Editor& editor) {
    for (Tag face : FacesOf(cavity)) editor.ReverseFace(face);
  });
  EXPECT_TRUE(HolesOf(cavity).empty());
}

}  // namespace
}  // namespace corvane
