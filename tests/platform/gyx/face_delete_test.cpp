// Deleting faces. Most cases take a feature off the block 100 x 60 x 40, which must come back
// whole.

#include <functional>

#include "edit_fixture.h"

namespace {

using namespace corvane;

class FaceDeleteTest : public EditTest {
 protected:
  static SLB_tag Block() { return MakeBlock(100, 60, 40); }

  // Those that do not lie in a side of the block.
  std::vector<SLB_tag> FeatureFaces() const {
    std::vector<SLB_tag> faces = BodyFaces(body);
    std::erase_if(faces, [&](SLB_tag face) {
      const Plane* plane = SurfaceOf(face).As<Plane>();
      return plane &&
             std::ranges::any_of(std::array{kXAxis, kYAxis, kZAxis},
                                 [&](const Vec3& axis) {
                                   return AreParallel(plane->frame.axis, Placed(axis), 1e-9);
                                 }) &&
             (SurfaceOf(face).Contains({}) || SurfaceOf(face).Contains(Placed({100, 60, 40})));
    });
    return faces;
  }
};

INSTANTIATE_STRAIGHT_AND_SKEW(FaceDeleteTest);

TEST_P(FaceDeleteTest, GivesTheBlockBack) {
  const std::pair<const char*, std::function<SLB_tag()>> cases[] = {
      {"blend", [] { return MakeBlendedBlock(100, 60, 40, 10); }},
      {"chamfer", [] { return MakeChamferedBlock(100, 60, 40, 10); }},
      {"holes",
       [] {
         return MakeBlockWith(100, 60, 40, {RoundInset(30, 30, 10), SlotInset(60, 80, 30, 5, 20)});
       }},
      {"blended boss",
       [] {
         return BlendEdgesAt(AddBoss(Block(), {50, 30, 40}, 10, 20), {{60, 30, 40}}, 3);
       }},
      {"groove",
       [] {
         return CutPocket(Block(), {40, -1, 30}, {60, 61, 41});
       }},
      {"step",
       [] {
         return CutPocket(Block(), {80, -1, 30}, {101, 61, 41});
       }},
      {"corner notch",
       [] {
         return CutPocket(Block(), {80, 40, 30}, {101, 61, 41});
       }},
      {"notch in an edge",
       [] {
         return CutPocket(Block(), {40, 40, 30}, {60, 61, 41});
       }},
      {"hole in a side",
       [] {
         return DrillHole(Block(), {95, 30, 41}, 10, 42);
       }},
      {"crossed grooves",
       [] {
         return CutPocket(CutPocket(Block(), {40, -1, 30}, {60, 61, 41}), {-1, 20, 25},
                          {101, 30, 41});
       }},
      {"cavity",
       [] {
         return SubtractBody(Block(), MakeSphere(5, {50, 30, 20}));
       }},
      {"mitred blends",
       [] {
         return BlendEdgesAt(Block(), {{50, 0, 40}, {100, 30, 40}}, 8);
       }},
      {"chamfered rim",
       [] {
         return ChamferEdgesAt(Block(), {{50, 0, 40}, {100, 30, 40}, {50, 60, 40}, {0, 30, 40}}, 4);
       }},
      {"all edges blended", [] { return BlendAllEdges(Block(), 5); }},
  };
  for (const auto& [name, make] : cases) {
    Use(make());
    const std::vector<SLB_tag> faces = FeatureFaces();
    const GYX_error error = Delete(faces);
    EXPECT_TRUE(IsTracked(GYX_track_deleted_c, faces.front())) << name;
    EXPECT_EQ(BodyEdges(body).size(), 12) << name;
    EXPECT_TRUE(Gives(error, 6, 240000)) << name;
  }
}

TEST_P(FaceDeleteTest, GrowsRoundFaces) {
  Use(BlendEdgesAt(AddBoss(Block(), {50, 30, 40}, 10, 20), {{60, 30, 40}}, 3));
  const double along = 3 - 3 * std::sqrt(0.5);
  EXPECT_TRUE(Gives(Delete({Face({60 + along, 30, 40 + along})}), 8, 240000 + 2000 * kPi));
  // The blend goes with the boss, and so does its top, which has nothing left to stand on.
  EXPECT_TRUE(Gives(Delete({Face({60, 30, 55})}), 6, 240000));

  Use(DrillHole(DrillHole(Block(), {50, 30, 40}, 5, 40), {50, 30, 40}, 10, 10));
  EXPECT_TRUE(Gives(Delete({Face({60, 30, 35}), Face({57, 30, 30})}), 7, 240000 - 1000 * kPi));

  // A countersink on a square socket.
  Use(SubtractBody(CutPocket(Block(), {40, 20, 10}, {60, 40, 41}),
                   MakeCone(5, 20, 15, {50, 30, 25})));
  EXPECT_TRUE(Gives(Delete({Face({68, 30, 38})}), 11, 228000));

  Use(CutPocket(MakeCylinder(20, 50), {10, -30, -1}, {30, 30, 51}));
  EXPECT_TRUE(Gives(Delete({Face({10, 0, 25})}), 3, 20000 * kPi));

  Use(MakeCone(20, 10, 15));
  EXPECT_TRUE(Gives(Delete({Face({0, 0, 15})}), 2, 4000 * kPi));
}

TEST_P(FaceDeleteTest, HealsOnlyAsItIsTold) {
  Use(MakeBlendedBlock(100, 60, 40, 10));
  const double along = 10 * std::sqrt(0.5);
  const SLB_tag blend = Face({90 + along, 30, 30 + along});
  EXPECT_EQ(Delete({blend}, {.heal = GYX_heal_no_c}), GYX_ERROR_cannot_heal_c);
  EXPECT_EQ(Delete({blend}, {.heal = GYX_heal_planar_cap_c}), GYX_ERROR_cannot_cap_c);
  EXPECT_TRUE(IsRefused(Delete({Face({0, 30, 20})})));

  ASSERT_EQ(Delete({blend}, {.heal = GYX_heal_laminar_c}), GYX_ERROR_none_c);
  EXPECT_EQ(BodyTypeOf(body), SLB_BODY_type_sheet_c);
  EXPECT_TRUE(IsValidBody(body));

  Use(UniteBodies(MakeCylinder(10, 20), MakeCone(10, 0, 15, {0, 0, 20})));
  EXPECT_TRUE(Gives(Delete({Face({2, 0, 32})}), 3, 2000 * kPi));
}

TEST_P(FaceDeleteTest, RemovesEachFaceByTheMethodAskedFor) {
  Use(MakeCone(20, 10, 15));
  const SLB_tag top = Face({0, 0, 15});
  const auto by = [](GYX_delete_method method) {
    return GYX_FACE_delete_o_s{.mappings = {0}, .methods = {method}};
  };
  EXPECT_TRUE(Gives(Delete({top}, by(GYX_delete_method_grow_c)), 2, 4000 * kPi));
  EXPECT_TRUE(Gives(Delete({top}, by(GYX_delete_method_cap_c)), 3, 3500 * kPi));
  EXPECT_TRUE(Gives(Delete({top}, {.heal = GYX_heal_cap_only_c}), 3, 3500 * kPi));

  // Nothing can grow over the end of a shaft, and this method rules a cap out.
  Use(MakeCylinder(20, 50));
  EXPECT_TRUE(IsRefused(Delete({Face({0, 0, 50})}, by(GYX_delete_method_grow_c))));

  Use(MakeChamferedBlock(100, 60, 40, 10));
  const SLB_tag chamfer = Face({95, 30, 35});
  const GYX_known_blend_s known{chamfer, {{{Face({50, 30, 40})}, {Face({100, 30, 10})}}}};
  EXPECT_TRUE(Gives(Delete({chamfer}, {.blend_data = {known}}), 6, 240000));
}

TEST_P(FaceDeleteTest, CapsWithTheSurfaceGivenAndReportsByMethod) {
  Use(MakeBlockWith(100, 60, 40,
                    {RoundInset(30, 30, 10, 50), RectangularInset(60, 20, 80, 40, 30)}));
  const SLB_tag end = Face({30, 30, 50});
  const std::vector<SLB_tag> faces{end,
                                   Face({70, 30, 30}),
                                   Face({60, 30, 35}),
                                   Face({80, 30, 35}),
                                   Face({70, 20, 35}),
                                   Face({70, 40, 35})};
  const GYX_error error =
      Delete(faces, {.report_methods = GYX_report_methods_yes_c,
                     .capping_surfaces = {{Geometry(Surface(Sphere{{{30, 30, 50}}, 10})), {end}}}});
  std::vector<std::size_t> sizes;
  for (const GYX_ENTITY_track_record_r_s& record : tracking.records) {
    if (record.type == GYX_track_deleted_c && std::ranges::count(faces, record.sources.front()))
      sizes.push_back(record.sources.size());
  }
  EXPECT_THAT(sizes, testing::UnorderedElementsAre(1, 5));
  EXPECT_TRUE(Gives(error, 8, 240000 + 5000 * kPi / 3));
}

TEST_P(FaceDeleteTest, CapsThePartOfABlendThatStays) {
  Use(MakeBlendedBlock(100, 60, 40, 10));
  const double along = 10 * std::sqrt(0.5), section = 100 - 25 * kPi;
  const SLB_tag blend = Face({90 + along, 30, 30 + along});
  for (const auto& [keep, length] :
       {std::pair{GYX_blend_delete_keep_yes_c, 40}, {GYX_blend_delete_keep_no_c, 20}}) {
    const SLB_tag cap = Geometry(Surface(Plane{Frame::About({0, 20, 0}, kYAxis)}));
    const GYX_error error =
        Delete({blend}, {.blend_faces = {blend}, .blend_caps = {{blend, cap, keep}}});
    EXPECT_TRUE(IsLive(blend));
    EXPECT_TRUE(Gives(error, 8, 240000 - length * section));
  }
}

// A pad under the blend from y = 20 on: an edge or a vertex of its wall caps the blend with the
// wall, and the part outside the wall, 20 long, stays with keep. A vertex at the blend's end, or an
// edge whose faces run along the blend, leaves no face to cut it.
TEST_P(FaceDeleteTest, CapsABlendWithTheWallAtAnEdgeOrAVertex) {
  Use(AddPad(MakeBlendedBlock(100, 60, 40, 10), {100, 20, 0}, {120, 60, 20}));
  const double along = 10 * std::sqrt(0.5), section = 100 - 25 * kPi;
  const double before = 240000 + 16000 - 60 * section;
  const SLB_tag blend = Face({90 + along, 10, 30 + along});
  const auto capAt = [&](SLB_tag entity, GYX_blend_delete_keep keep) {
    return Delete({blend}, {.blend_faces = {blend}, .blend_caps = {{blend, entity, keep}}});
  };
  EXPECT_TRUE(
      Gives(capAt(Edge({110, 20, 20}), GYX_blend_delete_keep_yes_c), 11, before + 40 * section));
  EXPECT_TRUE(
      Gives(capAt(Vertex({120, 20, 20}), GYX_blend_delete_keep_no_c), 11, before + 20 * section));
  for (const SLB_tag entity : {Vertex({100, 0, 30}), Edge({100, 40, 20})}) {
    const GYX_error error = capAt(entity, GYX_blend_delete_keep_yes_c);
    EXPECT_EQ(error, GYX_ERROR_bad_blend_cap_c);
    EXPECT_TRUE(IsRefused(error));
  }
}

// A pocket in the side under the blend, from y = 20 to 40, up to the blend's lower edge. A vertex
// there, in the middle of the blend's long edge, caps it with the pocket's wall, whose outside is
// over the pocket: keep deletes the 20 of the blend before the pocket. Doing the other would leave
// the blend's part over the pocket with no under to heal onto.
TEST_P(FaceDeleteTest, CapsABlendAtAVertexOfItsLongEdgeWithTheWallThere) {
  Use(CutPocket(MakeBlendedBlock(100, 60, 40, 10), {90, 20, 10}, {101, 40, 30}));
  const double along = 10 * std::sqrt(0.5), section = 100 - 25 * kPi;
  const double before = 240000 - 4000 - 60 * section;
  const SLB_tag blend = Face({90 + along, 10, 30 + along});
  const auto capAt = [&](GYX_blend_delete_keep keep) {
    return Delete({blend},
                  {.blend_faces = {blend}, .blend_caps = {{blend, Vertex({100, 20, 30}), keep}}});
  };
  EXPECT_TRUE(Gives(capAt(GYX_blend_delete_keep_yes_c), 13, before + 20 * section));
  const GYX_error error = capAt(GYX_blend_delete_keep_no_c);
  EXPECT_EQ(error, GYX_ERROR_cannot_heal_c);
  EXPECT_TRUE(IsRefused(error));
}

// A pad under the blend from y = 20 to 40. Two caps on the blend delete the part that both doom:
// keeping what is outside each wall deletes the 20 over the pad, and leaves two pieces of the blend
// with a cap each, whichever cap comes first. A cap that dooms all that the other does and more
// cuts nothing off, and two whose doomed parts do not meet leave nothing to delete: both refused,
// in either order.
TEST_P(FaceDeleteTest, DeletesWhatTwoCapsOnABlendBothDoom) {
  Use(AddPad(MakeBlendedBlock(100, 60, 40, 10), {100, 20, 0}, {120, 40, 20}));
  const double along = 10 * std::sqrt(0.5), section = 100 - 25 * kPi;
  const double before = 240000 + 8000 - 60 * section;
  const int faces = static_cast<int>(BodyFaces(body).size());
  const SLB_tag blend = Face({90 + along, 10, 30 + along});
  const auto delete2 = [&](const GYX_blend_delete_caps_s& first,
                           const GYX_blend_delete_caps_s& second) {
    return Delete({blend}, {.blend_faces = {blend}, .blend_caps = {first, second}});
  };
  const SLB_tag front = Edge({110, 20, 20}), back = Edge({110, 40, 20});
  const SLB_tag beyond = Geometry(Surface(Plane{Frame::About({0, 10, 0}, kYAxis)}));
  const GYX_blend_delete_caps_s keepFront{blend, front, GYX_blend_delete_keep_yes_c},
      keepBack{blend, back, GYX_blend_delete_keep_yes_c},
      inFront{blend, front, GYX_blend_delete_keep_no_c},
      inBack{blend, back, GYX_blend_delete_keep_no_c},
      pastTen{blend, beyond, GYX_blend_delete_keep_no_c};  // Dooms y > 10.

  EXPECT_TRUE(Gives(delete2(keepFront, keepBack), faces + 3, before + 20 * section));
  EXPECT_TRUE(Gives(delete2(keepBack, keepFront), faces + 3, before + 20 * section));
  for (const auto& [first, second] : {std::pair{keepFront, pastTen},
                                      {pastTen, keepFront},
                                      {inFront, inBack},
                                      {inBack, inFront}}) {
    const GYX_error error = delete2(first, second);
    EXPECT_EQ(error, GYX_ERROR_bad_blend_cap_c);
    EXPECT_TRUE(IsRefused(error));
  }
}

}  // namespace
