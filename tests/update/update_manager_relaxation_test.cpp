// Configure of the second algorithm with the relaxation of over-defined regions switched on: a
// block with a slot across its top, whose two tops are found to lie in one plane, and a plain
// block whose top is held by relations that a drag must break.

#include <algorithm>

#include "configure/framework/configure_options.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/found_data_manager.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "update/update_manager.h"
#include "zelmo/geometric_find_data.h"

namespace ZELMOUNIT017 {
namespace {

class OverdefinedRelaxationTest : public SessionTest {
 protected:
  // Finds coplanar faces as classes and sets a drag of the left top up.
  void SetDragOfLeftTop() {
    session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
    session->GetGeometricFindOptions()->SetGeometricFindAlgorithm(
        GeometricFindAlgorithmEquivalenceClassBased);
    ZELMO::GeometricFindData levels;
    session->CopyFindLevelsToData(levels, result);
    levels.SetFindLevel(GeometricFindRelationshipTypeIdentical, GeometricFindGeometryTypePlane,
                        GeometricFindLevelAll);
    session->SetGeometricFindData(levels, result);
    ASSERT_EQ(result, ResultTypeOk);
    Select(leftTop);
    ASSERT_EQ(session->OperationSetDragLinear({2, 3, 4}, {0, 0, 1}, {2, 3, 4}), ResultTypeOk);
  }

  int CountFoundData(FoundDataState state) const {
    return static_cast<int>(std::ranges::count_if(
        session->GetFoundData(), [&](const FoundData* data) { return data->GetState() == state; }));
  }

  const Tag slotted = CutPocket(block.GetTag(), {4, -1, 2}, {6, 7, 5});
  const Tag leftTop = FaceAt(slotted, {2, 3, 4});
  const Tag rightTop = FaceAt(slotted, {8, 3, 4});
};

// A configure that the solve bears out stands as it is: nothing is relaxed and the class found
// takes the other top along.
TEST_F(OverdefinedRelaxationTest, ASoundConfigureIsKeptAndNothingIsRelaxed) {
  SetDragOfLeftTop();
  session->SetAutoRelaxOverdefined(true);
  ASSERT_TRUE(session->GetAutoRelaxOverdefined());
  ASSERT_TRUE(session->OperationConfigure(result)) << result;
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_EQ(session->GetUpdateManager()->TestGetState(), UpdateManagerStateConfigured);
  EXPECT_EQ(CountFoundData(FoundDataStateApply), 1);
  EXPECT_EQ(CountFoundData(FoundDataStateRelax), 0);
  ASSERT_EQ(session->OperationStart(), ResultTypeOk);
  ASSERT_EQ(session->OperationStepDragLinear({2, 3, 5}), ResultTypeOk);
  EXPECT_EQ(session->OperationUpdate(result), UpdateStatusUpdated) << result;
  EXPECT_TRUE(session->GetUpdateManager()->DoPostSolverOperationSanityChecks({slotted}, false));
  EXPECT_TRUE(IsValidSolid(slotted, 264));
  EXPECT_EQ(FaceAt(slotted, {2, 3, 5}), leftTop);
  EXPECT_EQ(FaceAt(slotted, {8, 3, 5}), rightTop);
}

// The tops in one identical class, held in a plane class, held in turn in a class of one
// direction: a top relaxed in the identical class is relaxed in each class above it, and the
// other top stays applied everywhere.
TEST_F(OverdefinedRelaxationTest, AMemberRelaxedInAClassIsRelaxedInEveryClassAboveIt) {
  EquivalenceClass* tops = EquivalenceClass::Create(session, Refs({leftTop, rightTop}), result);
  ASSERT_TRUE(tops) << result;
  EquivalenceClass* plane = EquivalenceClass::Create(session, EquivalenceClassTypeSamePlane,
                                                     std::vector<Object*>{tops}, result);
  EquivalenceClass* direction = EquivalenceClass::Create(
      session, EquivalenceClassTypeSameDirection, std::vector<Object*>{plane}, result);
  ASSERT_TRUE(plane && direction) << result;
  FoundDataManager& found = session->GetFoundDataManager();
  const std::vector<FoundData*> records = {found.RecordFoundEquivalenceClass(tops),
                                           found.RecordFoundEquivalenceClass(plane),
                                           found.RecordFoundEquivalenceClass(direction)};

  UpdateManager update(session);
  update.RelaxEquivalenceClassMember(tops, Ref(rightTop));
  for (const FoundData* record : records) {
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetMemberState(Ref(rightTop)), FoundDataStateRelax);
    EXPECT_EQ(record->GetMemberState(Ref(leftTop)), FoundDataStateApply);
    EXPECT_EQ(record->GetState(), FoundDataStateApply);
  }
}

// A fixed right top holds the class that ties the tops. With relaxation on, the failed configure
// must not come back as a success that moves nothing.
TEST_F(OverdefinedRelaxationTest, AFixedFarTopFailsTheConfigureOfTheOther) {
  ASSERT_TRUE(Relation::CreateUnary(session, RelationTypeFixed, Ref(rightTop)));
  SetDragOfLeftTop();
  session->SetAutoRelaxOverdefined(true);
  EXPECT_FALSE(session->OperationConfigure(result));
  EXPECT_NE(session->GetUpdateManager()->TestGetState(), UpdateManagerStateConfigured);
  EXPECT_TRUE(IsValidSolid(slotted, 216));
  EXPECT_EQ(FaceAt(slotted, {2, 3, 4}), leftTop);
  EXPECT_EQ(FaceAt(slotted, {8, 3, 4}), rightTop);
}

// The top of the plain block held at its distance from a fixed bottom: a drag of the top
// over-defines the configure. The region holds both relations; the distance touches the dragged
// top, so it lies nearest and gives way first, and the fixing one step further off stays.
class HeldTopRelaxationTest : public SessionTest {
 protected:
  void SetDragOfTop(bool relax) {
    session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
    session->SetAutoRelaxOverdefined(relax);
    Select(top);
    ASSERT_EQ(session->OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}), ResultTypeOk);
  }

  static FoundDataState StateOf(const Relation* relation) {
    const FoundData* data = relation->GetFoundData();
    return data ? data->GetState() : FoundDataStateApply;
  }

  Relation* const distance =
      Relation::CreateBinary(session, RelationTypeDistance, Ref(top), Ref(bottom));
  Relation* const fixed = Relation::CreateUnary(session, RelationTypeFixed, Ref(bottom));
};

