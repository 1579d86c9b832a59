// Drags of a wall of a slot that opens into a bore as wide as itself: each wall runs smoothly into
// the bore along a line, though the bore is closed round beyond the slot. The bore is found
// tangent to the dragged wall and follows it, so the smooth edge between them holds.

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <tuple>

#include "corvane/geometry.h"
#include "corvane/measures.h"
#include "corvane/topology.h"
#include "scenarios/scenario_test.h"
#include "support/scoped_environment.h"
#include "support/shaping.h"
#include "support/what_follows.h"

namespace ZELMO {
namespace {

constexpr double kRadius = 3;  // Of the bore, whose axis runs along x.
constexpr double kAxisY = 10;  // Where the axis lies.
constexpr double kAxisZ = 8;
constexpr double kSlotFrom = 12;  // The slot's length along x, open to the top.
constexpr double kSlotTo = 28;

// A block 40 by 20 by 20, bored through along x, with a slot down from the top to the bore's axis
// between the two lines along which the bore is widest, so that its walls touch the bore there.
SLB_tag MakeSlottedBore() {
  SLB_tag body = MakeBlock(40, 20, 20);
  body = DrillHole(body, {0, kAxisY, kAxisZ}, kRadius, 40, {1, 0, 0});
  return CutPocket(body, {kSlotFrom, kAxisY - kRadius, kAxisZ}, {kSlotTo, kAxisY + kRadius, 20});
}

// The block less the slot and the bore, with a bore of the radius and the slot as wide as it: the
// slot takes the bore's upper half along its length.
double VolumeWithBoreOf(double radius) {
  using std::numbers::pi;
  const double slot = kSlotTo - kSlotFrom;
  const double removed = slot * 2 * radius * (20 - kAxisZ) + slot * pi * radius * radius / 2 +
                         (40 - slot) * pi * radius * radius;
  return 40 * 20 * 20 - removed;
}

SLB_CYL_sf_s CylinderOf(SLB_tag face) {
  SLB_tag surface = SLB_null_tag;
  SLB_CYL_sf_s form;
  SLB_FACE_ask_surf(face, &surface);
  if (SLB_CYL_ask(surface, &form) != SLB_ERROR_none_c) throw std::runtime_error("No cylinder");
  return form;
}

// By algorithm, whether the first finds by classes, and how far the wall moves into the block.
class SlotIntoBoreTest
    : public ScenarioTest,
      public testing::WithParamInterface<std::tuple<ConfigureAlgorithm, bool, double>> {
 protected:
  const int body = MakeSlottedBore();
  const SLB_vector_s onWall{(kSlotFrom + kSlotTo) / 2, kAxisY + kRadius, 14};
  const int wall = FaceAt(body, onWall);
  const int otherWall = FaceAt(body, {onWall.x, kAxisY - kRadius, onWall.z});
  const int bore = FaceAt(body, {4, kAxisY, kAxisZ - kRadius});
};

// Dragged into the block or out of it, the wall takes the bore with it: the bore keeps its axis
// direction and height, and widens or narrows so as to touch both the wall where it now is and the
// other wall, which stays.
TEST_P(SlotIntoBoreTest, TheBoreFollowsTheWallThatRunsIntoIt) {
  const auto [algorithm, byClasses, by] = GetParam();
  ASSERT_NE(wall, SLB_null_tag);
  ASSERT_NE(bore, SLB_null_tag);
  ASSERT_NE(otherWall, SLB_null_tag);
  ASSERT_TRUE(IsValidSolid(body, VolumeWithBoreOf(kRadius)));
  SLB_periodicity round = SLB_periodic_no_c, along = SLB_periodic_no_c;
  SLB_FACE_is_periodic(bore, &round, &along);
  ASSERT_EQ(round, SLB_periodic_yes_c) << "the bore is closed round beyond the slot";

  const ScopedEnvironment finder("ZELMO_FIND_BY_CLASSES", byClasses ? "1" : "0");
  FindWhatFollows(api, algorithm);
  Ok(api.AddSelectedReference(Ref(wall)));
  Ok(api.OperationSetDragLinear({onWall.x, onWall.y, onWall.z}, {0, 1, 0},
                                {onWall.x, onWall.y, onWall.z}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({onWall.x, onWall.y + by, onWall.z})); }));
  EXPECT_TRUE(IsValidSolid(body, VolumeWithBoreOf(kRadius + by / 2)));
  EXPECT_EQ(FaceAt(body, {onWall.x, onWall.y + by, onWall.z}), wall);
  EXPECT_EQ(FaceAt(body, {onWall.x, kAxisY - kRadius, onWall.z}), otherWall);
  const SLB_CYL_sf_s moved = CylinderOf(bore);
  EXPECT_NEAR(std::abs(moved.basis.axis.x), 1, 1e-9);
  EXPECT_NEAR(moved.basis.location.z, kAxisZ, 1e-8);
  EXPECT_NEAR(moved.basis.location.y + moved.radius, kAxisY + kRadius + by, 1e-8);
  EXPECT_NEAR(moved.basis.location.y - moved.radius, kAxisY - kRadius, 1e-8);
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithmsBothFinders, SlotIntoBoreTest,
                         testing::Combine(testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2),
                                          testing::Bool(), testing::Values(0.1, -0.1)));

}  // namespace
}  // namespace ZELMO
