#include "features/slotdog_finder.h"

#include <gmock/gmock.h>

#include "features/slotdog.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "support/solids.h"

namespace ZELMOUNIT017 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// A slot 2 deep in the top of the 10 x 6 x 4 block, with round ends of radius 1 about (3, 3) and
// (7, 3): walls at y = 2 and y = 4, ends reaching x = 2 and x = 8.
class SlotdogFinderTest : public SessionTest {
 protected:
  std::vector<Slotdog> Find(Tag face) {
    std::vector<Slotdog> found;
    finder.FindSlotdogs(session, face, found);
    return found;
  }

  const Tag slotted = CutSlot(block.GetTag(), {3, 3, 4}, 4, 1, 2);
  const Tag nearEnd = FaceAt(slotted, {2, 3, 3});
  const Tag farEnd = FaceAt(slotted, {8, 3, 3});
  const Tag nearWall = FaceAt(slotted, {5, 2, 3});
  const Tag farWall = FaceAt(slotted, {5, 4, 3});
  const Tag floor = FaceAt(slotted, {5, 3, 2});
  SlotdogFinder finder;
};

TEST_F(SlotdogFinderTest, AnObroundSlotIsOneSlotdogFromAnyOfItsFourFaces) {
  const std::vector<Slotdog> fromEnd = Find(nearEnd);
  ASSERT_EQ(fromEnd.size(), 1u);
  const Slotdog& slotdog = fromEnd[0];
  EXPECT_EQ(slotdog.GetId(), 0);
  EXPECT_THAT(slotdog.GetAxialEnds(), UnorderedElementsAre(nearEnd, farEnd));
  std::vector<Tag> side0, side1;
  slotdog.GetPlaneConnectors(side0, side1);
  ASSERT_EQ(side0.size(), 1u);
  ASSERT_EQ(side1.size(), 1u);
  EXPECT_EQ(std::set<Tag>({side0[0], side1[0]}), std::set<Tag>({nearWall, farWall}));
  EXPECT_TRUE(slotdog.HasParallelConnectors());
  EXPECT_TRUE(slotdog.TestIsFaceAxialEnd(nearEnd));
  EXPECT_FALSE(slotdog.TestIsFaceAxialEnd(nearWall));
  EXPECT_TRUE(slotdog.TestIsFaceConnector(farWall));
  std::vector<Tag> faces;
  EXPECT_EQ(slotdog.GetAllFaces(faces), 4u);

  for (Tag face : {farEnd, nearWall, farWall}) {
    const std::vector<Slotdog> again = Find(face);
    ASSERT_EQ(again.size(), 1u) << face;
    EXPECT_EQ(again[0].GetId(), 0);
  }
}

TEST_F(SlotdogFinderTest, TangentEdgeDirectionsPointOutOfEachWallTowardsTheEnds) {
  const std::vector<Slotdog> found = Find(nearWall);
  ASSERT_EQ(found.size(), 1u);
  std::vector<Tag> edges;
  std::vector<Vec> points;
  std::vector<Dir> directions;
  found[0].GetTangentEdgeEndData(edges, points, directions);
  ASSERT_EQ(edges.size(), 4u);
  ASSERT_EQ(directions.size(), 4u);
  ASSERT_EQ(points.size(), 4u);
  // Each direction runs along x, out of the wall past the edge, away from its other edge.
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(std::abs(directions[i].x), 1.0, 1e-9) << i;
    const double pointX = points[i].x;
    EXPECT_NEAR(std::abs(pointX - 5.0), 2.0, 1e-9) << i;
    EXPECT_GT(directions[i].x * (pointX - 5.0), 0) << i;
  }
  EXPECT_LT(directions[0].Dot(directions[1]), 0);
  EXPECT_LT(directions[2].Dot(directions[3]), 0);
}

