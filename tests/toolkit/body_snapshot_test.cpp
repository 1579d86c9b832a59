#include "toolkit/body_snapshot.h"

#include <gmock/gmock.h>

#include "bent_sheet.h"
#include "corvane/entity.h"
#include "toolkit/bodies.h"
#include "toolkit/items.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class BodySnapshotTest : public KernelTest, protected Bracket {
 protected:
  BodySnapshotTest() {
    const Tag construction = MakeBlock(10, 10, 10, {100, 0, 0});
    MustSucceed(ToolkitBodyAddConstruction(kVersion, body, construction));
    const std::vector<Tag> unders = {FaceAt(construction, {105, 5, 0}), FaceAt(body, {0, 10, 20})};
    ToolkitFaceSetCoincident(kVersion, {FaceAt(body, {20, 10, 0}), unders[0]});
    MustSucceed(GYX_FACE_set_blend(
        outer, {{{unders[0]}, {unders[1]}}, {}, GYX_parameter_face_offset_c, {5, 5}}, {}));
  }

  ZELMOBody Copy() {
    Tag copy = kNullTag;
    MustSucceed(ToolkitBodyContractConstruction(kVersion, body));
    MustSucceed(SLB_ENTITY_copy(body, &copy));
    return ZELMOBody(copy);
  }

  bool Equals(ZELMOBody other) { return ToolkitBodiesEqual(kVersion, ZELMOBody(body), other); }
};

TEST_F(BodySnapshotTest, ACopyIsEqualUntilSomethingStoredDiffers) {
  const ZELMOBody copy = Copy();
  EXPECT_TRUE(Equals(copy));
  EXPECT_FALSE(ReadBodyToolkitSnapshot(kVersion, copy).blends.empty());

  ToolkitJointSetRadius(kVersion, joint, 3 + 5e-9);
  EXPECT_TRUE(Equals(copy));
  ToolkitJointSetRadius(kVersion, joint, 3 + 2e-8);
  EXPECT_FALSE(Equals(copy));
  ToolkitJointSetRadius(kVersion, joint, 3);

  const Tag feature = MakeBendFeature();
  EXPECT_FALSE(Equals(copy));
  ToolkitFeatDelete(feature);
  EXPECT_TRUE(Equals(copy));

  ToolkitFaceRemoveCoiRelns(kVersion, {FaceAt(body, {20, 10, 0})});
  EXPECT_FALSE(Equals(copy));
}

TEST_F(BodySnapshotTest, ABlendInAFrozenFeatureIsNotAccepted) {
  const auto accepted = [&] {
    std::vector<Tag> faces;
    ToolkitFaceIdentifyBlends({.version = kVersion}, {outer}, GYX_identify_within_c, nullptr,
                              &faces);
    return faces;
  };
  EXPECT_THAT(accepted(), ElementsAre(outer));
  MakeBendFeature();
  EXPECT_THAT(accepted(), IsEmpty());
}

}  // namespace
}  // namespace ZELMOUNIT017
