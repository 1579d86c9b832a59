// Drags of a face that lies in the plane of one wall of a slot, facing the other way: a notch in
// the corner of a plate whose floor is flush with the near wall of a slot with round ends. The
// same-plane rule takes the near wall along; the far wall has nothing to move it, so it stays
// where it is and square, and the round ends, which touch both walls, take up the new width.

#include <cmath>
#include <numbers>
#include <tuple>

#include "corvane/geometry.h"
#include "corvane/topology.h"
#include "scenarios/scenario_test.h"
#include "support/what_follows.h"

namespace ZELMO {
namespace {

using std::numbers::pi;

constexpr double kLength = 20;
constexpr double kWidth = 10;
constexpr double kHeight = 4;
// The notch takes the corner from x = kNotchX and y = 0 to y = kNearWall.
constexpr double kNotchX = 17;
// The slot runs along x between the round ends' centres, from y = kNearWall to y = kFarWall.
constexpr double kSlotFrom = 5;
constexpr double kSlotTo = 14;
constexpr double kNearWall = 4;
constexpr double kFarWall = 6;

SLB_tag MakeNotchedPlateWithSlot() {
  const double radius = (kFarWall - kNearWall) / 2;
  return MakePrism({{0, 0, 0},
                    {kNotchX, 0, 0},
                    {kNotchX, kNearWall, 0},
                    {kLength, kNearWall, 0},
                    {kLength, kWidth, 0},
                    {0, kWidth, 0}},
                   kHeight, {SlotInset(kSlotFrom, kSlotTo, kNearWall + radius, radius)});
}

// The plate less its notch and its slot, with the near wall at `nearWall`.
double VolumeWithNearWallAt(double nearWall) {
  const double width = kFarWall - nearWall;
  const double slot = (kSlotTo - kSlotFrom) * width + pi * width * width / 4;
  const double notch = (kLength - kNotchX) * nearWall;
  return (kLength * kWidth - notch - slot) * kHeight;
}

SLB_vector_s NormalOf(SLB_tag face) {
  SLB_tag surface = SLB_null_tag;
  SLB_PLANE_sf_s form;
  SLB_FACE_ask_surf(face, &surface);
  if (SLB_PLANE_ask(surface, &form) != SLB_ERROR_none_c) return {};
  return form.basis.axis;
}

// By algorithm, and how far the notch's floor is dragged along y.
class SlotWallInAPlaneTest
    : public ScenarioTest,
      public testing::WithParamInterface<std::tuple<ConfigureAlgorithm, double>> {
 protected:
  const int body = MakeNotchedPlateWithSlot();
  const int floor = FaceAt(body, {(kNotchX + kLength) / 2, kNearWall, kHeight / 2});
  const int farWall = FaceAt(body, {(kSlotFrom + kSlotTo) / 2, kFarWall, kHeight / 2});
};

TEST_P(SlotWallInAPlaneTest, TheFarWallStaysSquareAndTheRoundEndsTakeUpTheWidth) {
  const auto [algorithm, by] = GetParam();
  ASSERT_NE(floor, SLB_null_tag);
  ASSERT_NE(farWall, SLB_null_tag);
  ASSERT_TRUE(IsValidSolid(body, VolumeWithNearWallAt(kNearWall)));
  FindWhatFollows(api, algorithm);
  const SLB_vector_s at{(kNotchX + kLength) / 2, kNearWall, kHeight / 2};
  Ok(api.AddSelectedReference(Ref(floor)));
  Ok(api.OperationSetDragLinear({at.x, at.y, at.z}, {0, 1, 0}, {at.x, at.y, at.z}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({at.x, at.y + by, at.z})); }));
  EXPECT_EQ(FaceAt(body, {at.x, at.y + by, at.z}), floor);
  EXPECT_EQ(FaceAt(body, {(kSlotFrom + kSlotTo) / 2, kFarWall, kHeight / 2}), farWall);
  const SLB_vector_s normal = NormalOf(farWall);
  EXPECT_NEAR(std::abs(normal.y), 1, 1e-9);
  EXPECT_EQ(BodyFaces(body).size(), 12u);
  EXPECT_TRUE(IsValidSolid(body, VolumeWithNearWallAt(kNearWall + by)));
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithmsBothWays, SlotWallInAPlaneTest,
                         testing::Combine(testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2),
                                          testing::Values(0.1, -0.1)));

}  // namespace
}  // namespace ZELMO
