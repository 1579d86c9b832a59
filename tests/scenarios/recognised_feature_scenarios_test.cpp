// Holes, chamfers, notch blends and slotdogs recognised in the 100 x 60 x 10 plate and in blocks,
// with the figures worked out from their construction. Holes and chamfers are asked for through
// the API; notch blends and slotdogs, which the API does not offer, through the feature finder.

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

#include "cache/blend_data_unit.h"
#include "corvane/entity.h"
#include "features/feature_finder.h"
#include "features/slotdog.h"
#include "options/feature_find_options.h"
#include "support/engine/api_test.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "support/solids.h"

namespace ZELMO {
namespace {

using namespace Enums;
using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::UnorderedElementsAre;

constexpr double kPlateX = 100;
constexpr double kPlateY = 60;
constexpr double kPlateZ = 10;
constexpr double kNear = 1e-7;
constexpr double kQuarterPi = std::numbers::pi / 4;

// A section's type, depth and radius; a plane has no radius, a cone shows its angle instead.
struct Section {
  HoleSignatureComponentType type;
  double depth;
  double size;
};

class RecognisedHoleTest : public ApiTest {
 protected:
  const SLB_tag plate = MakeBlock(kPlateX, kPlateY, kPlateZ);

  Array<HoleFeatureData> Holes(SLB_tag body) {
    const int options = Ok(api.CreateFindGeometricHoleFeaturesOptions());
    Array<HoleFeatureData> holes;
    const int found = Ok(api.FindGeometricHoleFeatures(options, {body}, holes));
    EXPECT_EQ(found, holes.GetSize());
    return holes;
  }

