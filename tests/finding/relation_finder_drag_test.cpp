// The relation finder seen through a whole drag: a block with a slot across its top, whose two
// tops lie in one plane. Dragging one top up by 1 moves the other too only when coplanar planes
// are looked for.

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

}  // namespace
}  // namespace ZELMO
