// Edits in which a class of alike faces that the application made, or that an earlier find left,
// decides what follows: the first algorithm walks such a class as it finds it in the model, with
// what its members are fixed by.

#include <numbers>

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

// A bore of radius 1 through the block at (3, 3), under a counterbore of radius 1.5 and depth 1.
// Each in an identical class of its own, both classes in one class of a shared axis: a planar
// drag of the bore by (2, 1) carries the counterbore along, and the solid keeps its volume.
TEST_F(ScenarioTest, AClassOfASharedAxisTakesTheCounterboreAlong) {
  using std::numbers::pi;
  const int drilled = DrillHole(MakeBlockWith(10, 6, 4, {RoundInset(3, 3, 1)}), {3, 3, 4}, 1.5, 1);
  const double volume = 240 - pi * 1 * 3 - pi * 1.5 * 1.5 * 1;
  ASSERT_TRUE(IsValidSolid(drilled, volume));
  const int bore = FaceAt(drilled, {4, 3, 1.5});
  const int counterbore = FaceAt(drilled, {4.5, 3, 3.5});
  const int boreClass =
      Ok(api.CreateEquivalenceClass(EquivalenceClassTypeIdentical, Array<int>{Ref(bore)}));
  const int counterboreClass =
      Ok(api.CreateEquivalenceClass(EquivalenceClassTypeIdentical, Array<int>{Ref(counterbore)}));
  Ok(api.CreateEquivalenceClass(EquivalenceClassTypeSameAxis,
                                Array<int>{boreClass, counterboreClass}));
  Ok(api.AddSelectedReference(Ref(bore)));
  Ok(api.OperationSetDragPlanar({3, 3, 4}, {0, 0, 1}, {3, 3, 4}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragPlanar({5, 4, 4})); }));
  EXPECT_TRUE(IsValidSolid(drilled, volume));
  EXPECT_EQ(FaceAt(drilled, {6, 4, 1.5}), bore);
  EXPECT_EQ(FaceAt(drilled, {6.5, 4, 3.5}), counterbore);
}

// A rectangle x by y, its lower edge on the line at `height`.
int RectangleWireAbove(double x, double y, double height) {
  const int wire = MakeRectangleWire(x, y);
  MoveBody(wire, {0, height, 0});
  return wire;
}

// Two rectangular profiles, 10 x 6 and 10 x 3 above it, that meet along the line y = 6, under the
// second algorithm. With identical lines and points found, the lower's top and the upper's bottom
// are one class and tip as one curve: dragged up by 1, both go to y = 7, the lower grows to 10 x 7
// and the upper shrinks to 10 x 2. With nothing found, the upper stays where it was.
class SharedProfileLineTest : public ScenarioTest {
 protected:
  const int lower = MakeRectangleWire(10, 6);
  const int upper = RectangleWireAbove(10, 3, 6);
  const int lowerTop = EdgeAt(lower, {5, 6, 0});
  const int upperBottom = EdgeAt(upper, {5, 6, 0});
  const int upperTop = EdgeAt(upper, {5, 9, 0});
  const int lowerLeft = EdgeAt(lower, {0, 3, 0});
  const int upperLeft = EdgeAt(upper, {0, 7.5, 0});

  void MakeProfile(bool findIdentical) {
    Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
    Ok(api.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased));
    GeometricFindData levels;
    Ok(api.GetGeometricFindData(levels));
    if (findIdentical) {
      for (GeometricFindGeometryType type :
           {GeometricFindGeometryTypeLine, GeometricFindGeometryTypePoint}) {
        levels.SetFindLevel(GeometricFindRelationshipTypeIdentical, type, GeometricFindLevelAll);
      }
    }
    Ok(api.SetGeometricFindData(levels));
    Ok(api.CreateProfile({lower, upper}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}));
  }

  void DragLowerTopUp() {
    Ok(api.AddSelectedReference(Ref(lowerTop)));
    Ok(api.OperationSetDragLinear({5, 6, 0}, {0, 1, 0}, {5, 6, 0}));
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({5, 7, 0})); }));
  }

  void HoldUpperTopOffsetFromSharedLine() {
    Ok(api.CreateRelation(RelationTypeOffset, Array<int>{Ref(lowerTop), Ref(upperTop)}));
  }
};

TEST_F(SharedProfileLineTest, FoundIdenticalTheSharedLineMovesInBothProfiles) {
  MakeProfile(true);
  DragLowerTopUp();
  EXPECT_EQ(EdgeAt(lower, {5, 7, 0}), lowerTop);
  EXPECT_EQ(EdgeAt(upper, {5, 7, 0}), upperBottom);
  EXPECT_EQ(EdgeAt(upper, {5, 9, 0}), upperTop);
  EXPECT_EQ(EdgeAt(lower, {0, 6.5, 0}), lowerLeft);
  EXPECT_EQ(EdgeAt(upper, {0, 8, 0}), upperLeft);
  for (const SLB_vector_s& corner : {SLB_vector_s{0, 7, 0}, SLB_vector_s{10, 7, 0}}) {
    EXPECT_NE(VertexAt(lower, corner), 0);
    EXPECT_NE(VertexAt(upper, corner), 0);
  }
}