TEST_F(HeldTopRelaxationTest, TheDistanceNearestTheDragIsRelaxedAndTheTopRises) {
  ASSERT_TRUE(distance && fixed);
  SetDragOfTop(true);
  ASSERT_TRUE(session->OperationConfigure(result)) << result;
  EXPECT_EQ(session->GetUpdateManager()->TestGetState(), UpdateManagerStateConfigured);
  ASSERT_NE(distance->GetFoundData(), nullptr);
  EXPECT_EQ(StateOf(distance), FoundDataStateRelax);
  EXPECT_EQ(StateOf(fixed), FoundDataStateApply);
  ASSERT_EQ(session->OperationStart(), ResultTypeOk);
  ASSERT_EQ(session->OperationStepDragLinear({5, 3, 5}), ResultTypeOk);
  EXPECT_EQ(session->OperationUpdate(result), UpdateStatusUpdated) << result;
  EXPECT_TRUE(IsValidSolid(block.GetTag(), 300));
  EXPECT_EQ(FaceAt(block.GetTag(), {5, 3, 5}), top);
  EXPECT_EQ(FaceAt(block.GetTag(), {5, 3, 0}), bottom);
}

// With the distance kept out of over-defined regions the fixing gives way instead: the bottom
// follows the top at its distance.
TEST_F(HeldTopRelaxationTest, ADistanceKeptOutOfRegionsLeavesTheFixingToRelax) {
  ASSERT_TRUE(distance && fixed);
  distance->SetIsExcludedFromOverdefinedRegions(true);
  SetDragOfTop(true);
  ASSERT_TRUE(session->OperationConfigure(result)) << result;
  EXPECT_EQ(StateOf(distance), FoundDataStateApply);
  EXPECT_EQ(StateOf(fixed), FoundDataStateRelax);
  ASSERT_EQ(session->OperationStart(), ResultTypeOk);
  ASSERT_EQ(session->OperationStepDragLinear({5, 3, 5}), ResultTypeOk);
  EXPECT_EQ(session->OperationUpdate(result), UpdateStatusUpdated) << result;
  EXPECT_TRUE(IsValidSolid(block.GetTag(), 240));
  EXPECT_EQ(FaceAt(block.GetTag(), {5, 3, 5}), top);
  EXPECT_EQ(FaceAt(block.GetTag(), {5, 3, 1}), bottom);
}

TEST_F(HeldTopRelaxationTest, WithoutTheRelaxationTheConfigureFailsAndNothingIsRelaxed) {
  ASSERT_TRUE(distance && fixed);
  SetDragOfTop(false);
  EXPECT_FALSE(session->OperationConfigure(result));
  EXPECT_EQ(StateOf(distance), FoundDataStateApply);
  EXPECT_EQ(StateOf(fixed), FoundDataStateApply);
  EXPECT_TRUE(IsValidSolid(block.GetTag(), 240));
}

}  // namespace
}  // namespace ZELMOUNIT017
