// What a reference's kernel record tells of its entity after a real change of the body.

#include <gmock/gmock.h>

#include "model/references/reference.h"
#include "options/reference_track_record.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"

namespace ZELMOUNIT017 {
namespace {

using Kind = ReferenceTrackRecord::Kind;
using testing::ElementsAre;
using testing::IsEmpty;

// A 40 x 10 x 10 bar; a pocket across it from x = 15 to 25 cuts its top in two.
class ReferenceTrackingTest : public SessionTest {
 protected:
  // Fills a new record at each call, so a record taken earlier stays as it was when the body
  // changes again.
  static ReferenceTrackRecord Track(const Reference* reference) {
    ReferenceTrackRecord record;
    reference->FillTrackingRecord(record);
    return record;
  }
  // The pocket overshoots the bar by 1 in y on both sides and in z above, so no thin wall is left.
  // The top remains from x = 0 to 15 and from 25 to 40.
  void CutAcross() { CutPocket(bar, {15, -1, 8}, {25, 11, 11}); }

  // Must stay declared before the two faces: members are initialised in this order, and both
  // lookups need the bar.
  const Tag bar = MakeBlock(40, 10, 10);
  const Tag barTop = FaceAt(bar, {5, 5, 10});
  const Tag barBottom = FaceAt(bar, {5, 5, 0});
};

TEST_F(ReferenceTrackingTest, AnUntouchedFaceAndFreeGeometryHaveNothingToTell) {
  Reference* bottomReference = Ref(barBottom);
  Reference* line = Ref(utils.LineCreate({}, Dir::XAxis()));
  CutAcross();
  MoveBody(bar, {1, 2, 3});
  for (const Reference* reference : {bottomReference, line}) {
    const ReferenceTrackRecord record = Track(reference);
    EXPECT_EQ(record.GetKind(), Kind::kNone);
    EXPECT_THAT(record.GetOldTags(), IsEmpty());
    EXPECT_THAT(record.GetNewTags(), IsEmpty());
  }
  // The move carries (5, 5, 0) to (6, 7, 3), and the reference still names the face found there.
  EXPECT_EQ(bottomReference->GetEntityTag(), FaceAt(bar, {6, 7, 3}));
}

TEST_F(ReferenceTrackingTest, ASplitFaceKeepsItsTagOnOneHalfAndNamesTheOther) {
  Reference* topReference = Ref(barTop);
  // Set after the reference is made and before the cut, so that rolling back undoes the cut but
  // keeps the reference.
  const Tag mark = session->CreateMark();
  CutAcross();
  const Tag left = FaceAt(bar, {5, 5, 10});
  const Tag right = FaceAt(bar, {35, 5, 10});
  ASSERT_NE(left, right);

  const ReferenceTrackRecord record = Track(topReference);
  EXPECT_EQ(record.GetKind(), Kind::kSplit);
  EXPECT_THAT(record.GetOldTags(), ElementsAre(barTop));
  // Either half may keep the old tag, so the expected new tag is whichever half is not `barTop`.
  EXPECT_THAT(record.GetNewTags(), ElementsAre(barTop == left ? right : left));

  session->RollToMark(mark);
  // The point at x = 35 is on the original face again, which shows that the two halves are one.
  EXPECT_EQ(FaceAt(bar, {35, 5, 10}), barTop);
  EXPECT_EQ(Track(topReference).GetKind(), Kind::kNone);
}

TEST_F(ReferenceTrackingTest, MergedFacesAreNamedByBothOfTheirReferences) {
  CutAcross();
  const Tag left = FaceAt(bar, {5, 5, 10});
  const Tag right = FaceAt(bar, {35, 5, 10});
  // Taken after the cut, when each half has a tag of its own.
  Reference* leftReference = Ref(left);
  Reference* rightReference = Ref(right);
  // Fills the pocket exactly and ends flush at z = 10, so the halves and the pad form one plane.
  AddPad(bar, {15, 0, 8}, {25, 10, 10});
  const Tag merged = FaceAt(bar, {20, 5, 10});
  ASSERT_EQ(FaceAt(bar, {5, 5, 10}), merged);
  ASSERT_TRUE(merged == left || merged == right);

  // Which tag outlives the merge is left open, so the roles are assigned from the outcome.
  Reference* survivor = merged == left ? leftReference : rightReference;
  Reference* absorbed = merged == left ? rightReference : leftReference;
  const ReferenceTrackRecord kept = Track(survivor);
  EXPECT_EQ(kept.GetKind(), Kind::kMerged);
  // The survivor's record lists both old tags in ascending order.
  EXPECT_THAT(kept.GetOldTags(), ElementsAre(std::min(left, right), std::max(left, right)));
  EXPECT_THAT(kept.GetNewTags(), ElementsAre(merged));

  const ReferenceTrackRecord gone = Track(absorbed);
  EXPECT_EQ(gone.GetKind(), Kind::kMerged);
  // Here the surviving face comes first, whichever tag is lower, followed by the absorbed
  // reference's own.
  EXPECT_THAT(gone.GetOldTags(), ElementsAre(merged, absorbed->GetEntityTag()));
  EXPECT_THAT(gone.GetNewTags(), ElementsAre(merged));
}

TEST_F(ReferenceTrackingTest, AFaceCutAwayWholeIsDeleted) {
  const Tag endFace = FaceAt(bar, {40, 5, 5});
  Reference* end = Ref(endFace);
  // Takes off everything from x = 38 on. The bar gets a new end there, but the record does not
  // offer it as a successor.
  CutPocket(bar, {38, -1, -1}, {41, 11, 11});
  const ReferenceTrackRecord record = Track(end);
  EXPECT_EQ(record.GetKind(), Kind::kDeleted);
  EXPECT_THAT(record.GetOldTags(), ElementsAre(endFace));
  EXPECT_THAT(record.GetNewTags(), IsEmpty());
}

}  // namespace
}  // namespace ZELMOUNIT017
