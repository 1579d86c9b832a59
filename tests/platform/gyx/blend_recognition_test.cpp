// Which faces count as blends and chamfers, with what unders, in what chains.

#include <gmock/gmock.h>

#include <cmath>

#include "corvane/editor.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "gyx/blends.h"
#include "support/shaping.h"

namespace {

using namespace corvane;
using testing::DoubleNear;
using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;
using testing::UnorderedElementsAre;

using BlendRecognitionTest = KernelTest;

std::vector<GYX_blend_chain_s> Chains(const Tags& faces, GYX_identify_mode mode,
                                      GYX_FACE_identify_blends_o_s options = {}) {
  options.want_data = true;
  GYX_FACE_identify_blends_r_s found;
  MustSucceed(GYX_FACE_identify_blends(faces, mode, options, &found));
  return found.chains;
}

Tags Blends(const Tags& faces, GYX_identify_mode mode = GYX_identify_within_c,
            const GYX_FACE_identify_blends_o_s& options = {}) {
  Tags blends;
  for (const GYX_blend_chain_s& chain : Chains(faces, mode, options)) {
    blends.insert(blends.end(), chain.faces.begin(), chain.faces.end());
  }
  return blends;
}

// The face on an arc of a profiled bar, by the arc's centre and a direction from there.
Tag ArcFace(Tag bar, double x, double z, double radius, double degrees) {
  const double angle = degrees * kPi / 180;
  return FaceAt(bar, {x + radius * std::cos(angle), 5, z + radius * std::sin(angle)});
}

TEST_F(BlendRecognitionTest, ReadsRadiusUndersAndSideOfConvexAndConcaveBlends) {
  // A step whose foot has a blend of 4, and whose top one of 10.
  const Tag bar = MakeProfiledBar({{0, 0},
                                   {100, 0},
                                   {100, 20},
                                   {54, 20, -kHalfPi},
                                   {50, 24},
                                   {50, 40, kHalfPi},
                                   {40, 50},
                                   {0, 50}},
                                  10);
  const Tag foot = ArcFace(bar, 54, 24, 4, 225), top = ArcFace(bar, 40, 40, 10, 45);
  const Tag floor = FaceAt(bar, {80, 5, 20}), wall = FaceAt(bar, {50, 5, 30});
  TurnBody(bar, {1, 2, 3}, {0.36, 0.48, 0.8}, 0.7);

  EXPECT_THAT(Blends(BodyFaces(bar)), UnorderedElementsAre(foot, top));
  const GYX_blend_data_s data = Chains({foot}, GYX_identify_within_c).at(0).data.at(0);
  EXPECT_THAT(data.unders, UnorderedElementsAre(Tags{floor}, Tags{wall}));
  EXPECT_THAT(data.orientations,
              ElementsAre(GYX_orientation_in_front_c, GYX_orientation_in_front_c));
  EXPECT_THAT(data.parameters, Each(DoubleNear(4, 1e-9)));
  EXPECT_THAT(Blends(BodyFaces(bar), GYX_identify_within_c, {.convexity = GYX_convexity_convex_c}),
              ElementsAre(top));
  EXPECT_THAT(Blends({wall}, GYX_identify_dependent_c), UnorderedElementsAre(foot, top));
  EXPECT_THAT(Blends({floor}, GYX_identify_dependent_c), ElementsAre(foot));
  EXPECT_THAT(Blends({wall, top}, GYX_identify_dependent_c), ElementsAre(foot));
  EXPECT_THAT(Blends({wall, top}, GYX_identify_dependent_within_c),
              UnorderedElementsAre(foot, top));
}

TEST_F(BlendRecognitionTest, HolesSlotEndsAndArcsWithASharpSideAreNoBlends) {
  const Tag plate = MakeBlockWith(100, 60, 10, {RoundInset(20, 30, 5), SlotInset(50, 80, 30, 5)});
  EXPECT_THAT(Blends(BodyFaces(plate)), IsEmpty());

  // Each end of this bar is a half turn in two faces.
  const Tag splitEnds = MakeProfiledBar(
      {{0, 0}, {50, 0, kHalfPi}, {60, 10, kHalfPi}, {50, 20}, {0, 20, kHalfPi}, {-10, 10, kHalfPi}},
      10);
  EXPECT_THAT(Blends(BodyFaces(splitEnds)), IsEmpty());

  const Tag notched =
      MakeProfiledBar({{0, 0}, {60, 0}, {60, 20}, {30, 20, -kHalfPi}, {20, 30}, {0, 30}}, 10);
  EXPECT_THAT(Blends(BodyFaces(notched)), IsEmpty());
}

TEST_F(BlendRecognitionTest, BothHalvesOfAnOgeeAreReportedAndDependOnEitherFloor) {
  const Tag bar = MakeProfiledBar(
      {{0, 0}, {100, 0}, {100, 20}, {54, 20, -kHalfPi}, {50, 24, kHalfPi}, {40, 34}, {0, 34}}, 10);
  const Tag foot = ArcFace(bar, 54, 24, 4, 225), top = ArcFace(bar, 40, 24, 10, 45);
  EXPECT_THAT(Blends({FaceAt(bar, {80, 5, 20})}, GYX_identify_dependent_c), ElementsAre(foot, top));
  EXPECT_THAT(Blends({foot}, GYX_identify_maximal_chain_c), ElementsAre(foot));
}

TEST_F(BlendRecognitionTest, ChainsStopAtCornerSpheresUnlessTheyAreInclusive) {
  const Tag block = BlendAllEdges(MakeBlock(100, 60, 40), 5);
  const Tag top = FaceAt(block, {50, 30, 40});
  TurnSkew(block);
  EXPECT_THAT(Blends(BodyFaces(block)), SizeIs(20));
  const Tags dependents = Blends({top}, GYX_identify_dependent_c);
  const auto isSphere = [](Tag face) { return SurfaceOf(face).As<Sphere>() != nullptr; };
  ASSERT_THAT(dependents, SizeIs(8));
  EXPECT_EQ(std::ranges::count_if(dependents, isSphere), 4);

  const Tag corner = *std::ranges::find_if(dependents, isSphere);
  EXPECT_THAT(Chains({corner}, GYX_identify_within_c).at(0).data.at(0).unders, SizeIs(3));
  EXPECT_THAT(Blends({dependents[0]}, GYX_identify_exclusive_chain_c), SizeIs(1));
  EXPECT_THAT(Blends({dependents[0]}, GYX_identify_inclusive_chain_c), SizeIs(20));
}

TEST_F(BlendRecognitionTest, AChainRunsInOrderAndComesBeforeTheBlendThatItRollsOn) {
  const Tag block = BlendEdgesAt(MakeBlock(100, 60, 40), {{100, 60, 20}}, 10);
  const Tag upright = Blends(BodyFaces(block)).at(0);
  BlendEdgesAt(block, {{50, 60, 40}}, 3);
  const Tag bend = Blends({upright}, GYX_identify_dependent_c).at(0);
  EXPECT_THAT(Blends({bend}, GYX_identify_exclusive_chain_c),
              ElementsAre(testing::_, bend, testing::_));

  const auto chains = Chains(BodyFaces(block), GYX_identify_within_c,
                             {.chain_order = GYX_chain_order_for_delete_c});
  ASSERT_THAT(chains, SizeIs(2));
  EXPECT_THAT(chains[1].faces, ElementsAre(upright));
}

TEST_F(BlendRecognitionTest, ASplineIsABlendOnlyIfItsSectionIsCircular) {
  const Tag block = MakeBlendedBlock(100, 60, 40, 10);
  const Tag blend = Blends(BodyFaces(block)).at(0);
  for (double weight : {std::sqrt(0.5), 0.8}) {
    const BCurve section{.degree = 2,
                         .points = {{90, 0, 40}, {100, 0, 40}, {100, 0, 30}},
                         .weights = {1, weight, 1},
                         .knots = {0, 0, 0, 1, 1, 1}};
    Editor editor;
    editor.SetSurface(blend, SweptSurface{section, kYAxis}, true);
    const auto chains = Chains({blend}, GYX_identify_within_c);
    ASSERT_THAT(chains, SizeIs(weight == 0.8 ? 0 : 1));
    if (!chains.empty()) {
      EXPECT_THAT(chains[0].data.at(0).parameters, Each(DoubleNear(10, 1e-9)));
    }
  }
}

// A free-form blend along a block's edge whose top is stepped down just below the blend's upper
// contact, all but the first 2 of its length: the blend touches the top only there, far from the
// middle of its long side on the front, and still rolls on both.
TEST_F(BlendRecognitionTest, AFreeFormBlendThatTouchesOneUnderOnlyFarAlongIsABlend) {
  const Tag block = BlendEdgesAt(MakeBlock(100, 60, 40), {{50, 0, 40}}, 1);
  CutPocket(block, {2, -1, 39.99}, {101, 61, 41});
  const Tag blend = FaceAt(block, {50, 1 - std::sqrt(0.5), 39 + std::sqrt(0.5)});
  const Tag front = FaceAt(block, {50, 0, 20}), top = FaceAt(block, {1, 30, 40});
  FitFace(blend, 1e-8);

  const auto chains = Chains({blend}, GYX_identify_within_c);
  ASSERT_THAT(chains, SizeIs(1));
  const GYX_blend_data_s& data = chains[0].data.at(0);
  EXPECT_THAT(data.unders, UnorderedElementsAre(Tags{front}, Tags{top}));
  EXPECT_THAT(data.parameters, Each(DoubleNear(1, 1e-6)));
}

// A block's top front edge is rounded to 5, and the file writes the round as a bicubic of that ball
// turned a little about the round's normal at its middle, so that towards the ends it stands up to
// 4e-6 off its contact with the unders, as a file's fitted round may. With edges tolerant of that,
// as the file gives them, it is the round within its tolerance, and a blend also at a finer
// tolerance than the gap; with edges as tight as the kernel's own, it is not.
TEST_F(BlendRecognitionTest, AFreeFormRoundIsJudgedToTheToleranceOfItsEdges) {
  constexpr double kRound = 5, kTop = 40, kHalfLength = 50, kGap = 4e-6;
  for (const bool tolerantEdges : {true, false}) {
    SCOPED_TRACE(tolerantEdges ? "edges tolerant of the gap" : "tight edges");
    const Tag block = BlendEdgesAt(MakeBlock(2 * kHalfLength, 60, kTop), {{50, 0, kTop}}, kRound);
    const double in = kRound * (1 - std::sqrt(0.5));
    const Vec3 middle{kHalfLength, in, kTop - in};
    const Tag round = FaceAt(block, {middle.x, middle.y, middle.z});
    const Tag front = FaceAt(block, {50, 0, kTop / 2}), top = FaceAt(block, {50, 30, kTop});
    const Transform turn = Transform::Rotation(middle, Unit(Vec3{0, -1, 1}), kGap / kHalfLength);
    Editor editor;
    editor.SetSurface(
        round,
        Approximate(SurfaceOf(round).Transformed(turn), ShapeOfFace(round).ParameterBox(), 1e-10),
        GetFace(round).sense);
    editor.Commit();
    if (tolerantEdges) {
      for (Tag edge : EdgesOf(round)) MustSucceed(SLB_EDGE_set_precision(edge, 2 * kGap));
    }

    const auto chains = Chains({round}, GYX_identify_within_c, {.tolerance = 1e-6});
    if (!tolerantEdges) {
      EXPECT_THAT(chains, IsEmpty());
      continue;
    }
    ASSERT_THAT(chains, SizeIs(1));
    const GYX_blend_data_s& data = chains[0].data.at(0);
    EXPECT_THAT(data.unders, UnorderedElementsAre(Tags{front}, Tags{top}));
    EXPECT_THAT(data.parameters, Each(DoubleNear(kRound, 2 * kGap)));
  }
}

// The sliver of a round under a corner patch rolls on its two walls; the patch, met across the
// round's section, is not an under, though a ball on it and one wall follows the sliver within
// its edges' precision.
TEST_F(BlendRecognitionTest, AFreeFormRoundCappedByAPatchRollsOnItsWalls) {
  const Tag block = MakeCappedShortRound(1e-2);
  const Tag round = FaceAt(block, OnCappedShortRound());
  const Tag end = FaceAt(block, {6, 3, 0.5});
  const Tag front = FaceAt(block, {3, 0, kCappedRoundFoot / 2});
  ASSERT_TRUE(SurfaceOf(round).As<BSurface>());

  const auto chains = Chains({round}, GYX_identify_within_c);
  ASSERT_THAT(chains, SizeIs(1));
  const GYX_blend_data_s& data = chains[0].data.at(0);
  EXPECT_THAT(data.unders, UnorderedElementsAre(Tags{end}, Tags{front}));
  EXPECT_THAT(data.parameters, Each(DoubleNear(kCappedRoundRadius, 1e-6)));
}

TEST_F(BlendRecognitionTest, ALabelAnswersInPlaceOfGeometry) {
  const Tag block = MakeChamferedBlock(100, 60, 40, 10);
  const Tag chamfer = FaceAt(block, {95, 30, 35}), top = FaceAt(block, {50, 30, 40});
  const Tag side = FaceAt(block, {100, 30, 10});
  const auto chamfersOn = [](Tag face) {
    GYX_FACE_identify_chamfers_r_s found;
    MustSucceed(GYX_FACE_identify_chamfers({&face, 1}, GYX_identify_dependent_c,
                                           {.want_data = true}, &found));
    return found.chains;
  };
  EXPECT_THAT(chamfersOn(top), IsEmpty());

  MustSucceed(GYX_FACE_set_chamfer(chamfer, {.unders = {{top}, {side}}}, {}));
  const GYX_chamfer_data_s data = chamfersOn(top).at(0).data.at(0);
  EXPECT_THAT(data.orientations, ElementsAre(GYX_orientation_behind_c, GYX_orientation_behind_c));
  EXPECT_THAT(data.parameters, ElementsAre(DoubleNear(10, 1e-9), DoubleNear(10, 1e-9)));
  EXPECT_THAT(Blends({side}, GYX_identify_dependent_c, {.labelled_blends = true}), IsEmpty());
  EXPECT_THAT(Blends({side}, GYX_identify_dependent_c, {.labelled_chamfers = true}),
              ElementsAre(chamfer));
}

}  // namespace
