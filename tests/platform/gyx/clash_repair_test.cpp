// Faces that run into each other in a change: who hears of it, and the solid that results.

#include <cmath>

#include "corvane/geom/body_shape.h"
#include "corvane/geom/face_checks.h"
#include "edit_fixture.h"

namespace {

using testing::Contains;
using testing::IsEmpty;

class ClashRepairTest : public EditTest {
 protected:
  ClashRepairTest() {
    options = {.clash_callback = [this](const GYX_clash_s& clash) {
      clashes.push_back(clash);
      return answer;
    }};
  }

  std::vector<GYX_clash_s> clashes;
  GYX_clash_answer answer = GYX_clash_default_c;
};

TEST_P(ClashRepairTest, AHoleBreaksOutOfTheSideAndThenLeavesTheBlock) {
  Use(MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10)}));
  const SLB_tag hole = Face({60, 30, 20}), side = Face({100, 30, 20});

  const GYX_error error = Change({{hole, Move({45, 0, 0})}});
  EXPECT_EQ(Face({85, 30, 20}), hole);
  EXPECT_TRUE(Gives(error, 8, 240000 - 40 * (200 * kPi / 3 + 25 * std::sqrt(3))));
  EXPECT_TRUE(IsTracked(GYX_track_split_c, side));
  ASSERT_THAT(clashes, testing::Not(IsEmpty()));
  EXPECT_THAT(clashes.front().moving_faces, Contains(hole));
  EXPECT_THAT(clashes.front().fixed_faces, Contains(side));

  EXPECT_TRUE(Gives(Change({{hole, Move({65, 0, 0})}}), 6, 240000));
  EXPECT_TRUE(IsTracked(GYX_track_deleted_c, hole));

  answer = GYX_clash_fail_c;
  EXPECT_TRUE(IsRefused(Change({{hole, Move({45, 0, 0})}})));
}

// A block drilled through near one end, with twelve grooves across its top at the other: faces on
// planes and cylinders, whose searches for clashes count no points of work. The hole breaks out of
// the end, and the clash is repaired. The body was sound before the change, so the cells and the
// check of what they made look again only at the pairs that take in a face the change or the cut
// made anew, and not at those among the grooves: together fewer than half the pairs that one check
// of the whole body searches. Searching every pair again would take both nearly twice that many.
TEST_P(ClashRepairTest, ARepairSearchesAgainOnlyThePairsOfFacesThatTheChangeMadeAnew) {
  const int grooves = 12;
  const double grooveRadius = 1.5, holeRadius = 8;
  SLB_tag block = MakeBlockWith(100, 60, 40, {RoundInset(75, 30, holeRadius)});
  for (int i = 0; i < grooves; ++i) {
    block = DrillHole(block, {4.0 + 4 * i, -1, 40}, grooveRadius, 62, {0, 1, 0});
  }
  Use(block);
  const std::uint64_t before = corvane::FacePairsSearchedForClashes();
  const GYX_error error = Change({{Face({75 + holeRadius, 30, 20}), Move({20, 0, 0})}});
  const std::uint64_t byTheChange = corvane::FacePairsSearchedForClashes() - before;
  ASSERT_EQ(error, GYX_ERROR_none_c);
  const std::uint64_t checked = corvane::FacePairsSearchedForClashes();
  EXPECT_THAT(corvane::CheckBody(body), IsEmpty());
  const std::uint64_t byACheck = corvane::FacePairsSearchedForClashes() - checked;

  // The hole's axis comes to lie 5 from the end, and the hole loses the segment beyond that.
  const double beyond = 5, square = holeRadius * holeRadius;
  const double segment =
      square * std::acos(beyond / holeRadius) - beyond * std::sqrt(square - beyond * beyond);
  const double grooveVolume = kPi * grooveRadius * grooveRadius / 2 * 60;
  // The five other sides, the end cut in two, the top in pieces between the grooves, the grooves
  // and the hole.
  const int faces = 5 + 1 + (grooves + 1) + grooves + 1;
  EXPECT_TRUE(Gives(error, faces, 240000 - grooves * grooveVolume - 40 * (kPi * square - segment)));
  EXPECT_LT(2 * byTheChange, byACheck)
      << byTheChange << " pairs searched by the change, " << byACheck << " by a check";
}

