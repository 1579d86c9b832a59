// Whether object-based mirror finding can run, as the mirror finder decides it when it is made.

#include "finding/mirror_finder.h"

#include <cmath>

#include "model/references/reference.h"
#include "options/geometric_find_options.h"
#include "support/engine/session_test.h"
#include "support/solids.h"

namespace ZELMOUNIT017 {
namespace {

class MirrorFinderTest : public SessionTest {
 protected:
  bool IsSupported(FindGeometricMirrorsMode mode, const std::vector<Tag>& planes) {
    GeometricFindOptions* options = session->GetGeometricFindOptions();
    options->SetFindGeometricMirrorsMode(mode);
    options->SetSymmetryPlanes(Refs(planes));
    MirrorFinder finder(*session);
    if (finder.ObjectBasedMirrorFindingIsSupported()) return true;
    // Unsupported: every find answers false with result 0, and touches nothing.
    std::vector<StructureObject*> updated;
    std::vector<StructureObject*> created;
    ResultType found = ResultTypeFailure;
    EXPECT_FALSE(
        finder.FindObjectBasedGeometricMirrors({top, nullptr}, true, found, updated, created));
    EXPECT_EQ(found, ResultTypeOk);
    return false;
  }

  const Tag front = FaceAt(block.GetTag(), {5, 0, 2});
};

TEST_F(MirrorFinderTest, SupportNeedsTheModeAndMutuallySquarePlanes) {
  const SLB_tag turned = MakeBlock(2, 2, 2, {20, 0, 0});
  TurnBody(turned, {20, 0, 0}, {0, 0, 1}, M_PI / 6);
  const Tag slanted = FaceAt(turned, {20 + std::cos(M_PI / 6), std::sin(M_PI / 6), 1});
  const auto objectBased = FindGeometricMirrorsModeObjectBased;
  EXPECT_TRUE(IsSupported(objectBased, {top, side, front}));
  EXPECT_TRUE(IsSupported(objectBased, {side}));
  EXPECT_FALSE(IsSupported(objectBased, {}));
  EXPECT_FALSE(IsSupported(objectBased, {side, slanted}));
  EXPECT_FALSE(IsSupported(FindGeometricMirrorsModeRelationshipBased, {top, side}));
  EXPECT_FALSE(IsSupported(FindGeometricMirrorsModeOff, {top}));
}

}  // namespace
}  // namespace ZELMOUNIT017