  static void ExpectSections(const HoleFeatureData& hole, const std::vector<Section>& expected) {
    const Array<HoleSignatureComponent>& found = hole.GetSignature().GetComponents();
    ASSERT_EQ(found.GetSize(), static_cast<int>(expected.size()));
    for (int i = 0; i < found.GetSize(); ++i) {
      const Section& section = expected[i];
      EXPECT_EQ(found[i].GetType(), section.type) << i;
      EXPECT_NEAR(found[i].GetDepth(), section.depth, kNear) << i;
      const double size = section.type == HoleSignatureComponentTypeCone    ? found[i].GetAngle()
                          : section.type == HoleSignatureComponentTypePlane ? section.size
                                                                            : found[i].GetRadius();
      EXPECT_NEAR(size, section.size, kNear) << i;
    }
  }
};

TEST_F(RecognisedHoleTest, ACounterboreFromBelowPutsTheOriginOfTheThroughHoleThere) {
  DrillHole(plate, {20, 30, 0}, 5, 4, {0, 0, 1});
  DrillHole(plate, {20, 30, kPlateZ}, 3, kPlateZ);
  const Array<HoleFeatureData> holes = Holes(plate);
  ASSERT_EQ(holes.GetSize(), 1);
  const HoleFeatureData& hole = holes[0];
  EXPECT_EQ(hole.GetHoleType(), HoleFeatureTypeThrough);
  EXPECT_THAT(hole.GetOrigin().AsVector(), ElementsAre(20, 30, DoubleNear(0, kNear)));
  EXPECT_THAT(hole.GetZAxis().AsVector(), ElementsAre(0, 0, DoubleNear(1, kNear)));
  ExpectSections(hole, {{HoleSignatureComponentTypeCylinder, 4, 5},
                        {HoleSignatureComponentTypePlane, 4, 0},
                        {HoleSignatureComponentTypeCylinder, kPlateZ, 3}});
  EXPECT_TRUE(IsValidBody(plate));
}

TEST_F(RecognisedHoleTest, ABlindHoleKeepsItsMouthBlendAndABossBesideItIsNoHole) {
  DrillHole(plate, {50, 30, kPlateZ}, 4, 6);
  BlendEdgesAt(plate, {{54, 30, kPlateZ}}, 1);
  AddBoss(plate, {20, 30, kPlateZ}, 4, 5);
  const Array<HoleFeatureData> holes = Holes(plate);
  ASSERT_EQ(holes.GetSize(), 1);
  const HoleFeatureData& hole = holes[0];
  EXPECT_EQ(hole.GetHoleType(), HoleFeatureTypeBlind);
  EXPECT_THAT(hole.GetOrigin().AsVector(), ElementsAre(50, 30, DoubleNear(kPlateZ, kNear)));
  EXPECT_THAT(hole.GetZAxis().AsVector(), ElementsAre(0, 0, DoubleNear(-1, kNear)));
  EXPECT_NEAR(hole.GetOriginBlendRadius(), 1, kNear);
  EXPECT_EQ(hole.GetProfile(), 0);
  ExpectSections(
      hole, {{HoleSignatureComponentTypeCylinder, 6, 4}, {HoleSignatureComponentTypePlane, 6, 0}});
}

TEST_F(RecognisedHoleTest, ACountersinkIsAConeOfTheHoleAndAChamferOfTheTop) {
  DrillHole(plate, {20, 30, kPlateZ}, 3, kPlateZ);
  ChamferEdgesAt(plate, {{23, 30, kPlateZ}}, 2);
  const Array<HoleFeatureData> holes = Holes(plate);
  ASSERT_EQ(holes.GetSize(), 1);
  ExpectSections(holes[0], {{HoleSignatureComponentTypeCone, 2, kQuarterPi},
                            {HoleSignatureComponentTypeCylinder, kPlateZ, 3}});

  const int options = Ok(api.CreateFindGeometricChamfersOptions());
  Array<Array<ChamferData>> chains;
  Ok(api.FindGeometricChamfers(options, {plate}, chains));
  ASSERT_THAT(chains.AsVector(), SizeIs(1));
  ASSERT_EQ(chains[0].GetSize(), 1);
  EXPECT_EQ(chains[0][0].GetChamferFace(), FaceAt(plate, {24, 30, kPlateZ - 1}));
  EXPECT_THAT(chains[0][0].GetParams().AsVector(),
              ElementsAre(DoubleNear(2, kNear), DoubleNear(2, kNear)));
}

// ---- Chamfers of blocks ----

class RecognisedChamferTest : public ApiTest {
 protected:
  Array<Array<ChamferData>> Chains(SLB_tag body) {
    const int options = Ok(api.CreateFindGeometricChamfersOptions());
    Array<Array<ChamferData>> chains;
    const int found = Ok(api.FindGeometricChamfers(options, {body}, chains));
    EXPECT_EQ(found, chains.GetSize());
    return chains;
  }
};

TEST_F(RecognisedChamferTest, AnEqualCutOfATopEdgeIsOneChainStandingOnTheTopThenTheSide) {
  const SLB_tag body = ChamferEdgesAt(MakeBlock(40, 30, 20), {{20, 0, 20}}, 2);
  const Array<Array<ChamferData>> chains = Chains(body);
  ASSERT_EQ(chains.GetSize(), 1);
  ASSERT_EQ(chains[0].GetSize(), 1);
  const ChamferData& chamfer = chains[0][0];
  EXPECT_EQ(chamfer.GetChamferFace(), FaceAt(body, {20, 1, 19}));
  EXPECT_EQ(chamfer.GetUnders(),
            (Array<Array<int>>{{FaceAt(body, {20, 15, 20})}, {FaceAt(body, {20, 0, 9})}}));
  EXPECT_EQ(
      chamfer.GetOrientations(),
      (Array<ChamferOrientationType>{ChamferOrientationTypeBehind, ChamferOrientationTypeBehind}));
  EXPECT_THAT(chamfer.GetParams().AsVector(),
              ElementsAre(DoubleNear(2, kNear), DoubleNear(2, kNear)));

  // Cut back 3 along the top and 2 down the side, the edge is no chamfer of equal setbacks.
  const SLB_tag unequal = MakeProfiledBar({{0, 0}, {30, 0}, {30, 18}, {27, 20}, {0, 20}}, 40);
  EXPECT_TRUE(Chains(unequal).IsEmpty());
}

// A groove splits the top of a bar in two; the front edges of the two halves, cut alike, give two
// chamfers on one plane between one plane of top and the front: one chain of the two.
TEST_F(RecognisedChamferTest, CutsOnOnePlaneAcrossAGrooveAreOneChain) {
  const SLB_tag bar =
      MakeProfiledBar({{0, 0}, {10, 0}, {10, 4}, {6, 4}, {6, 3}, {4, 3}, {4, 4}, {0, 4}}, 6);
  const SLB_tag body = ChamferEdgesAt(bar, {{2, 0, 4}, {8, 0, 4}}, 1);
  const Array<Array<ChamferData>> chains = Chains(body);
  ASSERT_EQ(chains.GetSize(), 1);
  std::vector<int> faces;
  for (const ChamferData& chamfer : chains[0]) faces.push_back(chamfer.GetChamferFace());
  EXPECT_THAT(faces,
              UnorderedElementsAre(FaceAt(body, {2, 0.5, 3.5}), FaceAt(body, {8, 0.5, 3.5})));
}

TEST_F(RecognisedChamferTest, ThreeCutsAtACornerAndTheTriangleClosingThemAreOneChain) {
  const SLB_tag body =
      ChamferEdgesAt(MakeBlock(20, 20, 20), {{10, 0, 0}, {0, 10, 0}, {0, 0, 10}}, 2);
  const Array<Array<ChamferData>> chains = Chains(body);
  ASSERT_EQ(chains.GetSize(), 1);
  ASSERT_EQ(chains[0].GetSize(), 4);
  int corners = 0;
  for (const ChamferData& chamfer : chains[0]) {
    if (chamfer.GetChamferType() != ChamferTypeVertex) continue;
    ++corners;
    EXPECT_EQ(chamfer.GetChamferFace(), FaceAt(body, {1, 1.5, 1.5}));
    EXPECT_EQ(chamfer.GetUnders().GetSize(), 3);
  }
  EXPECT_EQ(corners, 1);
}

// ---- Result codes ----

TEST_F(RecognisedChamferTest, ADeadBodyAndAnAbortAreReportedByTheirCodes) {
  const SLB_tag body = MakeChamferedBlock(40, 30, 20, 2);
  const int options = Ok(api.CreateFindGeometricChamfersOptions());
  Array<Array<ChamferData>> chains;
  ZELMO::StaticData::RequestAbort();
  const auto aborted = api.FindGeometricChamfers(options, {FaceAt(body, {39, 15, 19})}, chains);
  ZELMO::StaticData::ClearAbortRequest();
  EXPECT_EQ(aborted.code, ResultTypeAborted);
  EXPECT_TRUE(chains.IsEmpty());

  const SLB_tag dead = MakeBlock(10, 10, 10);
  ASSERT_EQ(SLB_ENTITY_delete({&dead, 1}), SLB_ERROR_none_c);
  Array<HoleFeatureData> holes{HoleFeatureData()};
  EXPECT_EQ(
      api.FindGeometricHoleFeatures(Ok(api.CreateFindGeometricHoleFeaturesOptions()), {dead}, holes)
          .code,
      ResultTypeFailure);
  EXPECT_TRUE(holes.IsEmpty());
}

}  // namespace
}  // namespace ZELMO

