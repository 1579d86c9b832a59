// Geometry change records: how two changes of one entity merge, and their kernel transforms.

#include "update/geometry_change.h"

#include "support/engine/session_test.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

// Sets only the bits. The matrix stays as constructed, which the transform tests below rely on
// being the identity.
GeometryChangeForUpdate Change(int bits) {
  GeometryChangeForUpdate change;
  change.SetChange(bits);
  return change;
}

GeometryChangeForUpdate SolvedOffset(OffsetCurveSide side, double distance) {
  GeometryChangeForUpdate change = Change(kChangeOffsetCurve);
  change.SetSolvedOffsetCurveData(side, distance);
  return change;
}

TEST(EntityChangesTest, ASecondChangeOfAnEntityReplacesTheFirstUnlessItIsABareParentMark) {
  // The two changes are recorded in this order, and merged holds the exact bits expected
  // afterwards.
  struct Case {
    const char* name;
    GeometryChangeForUpdate first;
    GeometryChangeForUpdate second;
    int merged;
  };
  // Carries the parent mark and nothing else, the one kind of second change that does not replace
  // the first.
  GeometryChangeForUpdate parent;
  parent.SetOffsetParentChange();
  const Case cases[] = {
      {"radius over transform", Change(kChangeTransform), Change(kChangeRadius), kChangeRadius},
      {"parent mark over transform", Change(kChangeTransform), parent, kChangeTransform},
      {"solved offset over transform", Change(kChangeTransform),
       SolvedOffset(OffsetCurveSideRight, 2.0), kChangeOffsetCurve},
      {"solved offset over parent", parent, SolvedOffset(OffsetCurveSideRight, 2.0),
       kChangeOffsetCurve | kChangeOffsetParent},
  };
  const ZELMOBody body(7);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EntityChangesForUpdate changes;
    changes.AddOrUpdateEntityChange(body, 11, test.first);
    // The same body and identifier as before, so this meets the stored change. The bits are not
    // simply joined: a radius over a transform leaves the radius alone, while a solved offset over
    // a parent mark keeps both.
    changes.AddOrUpdateEntityChange(body, 11, test.second);
    GeometryChangeForUpdate stored;
    ASSERT_TRUE(changes.EntityHasAChange(body, 11, &stored));
    EXPECT_EQ(stored.GetChange(), test.merged);
    EXPECT_EQ(changes.BodyNumChanges(body), 1u);
  }
}

TEST(EntityChangesTest, MergedOffsetDataKeepsTheSolvedSideAndTheParentMark) {
  GeometryChangeForUpdate parent = Change(kChangeTransform);
  parent.SetOffsetParentChange();
  GeometryChangeForUpdate stored = parent;
  // The merge happens in the assignment, so this must not be folded into the declaration above.
  // The transform of the old value goes, and its parent mark stays beside the new side and
  // distance.
  stored = SolvedOffset(OffsetCurveSideRight, 2.5);
  const OffsetCurveChangeData& offset = stored.GetOffsetCurveChangedData();
  EXPECT_TRUE(offset.IsOffsetParent());
  EXPECT_EQ(offset.GetSide(), OffsetCurveSideRight);
  EXPECT_EQ(offset.GetDistance(), 2.5);
  EXPECT_EQ(offset.GetFlags(), kChangeOffsetCurve | kChangeOffsetParent);
}

TEST(EntityChangesTest, ABodyIsListedExactlyWhileItHasAChange) {
  const ZELMOBody body(7);
  EntityChangesForUpdate changes;
  changes.AddOrUpdateEntityChange(body, 11, Change(kChangeTransform));
  changes.AddOrUpdateEntityChange(body, 12, Change(kChangeTransform));
  // 13 was never added, so the removal reports false and leaves the other two alone.
  EXPECT_FALSE(changes.RemoveEntityChange(body, 13));
  EXPECT_TRUE(changes.RemoveEntityChange(body, 11));
  EXPECT_TRUE(changes.GetBodies().contains(body));
  EXPECT_TRUE(changes.RemoveEntityChange(body, 12));
  EXPECT_FALSE(changes.GetBodies().contains(body));
  // Once the last change is gone the answer is null, not an empty list, and a caller has to allow
  // for that.
  EXPECT_EQ(changes.GetBodyChanges(body), nullptr);
}

TEST(GeometryChangeTest, OnlyAnUnchangedRecordOrTransformCanBeCombined) {
  GeometryChangeForUpdate torus = Change(kChangeTransform | kChangeRadius);
  EXPECT_FALSE(torus.CanUseCombinedTransform(EntityClass::kTorus));
  // The answer depends on the class as well as on the bits: the same record is refused for a torus
  // and accepted for a cylinder.
  EXPECT_TRUE(torus.CanUseCombinedTransform(EntityClass::kCylinder));
  EXPECT_FALSE(Change(kChangeHalfAngle).CanUseCombinedTransform(EntityClass::kCone));
  EXPECT_FALSE(Change(kChangeBcurve).CanUseCombinedTransform(EntityClass::kBCurve));
  GeometryChangeForUpdate replaced = Change(kChangeTransform);
  // A replacement rules out the combined transform even though the only bit set is the transform.
  replaced.SetReplacementType(ReplacementTypePlane);
  EXPECT_FALSE(replaced.CanUseCombinedTransform(EntityClass::kPlane));
}

using KernelTransformTest = SessionTest;

TEST_F(KernelTransformTest, TheKernelTransformIsMadeOnceForEachMatrixAndTellsTheIdentity) {
  UpdateManager update(session);
  GeometryChangeForUpdate identity = Change(kChangeTransform);
  EXPECT_TRUE(identity.IsSLBTransformIdentity(&update));
  const Tag made = identity.GetSLBTransformTag(&update);
  ASSERT_NE(made, kNullTag);

  GeometryChangeForUpdate same = Change(kChangeTransform);
  // A different record with an equal matrix gets the same tag, so the transform is shared through
  // the manager and does not belong to one record.
  EXPECT_EQ(same.GetSLBTransformTag(&update), made);

  GeometryChangeForUpdate moved = Change(kChangeTransform);
  moved.SetTransform(Xform(Rot(), Vec(0, 0, 1)));
  EXPECT_FALSE(moved.IsSLBTransformIdentity(&update));
  EXPECT_NE(moved.GetSLBTransformTag(), made);
  // A radius change is no bare transform, even with the identity matrix.
  EXPECT_FALSE(Change(kChangeTransform | kChangeRadius).IsSLBTransformIdentity(&update));

  // Clearing the cache deletes the kernel entities themselves, so a tag that was fetched earlier
  // is dead from here on.
  update.ClearTransformEntityCache();
  EXPECT_FALSE(utils.IsEntity(made));
}

}  // namespace
}  // namespace ZELMOUNIT017
