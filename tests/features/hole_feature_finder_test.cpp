/*
 * Checks hole recognition on two levels. The fixture tests drill real holes into a block, run the
 * finder over it and compare the reported type, end faces, origin and signature with the
 * dimensions that were drilled. The later plain tests build signatures and hole records by hand,
 * with no body, to pin down flipping, equality and orientation. In the fixture tests the order is
 * fixed: shape the body first, then call Find, then read the holes and the shared result code,
 * which each Find call passes to the finder again.
 */
#include "features/hole_feature_finder.h"

#include <gmock/gmock.h>

#include <numbers>

#include "features/hole_feature_data_unit.h"
#include "foundation/xform.h"
#include "kernel/zelmo_body.h"
#include "options/feature_find_options.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "support/solids.h"

namespace ZELMOUNIT017 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Component = HoleSignatureComponentUnit;

// Holes drilled into the 10 x 6 x 4 block, found through the kernel's hole identification.
class HoleFeatureFinderTest : public SessionTest {
 protected:
  // Returns a reference to the list the finder hands out, not a copy, so read one search's holes
  // before starting the next.
  const std::vector<HoleFeatureDataUnit*>& Find(const std::vector<Tag>& seedUnders = {},
                                                const std::vector<Tag>& seedFaces = {}) {
    // Both seed lists are written on every call, even when empty, so seeds from an earlier search
    // in the same test cannot narrow this one.
    options->SetSeedUnders(seedUnders);
    options->SetSeedFaces(seedFaces);
    finder.FindHoles({block}, options, result);
    return finder.GetFoundHoles();
  }

  // Lists the section kinds in signature order, so a test can compare the whole sequence at once.
  static std::vector<HoleSignatureComponentType> Types(const HoleFeatureDataUnit& hole) {
    std::vector<HoleSignatureComponentType> types;
    for (const Component& c : hole.GetHoleSignature().GetHoleSignatureComponentArray()) {
      types.push_back(c.GetType());
    }
    return types;
  }

  // One options object serves all searches of a test. Settings that Find does not touch, such as
  // profile creation, stay in force from one search to the next.
  FindGeometricHoleFeaturesOptions* options = new FindGeometricHoleFeaturesOptions(session);
  HoleFeatureFinder finder{session};
};

TEST_F(HoleFeatureFinderTest, ABlindHoleOpensInTheTopFaceAndEndsOnItsFloor) {
  DrillHole(block.GetTag(), {3, 3, 4}, 1.0, 2.5);
  const auto& holes = Find();
  ASSERT_EQ(result, ResultTypeOk);
  ASSERT_EQ(holes.size(), 1u);
  const HoleFeatureDataUnit& hole = *holes[0];
  EXPECT_EQ(hole.GetHoleType(), HoleFeatureTypeBlind);
  EXPECT_EQ(hole.GetUnder(), top);
  // A blind hole has no second opening: the open end face is the null tag and its origin stays at
  // the zero vector.
  EXPECT_EQ(hole.GetOpenEndUnder(), kNullTag);
  EXPECT_TRUE(hole.GetOpenEndOrigin().IsCoincident(Vec()));
  EXPECT_TRUE(hole.GetOrigin().IsCoincident(Vec(3, 3, 4)));
  EXPECT_TRUE(hole.GetZAxis().IsEqual(Dir(0, 0, -1)));
  const auto& sections = hole.GetHoleSignature().GetHoleSignatureComponentArray();
  ASSERT_FALSE(sections.empty());
  EXPECT_EQ(sections[0].GetType(), HoleSignatureComponentTypeCylinder);
  EXPECT_NEAR(sections[0].GetRadius(), 1.0, 1e-9);
  EXPECT_NEAR(sections[0].GetDepth(), 2.5, 1e-9);
  EXPECT_TRUE(sections[0].GetIsEndingComponent());
  EXPECT_NEAR(hole.CalculateRadiusAtHoleEnd(false), 1.0, 1e-9);
  // Asked for the far end, a blind hole answers exactly zero, not the 1.0 of its wall.
  EXPECT_EQ(hole.CalculateRadiusAtHoleEnd(true), 0.0);
}

TEST_F(HoleFeatureFinderTest, AThroughHoleRunsFromTopToBottomWithBothEndsClosingItsSignature) {
  DrillHole(block.GetTag(), {3, 3, 4}, 1.0, 4.0);
  const auto& holes = Find();
  ASSERT_EQ(holes.size(), 1u);
  const HoleFeatureDataUnit& hole = *holes[0];
  EXPECT_EQ(hole.GetHoleType(), HoleFeatureTypeThrough);
  // No seed is given and both ends are alike, so the test accepts either face as the origin and
  // compares the ends as a set.
  const std::set<Tag> ends{hole.GetUnder(), hole.GetOpenEndUnder()};
  EXPECT_EQ(ends, (std::set<Tag>{top, bottom}));
  EXPECT_NEAR((hole.GetOpenEndOrigin() - hole.GetOrigin()).Length(), 4.0, 1e-9);
  const auto& sections = hole.GetHoleSignature().GetHoleSignatureComponentArray();
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_NEAR(sections[0].GetDepth(), 4.0, 1e-9);
  EXPECT_TRUE(sections[0].GetIsEndingComponent());
}