namespace ZELMOUNIT017 {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

constexpr double kHalfPi = std::numbers::pi / 2;
constexpr double kNear = 1e-7;
const double kInvSqrt2 = 1 / std::numbers::sqrt2;

// ---- Notch blends ----

class RecognisedNotchTest : public SessionTest {
 protected:
  std::vector<std::vector<BlendDataUnit>> Notches(Tag face) {
    std::vector<std::vector<BlendDataUnit>> chains;
    finder.IdentifyNotchBlendsAndTheirChains({face}, {}, chains);
    return chains;
  }

  FeatureFinder finder{*session};
};

// The floor at z = 10 for x <= 20, the top at z = 13 for x >= 23, and a concave quarter cylinder
// of radius 3 about (20, y, 13) that has eaten the wall between them.
TEST_F(RecognisedNotchTest, AQuarterCylinderThatAteAStepIsANotchOnTheFloor) {
  const Tag step =
      MakeProfiledBar({{0, 0}, {43, 0}, {43, 13}, {23, 13, -kHalfPi}, {20, 10}, {0, 10}}, 20);
  const Tag notch = FaceAt(step, {20 + 3 * kInvSqrt2, 10, 13 - 3 * kInvSqrt2});
  const auto chains = Notches(notch);
  ASSERT_EQ(chains.size(), 1u);
  ASSERT_EQ(chains[0].size(), 1u);
  const BlendDataUnit& record = chains[0][0];
  EXPECT_EQ(record.GetBlendFace(), notch);
  std::vector<Tag> unders;
  record.GetNotchBlendFlattenedLiveUnders(unders);
  EXPECT_THAT(unders, ElementsAre(FaceAt(step, {10, 10, 10})));
  EXPECT_THAT(record.GetBlendParameters(), ElementsAre(DoubleNear(3, kNear), DoubleNear(3, kNear)));

  // With the top at 15, the blend runs on tangent into a wall of 2: an ordinary blend.
  const Tag walled = MakeProfiledBar(
      {{0, 0}, {43, 0}, {43, 15}, {23, 15}, {23, 13, -kHalfPi}, {20, 10}, {0, 10}}, 20);
  EXPECT_THAT(Notches(FaceAt(walled, {20 + 3 * kInvSqrt2, 10, 13 - 3 * kInvSqrt2})), IsEmpty());
}

// ---- Slotdogs ----

class RecognisedSlotdogTest : public SessionTest {
 protected:
  std::vector<Slotdog> Slotdogs(Tag face) {
    std::vector<Slotdog> found;
    finder.FindSlotdogs(session, face, found);
    return found;
  }

