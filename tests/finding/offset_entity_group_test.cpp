// Offset groups pair the members of one base geometry at their nearest offsets, on real faces.

#include "finding/offset_entity_group.h"

#include <cmath>
#include <numbers>

#include "corvane/geometry.h"
#include "model/parts/profile.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "support/solids.h"

namespace ZELMOUNIT017 {
namespace {

class OffsetEntityGroupTest : public SessionTest {};

// Faces at z = 0 (down), z = 1 (up) and z = 3 (down): a wall of 1 and, beyond it, a gap of 2.
TEST_F(OffsetEntityGroupTest, PlanesPairOnlyWithTheirNearestMutualPartner) {
  const SLB_tag lower = MakeBlock(10, 6, 1);
  const SLB_tag upper = MakeBlock(10, 6, 2, {0, 0, 3});
  const Tag floor = FaceAt(lower, {5, 3, 0});
  const Tag wallTop = FaceAt(lower, {5, 3, 1});
  const Tag ceiling = FaceAt(upper, {5, 3, 3});
  OffsetEntityGroup group(session, {{floor, nullptr}, {wallTop, nullptr}, {ceiling, nullptr}});

  // The base normal is turned to the positive axis, and the values follow it.
  EXPECT_TRUE(group.TestGetBaseGeometry().direction.IsEqual(Dir::ZAxis()));
  ASSERT_EQ(group.GetOffsetPairCount(), 1);
  OffsetEntityPair pair(kNullTag, kNullTag, 0, 0, false);
  ASSERT_TRUE(group.IsFoundOffsetEntityPair(wallTop, floor, &pair));
  EXPECT_NEAR(pair.GetOffsetValue(), 1, 1e-12);
  EXPECT_GT(pair.GetOverlap(), 0);
  EXPECT_FALSE(group.IsFoundOffsetEntityPair(wallTop, ceiling));

  OffsetEntityPairs atOne;
  EXPECT_EQ(group.GetOffsetPairsAtDistance(floor, 1, atOne), 1);
  EXPECT_EQ(group.GetOffsetPairsAtDistance(ceiling, -2, atOne), 0);
  EXPECT_EQ(group.FindSideOfOffsetPartner(floor, wallTop), 1);

  OffsetEntityPairs connected;
  std::map<Tag, double> overlaps;
  EXPECT_EQ(group.GetConnectedSameValueOffsetPairs({floor, wallTop}, connected, overlaps), 1);
  EXPECT_EQ(connected.front().GetFirstEntity(), floor);
  EXPECT_EQ(overlaps.size(), 2u);

  group.SetOffsetPairAsProcessed(OffsetEntityPair(floor, wallTop, 5, 0, false));
  EXPECT_TRUE(group.IsOffsetPairProcessed(OffsetEntityPair(wallTop, floor, 0, 0, true)));
}

TEST_F(OffsetEntityGroupTest, PlanesWithinTheLinearToleranceShareOneValueAndNoPair) {
  const SLB_tag first = MakeBlock(10, 6, 1);
  const SLB_tag second = MakeBlock(10, 6, 1, {0, 0, 1 + 5e-9});
  OffsetEntityGroup group(
      session, {{FaceAt(first, {5, 3, 1}), nullptr}, {FaceAt(second, {5, 3, 1 + 5e-9}), nullptr}});
  EXPECT_EQ(group.GetOffsetPairCount(), 0);
}

// A tube of radii 10 and 8: its two walls are offsets of 2 with material between them.
TEST_F(OffsetEntityGroupTest, TheWallsOfATubeAreOffsetByTheirThickness) {
  const SLB_tag tube = SubtractBody(MakeCylinder(10, 20), MakeCylinder(8, 20));
  const Tag outer = FaceAt(tube, {10, 0, 10});
  const Tag inner = FaceAt(tube, {8, 0, 10});
  OffsetEntityGroup group(session, {{outer, nullptr}, {inner, nullptr}});
  OffsetEntityPair pair(kNullTag, kNullTag, 0, 0, false);
  ASSERT_TRUE(group.IsFoundOffsetEntityPair(outer, inner, &pair));
  EXPECT_NEAR(pair.GetOffsetValue(), 2, 1e-12);
  // All the way round, measured on the smaller radius.
  EXPECT_NEAR(pair.GetOverlap(), 2 * M_PI * 8, 1e-6);
  EXPECT_FALSE(group.IsEntityDirectionAlignedWithBase(inner));
}

// A floor 10 long faces two tops 2 above it, over x from 0 to 4 and from 3 to 8. The floor is
// overlapped along the union of the two, 8, not their sum; each top by its one pair's overlap.
TEST_F(OffsetEntityGroupTest, AnEntityIsOverlappedByTheUnionOfItsPartners) {
  const Tag floor = FaceAt(MakeBlock(10, 6, 1), {5, 3, 0});
  const Tag left = FaceAt(MakeBlock(4, 6, 1, {0, 0, 1}), {2, 3, 2});
  const Tag right = FaceAt(MakeBlock(5, 6, 1, {3, 0, 1}), {5, 3, 2});
  OffsetEntityGroup group(session, {{floor, nullptr}, {left, nullptr}, {right, nullptr}});
  ASSERT_EQ(group.GetOffsetPairCount(), 2);

  OffsetEntityPairs connected;
  std::map<Tag, double> overlaps;
  EXPECT_EQ(group.GetConnectedSameValueOffsetPairs({floor, left}, connected, overlaps), 2);
  for (const OffsetEntityPair& pair : connected) EXPECT_EQ(pair.GetFirstEntity(), floor);
  EXPECT_NEAR(overlaps[floor], 8, 1e-9);
  // Across the 6 of the width, which is more than the length each top shares.
  EXPECT_NEAR(overlaps[left], 6, 1e-9);
  EXPECT_NEAR(overlaps[right], 6, 1e-9);
}

// Three coaxial cones of one half angle, apexes at z = 2, 4 and 7: measured from the apex furthest
// back against the direction in which they widen.
TEST_F(OffsetEntityGroupTest, ConeValuesAreApexDistancesFromTheHindmostApex) {
  std::vector<RefDefPair> members;
  for (double foot : {0.0, 2.0, 5.0}) {
    const SLB_tag cone = MakeCone(1, 0.5, 1, {20, 0, foot});
    members.push_back({FaceAt(cone, {20.75, 0, foot + 0.5}), nullptr});
  }
  OffsetEntityGroup group(session, members);
  const GeometryData& base = group.TestGetBaseGeometry();
  Vec apex;
  ASSERT_TRUE(base.GetConeApex(apex));
  EXPECT_NEAR(apex.z, 7, 1e-9);
  EXPECT_NEAR(base.radius, 1, 1e-12);
  EXPECT_NEAR(base.position.z, 5, 1e-9);  // Where the radius is 1, 1 / tan(half angle) below.
  // The faces do not overlap along the axis, so there is no pair.
  EXPECT_EQ(group.GetOffsetPairCount(), 0);
}

// Cones read at their apexes, where the radius is 0, still give the base cone its unit point.
TEST_F(OffsetEntityGroupTest, ConesReadAtTheirApexesGiveAFiniteBaseCone) {
  constexpr double kHalfAngle = std::numbers::pi / 4;
  std::vector<RefDefPair> members;
  for (double apexHeight : {0.0, 3.0}) {
    SLB_tag cone = SLB_null_tag;
    MustSucceed(SLB_CONE_create({{{20, 0, apexHeight}}, 0, kHalfAngle}, &cone));
    members.push_back({cone, nullptr});
  }
  OffsetEntityGroup group(session, members);
  const GeometryData& base = group.TestGetBaseGeometry();
  EXPECT_NEAR(base.radius, 1, 1e-12);
  // One over tan(half angle) above the hindmost apex.
  EXPECT_NEAR(base.position.DistanceTo(Vec(20, 0, 1)), 0, 1e-9);
}

// The long sides of a 4 by 3 rectangle profile, drawn counterclockwise: parallel lines 3 apart
// that run opposite ways, measured across the profile's plane.
TEST_F(OffsetEntityGroupTest, ProfileLinesPairAcrossTheirPlaneWhicheverWayTheyRun) {
  std::vector<Tag> edges;
  const Tag wire = utils.CurvesMakeWireBody(
      {utils.LineCreate({}, Dir::XAxis()), utils.LineCreate({4, 0, 0}, Dir::YAxis()),
       utils.LineCreate({4, 3, 0}, -Dir::XAxis()), utils.LineCreate({0, 3, 0}, -Dir::YAxis())},
      {{0, 4}, {0, 3}, {0, 4}, {0, 3}}, false, &edges);
  ASSERT_EQ(edges.size(), 4u);
  ASSERT_NE(Profile::Create(session, {ZELMOBody(wire)}, {}, Dir::ZAxis(), Dir::XAxis()), nullptr);
  const Tag lower = edges[0];
  const Tag upper = edges[2];
  OffsetEntityGroup group(session, {{lower, nullptr}, {upper, nullptr}});

  EXPECT_TRUE(group.IsEntityDirectionAlignedWithBase(lower));
  EXPECT_FALSE(group.IsEntityDirectionAlignedWithBase(upper));
  OffsetEntityPair pair(kNullTag, kNullTag, 0, 0, false);
  ASSERT_TRUE(group.IsFoundOffsetEntityPair(lower, upper, &pair));
  EXPECT_NEAR(pair.GetOffsetValue(), 3, 1e-12);  // An edge pair's value is unsigned.
  EXPECT_NEAR(pair.GetOverlap(), 4, 1e-9);
  // Seen along its own direction, each line has its partner on the same side at the same distance.
  EXPECT_EQ(group.FindSideOfOffsetPartner(lower, upper),
            group.FindSideOfOffsetPartner(upper, lower));
  OffsetEntityPairs found;
  // Across the plane, to the left of the lower line as it runs, the upper line's value is -3.
  const double distance = -3;
  EXPECT_EQ(group.GetOffsetPairsAtDistance(lower, distance, found), 1);
  EXPECT_EQ(group.GetOffsetPairsAtDistance(upper, distance, found), 1);
  EXPECT_EQ(group.GetOffsetPairsAtDistance(upper, -distance, found), 0);
}

TEST(OffsetPairCandidatesTest, FacesKeepTheNearestDistanceAndPreferAWall) {
  OffsetPairCandidates faces(1);
  faces.AddIfNearest(2, -2, 1, OffsetPairCandidates::kFaces);
  faces.AddIfNearest(3, -2, 1, OffsetPairCandidates::kFaces);
  faces.AddIfNearest(4, 3, 1, OffsetPairCandidates::kFaces);
  faces.AddIfNearest(5, -3, 1, OffsetPairCandidates::kFaces);
  EXPECT_EQ(faces.partnersByDistance.size(), 1u);
  EXPECT_EQ(faces.partnersByDistance.begin()->second, (std::vector<Tag>{2, 3}));
  faces.AddIfNearest(6, 2, 1, OffsetPairCandidates::kFaces);
  ASSERT_EQ(faces.partnersByDistance.size(), 1u);
  EXPECT_EQ(faces.partnersByDistance.begin()->first, 2);

  OffsetPairCandidates edges(1);
  edges.AddIfNearest(2, -2, 1, OffsetPairCandidates::kEdges);
  edges.AddIfNearest(3, 2, 1, OffsetPairCandidates::kEdges);
  EXPECT_EQ(edges.partnersByDistance.size(), 2u);
}

}  // namespace
}  // namespace ZELMOUNIT017
