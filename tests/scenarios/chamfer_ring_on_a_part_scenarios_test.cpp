// A drag on a real part where a chamfer runs round a slot whose floor is joined to its walls by
// rounds: the chamfer is a plane over the floor's end and over each wall, and a free-form face
// over each round, and its pieces all but touch where they meet, above the ends of the rounds.
// Lowering the floor remakes the rounds and leaves the chamfer, so the vertices where a round, a
// wall and two pieces of the chamfer meet have to part: each corner found on the edge between two
// pieces must lie on that edge. The part is not in the project; the test skips without it.

#include <filesystem>
#include <tuple>

#include "corvane/step.h"
#include "scenarios/scenario_test.h"
#include "support/real_parts.h"
#include "support/scoped_environment.h"
#include "support/what_follows.h"

namespace ZELMO {
namespace {

// By algorithm, and whether the first finds by classes.
class ChamferRingOnAPartTest
    : public ScenarioTest,
      public testing::WithParamInterface<std::tuple<ConfigureAlgorithm, bool>> {};

TEST_P(ChamferRingOnAPartTest, LoweringASlotFloorBetweenRoundsUnderAChamferRingKeepsTheBodyWhole) {
  const auto [algorithm, byClasses] = GetParam();
  const std::filesystem::path file =
      RealPartsFolder() / "voron/FS_Creality_Spider_Hotend_Mount.step";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " is not there";
  const corvane::StepContents contents = corvane::ReadStep(file);
  ASSERT_EQ(contents.bodies.size(), 1u) << contents.refusal;
  const SLB_tag body = contents.bodies[0];
  ASSERT_TRUE(IsValidBody(body));
  const size_t faces = BodyFaces(body).size();
  // The floor, in millimetres, and the drag down along its normal.
  constexpr double kMetres = 1e-3;
  const SLB_vector_s at{-7.11920979 * kMetres, 0, 26.6 * kMetres};
  const SLB_tag floor = FaceAt(body, at);
  ASSERT_NE(floor, SLB_null_tag);

  const ScopedEnvironment finder("ZELMO_FIND_BY_CLASSES", byClasses ? "1" : "0");
  FindWhatFollows(api, algorithm);
  Ok(api.AddSelectedReference(Ref(floor)));
  Ok(api.OperationSetDragLinear({at.x, at.y, at.z}, {0, 0, -1}, {at.x, at.y, at.z}));
  const SLB_vector_s to{at.x, at.y, at.z - 0.1 * kMetres};
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({to.x, to.y, to.z})); }));
  EXPECT_TRUE(IsValidBody(body));
  EXPECT_EQ(BodyFaces(body).size(), faces);
  EXPECT_EQ(FaceAt(body, to), floor);
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithmsBothFinders, ChamferRingOnAPartTest,
                         testing::Combine(testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2),
                                          testing::Bool()));

}  // namespace
}  // namespace ZELMO