TEST_F(SlotdogFinderTest, AnswersAreRememberedPerFaceAndOnlyForFaces) {
  std::vector<int> ids;
  EXPECT_FALSE(finder.TestGetCachedResultForFace(nearEnd, ids));
  Find(nearEnd);
  ASSERT_TRUE(finder.TestGetCachedResultForFace(nearEnd, ids));
  EXPECT_THAT(ids, ElementsAre(0));

  // The floor is a plane whose band would need two planes in a row.
  EXPECT_THAT(Find(floor), IsEmpty());
  ASSERT_TRUE(finder.TestGetCachedResultForFace(floor, ids));
  EXPECT_THAT(ids, IsEmpty());

  const Tag edge = EdgeAt(slotted, {5, 2, 4});
  std::vector<Slotdog> found(1);
  EXPECT_EQ(finder.FindSlotdogs(session, edge, found), 0u);
  EXPECT_THAT(found, IsEmpty());
  EXPECT_FALSE(finder.TestGetCachedResultForFace(edge, ids));
}

TEST_F(SlotdogFinderTest, ARingIsTurnedToStartAtAnEndAndRefusedWithoutTwoTangentWalls) {
  struct Case {
    std::vector<Tag> ring;
    bool accepted;
    std::vector<Tag> after;
  };
  const std::vector<Case> cases = {
      // Given from a wall: turned by one place so that the ends stand first and third.
      {{nearWall, farEnd, farWall, nearEnd}, true, {farEnd, farWall, nearEnd, nearWall}},
      // The floor meets the ends square, not tangentially.
      {{nearEnd, floor, farEnd, farWall}, false, {nearEnd, floor, farEnd, farWall}},
      // One end twice is a coaxial pair, which is no pair of ends.
      {{nearEnd, nearWall, nearEnd, farWall}, false, {nearEnd, nearWall, nearEnd, farWall}},
      // Neither opposite pair is a pair of ends.
      {{nearWall, farWall, nearEnd, farEnd}, false, {nearWall, farWall, nearEnd, farEnd}},
  };
  for (const Case& c : cases) {
    std::vector<Tag> ring = c.ring, edges;
    std::vector<Vec> points;
    std::vector<Dir> directions;
    EXPECT_EQ(finder.ValidateRing(session, ring, edges, points, directions), c.accepted)
        << c.ring[0] << " " << c.ring[1];
    EXPECT_EQ(ring, c.after);
    if (!c.accepted) continue;
    EXPECT_EQ(edges.size(), 4u);
    EXPECT_EQ(points.size(), 4u);
    ASSERT_EQ(directions.size(), 4u);
    // Both walls are parallel to x, so each wall's two edges face apart along x.
    EXPECT_LT(directions[0].Dot(directions[1]), 0);
    EXPECT_LT(directions[2].Dot(directions[3]), 0);
  }
}

// Two ends are cylinders on parallel axes, or cones that open the same way at the same angle, on
// two different axes; their sizes may differ.
TEST_F(SlotdogFinderTest, EndsAreRoundFacesOnParallelAxesThatAreNotOneAxis) {
  const Tag cylinder = FaceAt(MakeCylinder(1, 2, {20, 0, 0}), {21, 0, 1});
  const Tag wider = FaceAt(MakeCylinder(2, 2, {30, 0, 0}), {32, 0, 1});
  const Tag coaxial = FaceAt(MakeCylinder(2, 2, {20, 0, 5}), {22, 0, 6});
  const Tag across = FaceAt(MakeCylinder(1, 2, {40, 0, 0}, {1, 0, 0}), {41, 1, 0});
  // Cones of radii 2 to 1 over a height of 2, and one of 3 to 1.
  const Tag cone = FaceAt(MakeCone(2, 1, 2, {20, 10, 0}), {21.5, 10, 1});
  const Tag cone2 = FaceAt(MakeCone(2, 1, 2, {30, 10, 0}), {31.5, 10, 1});
  const Tag reversed = FaceAt(MakeCone(2, 1, 2, {40, 10, 2}, {0, 0, -1}), {41.5, 10, 1});
  const Tag steeper = FaceAt(MakeCone(3, 1, 2, {50, 10, 0}), {52, 10, 1});
  const struct {
    const char* pair;
    Tag a, b;
    bool cylinders, cones;
  } cases[] = {
      {"cylinders of two radii", cylinder, wider, true, false},
      {"coaxial cylinders", cylinder, coaxial, false, false},
      {"cylinders across each other", cylinder, across, false, false},
      {"like cones", cone, cone2, false, true},
      {"a cone turned over", cone, reversed, false, false},
      {"cones of two angles", cone, steeper, false, false},
      {"a cylinder and a cone", cylinder, cone, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SlotdogFinder::AreCylindricalEnds(c.a, c.b), c.cylinders) << c.pair;
    EXPECT_EQ(SlotdogFinder::AreConicalEnds(c.a, c.b), c.cones) << c.pair;
  }
}

