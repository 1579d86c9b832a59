// Drags of the walls of a step whose riser is two rounds and no face: a concave round off the low
// wall runs smoothly into a convex round of twice its radius up to the high wall, meeting it at an
// inflection. Each round rolls on the other, and each is a chain of two faces. Of two such rounds
// the smaller is the blend: dragging either wall takes the rounds along, the small one rolling on
// its wall and on the large one, which goes with its own wall.

#include <cmath>
#include <numbers>
#include <tuple>

#include "corvane/boolean.h"
#include "corvane/entity.h"
#include "scenarios/scenario_test.h"
#include "support/scoped_environment.h"
#include "support/what_follows.h"

namespace ZELMO {
namespace {

// In metres, as a part drawn in millimetres is read.
constexpr double kMm = 1e-3;
constexpr double kSmall = 1 * kMm, kLarge = 2 * kMm;  // The radii of the rounds.
constexpr double kRise = 9 * kMm;                     // Of the large round's axis above the base.
constexpr double kTop = 12 * kMm;                     // Of the step.
constexpr double kBack = -3 * kMm;                    // The x of the step's back.
constexpr double kDepth = 4 * kMm;                    // Of the step along y.
constexpr double kBy = 0.1 * kMm;                     // How far a wall is dragged.

// The profile in xz: the low wall x = `low` faces +x up to the concave round, whose axis lies one
// small radius out from it; the convex round's axis lies one large radius in from the high wall
// x = `high`, at the height of the rise; the two touch where the line of their axes crosses them.
SLB_tag MakeStep(double low, double high) {
  const double sx = low + kSmall, lx = high - kLarge;
  const double reach = kSmall + kLarge;
  const double sz = kRise - std::sqrt(reach * reach - (lx - sx) * (lx - sx));
  const double towards = std::atan2(kRise - sz, lx - sx);  // From the small axis to the large.
  const double turn = std::numbers::pi - towards;
  return MakeProfiledBar({{kBack, 0, 0},
                          {low, 0, 0},
                          {low, sz, -turn},
                          {sx + kSmall * std::cos(towards), sz + kSmall * std::sin(towards), turn},
                          {high, kRise, 0},
                          {high, kTop, 0},
                          {kBack, kTop, 0}},
                         kDepth);
}

// Two lengths of the step end to end, whose faces are not merged where they meet: each round is
// then a chain of two faces, as a file often writes a long one.
SLB_tag MakeStepInTwo(double low, double high) {
  const SLB_tag near = MakeStep(low, high);
  const SLB_tag far = MakeStep(low, high);
  MoveBody(far, {0, kDepth, 0});
  MustSucceed(SLB_BODY_unite(near, {&far, 1}, {.merge_faces = false}));
  return near;
}

double StepVolume(double low, double high) {
  const SLB_tag step = MakeStep(low, high);
  const double volume = BodyVolume(step);
  MustSucceed(SLB_ENTITY_delete({&step, 1}));
  return volume;
}

// By algorithm, and whether the first finds by classes.
class RoundedRiserTest : public ScenarioTest,
                         public testing::WithParamInterface<std::tuple<ConfigureAlgorithm, bool>> {
 protected:
  static constexpr int kFaces = 16;
  const int body = MakeStepInTwo(0, 3 * kMm);

  void SetUp() override {
    ScenarioTest::SetUp();
    ASSERT_TRUE(IsValidSolid(body, 2 * StepVolume(0, 3 * kMm)));
    ASSERT_EQ(BodyFaces(body).size(), kFaces);
  }

  // Drags the wall at x = `wall`, at height z, along x by `by`; then the step must be the one with
  // its walls at `low` and `high`.
  void DragWall(double wall, double z, double by, double low, double high) {
    const auto [algorithm, byClasses] = GetParam();
    const ScopedEnvironment finder("ZELMO_FIND_BY_CLASSES", byClasses ? "1" : "0");
    FindWhatFollows(api, algorithm);
    const SLB_vector_s at{wall, kDepth / 2, z};
    const int face = FaceAt(body, at);
    Ok(api.AddSelectedReference(Ref(face)));
    Ok(api.OperationSetDragLinear({at.x, at.y, at.z}, {1, 0, 0}, {at.x, at.y, at.z}));
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({at.x + by, at.y, at.z})); }));
    Ok(api.OperationClear());
    Ok(api.ClearSelections());
    EXPECT_EQ(FaceAt(body, {at.x + by, at.y, at.z}), face);
    EXPECT_TRUE(IsValidSolid(body, 2 * StepVolume(low, high)));
    EXPECT_EQ(BodyFaces(body).size(), kFaces);
  }
};

// Out and back in again.
TEST_P(RoundedRiserTest, TheSmallRoundRollsOnTheLargeOneWhenTheLowWallIsDragged) {
  DragWall(0, 2 * kMm, kBy, kBy, 3 * kMm);
  DragWall(kBy, 2 * kMm, -kBy, 0, 3 * kMm);
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithmsBothFinders, RoundedRiserTest,
                         testing::Combine(testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2),
                                          testing::Bool()));

// The second algorithm breaks the pair where the drag starts and remakes the large round on the
// small one, which stays: a step as sound, but not this one.
using RoundedRiserHighWallTest = RoundedRiserTest;

TEST_P(RoundedRiserHighWallTest, BothRoundsFollowTheHighWall) {
  DragWall(3 * kMm, 11 * kMm, kBy, 0, 3 * kMm + kBy);
  DragWall(3 * kMm + kBy, 11 * kMm, -kBy, 0, 3 * kMm);
}

INSTANTIATE_TEST_SUITE_P(FirstAlgorithmBothFinders, RoundedRiserHighWallTest,
                         testing::Combine(testing::Values(ConfigureAlgorithm1), testing::Bool()));

}  // namespace
}  // namespace ZELMO
