// Faces that run into each other in a change: who hears of it, and the solid that results.

#include <array>
#include <cmath>
#include <vector>

#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "corvane/geom/face_checks.h"
#include "corvane/geom/work.h"
#include "edit_fixture.h"

namespace {

using testing::Contains;
using testing::IsEmpty;

// A curved wall written as a strip of facets 0.06 to 0.46 wide whose corners stand off a smooth
// curve by up to a micrometre, as tessellated walls do: the normals of neighbours differ by 0.1 to
// 1 degree, not always in one sense, and some facets lie in one plane with the next but one. The
// outline of a plate behind it, in metres: the wall from the corner given to its end, then two
// corners that close the plate on the side of larger y.
std::vector<corvane::Vec3> TessellatedWallOutline(std::size_t fromCorner = 0) {
  constexpr double kMm = 1e-3;
  // The wall's corners from one end to the other, with the material on the side of larger y.
  const std::vector<std::array<double, 2>> wall{
      {-13.5226129, -13.5475024}, {-13.3954259, -13.5321173}, {-13.2720276, -13.5180722},
      {-13.1462310, -13.5027278}, {-13.0222425, -13.4877298}, {-12.7726817, -13.4572968},
      {-12.6460943, -13.4408313}, {-12.5854792, -13.4328825}, {-12.5234773, -13.4248790},
      {-12.3952278, -13.4080605}, {-12.3332259, -13.3990615}, {-12.2102781, -13.3829357},
      {-12.1501263, -13.3740602}, {-12.0899374, -13.3662945}, {-11.9941601, -13.3526115},
      {-11.8985497, -13.3391009}, {-11.8059490, -13.3250095}, {-11.7149475, -13.3120090},
      {-11.5266979, -13.2833623}, {-11.3446987, -13.2553625}, {-11.2484620, -13.2407180},
      {-10.7843620, -13.1642194}, {-10.4119692, -13.0987436}, {-10.3202395, -13.0816077},
      {-10.2302219, -13.0656057}, {-10.1349979, -13.0478143}, {-10.0408348, -13.0300298},
      {-9.9498352, -13.0120282},  {-9.8598351, -12.9950299},  {-9.7646207, -12.9761946},
      {-9.5796286, -12.9391955},  {-9.4896282, -12.9201960},  {-9.3996280, -12.9021983},
      {-9.3012906, -12.8814371},  {-9.2092164, -12.8609757},  {-8.9674924, -12.8086000},
      {-8.8464260, -12.7811346},  {-8.7540261, -12.7606009},  {-8.6884543, -12.7453007},
      {-8.6294543, -12.7313008},  {-8.5032096, -12.7018439},  {-8.4442068, -12.6868402},
      {-8.3904540, -12.6742978},  {-8.3253287, -12.6588444},  {-8.2591301, -12.6422953},
      {-8.1411329, -12.6122972},  {-8.0811316, -12.5972978},  {-7.8964434, -12.5503426},
      {-7.7784438, -12.5183433},  {-7.7194204, -12.5033379},  {-7.5892379, -12.4680309},
      {-7.5302375, -12.4510304},  {-7.4694931, -12.4345585},  {-7.4114694, -12.4175534},
      {-7.3542368, -12.4020302},  {-7.2874382, -12.3827850},  {-7.1714607, -12.3487900},
      {-7.1063627, -12.3300363},  {-7.0466150, -12.3114919},  {-6.9886180, -12.2944946},
      {-6.7505807, -12.2206172},  {-6.6846281, -12.2001526},  {-6.6276077, -12.1811451}};
  std::vector<corvane::Vec3> outline;
  for (std::size_t i = fromCorner; i < wall.size(); ++i) {
    outline.push_back(kMm * corvane::Vec3{wall[i][0], wall[i][1], 0});
  }
  outline.push_back(kMm * corvane::Vec3{wall.back()[0], -5, 0});
  outline.push_back(kMm * corvane::Vec3{wall[fromCorner][0], -5, 0});
  return outline;
}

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

// Refused, it says that the repair would have mended it.
TEST_P(ClashRepairTest, APocketBreaksThroughOnlyWhenDistantClashesMayBeRepaired) {
  Use(MakeBlockWith(100, 60, 40, {RectangularInset(40, 20, 60, 40, 30)}));
  const FaceChanges deeper = {{Face({50, 30, 30}), Move({0, 0, -35})}};
  const GYX_error off = Change(deeper);
  EXPECT_EQ(off, GYX_ERROR_distant_clash_c);
  EXPECT_TRUE(IsRefused(off));
  options.distant_clash = GYX_distant_clash_repair_c;
  EXPECT_TRUE(Gives(Change(deeper), 10, 224000));
}

// The round along one side of the pocket's floor goes down with it and comes out below the bottom,
// where the break-through cuts it away. A round asked to be remade is never lost, so the repair
// does not make this change, and the refusal must not point at it.
TEST_P(ClashRepairTest, APocketWhoseRoundABreakThroughWouldTakeOffIsNotRefusedForTheRepair) {
  const SLB_tag block = MakeBlockWith(100, 60, 40, {RectangularInset(40, 20, 60, 40, 30)});
  Use(BlendEdgesAt(block, {{40, 30, 30}}, 2));
  const double in = 2 - std::sqrt(2.0);
  const FaceChanges deeper = {{Face({50, 30, 30}), Move({0, 0, -35})},
                              {Face({40 + in, 30, 30 + in}), Reblend()}};
  const GYX_error off = Change(deeper);
  EXPECT_EQ(off, GYX_ERROR_face_clash_c);
  EXPECT_TRUE(IsRefused(off));
  options.distant_clash = GYX_distant_clash_repair_c;
  const GYX_error on = Change(deeper);
  EXPECT_EQ(on, GYX_ERROR_blend_failed_c);
  EXPECT_TRUE(IsRefused(on));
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

// A round boss on a top written as a free-form face, on a surface that reaches past the block's
// side, moved until it overhangs that side: the top's piece under the overhang is a face of its
// own. Where the overhang is a sliver, that piece is under a micrometre wide though the top is
// broad, and it stands on the top's surface past its border, a guess at how the file's surface
// goes on. On a plane the surface past the border is the geometry's own.
TEST_P(ClashRepairTest, ABossOverhangsTheEdgeOfAFreeFormTopOnlyByMoreThanASliver) {
  for (const bool isFreeForm : {true, false}) {
    SCOPED_TRACE(isFreeForm ? "free-form top" : "flat top");
    const SLB_tag block = MakeBlockWith(100, 60, 40, {RoundInset(50, 30, 10, 60)});
    if (isFreeForm) {
      const SLB_tag top = FaceAt(block, {20, 30, 40});
      corvane::UVBox window = corvane::ShapeOfFace(top).ParameterBox();
      for (int i : {0, 1}) {
        const double reach = window[i].Length() / 5;
        window[i].low -= reach;
        window[i].high += reach;
      }
      corvane::Editor editor;
      editor.SetSurface(top, corvane::Approximate(corvane::SurfaceOf(top), window, 1e-9),
                        corvane::GetFace(top).sense);
      editor.Commit();
    }
    Use(block);
    const auto moved = [&](double overhang) {
      const double x = 40 + overhang;
      return Change({{Face({60, 30, 50}), Move({x, 0, 0})}, {Face({50, 30, 60}), Move({x, 0, 0})}});
    };
    EXPECT_TRUE(Gives(moved(1), 9, 240000 + 2000 * kPi));
    const GYX_error sliver = moved(1.4e-6);
    if (isFreeForm) {
      EXPECT_TRUE(IsRefused(sliver));
    } else {
      EXPECT_TRUE(Gives(sliver, 9, 240000 + 2000 * kPi));
    }
  }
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

// A floor 10 thick whose side runs down a slope, and a boss on its back half whose side stands on
// the slope's top edge. The floor's front rises by 1 and its slope runs on up past the boss's foot.
// Where the slope leans out as it falls, its run-on is set back from the boss's side, and the step
// between them faces the way the boss's front does: it joins that face, and nothing clashes. Where
// it leans in, the run-on stands out past the boss's side, which it crosses. The step left then
// faces back into the boss's front, so that no face can take it, and it is a face of its own. The
// run-on is half of 1 by 1, for 30 along y.
TEST_P(ClashRepairTest, AFloorsSlopeRunningOnPastAWallsFootJoinsTheWallOnlyWhereItFacesItsWay) {
  const struct {
    double slopeFoot;  // Where the slope meets the bottom; its top edge is at x = 100.
    int extraFaces;
    double runOn;
  } cases[] = {{110, 0, -15}, {90, 1, 15}};
  for (const auto& [slopeFoot, extraFaces, runOn] : cases) {
    SCOPED_TRACE(testing::Message() << "the slope's foot at x = " << slopeFoot);
    Use(AddPad(MakeProfiledBar({{0, 0}, {slopeFoot, 0}, {100, 10}, {0, 10}}, 60), {0, 30, 10},
               {100, 60, 20}));
    const int faces = std::ssize(BodyFaces(body));
    const double volume = BodyVolume(body) + 100 * 30 * 1 + runOn;
    EXPECT_TRUE(Gives(Change({{Face({50, 15, 10}), Move({0, 0, 1})}}), faces + extraFaces, volume));
    EXPECT_EQ(clashes.empty(), extraFaces == 0);
    clashes.clear();
  }
}

// The upright concave round of `radius` at x = +-3.9, y = 0.38 (mm) between a wall x = +-3.9 and
// a wall y = 0.38, from z = -7.9 up to `top`: the corner's material less the round's quarter.
SLB_tag UprightCornerRound(double side, double radius, double top) {
  constexpr double mm = 1e-3;
  const corvane::Vec3 low{side > 0 ? 3.9 : -3.9 - radius, 0.38, -7.9};
  const corvane::Vec3 high{side > 0 ? 3.9 + radius : -3.9, 0.38 + radius, top};
  const corvane::Vec3 axis{side * (3.9 + radius), 0.38 + radius, -7.9};
  const SLB_tag quarter = IntersectBodies(
      MakeCylinder(radius * mm, 0.3 * mm, corvane::ToRecord(mm * axis)), MillimetreBox(low, high));
  return SubtractBody(MillimetreBox(low, high), quarter);
}

// A block 8.84 mm long stands 0.1 over a floor, joined to it by a rib along the back, y > 0.38, as
// a connector's insulator is drawn. The rib's foot is rounded into the floor with a radius of 0.1,
// so that the round meets the block's underside square; at each end of the rib an upright round
// of 0.08 turns the rib's end into a wall below the floor, y = 0.38, which runs on from the round
// to the end of the floor. The underside lowered by the gap lands on the floor, and cuts the
// upright rounds in arcs that end on their tangent to that wall: the change puts each end under a
// micrometre short of it, and the rest of the round's edge, as short, lies in the underside
// beyond the vertex that they share. The cells took the underside and that round for faces that
// meet only at their edges and never cut the wall's edge into the underside, so the faces that
// landed on each other both stayed, with an edge between three faces, and the repair failed.
TEST_P(ClashRepairTest, AnUndersideLoweredOntoAFloorBesideTheTangentOfASmallRoundUnitesWithIt) {
  constexpr double mm = 1e-3, radius = 0.08;
  const auto build = [&](double underside) {
    SLB_tag part = MillimetreBox({-4.42, -0.4, underside}, {4.42, 1.0, -7.0});
    UniteBodies(part, MillimetreBox({-3.9, 0.48, -8.2}, {3.9, 1.0, -7.6}));
    UniteBodies(part, MillimetreBox({-3.9, 0.38, -8.2}, {3.9, 0.48, -7.7}));
    UniteBodies(part, MillimetreBox({-4.5, -0.225, -8.2}, {4.5, 0.38, -7.7}));
    UniteBodies(part, MillimetreBox({-4.5, -0.225, -8.2}, {4.5, 1.0, -7.9}));
    return part;
  };
  SLB_tag part = build(-7.6);
  // The rib's foot between the upright rounds, less the quarter of its round.
  SLB_tag foot = MillimetreBox({-3.9, 0.38, -7.7}, {3.9, 0.48, -7.6});
  for (const double side : {-1.0, 1.0}) UniteBodies(foot, UprightCornerRound(side, radius, -7.6));
  SubtractBody(
      foot, IntersectBodies(MakeCylinder(0.1 * mm, 10 * mm,
                                         corvane::ToRecord(mm * Vec3{-5, 0.38, -7.6}), {1, 0, 0}),
                            MillimetreBox({-5, 0.38, -7.7}, {5, 0.48, -7.6})));
  UniteBodies(part, foot);
  Use(part);

  // What it should become: the block down to the floor, with no round at the rib's foot.
  const SLB_tag landed = build(-7.7);
  for (const double side : {-1.0, 1.0}) UniteBodies(landed, UprightCornerRound(side, radius, -7.7));
  const int faces = std::ssize(BodyFaces(landed));
  const double volume = BodyVolume(landed);
  options.distant_clash = GYX_distant_clash_repair_c;
  const GYX_error error = Change({{Face(mm * Vec3{4.2, 0, -7.6}), Move(mm * Vec3{0, 0, -0.1})}});
  EXPECT_TRUE(Gives(error, faces, volume));
}

// A curved wall 0.125 high, written as a strip of facets 0.06 to 0.46 wide whose corners stand off
// a smooth curve by up to a micrometre, as tessellated walls do: the normals of neighbours differ
// by 0.1 to 1 degree, not always in one sense, and some facets lie in one plane with the next
// but one. A facet moved in by 0.1 runs over some twenty facets on either side before it comes
// out of the wall again; the follow leaves the crossing to the repair. Where the moved facet ran
// over facets nearly level with it, the cells also kept a sliver of material between them, apart
// from the case: a second lump half a micrometre thick that no user asked for or could see.
TEST_P(ClashRepairTest, AFacetMovedIntoATessellatedWallCutsItFlatAndLeavesNoSliver) {
  constexpr double mm = 1e-3, height = 0.125 * mm, depth = 0.1 * mm;
  const std::vector<Vec3> outline = TessellatedWallOutline();
  Corners corners;
  for (const Vec3& corner : outline) corners.push_back({corner.x, corner.y, 0});
  Use(MakePrism(corners, height));

  // The facet from the 26th corner to the 27th, moved in along its normal.
  const Vec3 start = outline[25], end = outline[26];
  const Vec3 inwards = corvane::Unit(Vec3{start.y - end.y, end.x - start.x, 0});
  const SLB_tag facet = Face(0.5 * (start + end) + Vec3{0, 0, height / 2});
  const GYX_error error = Change({{facet, Move(depth * inwards)}});
  ASSERT_EQ(error, GYX_ERROR_none_c);
  EXPECT_EQ(corvane::ConnectedPieces(body).size(), 1u);

  // What is left is the outline cut by the facet's line where it has come to: the cut runs clear
  // of the closing corners, so that the wall is cut along one chord.
  const auto isKept = [&](const Vec3& point) { return Dot(point - start, inwards) >= depth; };
  std::vector<Vec3> kept;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Vec3 &a = outline[i], &b = outline[(i + 1) % outline.size()];
    if (isKept(a)) kept.push_back(a);
    if (isKept(a) != isKept(b)) {
      const double da = Dot(a - start, inwards) - depth, db = Dot(b - start, inwards) - depth;
      kept.push_back(a + da / (da - db) * (b - a));
    }
  }
  double area = 0;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const Vec3 &a = kept[i], &b = kept[(i + 1) % kept.size()];
    area += (a.x * b.y - b.x * a.y) / 2;
  }
  EXPECT_TRUE(IsValidSolid(body, area * height));
  EXPECT_EQ(Face(0.5 * (start + end) + depth * inwards + Vec3{0, 0, height / 2}), facet);
  RollBack();
}

// The plate behind the tessellated wall, 2 thick, carries four round bosses whose tops are written
// as free-form faces, and a facet is moved into the wall as above. The bosses take no part in the
// repair, and the body was sound before: their faces, which keep their shapes, are neither checked
// nor searched again, and no point of them is evaluated. Checking them cost as much as a check of
// the whole body here, and on a case of sixty such features more than the repair's bound allows,
// so that every such drag was refused. Only straight: turned askew, the bosses' boxes reach the
// faces beside them, and the bosses go into the cells with the rest.
//
// On the wall from its 16th corner, the cut runs out at the wall's end and takes the body's box
// in. The volume of what the repair made, which tells that it is not inside out, was measured from
// the middle of the box as it then was, from which no face had its share kept, and every boss top
// was measured again. On a case of a thousand faces that spent the repair's bound after a cut
// that had worked; any change to the last bit of the box does the same.
class UntouchedFeatureTest : public ClashRepairTest {};

TEST_P(UntouchedFeatureTest, ARepairEvaluatesNoPointOfAFreeFormFeatureThatTookNoPart) {
  constexpr double mm = 1e-3, height = 2 * mm, depth = 0.1 * mm;
  // The wall from its 1st corner or its 16th, and the facet moved, from the 26th corner to the
  // 27th: the cut across the shorter wall runs out at its end, and takes the box in.
  for (const std::size_t from : {0, 15}) {
    SCOPED_TRACE(from);
    const std::vector<Vec3> outline = TessellatedWallOutline(from);
    Corners corners;
    for (const Vec3& corner : outline) corners.push_back({corner.x, corner.y, 0});
    std::vector<Inset> bosses;
    for (const double x : {-11.0, -10.0, -9.0, -8.0}) {
      bosses.push_back(RoundInset(x * mm, -8 * mm, 0.4 * mm, height + 0.3 * mm));
    }
    SLB_tag plate = MakePrism(corners, height, bosses);
    for (const double x : {-11.0, -10.0, -9.0, -8.0}) {
      FitFace(FaceAt(plate, corvane::ToRecord(mm * Vec3{x, -8, 2.3})), 1e-9);
    }
    Use(plate);
    const corvane::Box3 box = corvane::BoundsOfTopology(body);
    const Vec3 start = outline[25 - from], end = outline[26 - from];
    const Vec3 inwards = corvane::Unit(Vec3{start.y - end.y, end.x - start.x, 0});
    const SLB_tag facet = Face(0.5 * (start + end) + Vec3{0, 0, height / 2});
    const std::uint64_t before = corvane::SplineSurfacePointsEvaluated();
    const GYX_error error = Change({{facet, Move(depth * inwards)}});
    const std::uint64_t byTheChange = corvane::SplineSurfacePointsEvaluated() - before;
    ASSERT_EQ(error, GYX_ERROR_none_c);
    EXPECT_TRUE(IsValidBody(body));
    EXPECT_EQ(corvane::ConnectedPieces(body).size(), 1u);
    EXPECT_EQ(corvane::BoundsOfTopology(body) == box, from == 0);
    EXPECT_EQ(byTheChange, 0u);
    RollBack();
  }
}

// The pin rolled 30 degrees on inside the round to where it is tangent again: its tangent line
// passes the foot of the edge between the round and the cut, and should then end on the floor.
// Moved straight there, it is taken round the round's axis on the way. Moved by the turn the other
// way about the point across the chord from that axis, which leaves it where the move does, it
// sinks into the round on the way, and the follow ran the line's end on down that edge, under the
// floor, where the round and the cut overlap the floor's material; the repair took the overlap for
// air: a slit cut into the floor where nothing moved, in a sound solid. Turned pieces of faces
// that stay that bound such air are refused.
TEST_P(ClashRepairTest, APinRollingInsideARoundPastTheFootOfItsEdgeCutsNoSlitIntoTheFloor) {
  constexpr double mm = 1e-3, kPi = std::numbers::pi;
  Use(PostWithPin(0));
  const SLB_tag rolled = PostWithPin(kPi / 6);
  const int faces = std::ssize(BodyFaces(rolled));
  const double volume = BodyVolume(rolled);
  const Vec3 from{0, 1.5, 0}, to = 1.5 * Vec3{-std::sin(kPi / 6), std::cos(kPi / 6), 0};
  const SLB_tag pin = Face(mm * Vec3{3 * std::cos(kPi / 3), 1.5 + 3 * std::sin(kPi / 3), 2.9});
  for (const GYX_FACE_change_s& change :
       {Move(mm * (to - from)), Turn(mm * (from + to), {0, 0, 1}, -kPi / 6)}) {
    const GYX_error error = Change({{pin, change}});
    if (error == GYX_ERROR_none_c) {
      EXPECT_TRUE(Gives(error, faces, volume));
    } else {
      EXPECT_TRUE(IsRefused(error));
    }
  }
}

INSTANTIATE_STRAIGHT_AND_SKEW(ClashRepairTest);
INSTANTIATE_TEST_SUITE_P(, UntouchedFeatureTest, testing::Values(false),
                         [](const auto&) { return "Straight"; });

}  // namespace
