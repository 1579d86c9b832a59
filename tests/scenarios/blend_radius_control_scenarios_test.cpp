// A new blend radius under the blend radius change control, which decides from the model whether
// a blend keeps its axis and its unders give way, or the unders stay and the blend moves in.

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "scenarios/scenario_test.h"
#include "support/shaping.h"
#include "zelmo/test_data_callback_handler.h"

namespace ZELMO {
namespace {

using std::numbers::pi;

class HeardListener : public TestDataCallbackHandler {
 public:
  void InfoTrue(TestInfoType type, const std::vector<std::string>&) override {
    heard.push_back(type);
  }
  bool Heard(TestInfoType type) const { return std::ranges::find(heard, type) != heard.end(); }

  std::vector<TestInfoType> heard;
};

struct ControlCase {
  std::string name;
  ConfigureAlgorithm algorithm;
  bool control;
  bool automatic;
  bool axisHeld;     // Whether the blend keeps its axis, so that its unders move out.
  bool holeFollows;  // Whether the hole keeps the blend's axis where the blend moves in.
};

// The block of 10 x 6 x 4 with its far top edge rounded at radius 1 about (9, y, 3), and a hole of
// radius 0.5 along that axis: the hole shares the blend's axis, which the automatic control reads
// as a reason for the blend to keep it.
class BlendRadiusControlTest : public ScenarioTest,
                               public testing::WithParamInterface<ControlCase> {
 protected:
  static constexpr double kHole = 0.5;
  const int blended =
      SubtractBody(MakeBlendedBlock(10, 6, 4, 1), MakeCylinder(kHole, 6, {9, 0, 3}, {0, 1, 0}));
  const int blend = FaceAt(blended, {9 + std::sqrt(0.5), 3, 3 + std::sqrt(0.5)});
  const int hole = FaceAt(blended, {9, 3, 3 + kHole});
  const int top = FaceAt(blended, {5, 3, 4});
  const int side = FaceAt(blended, {10, 3, 1});

  ~BlendRadiusControlTest() override { StaticData::Settings().testDataCallbackHandler = nullptr; }

  // Identical faces and coaxial cylinders found by classes.
  void FindByClasses() {
    Ok(api.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased));
    GeometricFindData levels;
    Ok(api.GetGeometricFindData(levels));
    levels.SetFindLevel(GeometricFindRelationshipTypeIdentical, GeometricFindGeometryTypePlane,
                        GeometricFindLevelAll);
    for (GeometricFindRelationshipType type :
         {GeometricFindRelationshipTypeIdentical, GeometricFindRelationshipTypeSameAxis}) {
      levels.SetFindLevel(type, GeometricFindGeometryTypeCylinder, GeometricFindLevelAll);
    }
    Ok(api.SetGeometricFindData(levels));
  }

  HeardListener listener;
};

// The blend grows from radius 1 to 2. Holding its axis, the top rises to 5 and the side moves out
// to 11: the profile is 11 x 5 less the corner of side 2 that the quarter circle leaves. With the
// unders staying the profile is 10 x 4 less that corner, and the blend's axis moves in to (8, 2).
// Either algorithm holds the hole, found on the blend's axis, in one class with the blend, so that
// it moves in with it.
TEST_P(BlendRadiusControlTest, TheControlDecidesWhetherTheBlendKeepsItsAxis) {
  const ControlCase& c = GetParam();
  Ok(api.SetConfigureAlgorithm(c.algorithm));
  FindByClasses();
  Ok(api.SetUseBlendRadiusChangeBehaviourControl(c.control));
  if (c.automatic) {
    Ok(api.SetBlendRadiusChangeBehaviourAutomaticType(
        BlendRadiusChangeBehaviourAutomaticTypeAlgorithm1));
  }
  StaticData::Settings().testDataCallbackHandler = &listener;
  Ok(api.OperationSetDragBlendRadius({blend}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragBlendRadius(2)); }));

  const double corner = 4 - pi;
  const double profile = c.axisHeld ? 11 * 5 - corner : 10 * 4 - corner;
  EXPECT_TRUE(IsValidSolid(blended, 6 * (profile - pi * kHole * kHole)));
  EXPECT_EQ(FaceAt(blended, {5, 3, c.axisHeld ? 5.0 : 4.0}), top);
  EXPECT_EQ(FaceAt(blended, {c.axisHeld ? 11.0 : 10.0, 3, 1}), side);
  const double axis = c.holeFollows ? 8 : 9;
  EXPECT_EQ(FaceAt(blended, {axis, 3, axis - 6 + kHole}), hole);
  EXPECT_EQ(listener.Heard(TestDataCallbackHandler::BlendRadiusChangeData), c.control);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlendRadiusControlTest,
    testing::Values(
        ControlCase{"Algorithm1WithoutControl", ConfigureAlgorithm1, false, true, false, true},
        ControlCase{"Algorithm1ControlNotAutomatic", ConfigureAlgorithm1, true, false, false, true},
        ControlCase{"Algorithm1Automatic", ConfigureAlgorithm1, true, true, true, false},
        ControlCase{"Algorithm2WithoutControl", ConfigureAlgorithm2, false, true, false, true},
        ControlCase{"Algorithm2ControlNotAutomatic", ConfigureAlgorithm2, true, false, false, true},
        ControlCase{"Algorithm2Automatic", ConfigureAlgorithm2, true, true, true, false}),
    [](const testing::TestParamInfo<ControlCase>& info) { return info.param.name; });