TEST_P(ClashRepairTest, APocketBreaksThroughOnlyWhenDistantClashesMayBeRepaired) {
  Use(MakeBlockWith(100, 60, 40, {RectangularInset(40, 20, 60, 40, 30)}));
  const FaceChanges deeper = {{Face({50, 30, 30}), Move({0, 0, -35})}};
  EXPECT_TRUE(IsRefused(Change(deeper)));
  options.distant_clash = GYX_distant_clash_repair_c;
  EXPECT_TRUE(Gives(Change(deeper), 10, 224000));
}

TEST_P(ClashRepairTest, ABossOverhangsTheEdgeAndUnitesWithAnother) {
  Use(MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10, 60), RoundInset(20, 30, 10, 50)}));
  const auto moved = [&](double x) {
    return Change({{Face({60, 30, 50}), Move({x, 0, 0})}, {Face({50, 30, 60}), Move({x, 0, 0})}});
  };
  EXPECT_TRUE(Gives(moved(50), 11, 240000 + 3000 * kPi));
  const double lens = 200 * kPi / 3 - 50 * std::sqrt(3);
  EXPECT_TRUE(Gives(moved(-20), 10, 240000 + 3000 * kPi - 10 * lens));
}

TEST_P(ClashRepairTest, FeaturesElsewhereAreLeftAsTheyAreWithWhateverLiesInThem) {
  const SLB_tag block = MakeBlockWith(
      100, 60, 40, {RoundInset(70, 30, 10), RoundInset(20, 15, 5, 30), RoundInset(20, 40, 10, 70)});
  Use(SubtractBody(block, MakeBlock(4, 4, 4, {18, 38, 55})));
  const SLB_tag floor = Face({20, 15, 30});
  const GYX_error error = Change({{Face({80, 30, 20}), Move({30, 0, 0})}});
  EXPECT_EQ(Face({20, 15, 30}), floor);
  EXPECT_TRUE(Gives(error, 18, 240000 + (3000 - 250 - 2000) * kPi - 64));
}

// The floor, turned about its far edge, comes out through the top over the near part of the hole.
// Within the hole's outline its piece turned over, and the cells kept a plug under it, standing
// above the top: a valid solid, which only the turned floor gives away.
TEST_P(ClashRepairTest, AFloorTiltedOutThroughTheTopLeavesNoPlugInTheOutlineOfAHole) {
  Use(MakeBlockWith(100, 60, 15, {RoundInset(70, 30, 8)}));
  options.distant_clash = GYX_distant_clash_repair_c;
  const SLB_tag floor = Face({50, 10, 0});
  EXPECT_TRUE(IsRefused(Change({{floor, Turn({0, 60, 0}, {1, 0, 0}, -0.4)}})));
  // Less steep, it comes out short of the hole, and the block is cut off below the floor.
  const double slope = std::tan(0.3);
  EXPECT_TRUE(Gives(Change({{floor, Turn({0, 60, 0}, {1, 0, 0}, -0.3)}}), 6,
                    100 * 15 * 15 / (2 * slope) - 64 * kPi * (15 - 30 * slope)));
}

// The grooved blade, with a V-notch at z = 80 cut in from x = 0, through the thickness, to
// x = 25.01, just past the crest's middle. The rounded floor is offset 33.17 into the groove's far
// side. Its edge along the crest passes over the vertex at the notch's tip at the very end of a
// jump that other edges of the floor end, so that surgery follows at once. Vertex splits were then
// planned on the crossed loop, and the repair of clashes kept a lump of the floor's material
// inside the notch: a valid solid, wrong.
TEST_P(ClashRepairTest, AFloorPassingANotchsTipAsItsEdgesVanishKeepsNoLumpInTheNotch) {
  const double radius = kBladeGrooveRadius, crest = kBladeGrooveCrest, tipX = 25.01, notchZ = 80;
  const double half = 0.4 * (tipX + 1);
  Use(SubtractBody(
      MakeGroovedBlade(),
      MakeProfiledBar({{-1, notchZ - half}, {tipX, notchZ}, {-1, notchZ + half}}, 30)));
  options.distant_clash = GYX_distant_clash_repair_c;
  const SLB_tag floor = Face({crest + 1, 1 + radius + std::sqrt(24.0), 65});

  // Refused, or made without filling the notch.
  const GYX_error error = Change({{floor, Offset(-33.17)}});
  if (error != GYX_ERROR_none_c) {
    EXPECT_TRUE(IsRefused(error));
    return;
  }
  EXPECT_TRUE(IsValidSolid(body, BodyVolume(body)));
  // On the notch's middle, between its tip and the blade's face y = 24.
  for (const Vec3& point :
       {Vec3{18, 23, notchZ}, Vec3{20, 20, notchZ}, Vec3{22, 18, notchZ}, Vec3{24, 22, notchZ}}) {
    const bool isMaterial = corvane::Classify(Placed(point), body) == corvane::Containment::kInside;
    EXPECT_FALSE(isMaterial) << "at " << point.x << ", " << point.y;
  }
  RollBack();
}

