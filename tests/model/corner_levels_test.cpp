/*
 * Checks the geometric questions a Corner answers about its plates: which layer of a wall is near
 * or far along a direction, whether two faces lie on matching layers, and where the plane halfway
 * between two base plates runs. The answers depend on the model and on an EntityChangesForUpdate,
 * which records moves not yet made in the body. The tests therefore ask with no changes and again
 * with moved faces, and expect the second answer to follow the record.
 */
#include <gmock/gmock.h>

#include <numbers>

#include "model/references/reference.h"
#include "model/sheet_metal/corner.h"
#include "support/engine/session_test.h"
#include "support/engine/sheet_metal.h"
#include "support/vec_matchers.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {
namespace {

using testing::Pair;

// A change that carries the face by the transform.
void Move(EntityChangesForUpdate& changes, Tag body, Tag face, const Xform& transform) {
  // Only the record says that the face has moved; the body keeps its geometry.
  GeometryChangeForUpdate change;
  change.SetChange(kChangeTransform);
  change.SetTransform(transform);
  changes.AddOrUpdateEntityChange(ZELMOBody(body), face, change);
}

// The channel's walls stand across x; its corner has one base plate.
class CornerLevelTest : public SessionTest {
 protected:
  // The same layer of the base serves both sides, so this corner has no second base plate to
  // measure against.
  Corner* ChannelCorner() {
    return Corner::Create(session, {{channel.leftTop}}, {{channel.rightTop}}, Ref(channel.baseTop),
                          Ref(channel.baseTop), CornerTypeFixedGapSize, result);
  }

  SheetMetalChannel channel;
  // Side 1's wall comes first, and the results come back in the same order. It must be declared
  // after `channel`, from which it is initialised.
  const Tag walls[2] = {channel.left, channel.right};
};

TEST_F(CornerLevelTest, TheNearLayerOfEachWallFacesAgainstTheDirection) {
  Corner* corner = ChannelCorner();
  ASSERT_TRUE(corner) << result;
  const Dir across[2] = {Dir::YAxis(), Dir::YAxis()};
  // Along x both walls lie across it; along z the side directions turn the test onto x.
  for (const Dir& direction : {Dir::XAxis(), Dir::ZAxis()}) {
    std::pair<Tag, Tag> nearFar[2];
    bool parallel[2];
    corner->DetermineNearFarSideFacesForGeneralCornerLevel(walls, direction, across, {}, nearFar,
                                                           parallel);
    // The near layer is the one whose normal points against the direction. Along x that is the
    // outside of the left wall and the inside of the right, both facing -x. Along z the test
    // direction is y cross z = x, so the pairs are the same and only the parallel flags differ.
    EXPECT_THAT(nearFar[0], Pair(channel.leftOutside, channel.leftInside));
    EXPECT_THAT(nearFar[1], Pair(channel.rightInside, channel.rightOutside));
    EXPECT_EQ(parallel[0], direction == Dir::XAxis());
    EXPECT_EQ(parallel[1], direction == Dir::XAxis());
  }

  // Turned half round about z, the left wall's layers swap their normals.
  Rot halfTurn;
  halfTurn.SetAxisAngle(Dir::ZAxis(), std::numbers::pi);
  EntityChangesForUpdate changes;
  for (Tag face : {channel.leftOutside, channel.leftInside}) {
    Move(changes, channel.body, face, Xform(halfTurn, Vec(2, 0, 0)));
  }
  std::pair<Tag, Tag> nearFar[2];
  bool parallel[2];
  corner->DetermineNearFarSideFacesForGeneralCornerLevel(walls, Dir::XAxis(), across, changes,
                                                         nearFar, parallel);
  // The half turn carries the normal of the left inside from +x to -x, so that layer is now the
  // near one. The right wall has no recorded change and keeps its pair.
  EXPECT_THAT(nearFar[0], Pair(channel.leftInside, channel.leftOutside));
  EXPECT_THAT(nearFar[1], Pair(channel.rightInside, channel.rightOutside));
}

TEST_F(CornerLevelTest, LayersAreConsistentWhenBothFacesLieOnTheirNearLayersOrNeither) {
  Corner* corner = ChannelCorner();
  ASSERT_TRUE(corner) << result;
  const Dir across[2] = {Dir::YAxis(), Dir::YAxis()};
  struct Case {
    Tag left, right;
    bool consistent;
  };
  // Along x the near layers are the left outside and the right inside. The first row has both near
  // and the second both far; the third pairs a far layer with a near one, and the last a near one
  // with a far one.
  const Case cases[] = {{channel.leftOutside, channel.rightInside, true},
                        {channel.leftInside, channel.rightOutside, true},
                        {channel.leftInside, channel.rightInside, false},
                        {channel.leftOutside, channel.rightOutside, false}};
  for (const Case& each : cases) {
    const Tag faces[2] = {each.left, each.right};
    EXPECT_EQ(corner->CheckLevelLayerConsistency(walls, faces, Dir::XAxis(), across),
              each.consistent)
        << each.left << " " << each.right;
  }
}

TEST_F(CornerLevelTest, TheSymmetryPlaneHalvesTheBasePlatesAfterTheirChanges) {
  Vec point(7, 7, 7);
  Dir normal;
  // One base plate has no plane of symmetry with itself, and the refusal leaves the caller's point
  // as it was.
  EXPECT_FALSE(ChannelCorner()->ComputeBasePlateSymmetryPlane({}, point, normal));
  EXPECT_THAT(point, IsNear(Vec(7, 7, 7)));

  SheetMetalBracket bracket;
  Corner* corner =
      Corner::Create(session, {{bracket.footEnd}}, {{bracket.wallTop}}, Ref(bracket.footTop),
                     Ref(bracket.wallInside), CornerTypeFixedGapSize, result);
  ASSERT_TRUE(corner) << result;
  ASSERT_TRUE(corner->ComputeBasePlateSymmetryPlane({}, point, normal));
  // The layers z = 2 and x = 2 meet in a line along y, and the point may lie anywhere on it, so y
  // is left out. The normal is the foot's less the wall's, (0, 0, 1) - (1, 0, 0), brought to unit
  // length.
  EXPECT_THAT(Vec(point.x, 0, point.z), IsNear(Vec(2, 0, 2)));
  EXPECT_THAT(Vec(normal), IsNear(Vec(-1, 0, 1) / std::numbers::sqrt2));

  // The wall's inner layer moved out to x = 5: the plane follows, its side kept.
  EntityChangesForUpdate changes;
  Move(changes, bracket.body, bracket.wallInside, Xform(Rot(), Vec(3, 0, 0)));
  ASSERT_TRUE(corner->ComputeBasePlateSymmetryPlane(changes, point, normal));
  EXPECT_THAT(Vec(point.x, 0, point.z), IsNear(Vec(5, 0, 2)));
  // A pure shift turns neither layer, so the normal stays and only the meeting line moves, from x
  // = 2 to 2 + 3 = 5.
  EXPECT_THAT(Vec(normal), IsNear(Vec(-1, 0, 1) / std::numbers::sqrt2));
}

}  // namespace
}  // namespace ZELMOUNIT017
