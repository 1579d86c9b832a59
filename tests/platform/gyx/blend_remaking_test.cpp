// Changing the order of blends, and making the unders that they have consumed.

#include "corvane/geom/body_shape.h"
#include "corvane/memory.h"
#include "edit_fixture.h"
#include "gyx/bodies.h"

namespace {

using namespace corvane;
using testing::Contains;
using testing::SizeIs;

class BlendRemakingTest : public EditTest {
 protected:
  // Reads only the first face of the first chain found, and joins its sides into one list, so a
  // caller can't tell which side an under came from. If no chain is found, at(0) throws.
  static Tags Unders(Tag blend) {
    GYX_FACE_identify_blends_r_s found;
    MustSucceed(
        GYX_FACE_identify_blends({&blend, 1}, GYX_identify_within_c, {.want_data = true}, &found));
    Tags unders;
    for (const Tags& side : found.chains.at(0).data.at(0).unders) {
      unders.insert(unders.end(), side.begin(), side.end());
    }
    return unders;
  }

  int CountOf(SurfaceKind kind) const {
    return std::ranges::count(BodyFaces(body), kind,
                              [](Tag face) { return SurfaceOf(face).Kind(); });
  }

  // `data` runs parallel to `blends`, one entry for each. The call also fills `tracking`, which
  // the tests read afterwards.
  Tags MakeUnders(const Tags& blends, const std::vector<GYX_blend_data_s>& data) {
    Owned<Tag> made;
    MustSucceed(GYX_FACE_make_blend_unders(blends, data, {}, &made.count, &made.data, &tracking));
    return made.ToVector();
  }

