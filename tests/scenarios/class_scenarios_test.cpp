// Edits in which a class of alike faces that the application made, or that an earlier find left,
// decides what follows: the first algorithm walks such a class as it finds it in the model, with
// what its members are fixed by.

#include "scenarios/scenario_test.h"
#include "support/shaping.h"

namespace ZELMO {
namespace {

// The block with a slot across its top, x 4..6 and z 2..4: two tops of 4 x 6 each.
class ClassScenarioTest : public ScenarioTest {
 protected:
  const int slotted = CutPocket(block, {4, -1, 2}, {6, 7, 5});
  const int leftTop = FaceAt(slotted, {2, 3, 4});
  const int rightTop = FaceAt(slotted, {8, 3, 4});
  const int slottedBottom = FaceAt(slotted, {5, 3, 0});

  int MakeTopsIdentical() {
    return Ok(api.CreateEquivalenceClass(EquivalenceClassTypeIdentical,
                                         Array<int>{Ref(leftTop), Ref(rightTop)}));
  }

  void SelectLeftTop() {
    Ok(api.AddSelectedReference(Ref(leftTop)));
    Ok(api.OperationSetDragLinear({2, 3, 4}, {0, 0, 1}, {2, 3, 4}));
  }
};

// With no finding at all, the class alone takes the other top along: both rise by 1 over their
// 8 x 6, where the dragged top alone would give 240.
TEST_F(ClassScenarioTest, AClassTheApplicationMadeTakesTheOtherTopAlong) {
  MakeTopsIdentical();
  SelectLeftTop();
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({2, 3, 5})); }));
  EXPECT_TRUE(IsValidSolid(slotted, 216 + 8 * 6));
  EXPECT_EQ(FaceAt(slotted, {2, 3, 5}), leftTop);
  EXPECT_EQ(FaceAt(slotted, {8, 3, 5}), rightTop);
  EXPECT_EQ(FaceAt(slotted, {5, 3, 0}), slottedBottom);
}

// Each top in a class of its own, and both classes in one class of coplanar faces: the walk goes
// up from the dragged top's class to the plane and down again to the other top.
TEST_F(ClassScenarioTest, AClassOfClassesTakesTheOtherTopAlong) {
  const int left =
      Ok(api.CreateEquivalenceClass(EquivalenceClassTypeIdentical, Array<int>{Ref(leftTop)}));
  const int right =
      Ok(api.CreateEquivalenceClass(EquivalenceClassTypeIdentical, Array<int>{Ref(rightTop)}));
  Ok(api.CreateEquivalenceClass(EquivalenceClassTypeSamePlane, Array<int>{left, right}));
  SelectLeftTop();
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({2, 3, 5})); }));
  EXPECT_TRUE(IsValidSolid(slotted, 216 + 8 * 6));
  EXPECT_EQ(FaceAt(slotted, {2, 3, 5}), leftTop);
  EXPECT_EQ(FaceAt(slotted, {8, 3, 5}), rightTop);
}

// A fixed member holds its whole class: the drag of the other is refused and changes nothing.
// Without the class the fixed top stays and the dragged one rises alone.
TEST_F(ClassScenarioTest, AFixedMemberHoldsTheDraggedTopOfItsClass) {
  Ok(api.CreateRelation(RelationTypeFixed, Array<int>{Ref(rightTop)}));
  const int unclassed = Ok(api.CreateMark());
  MakeTopsIdentical();
  SelectLeftTop();
  EXPECT_FALSE(api.OperationConfigure().value);
  EXPECT_TRUE(IsValidSolid(slotted, 216));
  EXPECT_EQ(FaceAt(slotted, {2, 3, 4}), leftTop);

  Ok(api.OperationClear());
  Ok(api.RollToMark(unclassed));
  SelectLeftTop();
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({2, 3, 5})); }));
  EXPECT_TRUE(IsValidSolid(slotted, 216 + 4 * 6));
  EXPECT_EQ(FaceAt(slotted, {8, 3, 4}), rightTop);
}

}  // namespace
}  // namespace ZELMO