// A rail 20 wide whose inner side runs straight for 1 between a convex round and a concave one,
// both of radius 8, with its top edges chamfered by 2 along the rail's end, the rounds, the inner
// side and the inner end: over each round the chamfer is a cone, and between them a strip 1 long.
// A cone that goes on meeting a chamfer piece moved along its normal slides along the strip by
// root 2 times the move. Once that is more than 1, the cones, one on each side of the strip's
// plane, touch it on lines that have crossed, and they never meet each other: no solid has these
// surfaces. Followed to the end with the strip turned round between them, the change gave a valid
// solid all the same, out of the repair of clashes, folded where the strip had been. Short of 1,
// the strip only gets shorter.
TEST_P(ClashRepairTest, LeavesNoFoldWhereAChamferCornerSlidesPastTheStripToTheNextCorner) {
  constexpr double kQuarter = kPi / 2;
  const Corners outline{{0, 0, 0},   {40, 0, 0},          {40, 40, 0}, {28, 40, kQuarter},
                        {20, 32, 0}, {20, 31, -kQuarter}, {12, 23, 0}, {0, 23, 0}};
  const double diagonal = std::sqrt(0.5);
  struct Case {
    const char* name;
    Vec3 chamfer;  // On the chamfer piece that moves,
    Vec3 by;       // by this along its normal for each unit of the move,
    Vec3 cone;     // and on the cone beside it, halfway down the chamfer,
    Vec3 slide;    // which slides this way along the strip.
  };
  const Case cases[] = {
      {"the rail's end moved in",
       {34, 39, 19},
       {0, -diagonal, -diagonal},
       {28 - 7 * diagonal, 32 + 7 * diagonal, 19},
       {0, -1, 0}},
      {"the inner end moved out",
       {6, 22, 19},
       {0, diagonal, diagonal},
       {12 + 9 * diagonal, 31 - 9 * diagonal, 19},
       {0, 1, 0}},
  };
  for (const Case& test : cases) {
    for (const double move : {0.5, 1.0}) {
      SCOPED_TRACE(testing::Message() << test.name << " by " << move);
      Use(ChamferEdgesAt(MakePrism(outline, 20), {{34, 40, 20}}, 2));
      const int faces = std::ssize(BodyFaces(body));
      const GYX_error error = Change({{Face(test.chamfer), Move(move * test.by)},
                                      {Face(test.cone), Move(move * std::sqrt(2.0) * test.slide)}});
      if (move * std::sqrt(2.0) < 1) {
        ASSERT_EQ(error, GYX_ERROR_none_c);
        EXPECT_TRUE(IsValidBody(body));
        EXPECT_EQ(std::ssize(BodyFaces(body)), faces);
        RollBack();
      } else {
        EXPECT_TRUE(IsRefused(error));
      }
    }
  }
}

// Two pads stand 5 apart across a step in the top, and the wall of one is moved across the gap
// onto the other's, which it covers only in part. Where the walls meet they go, and the rest of
// the other pad's wall, beyond the end of the moved one, stays as it faced: the cells leave it to
// the moved face, but it is no piece of that face turned over.
TEST_P(ClashRepairTest, AWallMovedExactlyOntoPartOfAnotherLeavesTheRestOfThatWall) {
  const SLB_tag stepped = CutPocket(MakeBlock(100, 60, 40), {-1, 30, 35}, {101, 61, 41});
  Use(AddPad(AddPad(stepped, {20, 10, 35}, {50, 40, 60}), {55, 25, 35}, {80, 55, 55}));
  const SLB_tag moved = Face({50, 20, 50});
  const GYX_error error = Change({{moved, Move({5, 0, 0})}});
  ASSERT_EQ(error, GYX_ERROR_none_c);
  EXPECT_EQ(Face({55, 20, 50}), moved);
  EXPECT_NE(Face({55, 50, 45}), moved);
  // The step's piece between the pads is gone with the gap.
  EXPECT_TRUE(Gives(error, 19, 225000 + 19500 + 14375 + 3250));
}

INSTANTIATE_STRAIGHT_AND_SKEW(ClashRepairTest);

}  // namespace
