// A drag on a real part where a strip of a top closes up just where the drag ends. The top of a
// connector's housing is 0.1 mm wide round each end, between the outer wall and a 45 degree chamfer
// on the inner edge, and at each side it runs on into a round that goes down into a notch; over the
// round, the chamfer is a free-form face. Raised by 0.1 mm with the rounds, the top closes up at
// the end of the drag: the chamfer comes to meet the wall on the top's edge, and the vertex where
// the round, the wall, the chamfer and its free-form piece come together must be split as it is
// just past that end, where the round meets the chamfer. The part is not in the project; the test
// skips without it.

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
class ClosingStripOnAPartTest
    : public ScenarioTest,
      public testing::WithParamInterface<std::tuple<ConfigureAlgorithm, bool>> {};

TEST_P(ClosingStripOnAPartTest, RaisingATopThatClosesUpJustAsTheDragEndsLosesTheTop) {
  const auto [algorithm, byClasses] = GetParam();
  const std::filesystem::path file = RealPartsFolder() / "betrusted/c-1-2295018-2-b-3d.stp";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " is not there";
  const corvane::StepContents contents = corvane::ReadStep(file);
  ASSERT_EQ(contents.bodies.size(), 1u) << contents.refusal;
  const SLB_tag body = contents.bodies[0];
  ASSERT_TRUE(IsValidBody(body));
  const std::ptrdiff_t faces = std::ssize(BodyFaces(body));
  // A point on the top at one end, in millimetres, and the drag up along its normal.
  constexpr double kMetres = 1e-3;
  const SLB_vector_s at{-4.27869844 * kMetres, -0.687632385 * kMetres, 0};
  const SLB_tag top = FaceAt(body, at);
  ASSERT_NE(top, SLB_null_tag);

  const ScopedEnvironment finder("ZELMO_FIND_BY_CLASSES", byClasses ? "1" : "0");
  FindWhatFollows(api, algorithm);
  // Each drag starts again from the part as it was read.
  const int mark = Ok(api.CreateMark());
  const auto raise = [&](double by) {
    Ok(api.AddSelectedReference(Ref(top)));
    Ok(api.OperationSetDragLinear({at.x, at.y, at.z}, {0, 0, 1}, {at.x, at.y, at.z}));
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({at.x, at.y, by * kMetres})); }));
    EXPECT_TRUE(IsValidBody(body)) << by;
    const std::pair outcome(std::ssize(BodyFaces(body)), BodyVolume(body));
    Ok(api.OperationClear());
    Ok(api.ClearSelections());
    Ok(api.RollToMark(mark));
    return outcome;
  };
  // Just short of the close the top is still there; at it and just past it, the top at each end
  // is gone, and the volume goes on smoothly.
  const auto [facesShort, volumeShort] = raise(0.0999);
  const auto [facesPast, volumePast] = raise(0.1001);
  const auto [facesAtEnd, volumeAtEnd] = raise(0.1);
  EXPECT_EQ(facesShort, faces);
  EXPECT_EQ(facesPast, faces - 2);
  EXPECT_EQ(facesAtEnd, faces - 2);
  // The volume gains about 0.0325 mm^3 per mm of drag there; halfway between, to within 1%.
  const double half = 0.5 * (volumeShort + volumePast);
  EXPECT_NEAR(volumeAtEnd, half, 0.01 * (volumePast - volumeShort));
  EXPECT_LT(volumeShort, volumeAtEnd);
  EXPECT_LT(volumeAtEnd, volumePast);
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithmsBothFinders, ClosingStripOnAPartTest,
                         testing::Combine(testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2),
                                          testing::Bool()));

}  // namespace
}  // namespace ZELMO
