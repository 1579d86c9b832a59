// Whole edits through the API under the second configure algorithm, which finds what follows by
// classes of alike faces and decides, rule by rule, what each drag may move. The block of the
// fixture stands for one of 100 x 60 x 40 mm at a tenth of its size.

#include <numbers>

#include "scenarios/scenario_test.h"
#include "support/shaping.h"

namespace ZELMO {
namespace {

using std::numbers::pi;

class Algorithm2ScenarioTest : public ScenarioTest {
 protected:
  // The second algorithm, finding by classes, with identical faces of the given kinds found.
  void UseAlgorithm2(std::initializer_list<GeometricFindGeometryType> identical) {
    Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
    Ok(api.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased));
    GeometricFindData levels;
    Ok(api.GetGeometricFindData(levels));
    for (GeometricFindGeometryType geometry : identical) {
      levels.SetFindLevel(GeometricFindRelationshipTypeIdentical, geometry, GeometricFindLevelAll);
    }
    Ok(api.SetGeometricFindData(levels));
    Ok(api.SetConfigureFindGeometricBlends(false));
  }

  void SelectAndDragAlong(int face, const Position& at, const Direction& along) {
    Ok(api.AddSelectedReference(Ref(face)));
    Ok(api.OperationSetDragLinear(at, along, at));
  }

  // The found data of the given type.
  std::vector<int> FoundData(FoundDataType type) {
    Array<int> found;
    Ok(api.GetObjectsOfType(ObjectTypeFoundData, &found));
    std::vector<int> ofType;
    for (int data : found.AsVector()) {
      if (Ok(api.FoundDataGetType(data)) == type) ofType.push_back(data);
    }
    return ofType;
  }
};

// The block with a slot across its top, x 4..6 and z 2..4.
class SlottedAlgorithm2Test : public Algorithm2ScenarioTest {
 protected:
  const int slotted = CutPocket(block, {4, -1, 2}, {6, 7, 5});
  const int leftTop = FaceAt(slotted, {2, 3, 4});
  const int rightTop = FaceAt(slotted, {8, 3, 4});
  const int slotFloor = FaceAt(slotted, {5, 3, 2});

  void DragLeftTopUp() {
    SelectAndDragAlong(leftTop, {2, 3, 4}, {0, 0, 1});
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({2, 3, 4.5})); }));
  }
};

TEST_F(SlottedAlgorithm2Test, BothHalvesOfASplitTopRiseTogether) {
  UseAlgorithm2({GeometricFindGeometryTypePlane});
  DragLeftTopUp();
  EXPECT_TRUE(IsValidSolid(slotted, 216 + 0.5 * 8 * 6));
  EXPECT_EQ(FaceAt(slotted, {2, 3, 4.5}), leftTop);
  EXPECT_EQ(FaceAt(slotted, {8, 3, 4.5}), rightTop);
  EXPECT_EQ(FaceAt(slotted, {5, 3, 2}), slotFloor);
}

TEST_F(SlottedAlgorithm2Test, ARelaxedClassLetsTheDraggedHalfRiseAlone) {
  UseAlgorithm2({GeometricFindGeometryTypePlane});
  SelectAndDragAlong(leftTop, {2, 3, 4}, {0, 0, 1});
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  const std::vector<int> classes = FoundData(FoundDataTypeEquivalenceClass);
  ASSERT_FALSE(classes.empty());
  for (int data : classes) Ok(api.FoundDataSetState(data, FoundDataStateRelax));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({2, 3, 4.5})); }));
  EXPECT_TRUE(IsValidSolid(slotted, 216 + 0.5 * 4 * 6));
  EXPECT_EQ(FaceAt(slotted, {2, 3, 4.5}), leftTop);
  EXPECT_EQ(FaceAt(slotted, {8, 3, 4}), rightTop);
}

}  // namespace
}  // namespace ZELMO