TEST_F(SharedProfileLineTest, FoundAsNothingTheUpperProfileStays) {
  MakeProfile(false);
  DragLowerTopUp();
  EXPECT_EQ(EdgeAt(lower, {5, 7, 0}), lowerTop);
  EXPECT_EQ(EdgeAt(upper, {5, 6, 0}), upperBottom);
  EXPECT_NE(VertexAt(upper, {10, 6, 0}), 0);
}

// The corner at (10, 6) that both rectangles share is one class of points, dragged by (1, 0.5)
// without ortho locking. The shared line tips about its far end (0, 6) to reach the corner in both
// profiles. The two right sides lie on one line, x = 10, and cannot tip about both their far ends
// at once, so that line moves to x = 11, taking (10, 0) and (10, 9) with it.
TEST_F(SharedProfileLineTest, ASharedCornerTakesBothProfilesAlong) {
  MakeProfile(true);
  Ok(api.SetFindOrthoLockingMode(OrthoLockingModeOff));
  const int lowerRight = EdgeAt(lower, {10, 3, 0});
  const int upperRight = EdgeAt(upper, {10, 7.5, 0});
  Ok(api.AddSelectedReference(Ref(VertexAt(lower, {10, 6, 0}))));
  Ok(api.OperationSetDragPlanar({10, 6, 0}, {0, 0, 1}, {10, 6, 0}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragPlanar({11, 6.5, 0})); }));
  EXPECT_EQ(EdgeAt(lower, {5.5, 6.25, 0}), lowerTop);
  EXPECT_EQ(EdgeAt(upper, {5.5, 6.25, 0}), upperBottom);
  EXPECT_EQ(EdgeAt(lower, {11, 3, 0}), lowerRight);
  EXPECT_EQ(EdgeAt(upper, {11, 8, 0}), upperRight);
  EXPECT_EQ(EdgeAt(upper, {5.5, 9, 0}), upperTop);
  for (const SLB_vector_s& corner : {SLB_vector_s{11, 6.5, 0}, SLB_vector_s{0, 6, 0}}) {
    EXPECT_NE(VertexAt(lower, corner), 0);
    EXPECT_NE(VertexAt(upper, corner), 0);
  }
  EXPECT_NE(VertexAt(lower, {11, 0, 0}), 0);
  EXPECT_NE(VertexAt(upper, {11, 9, 0}), 0);
}

// An offset relation from the shared line to the upper profile's top holds that top 3 above the
// line. Dragged up by 1 with identical lines found, the shared line takes the upper's bottom along
// and the offset its top: the lower grows to 10 x 7 and the upper rises whole to y 7..10. The
// upper's sides, one line with the lower's, stay on x = 0 and x = 10 and tip about nothing.
TEST_F(SharedProfileLineTest, AnOffsetFromTheSharedLineCarriesTheUpperProfileWhole) {
  MakeProfile(true);
  HoldUpperTopOffsetFromSharedLine();
  DragLowerTopUp();
  EXPECT_EQ(EdgeAt(lower, {5, 7, 0}), lowerTop);
  EXPECT_EQ(EdgeAt(upper, {5, 7, 0}), upperBottom);
  EXPECT_EQ(EdgeAt(upper, {5, 10, 0}), upperTop);
  EXPECT_EQ(EdgeAt(lower, {0, 6.5, 0}), lowerLeft);
  EXPECT_EQ(EdgeAt(upper, {0, 9.5, 0}), upperLeft);
  for (const SLB_vector_s& corner : {SLB_vector_s{0, 10, 0}, SLB_vector_s{10, 10, 0}}) {
    EXPECT_NE(VertexAt(upper, corner), 0);
  }
}

// With nothing found the offset alone follows the drag: the upper's top rises to y = 10 and its
// bottom stays on y = 6, so the upper grows to 10 x 4.
TEST_F(SharedProfileLineTest, FoundAsNothingTheOffsetAloneCarriesTheUpperTop) {
  MakeProfile(false);
  HoldUpperTopOffsetFromSharedLine();
  DragLowerTopUp();
  EXPECT_EQ(EdgeAt(lower, {5, 7, 0}), lowerTop);
  EXPECT_EQ(EdgeAt(upper, {5, 6, 0}), upperBottom);
  EXPECT_EQ(EdgeAt(upper, {5, 10, 0}), upperTop);
  EXPECT_EQ(EdgeAt(upper, {0, 9.5, 0}), upperLeft);
}

}  // namespace
}  // namespace ZELMO