// The control without a hole on the blend's axis, under each algorithm.
class LoneBlendControlTest : public ScenarioTest,
                             public testing::WithParamInterface<ConfigureAlgorithm> {
 protected:
  void SetUp() override {
    Ok(api.SetConfigureAlgorithm(GetParam()));
    Ok(api.SetUseBlendRadiusChangeBehaviourControl(true));
    Ok(api.SetBlendRadiusChangeBehaviourAutomaticType(
        BlendRadiusChangeBehaviourAutomaticTypeAlgorithm1));
  }
};

// With no hole on its axis and no other blend beside it, the automatic control lets the unders
// follow the blend: the operation no longer holds them, yet each keeps a rule not to move, so the
// top stays at 4 and the side at 10 while the blend grows from radius 1 to 2 about (8, y, 2).
TEST_P(LoneBlendControlTest, TheUndersOfALoneBlendStayWhereTheyAre) {
  const int blended = MakeBlendedBlock(10, 6, 4, 1);
  const int blend = FaceAt(blended, {9 + std::sqrt(0.5), 3, 3 + std::sqrt(0.5)});
  const int top = FaceAt(blended, {5, 3, 4});
  const int side = FaceAt(blended, {10, 3, 1});
  Ok(api.OperationSetDragBlendRadius({blend}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragBlendRadius(2)); }));
  EXPECT_TRUE(IsValidSolid(blended, 6 * (10 * 4 - (4 - pi))));
  EXPECT_EQ(FaceAt(blended, {5, 3, 4}), top);
  EXPECT_EQ(FaceAt(blended, {10, 3, 1}), side);
  EXPECT_EQ(FaceAt(blended, {8 + std::sqrt(2.0), 3, 2 + std::sqrt(2.0)}), blend);
}

// A radius relation on a hole, which is no blend, puts the hole itself under the control: it
// keeps its axis at (3, 3) while its radius goes from 1 to 1.5.
TEST_P(LoneBlendControlTest, AHoleWhoseRadiusChangesKeepsItsAxis) {
  const int holed = MakeBlockWith(10, 6, 4, {RoundInset(3, 3, 1)});
  const int hole = FaceAt(holed, {4, 3, 2});
  const int radius = Ok(api.CreateRelation(RelationTypeRadius, Array<int>{Ref(hole)}));
  Ok(api.OperationSetDragRelationValue(radius));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragRelationValue(radius, 1.5)); }));
  EXPECT_TRUE(IsValidSolid(holed, 240 - 4 * pi * 1.5 * 1.5));
  for (const SLB_vector_s& on : {SLB_vector_s{4.5, 3, 2}, SLB_vector_s{1.5, 3, 2},
                                 SLB_vector_s{3, 4.5, 2}, SLB_vector_s{3, 1.5, 2}}) {
    EXPECT_EQ(FaceAt(holed, on), hole);
  }
}

INSTANTIATE_TEST_SUITE_P(Algorithms, LoneBlendControlTest,
                         testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2));

}  // namespace
}  // namespace ZELMO
