// Hollowing solids, and the walls that this stores.

#include "edit_fixture.h"
#include "gyx/relations.h"

namespace {

using testing::ElementsAre;
using testing::SizeIs;

// Hollows blocks that carry holes, blends and bosses, and checks each result by its face count and
// a volume worked out by hand. Hollow acts on the fixture's body, and Walls asks which faces are
// now held at a fixed distance from each other. Successive expectations start from the same solid
// again, so a test that goes on working with a hollowed body calls Hollow outside Gives.
class HollowTest : public EditTest {
 protected:
  GYX_error Hollow(double outward, double inward, const GYX_BODY_hollow_o_s& how) {
    return GYX_BODY_hollow(body, outward, inward, 1e-6, how, &tracking);
  }

  // Each once, by its outer face.
  std::vector<GYX_offset_reln_s> Walls() const {
    std::vector<GYX_offset_reln_s> walls;
    for (SLB_tag face : BodyFaces(body)) {
      GYX_FACE_find_offset_relns_r_s found;
      MustSucceed(GYX_FACE_find_offset_relns(face, {}, &found));
      // Keeping a relation only when the search began at its first face stops a wall that is found
      // from both sides from counting twice.
      std::ranges::copy_if(found.relations, std::back_inserter(walls),
                           [&](const auto& wall) { return wall.first_faces.front() == face; });
    }
    return walls;
  }
};

TEST_P(HollowTest, AnOpenBoxHasFiveWallsThatCanBeMovedWhole) {
  Use(MakeBlock(100, 60, 40));
  const SLB_tag top = Face({50, 30, 40}), side = Face({100, 30, 20});
  // Thickened outward, the old block becomes the cavity: 104 * 64 * 42 - 240000 = 39552. Nothing
  // is added at the open top. The faces are 5 outside, 5 inside and a rim.
  EXPECT_TRUE(Gives(Hollow(2, 0, {.pierce_faces = {top}}), 11, 39552));
  EXPECT_TRUE(Gives(Hollow(1, 1, {}), 12, 102 * 62 * 42 - 98 * 58 * 38));
  EXPECT_TRUE(Gives(Hollow(0, 2, {.pierce_faces = {top}, .offsets_in = {{side, 10}}}), 11,
                    240000 - 88 * 56 * 38));
  EXPECT_TRUE(Gives(Hollow(0, 2, {.pierce_faces = {top, side}}), 10, 240000 - 98 * 56 * 38));
  EXPECT_TRUE(
      Gives(Hollow(0, 2, {.pierce_faces = {top}, .offsets_out = {{side, 3}}}), 11, 35712 + 7200));
  // Two walls of 35 need 70, and the block is only 60 across.
  EXPECT_TRUE(IsRefused(Hollow(0, 35, {.pierce_faces = {top}})));
  EXPECT_TRUE(IsRefused(Hollow(0, -2, {})));

  ASSERT_EQ(Hollow(0, 2, {.pierce_faces = {top}}), GYX_ERROR_none_c);
  EXPECT_TRUE(IsValidSolid(body, 35712));
  EXPECT_TRUE(IsTracked(GYX_track_created_c, side));
  ASSERT_THAT(Walls(), SizeIs(5));
  for (const GYX_offset_reln_s& wall : Walls()) EXPECT_NEAR(wall.distance, 2, 1e-9);
  const GYX_FACE_change_s partner{GYX_FACE_change_offset_s{{-2}, {.reference_face = side}}};
  // The side goes to 110 and its partner to 108, so 110 * 60 * 40 - 106 * 56 * 38 = 38432 is left.
  const GYX_error error = Change({{Face({98, 30, 20}), partner}, {side, Move({10, 0, 0})}});
  EXPECT_THAT(Walls(), SizeIs(5));
  EXPECT_TRUE(Gives(error, 11, 38432));
}

TEST_P(HollowTest, AHoleBecomesATubeWithARimOfItsOwn) {
  Use(MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10)}));
  // A tube of outer radius 12 and height 38 stays standing in the cavity round the hole of radius
  // 10.
  EXPECT_TRUE(Gives(Hollow(0, 2, {.pierce_faces = {Face({5, 5, 40})}}), 14,
                    35712 - 4000 * kPi + 144 * 38 * kPi));
}

TEST_P(HollowTest, BlendsAreOffsetUntilTheirRadiusIsUsedUp) {
  Use(BlendEdgesAt(MakeBlock(100, 60, 40), {{100, 60, 20}}, 5));
  const double corner = 1 - kPi / 4, outer = 240000 - 40 * 25 * corner;
  const GYX_BODY_hollow_o_s open{.pierce_faces = {Face({50, 30, 40})}};
  // The cavity's corner has radius 5 - 2 = 3. Walls of 6 leave no radius, so the corner is sharp
  // and there is one face fewer.
  EXPECT_TRUE(Gives(Hollow(0, 2, open), 13, outer - 38 * (96 * 56 - 9 * corner)));
  EXPECT_TRUE(Gives(Hollow(0, 6, open), 12, outer - 88 * 48 * 34));
}

TEST_P(HollowTest, ABossIsHollowedWithTheRestOrLeftSolid) {
  Use(MakeBlockWith(100, 60, 40, {RoundInset(30, 30, 10, 60), RoundInset(70, 30, 1, 50)}));
  const double solid = 35712 + 2010 * kPi;
  GYX_BODY_hollow_o_s how{.pierce_faces = {Face({50, 30, 0})}};
  // The pin is thinner than the wall.
  EXPECT_TRUE(Gives(Hollow(0, 2, how), 17, solid - 64 * 20 * kPi));
  how.local = GYX_hollow_local_exclude_c;
  how.local_faces = {Face({40, 30, 50}), Face({30, 30, 60})};
  EXPECT_TRUE(Gives(Hollow(0, 2, how), 15, solid));
  how.local = GYX_hollow_local_add_c;
  how.pierce_faces = {how.local_faces[1]};
  // The bore of radius 8 ends 2 above the block's top, at 42, and so is 60 - 42 = 18 deep.
  EXPECT_TRUE(Gives(Hollow(0, 2, how), 12, 240000 + 2010 * kPi - 64 * 18 * kPi));
}

TEST_P(HollowTest, AFaceThatRunsSmoothlyIntoABlendCanBePierced) {
  Use(MakeBlendedBlock(100, 60, 40, 10));
  const double corner = 1 - kPi / 4;
  // The cavity is open as far as the blend, whose wall ends in a step.
  const double cavity = 56 * (88 * 38 + 8 * 36 - 64 * corner);
  EXPECT_TRUE(Gives(Hollow(0, 2, {.pierce_faces = {Face({50, 30, 40})}}), 14,
                    240000 - 6000 * corner - cavity));
}

INSTANTIATE_STRAIGHT_AND_SKEW(HollowTest);

}  // namespace