TEST_F(HoleFeatureFinderTest, ASeedUnderPullsTheOriginOfAThroughHoleToIt) {
  DrillHole(block.GetTag(), {3, 3, 4}, 1.0, 4.0);
  // Whichever end an unseeded search would pick, one of these two passes asks for the opposite
  // one, so the pull is exercised in both directions.
  for (Tag seed : {top, bottom}) {
    const auto& holes = Find({seed});
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_EQ(holes[0]->GetUnder(), seed);
    EXPECT_NEAR(holes[0]->GetOrigin().z, seed == top ? 4.0 : 0.0, 1e-9);
  }
}

TEST_F(HoleFeatureFinderTest, ACounterboredThroughHoleTakesItsOriginAtTheWiderEnd) {
  // Counterbore from the bottom, so that the kernel's first end is not the wider one.
  DrillHole(block.GetTag(), {3, 3, 0}, 1.5, 1.0, {0, 0, 1});
  // Drilled through the full height of 4, this meets the counterbore already cut from z = 0 to z =
  // 1 and leaves one stepped hole with ends of radius 1.5 and 0.75.
  DrillHole(block.GetTag(), {3, 3, 4}, 0.75, 4.0);
  const auto& holes = Find();
  ASSERT_EQ(holes.size(), 1u);
  const HoleFeatureDataUnit& hole = *holes[0];
  EXPECT_EQ(hole.GetUnder(), bottom);
  EXPECT_NEAR(hole.CalculateRadiusAtHoleEnd(false), 1.5, 1e-9);
  EXPECT_NEAR(hole.CalculateRadiusAtHoleEnd(true), 0.75, 1e-9);
  // Read from the wide end, the step narrows.
  EXPECT_THAT(Types(hole),
              ElementsAre(HoleSignatureComponentTypeCylinder, HoleSignatureComponentTypePlane,
                          HoleSignatureComponentTypeCylinder));
  const auto& sections = hole.GetHoleSignature().GetHoleSignatureComponentArray();
  EXPECT_NEAR(sections.front().GetDepth(), 1.0, 1e-9);
  // Depths are measured from the origin, not per section: the narrow part is only 3 long, but it
  // ends 4 below the wide opening.
  EXPECT_NEAR(sections.back().GetDepth(), 4.0, 1e-9);
  EXPECT_FALSE(hole.MayThroughHoleBeFlipped({}));
}

TEST_F(HoleFeatureFinderTest, ASeedUnderNeverHoldsTheOriginAwayFromTheWiderEnd) {
  // A seed only ever pulls the origin to it; at the narrow end it does not keep it there.
  DrillHole(block.GetTag(), {3, 3, 0}, 1.5, 1.0, {0, 0, 1});
  DrillHole(block.GetTag(), {3, 3, 4}, 0.75, 4.0);
  // The top seed still finds the hole, since the hole touches that face, but the origin stays on
  // the wide bottom end.
  for (Tag seed : {top, bottom}) {
    const auto& holes = Find({seed});
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_EQ(holes[0]->GetUnder(), bottom);
    EXPECT_EQ(holes[0]->GetOpenEndUnder(), top);
    EXPECT_NEAR(holes[0]->GetOrigin().z, 0.0, 1e-9);
  }
}

TEST_F(HoleFeatureFinderTest, SeedsThatTouchNoHoleFindNothingAndNoBodyFindsNothing) {
  DrillHole(block.GetTag(), {3, 3, 4}, 1.0, 2.0);
  EXPECT_THAT(Find({side}), IsEmpty());
  EXPECT_THAT(Find({}, {side}), IsEmpty());
  EXPECT_EQ(result, ResultTypeOk);
  // Called directly because Find always passes the block and the options. Both calls return 0, so
  // only the result code tells an empty search from a missing options object.
  EXPECT_EQ(finder.FindHoles({}, options, result), 0);
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_EQ(finder.FindHoles({block}, nullptr, result), 0);
  EXPECT_EQ(result, ResultTypeBadInput);
}