class SlotdogPocketTest : public SessionTest {};

TEST_F(SlotdogPocketTest, APocketWithoutRoundEndsHasNoSlotdog) {
  SlotdogFinder finder;
  const Tag pocket = CutPocket(block.GetTag(), {2, 2, 2}, {8, 4, 4});
  std::vector<Slotdog> found;
  for (Tag face : BodyFaces(pocket)) EXPECT_EQ(finder.FindSlotdogs(session, face, found), 0u);
}

// ---- The record ----

TEST(SlotdogTest, ADefaultRecordIsEmpty) {
  const Slotdog slotdog;
  EXPECT_EQ(slotdog.GetId(), -1);
  std::vector<Tag> faces{7};
  EXPECT_EQ(slotdog.GetAllFaces(faces), 0u);
  EXPECT_THAT(faces, IsEmpty());
  std::vector<Tag> side0, side1;
  slotdog.GetPlaneConnectors(side0, side1);
  EXPECT_THAT(side0, IsEmpty());
  EXPECT_THAT(side1, IsEmpty());
}

TEST(SlotdogTest, MatchingNeedsBothEndsAndKnownConnectorsLeaveTheEdgesAlone) {
  Slotdog slotdog(3, 1, 2, 10, 11, {20, 21, 22, 23}, {}, {});
  EXPECT_FALSE(slotdog.MatchAndMerge(1, 5, 10, 11, {30}));
  EXPECT_TRUE(slotdog.MatchAndMerge(2, 1, 11, 10, {30}));
  EXPECT_THAT(slotdog.GetTangentEdges(), ElementsAre(20, 21, 22, 23));
}

TEST(SlotdogTest, CoplanarGroupsMergeAndJoinTheSideOfTheirFirstConnector) {
  SlotdogConnectorGroups groups;
  groups.AddCoplanarPair(10, 12, {30, 31}, {32, 33});
  groups.AddCoplanarPair(12, 13, {}, {34, 35});  // 13 joins the group of 12.
  groups.AddCoplanarPair(41, 40, {36, 37}, {38, 39});
  groups.AddCoplanarPair(13, 40, {90}, {91});  // Two groups merge; these edges are not used.
  for (Tag face : {10, 12, 13, 40, 41}) {
    const SlotdogConnectorGroups::Group* group = groups.GetGroupOfFace(face);
    ASSERT_NE(group, nullptr) << face;
    EXPECT_THAT(*group, ElementsAre(10, 12, 13, 40, 41)) << face;
  }
  EXPECT_EQ(groups.GetGroupOfFace(11), nullptr);
  EXPECT_THAT(*groups.GetFaceEdges(13), ElementsAre(34, 35));
  EXPECT_THAT(*groups.GetFaceEdges(40), ElementsAre(38, 39));

  Slotdog slotdog(0, 1, 2, 10, 11, {20, 21, 22, 23}, {}, {});
  const Slotdog before = slotdog;
  slotdog.AddConnectorGroups(groups);
  slotdog.AddConnectorGroups(groups);  // A second call adds nothing.
  std::vector<Tag> side0, side1, faces;
  slotdog.GetPlaneConnectors(side0, side1);
  EXPECT_THAT(side0, ElementsAre(10, 12, 13, 40, 41));
  EXPECT_THAT(side1, ElementsAre(11));
  EXPECT_EQ(slotdog.GetAllFaces(faces), 8u);
  EXPECT_THAT(faces, ElementsAre(1, 2, 10, 11, 12, 13, 40, 41));
  EXPECT_THAT(slotdog.GetTangentEdges(),
              ElementsAre(20, 21, 22, 23, 32, 33, 34, 35, 38, 39, 36, 37));
  EXPECT_EQ(before.GetAllFaces(faces), 4u);
}

}  // namespace
}  // namespace ZELMOUNIT017