  // The middle of a quarter round lies this fraction of its radius from the axis along both
  // directions. For the foot, with radius 4 and its axis at x = 54, z = 24, that gives x = 51.17,
  // z = 21.17.
  static constexpr double kDiagonal = std::numbers::sqrt2 / 2;
};

TEST_P(BlendRemakingTest, TheBlendThatRolledOnAnotherComesToLieUnderIt) {
  // A wall at the end of a floor. The blend at its foot was made first, and that of the side runs
  // round it.
  const Tag bar = MakeProfiledBar({{0, 0}, {100, 0}, {100, 20}, {50, 20}, {50, 60}, {0, 60}}, 60);
  Use(BlendEdgesAt(BlendEdgesAt(bar, {{50, 30, 20}}, 4), {{75, 0, 20}}, 3));
  const Tag foot = Face({54 - 4 * kDiagonal, 30, 24 - 4 * kDiagonal});
  const Tag side = Face({80, 3 - 3 * kDiagonal, 17 + 3 * kDiagonal});
  // The corner's tube runs 4 + 3 = 7 from the foot's axis, and its middle lies 3 * kDiagonal
  // nearer, at 4.88. Halfway round, that puts the point at x = 50.55, z = 20.55.
  const Tag corner = Face({54 - (7 - 3 * kDiagonal) * kDiagonal, 3 - 3 * kDiagonal,
                           24 - (7 - 3 * kDiagonal) * kDiagonal});
  const double volume = BodyVolume(body);
  ASSERT_THAT(Unders(corner), Contains(foot));
  // The corner already lies over the foot, so asking for the foot under the corner's place in this
  // direction is refused.
  EXPECT_TRUE(IsRefused(GYX_FACE_reorder_blends({&foot, 1}, {&corner, 1}, {}, nullptr)));

  ASSERT_EQ(GYX_FACE_reorder_blends({&corner, 1}, {&foot, 1}, {}, &tracking), GYX_ERROR_none_c);
  EXPECT_TRUE(IsValidBody(body));
  EXPECT_EQ(CountOf(SurfaceKind::kTorus), 0);
  EXPECT_EQ(Face({54 - 4 * kDiagonal, 30, 24 - 4 * kDiagonal}), foot);
  // The corner only ran on from the side, round the foot: it is taken into the side.
  EXPECT_EQ(Face({80, 3 - 3 * kDiagonal, 17 + 3 * kDiagonal}), side);
  EXPECT_TRUE(std::ranges::any_of(tracking.records, [&](const GYX_ENTITY_track_record_r_s& record) {
    return record.type == GYX_track_merged_c && std::ranges::count(record.sources, corner) &&
           std::ranges::equal(record.products, std::array{side});
  }));
  // With the order changed, it is the foot's blend that has to run round the side's, and its new
  // end piece is a pipe.
  const Tags neighbours = NeighboursOf(foot);
  const auto pipe = std::ranges::find(neighbours, SurfaceKind::kPipe,
                                      [](Tag face) { return SurfaceOf(face).Kind(); });
  ASSERT_NE(pipe, neighbours.end());
  EXPECT_THAT(Unders(*pipe), Contains(side));

  const Tag over = *pipe;
  // Changing the order back must restore the first solid: eight faces of the bar, the foot, and
  // three pieces of the side's round.
  ASSERT_EQ(GYX_FACE_reorder_blends({&over, 1}, Unders(over), {}, nullptr), GYX_ERROR_none_c);
  EXPECT_TRUE(Gives(GYX_ERROR_none_c, 12, volume));
}

TEST_P(BlendRemakingTest, AConsumedWallComesBackAndCarriesTheBlendAgain) {
  // A blend of 10 has eaten a step of 10 whole.
  Use(MakeProfiledBar({{0, 0}, {100, 0}, {100, 20}, {60, 20, -kPi / 2}, {50, 30}, {0, 30}}, 60));
  const Tag notch = Face({60 - 10 * kDiagonal, 30, 30 - 10 * kDiagonal}),
            floor = Face({80, 30, 20});
  // The null tag marks the side whose under is gone; the floor is still there and is given as it
  // is.
  const Tags made = MakeUnders({notch}, {{.unders = {{SLB_null_tag}, {floor}}}});
  ASSERT_THAT(made, SizeIs(1));
  EXPECT_TRUE(IsValidBody(BodyOf(made[0])));
  // The point is above the bar's top at z = 30, so the wall made must reach past the blend's upper
  // edge.
  EXPECT_EQ(FaceAt(BodyOf(made[0]), ToRecord(Placed({50, 30, 35}))), made[0]);
  EXPECT_NEAR(Dot(ShapeOfFace(made[0]).Normal({}), Placed({1, 0, 0})), 1, 1e-12);
  ASSERT_THAT(tracking.records, SizeIs(1));
  EXPECT_TRUE(IsTracked(GYX_track_created_c, notch));

  // The blend must know its new wall before the floor moves, since Reblend() below has to roll
  // against both unders.
  MustSucceed(GYX_FACE_set_blend(notch, {.unders = {made, {floor}}}, {}));
  // With the floor 5 higher, 60 degrees of the blend are left.
  const double fillet = 5 * 5 * std::sqrt(3) - (100 * kPi / 6 - 12.5 * std::sqrt(3));
  const double area = 100 * 25 + 5 * (60 - 5 * std::sqrt(3)) + fillet;
  EXPECT_TRUE(Gives(Change({{floor, Move({0, 0, 5})}, {notch, Reblend()}}), 8, 60 * area));
}

TEST_P(BlendRemakingTest, TheUndersOfAChainJoinIntoOneSheet) {
  // What is left of a pocket blended all round, once the top is cut down into the blends.
  Tag part = MakeBlockWith(100, 60, 40, {RectangularInset(20, 10, 80, 50, 20)});
  part = BlendEdgesAt(part, {{20, 10, 30}, {80, 10, 30}, {20, 50, 30}, {80, 50, 30}}, 8);
  // The floor's blend of 4 would meet the walls at z = 24, so a cut at 23 leaves nothing of them.
  Use(CutPocket(BlendEdgesAt(part, {{50, 10, 20}}, 4), {-1, -1, 23}, {101, 61, 41}));
  const Tag floor = Face({50, 30, 20});
  const Tags chain = NeighboursOf(floor);
  ASSERT_THAT(chain, SizeIs(8));

  // One entry is repeated for all eight blends, as they share the floor and each lacks its wall.
  const Tags made = MakeUnders(chain, {chain.size(), {.unders = {{SLB_null_tag}, {floor}}}});
  const Tag sheet = BodyOf(made.at(0));
  EXPECT_TRUE(IsValidBody(sheet));
  EXPECT_THAT(ConnectedPieces(sheet), SizeIs(1));
  double area = 0;
  for (Tag face : made) area += ShapeOfFace(face).Area().amount;
  // The sheet is 8 high. Corners of radius 8 shorten the sides from 60 and 40 to 44 and 24, and
  // together make a full circle, 16 * kPi round.
  EXPECT_NEAR(area, 8 * (2 * 44 + 2 * 24 + 16 * kPi), 1e-6);
}

INSTANTIATE_STRAIGHT_AND_SKEW(BlendRemakingTest);

}  // namespace