TEST_F(HoleFeatureFinderTest, ThroughHolesBetweenTheSameFacesAgreeOnTheirOrigin) {
  // With radius 0.5 and centres 3 apart the holes stay separate, so three features are expected.
  for (double x : {2.0, 5.0, 8.0}) DrillHole(block.GetTag(), {x, 3, 4}, 0.5, 4.0);
  const auto& holes = Find();
  ASSERT_EQ(holes.size(), 3u);
  // Compares with the first hole instead of a named face: which end is chosen is left open, only
  // that all agree.
  for (const HoleFeatureDataUnit* hole : holes) EXPECT_EQ(hole->GetUnder(), holes[0]->GetUnder());
}

TEST_F(HoleFeatureFinderTest, AnEntranceBlendIsTheOriginsRadiusAndDropsTheProfile) {
  // Stays on for both searches, so the null profile in the second one comes from the blend and not
  // from the option.
  options->SetCreateProfile(true);
  DrillHole(block.GetTag(), {3, 3, 4}, 1.0, 2.5);
  const auto& plain = Find();
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_NE(plain[0]->GetProfile(), kNullTag);
  EXPECT_EQ(plain[0]->GetOriginBlendRadius(), 0.0);

  // The point lies on the rim of the hole: centre x 3 plus radius 1 gives 4, at the top height of
  // 4.
  BlendEdgesAt(block.GetTag(), {{4, 3, 4}}, 0.25);
  const auto& holes = Find();
  ASSERT_EQ(result, ResultTypeOk);
  ASSERT_EQ(holes.size(), 1u);
  const HoleFeatureDataUnit& hole = *holes[0];
  EXPECT_NEAR(hole.GetOriginBlendRadius(), 0.25, 1e-9);
  EXPECT_EQ(hole.GetProfile(), kNullTag);
  for (const Component& c : hole.GetHoleSignature().GetHoleSignatureComponentArray()) {
    EXPECT_FALSE(HoleSignatureComponentUnit::IsBlend(c.GetType())) << c.GetType();
  }
  // The blend now lies between the wall and the top face, yet the top is still reported as the
  // face the hole opens in.
  EXPECT_EQ(hole.GetUnder(), top);
}

TEST_F(HoleFeatureFinderTest, AThroughHoleOfEqualEndsTakesItsOriginOnItsPlanarEnd) {
  // A round bar along y lies half sunk in the top; the hole runs between the bottom of the block
  // and the top of the bar. Drilled from below, the kernel reads it from the bar end.
  const Tag bossed = AddBoss(block.GetTag(), {5, 3, 4}, 3.0, 2.0, {0, 1, 0});
  // Runs from z = -1 to z = 8, past the block's bottom at 0 and the bar's crest at 4 + 3 = 7, so
  // it cuts through both.
  DrillHole(bossed, {5, 4, -1}, 0.5, 9.0, {0, 0, 1});
  // The hole covers y from 3.5 to 4.5, so y = 3.2 picks a point on the crest that the drilling
  // left in place.
  const Tag curved = FaceAt(bossed, {5, 3.2, 7});
  ASSERT_EQ(utils.GetGeometricClass(curved), EntityClass::kCylinder);
  const auto& holes = Find();
  ASSERT_EQ(holes.size(), 1u);
  EXPECT_EQ(holes[0]->GetHoleType(), HoleFeatureTypeThrough);
  // Both ends have radius 0.5, so width cannot decide and the planar face wins over the curved
  // one.
  EXPECT_EQ(holes[0]->GetUnder(), bottom);
  EXPECT_EQ(holes[0]->GetOpenEndUnder(), curved);
  EXPECT_NEAR(holes[0]->GetOrigin().z, 0.0, 1e-9);
}

// ---- Records ----

Component Section(HoleSignatureComponentType type, double depth, double length,
                  bool ending = false) {
  // Holds the remaining arguments constant, so sections differ only in kind, depth, length and
  // ending flag.
  return Component(type, depth, 0.5, 0, kNullTag, {}, length, ending);
}

TEST(HoleSignatureTest, FlippingReadsTheDepthsAndKindsFromTheOtherEnd) {
  // Each depth is the running sum of the lengths 2, 3 and 4, which gives 2, 5 and 9.
  HoleSignatureUnit signature({Section(HoleSignatureComponentTypeCone, 2, 2, true),
                               Section(HoleSignatureComponentTypeCylinder, 5, 3),
                               Section(HoleSignatureComponentTypeFirstBlend, 9, 4, true)});
  ASSERT_TRUE(signature.Flip());
  std::vector<double> depths;
  std::vector<HoleSignatureComponentType> types;
  for (const Component& c : signature.GetHoleSignatureComponentArray()) {
    depths.push_back(c.GetDepth());
    types.push_back(c.GetType());
  }
  // Read backwards the lengths are 4, 3 and 2, so the sums become 4, 7 and 9; the total stays the
  // same.
  EXPECT_THAT(depths, ElementsAre(4, 7, 9));
  // Cone and blend depend on the reading direction and change to their reversed kinds, while a
  // cylinder reads the same both ways.
  EXPECT_THAT(types, ElementsAre(HoleSignatureComponentTypeReversedFirstBlend,
                                 HoleSignatureComponentTypeCylinder,
                                 HoleSignatureComponentTypeReversedCone));
}

