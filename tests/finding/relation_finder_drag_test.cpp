// The relation finder seen through a whole drag: a block with a slot across its top, whose two
// tops lie in one plane. Dragging one top up by 1 moves the other too only when coplanar planes
// are looked for. And a chamfered corner whose cone is written as two faces: the chamfer beside
// one of them is dragged, and both go with it.

#include <numbers>

#include "corvane/geometry.h"
#include "corvane/topology.h"
#include "support/engine/api_test.h"
#include "support/shaping.h"

namespace ZELMO {
namespace {

class RelationFinderDragTest : public ApiTest {
 protected:
  // The volume after the left top is dragged from z = 4 to z = 5.
  double DragLeftTopUp() {
    Ok(api.AddSelectedReference(Ref(leftTop)));
    Ok(api.OperationSetDragLinear({2, 3, 4}, {0, 0, 1}, {2, 3, 4}));
    EXPECT_TRUE(Ok(api.OperationConfigure()));
    Ok(api.OperationStart());
    Ok(api.OperationStepDragLinear({2, 3, 5}));
    EXPECT_EQ(Ok(api.OperationUpdate()), UpdateStatusUpdated);
    EXPECT_TRUE(IsValidBody(slotted));
    return BodyVolume(slotted);
  }

  // [0, 10] x [0, 6] x [0, 4] less x 4..6, z 2..4: 216.
  const int slotted = CutPocket(MakeBlock(10, 6, 4, {0, 20, 0}), {4, 19, 2}, {6, 27, 5});
  const int leftTop = FaceAt(slotted, {2, 23, 4});
  const int rightTop = FaceAt(slotted, {8, 23, 4});
};

TEST_F(RelationFinderDragTest, ByDefaultOnlyTheDraggedTopMoves) {
  EXPECT_NEAR(DragLeftTopUp(), 216 + 4 * 6, 1e-6);
  EXPECT_EQ(FaceAt(slotted, {8, 23, 4}), rightTop);
}

TEST_F(RelationFinderDragTest, WithCoplanarFindingTheOtherTopFollows) {
  Ok(api.SetFindRelationGeometryOption(FindRelationTypeCoPlanar, FindGeometryTypePlane,
                                       FindGeometryTypePlane, 1));
  EXPECT_NEAR(DragLeftTopUp(), 216 + 2 * 4 * 6, 1e-6);
  EXPECT_EQ(FaceAt(slotted, {8, 23, 5}), rightTop);
}

// [0, 10] x [0, 6] x [0, 4] with its upright edge at (10, 6) rounded to a radius of 2 and its
// bottom edges chamfered by 0.5 all round: below the round the chamfer is a cone. The block is cut
// in two along the plane through the round's axis at 45 degrees, so that the cone is two faces.
SLB_tag MakeChamferedBlockWithItsCornerInTwo() {
  return MakeWithFacesInTwo(
      [] {
        const SLB_tag block = BlendEdgesAt(MakeBlock(10, 6, 4), {{10, 6, 2}}, 2);
        return ChamferEdgesAt(block, {{5, 0, 0}, {10, 3, 0}, {5, 6, 0}, {0, 3, 0}}, 0.5);
      },
      {8, 4, 0});
}

// Dragged out of the block by 0.1 along its normal, or into it.
class SplitChamferCornerDragTest : public ApiTest, public testing::WithParamInterface<double> {
 protected:
  // A point on the cone below the round, at an angle about its axis from the x direction.
  static SLB_vector_s OnCone(double angle) {
    return {8 + 1.75 * std::cos(angle), 4 + 1.75 * std::sin(angle), 0.25};
  }

  static bool LieOnOneSurface(int first, int second) {
    SLB_tag surfaces[2];
    SLB_FACE_ask_surf(first, &surfaces[0]);
    SLB_FACE_ask_surf(second, &surfaces[1]);
    bool coincident = false;
    SLB_GEOM_is_coincident(surfaces[0], surfaces[1], &coincident);
    return coincident;
  }

  const int body = MakeChamferedBlockWithItsCornerInTwo();
  const int chamfer = FaceAt(body, {9.75, 2, 0.25});
  // The halves of the cone, beside the chamfer under the right side and beside the back's.
  const int rightHalf = FaceAt(body, OnCone(0.3));
  const int backHalf = FaceAt(body, OnCone(1.3));
};

TEST_P(SplitChamferCornerDragTest, BothHalvesOfAConeFollowTheChamferThatTheyMeetTangentially) {
  ASSERT_NE(rightHalf, backHalf);
  ASSERT_TRUE(LieOnOneSurface(rightHalf, backHalf));
  ASSERT_TRUE(IsValidBody(body));
  const size_t faces = BodyFaces(body).size();
  const double before = BodyVolume(body);
  Ok(api.SetFindRelationGeometryOption(FindRelationTypeTangentAtEdge, FindGeometryTypePlane,
                                       FindGeometryTypeConePartial, 1));
  const double by = GetParam() / std::numbers::sqrt2;
  Ok(api.AddSelectedReference(Ref(chamfer)));
  Ok(api.OperationSetDragLinear(
      {9.75, 2, 0.25}, {std::numbers::sqrt2 / 2, 0, -std::numbers::sqrt2 / 2}, {9.75, 2, 0.25}));
  EXPECT_TRUE(Ok(api.OperationConfigure()));
  Ok(api.OperationStart());
  Ok(api.OperationStepDragLinear({9.75 + by, 2, 0.25 - by}));
  ASSERT_EQ(Ok(api.OperationUpdate()), UpdateStatusUpdated);
  EXPECT_TRUE(IsValidBody(body));
  EXPECT_EQ(BodyFaces(body).size(), faces);
  EXPECT_TRUE(LieOnOneSurface(rightHalf, backHalf));
  EXPECT_GT(GetParam() * (BodyVolume(body) - before), 0);
}

INSTANTIATE_TEST_SUITE_P(OutAndIn, SplitChamferCornerDragTest, testing::Values(0.1, -0.1));

}  // namespace
}  // namespace ZELMO