  FeatureFinder finder{*session};
};

TEST_F(RecognisedSlotdogTest, EachFaceOfAThroughSlotGivesTheSameSlotdogWithParallelWalls) {
  const Tag plate = MakeBlockWith(100, 60, 10, {SlotInset(30, 60, 30, 5)});
  const std::vector<Tag> faces = {FaceAt(plate, {25, 30, 5}), FaceAt(plate, {65, 30, 5}),
                                  FaceAt(plate, {45, 25, 5}), FaceAt(plate, {45, 35, 5})};
  for (Tag face : faces) {
    const std::vector<Slotdog> found = Slotdogs(face);
    ASSERT_EQ(found.size(), 1u) << face;
    EXPECT_THAT(found[0].GetAxialEnds(), UnorderedElementsAre(faces[0], faces[1]));
    EXPECT_TRUE(found[0].HasParallelConnectors());
  }
  std::vector<HoleFeatureDataUnit*> holes;
  // Detached: settings tied to the session belong to its undo history and must live on the heap.
  const FindGeometricHoleFeaturesOptions options(nullptr);
  finder.FindHoles({ZELMOBody(plate)}, &options, holes, result);
  EXPECT_THAT(holes, IsEmpty());
}

TEST_F(RecognisedSlotdogTest, EndsOfTwoRadiiMakeWallsThatAreNotParallel) {
  // The walls touch both ends: the normal to each makes asin 0.1 with the y axis.
  const double lean = std::asin(0.1), across = std::cos(lean);
  const Inset slot{.corners = {{30 - 5 * 0.1, 30 - 5 * across},
                               {60 - 8 * 0.1, 30 - 8 * across, std::numbers::pi + 2 * lean},
                               {60 - 8 * 0.1, 30 + 8 * across},
                               {30 - 5 * 0.1, 30 + 5 * across, std::numbers::pi - 2 * lean}}};
  const Tag plate = MakeBlockWith(100, 60, 10, {slot});
  const std::vector<Slotdog> found = Slotdogs(FaceAt(plate, {25, 30, 5}));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_FALSE(found[0].HasParallelConnectors());

  const Inset rounded{.corners = {{32, 25},
                                  {58, 25, kHalfPi},
                                  {60, 27},
                                  {60, 33, kHalfPi},
                                  {58, 35},
                                  {32, 35, kHalfPi},
                                  {30, 33},
                                  {30, 27, kHalfPi}}};
  const Tag pocketed = MakeBlockWith(100, 60, 10, {rounded});
  EXPECT_THAT(Slotdogs(FaceAt(pocketed, {45, 25, 5})), IsEmpty());
  EXPECT_THAT(Slotdogs(FaceAt(pocketed, {58 + 2 * kInvSqrt2, 27 - 2 * kInvSqrt2, 5})), IsEmpty());
}

}  // namespace
}  // namespace ZELMOUNIT017
