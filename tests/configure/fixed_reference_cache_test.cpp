// The records that the default configure algorithm keeps while it decides what is fixed.

#include "configure/framework/fixed_reference_cache.h"

#include <gmock/gmock.h>

#include "configure/framework/plate_found_data.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/found_data_manager.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Entry = PotentialFixedPlateList::Entry;

// Positions are slots in order of adding: 11 takes 0 and 12 takes 1. Removing 11 leaves slot 0
// empty instead of moving 12 down, so a position noted earlier still finds its plate while any
// plate is left.
TEST(PotentialFixedPlateListTest, KeepsPlacesUntilTheLastPlateLeaves) {
  PotentialFixedPlateList list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_TRUE(list.AddPlate(11, 2));
  EXPECT_TRUE(list.AddPlate(12, 3));
  EXPECT_FALSE(list.AddPlate(11, 5)) << "a listed plate keeps its first level";

  EXPECT_TRUE(list.RemovePlate(11));
  EXPECT_FALSE(list.RemovePlate(11));
  // A value that no lookup would give, so the 1 below must have been written by FindPlate.
  int position = -7;
  EXPECT_TRUE(list.FindPlate(12, &position));
  EXPECT_EQ(position, 1) << "the others keep their places";
  Entry entry;
  // Slot 0 has been emptied and slot 9 was never filled. Both calls fail and leave the null entry,
  // so a caller that ignores the result reads no earlier plate.
  EXPECT_FALSE(list.GetPlate(0, entry));
  EXPECT_EQ(entry, Entry(kNullTag, -1));
  EXPECT_FALSE(list.GetPlate(9, entry));
  EXPECT_EQ(entry, Entry(kNullTag, -1));
  // The entry put in beforehand must vanish, and the empty slot is skipped: one plate is listed
  // although 12 sits in slot 1.
  std::vector<Entry> listed{{1, 1}};
  EXPECT_EQ(list.GetPlates(listed), 1);
  EXPECT_THAT(listed, ElementsAre(Entry(12, 3)));

  EXPECT_TRUE(list.RemovePlate(12));
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetPlates(listed), 0);
  EXPECT_THAT(listed, IsEmpty());
  EXPECT_TRUE(list.AddPlate(13, 4));
  EXPECT_TRUE(list.FindPlate(13, &position));
  EXPECT_EQ(position, 0) << "a list that ran empty starts again";
}

TEST(PlateThicknessRecordTest, KeepsItsMarkWhenGivenFacesAndValues) {
  PlateThicknessRecord record;
  EXPECT_FALSE(record.IsMarked());
  EXPECT_EQ(record.GetFirstValue(), -1);
  // Giving faces and values together leaves the mark as it was, here unset; SetValues below
  // replaces the values and sets the mark.
  record.SetValuesAndFaces({4, 5}, 2, 7);
  EXPECT_FALSE(record.IsMarked());
  EXPECT_TRUE(record.ContainsFace(5));
  record.SetValues(3, 8);
  EXPECT_TRUE(record.IsMarked());
  EXPECT_EQ(record.GetFirstValue(), 3);
  EXPECT_EQ(record.GetSecondValue(), 8);
}

using FixedReferenceCacheTest = SessionTest;

TEST_F(FixedReferenceCacheTest, AFixedRelationFixesOnlyItsOwnSubtype) {
  Relation::CreateUnary(session, RelationTypeFixed, Ref(top));
  FixedReferenceCache fixed(session, RelationSubtypeBoundary);
  FixedReferenceCache axisFixed(session, RelationSubtypeAxis);
  EXPECT_TRUE(fixed.IsFixed(top, nullptr));
  EXPECT_FALSE(axisFixed.IsFixed(top, nullptr));
  EXPECT_FALSE(fixed.IsFixed(bottom, nullptr)) << "a face without references is free";
  // The two questions are separate: top is fixed by a relation in the model, not by a pair that
  // configure added.
  EXPECT_FALSE(fixed.IsFixedByConfigure({top, nullptr}));

  std::set<RefDefPair, RefDefPairLessThan> pairs;
  fixed.GetFixedRefDefPairs(pairs);
  EXPECT_THAT(pairs, ElementsAre(RefDefPair{top, nullptr}));
}

TEST_F(FixedReferenceCacheTest, ARelaxedMembershipFreesTheFaceButAnAnswerIsKept) {
  Relation* relation = Relation::CreateUnary(session, RelationTypeFixed, Ref(top));
  Relation* sideFixed = Relation::CreateUnary(session, RelationTypeFixed, Ref(side));
  FoundData* record = session->GetFoundDataManager().RecordFoundRelation(relation);
  ASSERT_TRUE(record->SetMemberState(Ref(top), FoundDataStateRelax));
  FixedReferenceCache fixed(session, RelationSubtypeBoundary);
  // The relaxed state was recorded before the first question about top, so the cache sees it and
  // the fixed relation no longer counts.
  EXPECT_FALSE(fixed.IsFixed(top, nullptr));

  EXPECT_TRUE(fixed.IsFixed(side, nullptr));
  // The same relaxation, but recorded after the cache has answered for side. The stored answer
  // wins, so the order of asking and relaxing decides the result.
  session->GetFoundDataManager().RecordFoundRelation(sideFixed)->SetMemberState(
      Ref(side), FoundDataStateRelax);
  EXPECT_TRUE(fixed.IsFixed(side, nullptr)) << "answers hold for the whole configure";
}

TEST_F(FixedReferenceCacheTest, WhatConfigureFixesComesFirst) {
  FixedReferenceCache fixed(session, RelationSubtypeBoundary);
  // No relation holds side; this call alone brings it into the entities listed at the end.
  fixed.AddFixedByConfigure({side, nullptr});
  Relation::CreateUnary(session, RelationTypeFixed, Ref(top));
  EXPECT_TRUE(fixed.IsFixed(top, nullptr));
  EXPECT_TRUE(fixed.IsFixedByConfigure({side, nullptr}));
  std::set<Tag> entities;
  fixed.GetEntitiesInFixedCache(entities);
  // A set is ordered by tag, and which of the two faces has the lower tag is not known here.
  EXPECT_THAT(entities, ElementsAre(std::min(top, side), std::max(top, side)));
}

}  // namespace
}  // namespace ZELMOUNIT017
