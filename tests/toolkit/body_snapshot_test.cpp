/*
 * Pins down when two bodies count as equal by what the toolkit stores on them. The fixture cases
 * copy a real body, edit the original and compare the pair; the later cases fill two snapshots by
 * hand, so one stored record can be varied at a time without a body. In the copy case the edits
 * build on each other: the radius is put back and the feature deleted before the next difference
 * is tried.
 */
#include "toolkit/body_snapshot.h"

#include <gmock/gmock.h>

#include <functional>
#include <map>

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

  // The construction is contracted on the original before the copy is taken, so both sides of a
  // later comparison have been through that step.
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

  // The comparison has a tolerance: a radius off by 5e-9 still counts as equal, one off by 2e-8
  // does not.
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

// What a case stores in a snapshot that was read whole.
using Stored = std::function<void(BodyToolkitSnapshot&)>;

// Thickness goes into the record but does not take part in equality: 2.0 and 2.5 compare equal
// below, while border sizes 4 and 5 do not.
Stored Plate(std::size_t borderSize, double thickness) {
  return [=](BodyToolkitSnapshot& s) { s.plates.insert({3, 1, 1, borderSize, thickness}); };
}
Stored Joint(double radius) {
  return [=](BodyToolkitSnapshot& s) { s.joints.insert({5, radius, GYX_joint_axis_inside_c}); };
}
Stored Offsets(std::map<int, double> distanceByFace) {
  return [=](BodyToolkitSnapshot& s) {
    for (const auto& [face, distance] : distanceByFace) {
      s.offsets.insert({face, {1, 1, distance, GYX_dominance_first_c}});
    }
  };
}
Stored EdgeOffset(bool sense) {
  return [=](BodyToolkitSnapshot& s) { s.edgeOffsets.insert({4, {1, 0.5, sense}}); };
}
Stored CoincidentGroups(std::vector<std::size_t> sizes) {
  return [=](BodyToolkitSnapshot& s) {
    for (std::size_t size : sizes) s.coincidentGroups.emplace_back(size, kNullTag);
  };
}

// Both snapshots are marked complete before the functions run, so a function can still clear the
// mark, as the last comparison does. An empty function leaves its snapshot without records.
bool AreEqual(const Stored& first, const Stored& second) {
  BodyToolkitSnapshot a, b;
  a.isComplete = b.isComplete = true;
  if (first) first(a);
  if (second) second(b);
  return a == b;
}

TEST(BodySnapshotComparisonTest, ComparesWhatSurvivesACopy) {
  EXPECT_TRUE(AreEqual({}, {}));
  EXPECT_TRUE(AreEqual(Plate(4, 2.0), Plate(4, 2.5)));
  EXPECT_FALSE(AreEqual(Plate(4, 2.0), Plate(5, 2.0)));
  EXPECT_TRUE(AreEqual(Joint(1.0), Joint(1.0 + 5e-9)));
  EXPECT_FALSE(AreEqual(Joint(1.0), Joint(1.0 + 2e-8)));
  // Records on faces of other identifiers are paired by their values.
  EXPECT_TRUE(AreEqual(Offsets({{7, 2}, {8, 3}}), Offsets({{9, 3}, {12, 2}})));
  EXPECT_FALSE(AreEqual(Offsets({{7, 2}}), Offsets({{7, 2 + 1e-6}})));
  EXPECT_FALSE(AreEqual(EdgeOffset(true), EdgeOffset(false)));
  // Groups match by size whatever their order: {2, 3} equals {3, 2}, but {2, 2} has no partner for
  // the group of 3.
  EXPECT_TRUE(AreEqual(CoincidentGroups({2, 3}), CoincidentGroups({3, 2})));
  EXPECT_FALSE(AreEqual(CoincidentGroups({2, 3}), CoincidentGroups({2, 2})));
  EXPECT_FALSE(AreEqual({}, [](BodyToolkitSnapshot& s) { s.isComplete = false; }));
}

}  // namespace
}  // namespace ZELMOUNIT017
