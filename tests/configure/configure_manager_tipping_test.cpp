// Tipping under the first configure algorithm, through the API: a corner hidden by blends is held
// by a virtual vertex while the configure tries it, and the vertex goes again once it is solved.

#include <numbers>

#include "support/engine/api_test.h"
#include "support/shaping.h"

namespace ZELMO {
namespace {

using ConfigureTippingTest = ApiTest;

// A plate whose corner is rounded off by a quarter cylinder, tangent to the side x = 0 and square
// to the back x = 4, with the top edge of the side and of the round blended. The blend hides the
// corner where the round, the back and the top meet: dragging the side, which the round follows,
// makes a virtual vertex there and drops it again. Its point goes with it, and so do the point's
// references, which the configure must not then try to release.
TEST_F(ConfigureTippingTest, ADroppedVirtualVertexTakesItsPointReferenceWithIt) {
  const Corners outline{{0, 0}, {4, 0}, {4, 10, std::numbers::pi / 2}, {0, 6}};
  const int plate = BlendEdgesAt(MakePrism(outline, 3), {{0, 3, 3}}, 0.5);
  const double volume = BodyVolume(plate);
  const int side = FaceAt(plate, {0, 3, 1.5});
  Ok(api.SetFindRelationGeometryOption(FindRelationTypeTangentAtEdge, FindGeometryTypePlane,
                                       FindGeometryTypeCylinderPartial, 1));
  Ok(api.AddSelectedReference(Ref(side)));
  Ok(api.OperationSetDragLinear({0, 3, 1.5}, {-1, 0, 0}, {0, 3, 1.5}));

  const Result<bool> configured = api.OperationConfigure();
  ASSERT_EQ(configured.code, ResultTypeOk);
  ASSERT_TRUE(configured.value);
  Ok(api.OperationStart());
  Ok(api.OperationStepDragLinear({-0.1, 3, 1.5}));
  const Result<UpdateStatus> update = api.OperationUpdate();
  Ok(api.OperationEnd());
  EXPECT_EQ(update.code, ResultTypeOk);
  EXPECT_EQ(update.value, UpdateStatusUpdated);
  EXPECT_EQ(FaceAt(plate, {-0.1, 3, 1.5}), side);
  EXPECT_TRUE(IsValidBody(plate));
  EXPECT_GT(BodyVolume(plate), volume);
}

}  // namespace
}  // namespace ZELMO
