// Drags that change the model at every step, and the checks of an interaction and its items.

#include "support/engine/api_test.h"

namespace ZELMO {
namespace {

TEST_F(ApiTest, AnImmediateDragMovesTheTopAtEveryStep) {
  EXPECT_EQ(api.DragLinearStep({5, 3, 6}).code, ResultTypeNoImmediateDrag);
  EXPECT_EQ(api.DragLinearEnd().code, ResultTypeNoImmediateDrag);

  Ok(api.AddSelectedReference(Ref(top)));
  Ok(api.DragLinearStart({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  EXPECT_EQ(Ok(api.DragLinearStep({5, 3, 6})), UpdateStatusUpdated);
  EXPECT_TRUE(IsValidSolid(block, 360));
  EXPECT_EQ(Ok(api.DragLinearStep({5, 3, 5})), UpdateStatusUpdated);
  EXPECT_TRUE(IsValidSolid(block, 300));
  // Another kind of drag is not ended by this one's end.
  EXPECT_EQ(api.DragPlanarEnd().code, ResultTypeFailure);
  Ok(api.DragLinearEnd());
  EXPECT_EQ(api.DragLinearStep({5, 3, 6}).code, ResultTypeNoImmediateDrag);
  EXPECT_TRUE(IsValidSolid(block, 300));

  // Not while an operation is set.
  Ok(api.OperationSetDragLinear({5, 3, 5}, {0, 0, 1}, {5, 3, 5}));
  EXPECT_EQ(api.DragLinearStart({5, 3, 5}, {0, 0, 1}, {5, 3, 5}).code,
            ResultTypeOperationInProgress);
  EXPECT_EQ(api.DragRelationValueStart(Ref(side)).code, ResultTypeFailure);
}

// The drag moves the selection, so a selected reference stays while the drag goes on; the drag
// still moves the top, and once it has ended the reference may go.
TEST_F(ApiTest, ASelectedReferenceOutlivesTheDragThatMovesIt) {
  const int lid = Ref(top);
  Ok(api.AddSelectedReference(lid));
  Ok(api.DragLinearStart({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  EXPECT_EQ(api.DestroyObject(lid).code, ResultTypeOperationInProgress);
  EXPECT_EQ(Ok(api.GetSelectedReferenceCount()), 1);
  EXPECT_EQ(Ok(api.DragLinearStep({5, 3, 6})), UpdateStatusUpdated);
  EXPECT_TRUE(IsValidSolid(block, 360));
  Ok(api.DragLinearEnd());
  EXPECT_EQ(api.DragLinearEnd().code, ResultTypeNoImmediateDrag);
  Ok(api.DestroyObject(lid));
  EXPECT_EQ(Ok(api.GetSelectedReferenceCount()), 0);
}

TEST_F(ApiTest, ChecksTellWhichRelationsHoldAndWhatIsInvalid) {
  const int lid = Ref(top);
  const int floor = Ref(bottom);
  Ok(api.CreateRelation(RelationTypeParallel, {lid, floor}));
  Array<int> objects{7};
  Array<InvalidityType> reasons{InvalidityTypeDeadEntity};
  EXPECT_TRUE(Ok(api.CheckInteraction(objects, reasons)));
  EXPECT_TRUE(objects.IsEmpty());
  EXPECT_TRUE(reasons.IsEmpty());
  EXPECT_TRUE(Ok(api.AreRelationsSatisfied()));
  Ok(api.CreateRelation(RelationTypePerpendicular, {lid, floor}));
  EXPECT_FALSE(Ok(api.AreRelationsSatisfied()));

  // A block has no plates to be faulty.
  Array<int> faulty;
  Array<InvalidityType> faults;
  EXPECT_EQ(Ok(api.CheckItems({block}, {CheckItemTypePlate}, faulty, faults)), 0);
  EXPECT_TRUE(faults.IsEmpty());
  EXPECT_EQ(api.CheckItems({987654}, {CheckItemTypePlate}, faulty, faults).code,
            ResultTypeBadInput);
}

}  // namespace
}  // namespace ZELMO
