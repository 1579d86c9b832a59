#include "features/notch_blend_finder.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "cache/blend_data_unit.h"
#include "features/feature_finder.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "support/solids.h"

namespace ZELMOUNIT017 {
namespace {

using std::numbers::pi;
using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

constexpr double kHalfPi = pi / 2;
const double kInvSqrt2 = 1 / std::numbers::sqrt2;

std::vector<Tag> FacesOf(const std::vector<BlendDataUnit>& records) {
  std::vector<Tag> faces;
  for (const BlendDataUnit& record : records) faces.push_back(record.GetBlendFace());
  return faces;
}

std::vector<Tag> LiveUnders(const BlendDataUnit& record) {
  std::vector<Tag> unders;
  record.GetNotchBlendFlattenedLiveUnders(unders);
  return unders;
}

class NotchBlendFinderTest : public SessionTest {
 protected:
  bool IsNotch(Tag face) { return finder.FaceIsNotchBlend(face, nullptr); }

  std::vector<Tag> ChainOf(Tag face) {
    std::vector<BlendDataUnit> chain;
    finder.FaceGetNotchBlendChain(face, chain);
    return FacesOf(chain);
  }

  NotchBlendFinder finder{session};
};

// ---- One notch blend on its own ----

// A step whose wall a blend of radius 10 has eaten whole: the floor at z = 20 for x >= 30, the top
// at z = 30 for x <= 20, and between them a quarter cylinder about (30, y, 30), 10 deep in y.
class SolitaryNotchTest : public NotchBlendFinderTest {
 protected:
  const Tag bar =
      MakeProfiledBar({{0, 0}, {60, 0}, {60, 20}, {30, 20, -kHalfPi}, {20, 30}, {0, 30}}, 10);
  const Tag floor = FaceAt(bar, {45, 5, 20});
  const Tag upper = FaceAt(bar, {10, 5, 30});
  const Tag notch = FaceAt(bar, {30 - 10 * kInvSqrt2, 5, 30 - 10 * kInvSqrt2});
};

TEST_F(SolitaryNotchTest, AQuarterCylinderThatAteItsWallIsANotchBlendOnItsFloor) {
  BlendDataUnit record;
  ASSERT_TRUE(finder.FaceIsNotchBlend(notch, &record));
  EXPECT_EQ(record.GetBlendFace(), notch);
  EXPECT_TRUE(record.IsNotchBlend());
  EXPECT_TRUE(record.IsCylindricalOrToroidalNotch());
  EXPECT_THAT(LiveUnders(record), ElementsAre(floor));
  EXPECT_EQ(record.GetNotchBlendVirtualUnder(), kNullTag);
  EXPECT_EQ(record.GetBlendParameterType(), BlendParameterTypeFaceOffset);
  EXPECT_THAT(record.GetBlendParameters(), ElementsAre(DoubleNear(10, 1e-9), DoubleNear(10, 1e-9)));
  EXPECT_EQ(record.GetBlendConvexityType(), BlendConvexityTypeAny);
  ASSERT_EQ(record.GetNumberOfOrientations(), 2);
  EXPECT_EQ(record.GetBlendOrientationTypes()[0], record.GetBlendOrientationTypes()[1]);

  EXPECT_THAT(ChainOf(notch), ElementsAre(notch));
  // Planes are never notch blends, and a failed question clears a given record.
  EXPECT_FALSE(finder.FaceIsNotchBlend(floor, &record));
  EXPECT_EQ(record, BlendDataUnit());
  EXPECT_FALSE(IsNotch(upper));
  EXPECT_THAT(ChainOf(floor), IsEmpty());
}

TEST_F(SolitaryNotchTest, AnswersComeFromTheCacheUntilTheFaceIsRemoved) {
  ASSERT_TRUE(IsNotch(notch));
  const BlendDataUnit* cached = finder.TestGetNotchCache().at(notch);
  ASSERT_NE(cached, nullptr);
  EXPECT_TRUE(IsNotch(notch));
  EXPECT_EQ(finder.TestGetNotchCache().at(notch), cached);

  // A removed face is taken to be a blend of another kind.
  finder.RemoveNotch(notch);
  EXPECT_EQ(finder.TestGetNotchCache().at(notch), nullptr);
  EXPECT_FALSE(IsNotch(notch));
  EXPECT_THAT(ChainOf(notch), IsEmpty());
}

TEST_F(SolitaryNotchTest, TheFloorsDependentNotchBlendIsTheNotch) {
  std::vector<BlendDataUnit> dependents;
  EXPECT_EQ(finder.FaceGetDependentNotchBlends(floor, dependents), 1u);
  EXPECT_THAT(FacesOf(dependents), ElementsAre(notch));
  // The notch's own chain is no dependent of it.
  EXPECT_EQ(finder.FaceGetDependentNotchBlends(notch, dependents), 0u);
}

// Profiles in the xz plane, each with one round face that is no notch blend.
struct NotNotchCase {
  const char* name;
  std::function<Tag()> make;
  SLB_vector_s onFace;
};

class NotNotchTest : public NotchBlendFinderTest,
                     public ::testing::WithParamInterface<NotNotchCase> {};

TEST_P(NotNotchTest, IsNoNotchBlend) {
  const Tag body = GetParam().make();
  const Tag face = FaceAt(body, GetParam().onFace);
  ASSERT_NE(utils.GetGeometryClassOfTopol(face), EntityClass::kPlane);
  EXPECT_FALSE(IsNotch(face));
  EXPECT_THAT(ChainOf(face), IsEmpty());
}

// A shallow arc of 25 degrees ends 10 (1 - cos 25) above its floor: less than the flat part.
const double kShallow = 25 * pi / 180;
// An arc of 120 degrees overhangs its floor.
const double kOverhang = 2 * pi / 3;

INSTANTIATE_TEST_SUITE_P(
    Shapes, NotNotchTest,
    ::testing::Values(
        NotNotchCase{
            "ConcaveBlendOnFloorAndWall",
            [] {
              return MakeProfiledBar(
                  {{0, 0}, {60, 0}, {60, 20}, {33, 20, -kHalfPi}, {30, 23}, {30, 30}, {0, 30}}, 10);
            },
            {33 - 3 * kInvSqrt2, 5, 23 - 3 * kInvSqrt2}},
        // A groove across the notch leaves two quarter cylinders on one axis.
        NotNotchCase{"SharingItsAxisWithAnother",
                     [] {
                       const Tag bar = MakeProfiledBar(
                           {{0, 0}, {60, 0}, {60, 20}, {30, 20, -kHalfPi}, {20, 30}, {0, 30}}, 30);
                       return CutPocket(bar, {-1, 10, 15}, {61, 20, 31});
                     },
                     {30 - 10 * kInvSqrt2, 5, 30 - 10 * kInvSqrt2}},
        NotNotchCase{"ConvexBlendOfATopEdge",
                     [] { return MakeBlendedBlock(10, 6, 4, 1); },
                     {9 + kInvSqrt2, 3, 3 + kInvSqrt2}},
        NotNotchCase{
            "ArcEndingTooLowAboveTheFloor",
            [] {
              const Vec end{30 - 10 * std::sin(kShallow), 0, 30 - 10 * std::cos(kShallow)};
              return MakeProfiledBar(
                  {{0, 0}, {60, 0}, {60, 20}, {30, 20, -kShallow}, {end.x, end.z}, {0, end.z}}, 10);
            },
            {30 - 10 * std::sin(kShallow / 2), 5, 30 - 10 * std::cos(kShallow / 2)}},
        NotNotchCase{
            "ArcOfMoreThanAQuarterTurn",
            [] {
              const Vec end{30 - 10 * std::sin(kOverhang), 0, 30 - 10 * std::cos(kOverhang)};
              return MakeProfiledBar(
                  {{0, 0}, {60, 0}, {60, 20}, {30, 20, -kOverhang}, {end.x, end.z}, {0, end.z}},
                  10);
            },
            {20, 5, 30}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Chains ----

// A pocket 3 deep in the top of a 40 x 30 x 10 block, over x 10..30 and y 10..20, whose walls a
// blend of radius 3 has eaten: four quarter cylinders with a spherical corner between each two,
// all resting on the floor at z = 7.
class NotchRingTest : public NotchBlendFinderTest {
 protected:
  static Tag MakeNotchedPocket() {
    Tag tool = MakeBlock(20, 10, 4, {10, 10, 7});
    tool = UniteBodies(tool, MakeCylinder(3, 20, {10, 10, 10}, {1, 0, 0}));
    tool = UniteBodies(tool, MakeCylinder(3, 20, {10, 20, 10}, {1, 0, 0}));
    tool = UniteBodies(tool, MakeCylinder(3, 10, {10, 10, 10}, {0, 1, 0}));
    tool = UniteBodies(tool, MakeCylinder(3, 10, {30, 10, 10}, {0, 1, 0}));
    for (double x : {10.0, 30.0}) {
      for (double y : {10.0, 20.0}) tool = UniteBodies(tool, MakeSphere(3, {x, y, 10}));
    }
    return SubtractBody(MakeBlock(40, 30, 10), tool);
  }

  std::vector<Tag> Ring() const {
    const double d = 3 * kInvSqrt2, c = std::sqrt(3.0);
    return {FaceAt(pocket, {20, 10 - d, 10 - d}), FaceAt(pocket, {30 + c, 10 - c, 10 - c}),
            FaceAt(pocket, {30 + d, 15, 10 - d}), FaceAt(pocket, {30 + c, 20 + c, 10 - c}),
            FaceAt(pocket, {20, 20 + d, 10 - d}), FaceAt(pocket, {10 - c, 20 + c, 10 - c}),
            FaceAt(pocket, {10 - d, 15, 10 - d}), FaceAt(pocket, {10 - c, 10 - c, 10 - c})};
  }

  const Tag pocket = MakeNotchedPocket();
  const Tag floor = FaceAt(pocket, {20, 15, 7});
  const Tag top = FaceAt(pocket, {2, 2, 10});
  const std::vector<Tag> ring = Ring();
};

TEST_F(NotchRingTest, TheRingIsOneChainInTheSameOrderFromEveryMember) {
  ASSERT_TRUE(IsValidBody(pocket));
  const std::vector<Tag> chain = ChainOf(ring[3]);
  ASSERT_EQ(chain.size(), 8u);
  // Round the ring from its member of smallest identifier, towards its smaller neighbour.
  const std::size_t start = std::ranges::find(ring, chain[0]) - ring.begin();
  ASSERT_LT(start, ring.size());
  for (Tag member : ring) {
    EXPECT_GE(utils.EntityGetIdentifier(member), utils.EntityGetIdentifier(chain[0]));
  }
  EXPECT_LT(utils.EntityGetIdentifier(chain[1]), utils.EntityGetIdentifier(chain[7]));
  std::vector<Tag> forward, backward;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    forward.push_back(ring[(start + i) % ring.size()]);
    backward.push_back(ring[(start + ring.size() - i) % ring.size()]);
  }
  EXPECT_TRUE(chain == forward || chain == backward);

  for (Tag member : ring) {
    EXPECT_TRUE(IsNotch(member));
    EXPECT_EQ(ChainOf(member), chain) << member;
  }
  EXPECT_EQ(finder.TestGetNotchChainCache().at(ring[0]).size(), 8u);
}

TEST_F(NotchRingTest, ASphericalCornerRestsOnItsTwoCylindersByIdentifier) {
  BlendDataUnit corner, side;
  ASSERT_TRUE(finder.FaceIsNotchBlend(ring[1], &corner));
  EXPECT_FALSE(corner.IsCylindricalOrToroidalNotch());
  EXPECT_EQ(corner.GetBlendParameterType(), BlendParameterTypeNone);
  std::vector<Tag> expected = {ring[0], ring[2]};
  if (utils.EntityGetIdentifier(expected[1]) < utils.EntityGetIdentifier(expected[0])) {
    std::swap(expected[0], expected[1]);
  }
  EXPECT_THAT(LiveUnders(corner), ElementsAre(expected[0], expected[1]));
  EXPECT_NE(corner.GetBlendConvexityType(), BlendConvexityTypeAny);

  ASSERT_TRUE(finder.FaceIsNotchBlend(ring[2], &side));
  EXPECT_THAT(LiveUnders(side), ElementsAre(floor));
  EXPECT_THAT(side.GetBlendParameters(), ElementsAre(DoubleNear(3, 1e-9), DoubleNear(3, 1e-9)));
}

TEST_F(NotchRingTest, EachChainIsGatheredOnceWhicheverMembersAreListed) {
  std::vector<std::vector<BlendDataUnit>> chains;
  EXPECT_EQ(finder.IdentifyNotchBlendsAndTheirChains({floor, ring[5], ring[0], ring[2]}, chains),
            1);
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_THAT(FacesOf(chains[0]), UnorderedElementsAreArray(ring));

  // The floor and the top both hold the whole ring as their dependents.
  std::vector<BlendDataUnit> dependents;
  EXPECT_EQ(finder.FaceGetDependentNotchBlends(floor, dependents), 8u);
  EXPECT_THAT(FacesOf(dependents), UnorderedElementsAreArray(ring));
  EXPECT_EQ(finder.IdentifyDependentNotchBlendsAndTheirChains({floor, top}, chains), 1);
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_EQ(FacesOf(chains[0]), ChainOf(ring[0]));
  // A member's dependents leave out its own chain.
  EXPECT_EQ(finder.FaceGetDependentNotchBlends(ring[0], dependents), 0u);
}

TEST_F(NotchRingTest, RemovingOneMemberTakesTheWholeChainAndItsDependentRecords) {
  std::vector<BlendDataUnit> dependents;
  ASSERT_EQ(finder.FaceGetDependentNotchBlends(floor, dependents), 8u);
  finder.RemoveNotch(ring[4]);
  for (Tag member : ring) EXPECT_FALSE(IsNotch(member)) << member;
  EXPECT_THAT(finder.TestGetDependentNotchCache().at(floor), IsEmpty());
  EXPECT_EQ(finder.FaceGetDependentNotchBlends(floor, dependents), 0u);
}

TEST_F(NotchRingTest, TheFeatureFinderLeavesOutChainsOfOrdinaryBlends) {
  FeatureFinder features(*session);
  FeatureFinder::BlendChains chains;
  EXPECT_EQ(features.IdentifyNotchBlendsAndTheirChains({ring[0]}, {}, chains), 1);
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_EQ(chains[0].size(), 8u);
  EXPECT_EQ(features.IdentifyDependentNotchBlendsAndTheirChains({floor}, {ring[6]}, chains), 0);
  EXPECT_THAT(chains, IsEmpty());
}

// A channel 3 deep along x, 10 wide, open at x = 0 and closed at x = 30, whose three walls a blend
// of radius 3 has eaten: two long quarter cylinders, a short one across the closed end and a
// spherical corner between each two, all on the floor at z = 7.
class NotchChannelTest : public NotchBlendFinderTest {
 protected:
  static Tag MakeNotchedChannel() {
    Tag tool = MakeBlock(31, 10, 4, {-1, 10, 7});
    tool = UniteBodies(tool, MakeCylinder(3, 31, {-1, 10, 10}, {1, 0, 0}));
    tool = UniteBodies(tool, MakeCylinder(3, 31, {-1, 20, 10}, {1, 0, 0}));
    tool = UniteBodies(tool, MakeCylinder(3, 10, {30, 10, 10}, {0, 1, 0}));
    for (double y : {10.0, 20.0}) tool = UniteBodies(tool, MakeSphere(3, {30, y, 10}));
    return SubtractBody(MakeBlock(40, 30, 10), tool);
  }

  // From one open end round the closed one to the other.
  std::vector<Tag> Walls() const {
    const double d = 3 * kInvSqrt2, c = std::sqrt(3.0);
    return {FaceAt(channel, {15, 10 - d, 10 - d}), FaceAt(channel, {30 + c, 10 - c, 10 - c}),
            FaceAt(channel, {30 + d, 15, 10 - d}), FaceAt(channel, {30 + c, 20 + c, 10 - c}),
            FaceAt(channel, {15, 20 + d, 10 - d})};
  }

  const Tag channel = MakeNotchedChannel();
  const std::vector<Tag> walls = Walls();
};

// An open chain runs from whichever of its two ends has the smaller identifier, whichever member a
// walk starts from; the walk caches it for every member.
TEST_F(NotchChannelTest, AnOpenChainRunsFromItsEndOfSmallerIdentifier) {
  ASSERT_TRUE(IsValidBody(channel));
  std::vector<Tag> expected = walls;
  if (utils.EntityGetIdentifier(expected.front()) > utils.EntityGetIdentifier(expected.back())) {
    std::ranges::reverse(expected);
  }
  for (const Tag start : walls) {
    NotchBlendFinder fresh(session);
    std::vector<BlendDataUnit> chain;
    fresh.FaceGetNotchBlendChain(start, chain);
    EXPECT_EQ(FacesOf(chain), expected) << start;
    for (const Tag member : walls) EXPECT_EQ(fresh.TestGetNotchChainCache().at(member).size(), 5u);
  }
}

// Rounding the channel's rim gives every wall a smooth edge that neither a neighbour nor the floor
// takes up: the walk fails at its first step, and takes every member with it, though each wall
// alone passes for a notch blend.
TEST_F(NotchChannelTest, AChainWhoseWallsRunSmoothlyIntoTheRimFailsWhole) {
  const Tag rounded = BlendEdgesAt(MakeNotchedChannel(), {{33, 15, 10}}, 1);
  ASSERT_TRUE(IsValidBody(rounded));
  const double d = 3 * kInvSqrt2;
  const Tag across = FaceAt(rounded, {30 + d, 15, 10 - d});
  const Tag along = FaceAt(rounded, {15, 10 - d, 10 - d});
  EXPECT_THAT(ChainOf(across), IsEmpty());
  for (const Tag wall : {across, along}) {
    EXPECT_FALSE(IsNotch(wall)) << wall;
    EXPECT_EQ(finder.TestGetNotchCache().at(wall), nullptr) << wall;
  }
}

// A channel 3 deep along y in the top of a 40 x 30 x 10 block, over x 10..30, closed at y = 10 and
// open at y = 30, whose walls a blend of radius 3 has eaten as in the channel above. A low ridge
// runs from the wall at x = 10 into the channel, over y 18..22: its two sides are coves of radius 3
// that rise from the channel floor and meet in a crest, and it ends in a flat face at x = 22. The wall at x = 10 thus rests on the floor on both sides of the ridge, and meets both of
// the ridge's sides as well as the spherical corner at its closed end.
class NotchJunctionTest : public NotchBlendFinderTest {
 protected:
  static Tag MakeRidgedChannel() {
    Tag tool = MakeBlock(20, 21, 4, {10, 10, 7});
    tool = UniteBodies(tool, MakeCylinder(3, 21, {10, 10, 10}, {0, 1, 0}));
    tool = UniteBodies(tool, MakeCylinder(3, 21, {30, 10, 10}, {0, 1, 0}));
    tool = UniteBodies(tool, MakeCylinder(3, 20, {10, 10, 10}, {1, 0, 0}));
    for (double x : {10.0, 30.0}) tool = UniteBodies(tool, MakeSphere(3, {x, 10, 10}));
    Tag ridge = MakeBlock(17, 4, 4, {5, 18, 6});
    for (double y : {18.0, 22.0}) {
      ridge = SubtractBody(ridge, MakeCylinder(3, 19, {4, y, 10}, {1, 0, 0}));
    }
    return SubtractBody(MakeBlock(40, 30, 10), SubtractBody(tool, ridge));
  }

  // Round the channel from the open end of the far wall to the wall the ridge leans on.
  std::vector<Tag> Walls() const {
    const double d = 3 * kInvSqrt2, c = std::sqrt(3.0);
    return {FaceAt(channel, {30 + d, 20, 10 - d}), FaceAt(channel, {30 + c, 10 - c, 10 - c}),
            FaceAt(channel, {20, 10 - d, 10 - d}), FaceAt(channel, {10 - c, 10 - c, 10 - c}),
            FaceAt(channel, {10 - d, 14, 10 - d})};
  }

  Tag RidgeSide(double axisY, double towards) const {
    const double angle = 20 * pi / 180;
    return FaceAt(channel, {16, axisY + towards * 3 * std::sin(angle), 10 - 3 * std::cos(angle)});
  }

  const Tag channel = MakeRidgedChannel();
  const std::vector<Tag> walls = Walls();
  const Tag junction = walls.back();
  const Tag sides[2] = {RidgeSide(18, 1), RidgeSide(22, -1)};
};

// Three notch blends lead on from the wall the ridge leans on, so no chain starts from it: it is
// judged alone, and with its many edges it is no notch blend. That leaves its neighbours undecided,
// and a walk from another wall of the channel still takes it in as an end of the chain.
TEST_F(NotchJunctionTest, ACandidateWithThreeNotchNeighboursFormsNoChain) {
  ASSERT_TRUE(IsValidBody(channel));
  for (const Tag side : sides)
    ASSERT_EQ(utils.GetGeometryClassOfTopol(side), EntityClass::kCylinder);
  EXPECT_THAT(ChainOf(junction), IsEmpty());
  EXPECT_FALSE(IsNotch(junction));
  EXPECT_THAT(finder.TestGetNotchChainCache().at(junction), IsEmpty());
  for (const Tag other : {walls[0], walls[1], walls[2], walls[3], sides[0], sides[1]}) {
    EXPECT_FALSE(finder.TestGetNotchCache().contains(other)) << other;
  }

  NotchBlendFinder fresh(session);
  std::vector<BlendDataUnit> chain;
  fresh.FaceGetNotchBlendChain(walls[0], chain);
  EXPECT_THAT(FacesOf(chain), UnorderedElementsAreArray(walls));
}

// ---- Lists of tags ----

TEST(RemoveEntriesFromArrayTest, TakesOneEqualEntryForEachAndSortsOnlyWhenBothHaveEntries) {
  struct Case {
    std::vector<int> entries, removed, expected;
  };
  const Case cases[] = {
      {{5, 3, 3}, {3}, {3, 5}},
      {{5, 3}, {}, {5, 3}},
      {{}, {1}, {}},
      {{4, 1, 4, 9}, {4, 4, 4, 7}, {1, 9}},
  };
  for (const Case& c : cases) {
    std::vector<int> entries = c.entries;
    RemoveEntriesFromArray(entries, c.removed);
    EXPECT_EQ(entries, c.expected);
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