TEST(HoleSignatureTest, AnEndingSectionOfTheFirstSignatureMayDifferInLength) {
  const HoleSignatureUnit thin({Section(HoleSignatureComponentTypeCylinder, 2, 2, true)});
  const HoleSignatureUnit thick({Section(HoleSignatureComponentTypeCylinder, 5, 5, true)});
  const HoleSignatureUnit thickOpen({Section(HoleSignatureComponentTypeCylinder, 5, 5, false)});
  // Lengths 2 and 5 still match because the first signature's section is an ending one.
  EXPECT_TRUE(HoleSignatureUnit::IsEqual(thin, thick));
  // The argument order matters: the ending flag on the second signature does not excuse the
  // difference in length.
  EXPECT_FALSE(HoleSignatureUnit::IsEqual(thickOpen, thin));
  EXPECT_FALSE(HoleSignatureUnit::IsEqual(thin, HoleSignatureUnit()));
}

TEST(HoleFeatureDataUnitTest, FlippingAThroughHoleTwiceGivesItBack) {
  const HoleSignatureUnit signature({Section(HoleSignatureComponentTypeCone, 1, 1, true),
                                     Section(HoleSignatureComponentTypeCylinder, 4, 3, true)});
  // The values at the two ends differ, faces 11 and 12 and blends 0.1 and 0.2, so a swap that is
  // left out shows up.
  const HoleFeatureDataUnit original(HoleFeatureTypeThrough, Vec(0, 0, 4), Dir(0, 0, -1),
                                     Dir(1, 0, 0), {11}, {21, 22}, kNullTag, signature, 0.1, 0.2,
                                     Vec(0, 0, 0), 12);
  HoleFeatureDataUnit hole = original;
  ASSERT_TRUE(hole.Flip());
  EXPECT_EQ(hole.GetUnder(), 12);
  EXPECT_EQ(hole.GetOpenEndUnder(), 11);
  EXPECT_THAT(hole.GetFaces(), ElementsAre(22, 21));
  EXPECT_TRUE(hole.GetZAxis().IsEqual(Dir(0, 0, 1)));
  EXPECT_EQ(hole.GetOriginBlendRadius(), 0.2);
  // Shows that equality notices the flip; without it, the final comparison would also pass if
  // flipping changed nothing.
  EXPECT_FALSE(hole == original);
  ASSERT_TRUE(hole.Flip());
  EXPECT_TRUE(hole == original);

  HoleFeatureDataUnit blind(HoleFeatureTypeBlind, Vec(), Dir(0, 0, -1), Dir(1, 0, 0), {11, 13},
                            {21}, kNullTag, signature, 0, 0, Vec(), kNullTag);
  // With two entry faces, 11 and 13, there is no single one to name, so the null tag is returned.
  EXPECT_EQ(blind.GetUnder(), kNullTag);
  EXPECT_TRUE(blind.Flip());
  EXPECT_THAT(blind.GetFaces(), ElementsAre(21));
}

TEST(HoleFeatureDataUnitTest, OrientationIsConfirmedWhenTheRotationCarriesTheAxis) {
  const HoleFeatureDataUnit hole(HoleFeatureTypeBlind, Vec(), Dir(0, 0, 1), Dir(1, 0, 0), {1}, {2},
                                 kNullTag, HoleSignatureUnit(), 0, 0, Vec(), kNullTag);
  const HoleFeatureDataUnit sideways(HoleFeatureTypeBlind, Vec(), Dir(1, 0, 0), Dir(0, 1, 0), {1},
                                     {2}, kNullTag, HoleSignatureUnit(), 0, 0, Vec(), kNullTag);
  Xform turn;
  // Carries the z direction to (1, 0, 0), the axis of the sideways hole. The second directions do
  // not line up, (0, 0, -1) against (0, 1, 0), so the match rests on the axis alone.
  turn.SetFromFrame(Vec(), Dir(0, 0, -1), Dir(0, 1, 0), Dir(1, 0, 0));
  EXPECT_TRUE(hole.ConfirmOrientation(turn, &sideways));
  EXPECT_FALSE(hole.ConfirmOrientation(Xform::Identity(), &sideways));
  // A missing partner is answered with false, so callers may pass null.
  EXPECT_FALSE(hole.ConfirmOrientation(turn, nullptr));
}

}  // namespace
}  // namespace ZELMOUNIT017
