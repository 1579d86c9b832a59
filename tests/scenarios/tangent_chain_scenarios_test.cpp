// Drags along chains of tangent faces, found by classes without recognising blends: the tangency
// found is what keeps a neighbour touching, under either configure algorithm.

#include <cmath>
#include <numbers>
#include <vector>

#include "scenarios/scenario_test.h"
#include "support/shaping.h"
#include "zelmo/test_data_callback_handler.h"

namespace ZELMO {
namespace {

using std::numbers::pi;
using Info = TestDataCallbackHandler;

// What the engine tells a listening harness that it used.
class UsedListener : public TestDataCallbackHandler {
 public:
  void InfoTrue(TestInfoType type, const std::vector<std::string>&) override {
    heard.push_back(type);
  }
  bool Heard(TestInfoType type) const { return std::ranges::find(heard, type) != heard.end(); }

  std::vector<TestInfoType> heard;
};

// A drag under either algorithm with tangency found by classes.
class TangentClassTest : public ScenarioTest,
                         public testing::WithParamInterface<ConfigureAlgorithm> {
 protected:
  static constexpr double kDepth = 3;
  static constexpr double kRaise = 0.5;

  ~TangentClassTest() override { StaticData::Settings().testDataCallbackHandler = nullptr; }

  // Identical faces and tangency of planes and cylinders, with blends not recognised as such.
  void UseTangentClasses() {
    Ok(api.SetConfigureAlgorithm(GetParam()));
    Ok(api.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased));
    GeometricFindData levels;
    Ok(api.GetGeometricFindData(levels));
    for (GeometricFindGeometryType geometry :
         {GeometricFindGeometryTypePlane, GeometricFindGeometryTypeCylinder}) {
      for (GeometricFindRelationshipType type :
           {GeometricFindRelationshipTypeIdentical, GeometricFindRelationshipTypeTangent,
            GeometricFindRelationshipTypeTangentAtEdge}) {
        levels.SetFindLevel(type, geometry, GeometricFindLevelAll);
      }
    }
    Ok(api.SetGeometricFindData(levels));
    Ok(api.SetConfigureFindGeometricBlends(false));
    StaticData::Settings().testDataCallbackHandler = &listener;
  }

  UsedListener listener;
};

// Extruded 3 along z: a bar 6 wide and 4 high whose top right corner is rounded with radius 2
// about (4, 2), so that the roof runs smoothly into the round and the round into the right side.
class RoundedCornerTest : public TangentClassTest {
 protected:
  const double kDiagonal = std::sqrt(2.0);
  const int bar = MakePrism({{0, 0, 0}, {6, 0, 0}, {6, 2, pi / 2}, {4, 4, 0}, {0, 4, 0}}, kDepth);
  const int roof = FaceAt(bar, {2, 4, 1.5});
  const int round = FaceAt(bar, {4 + kDiagonal, 2 + kDiagonal, 1.5});
  const int right = FaceAt(bar, {6, 1, 1.5});
};

// The round stays tangent to the raised roof and to the right side, so it rises with the roof and
// keeps its radius: the profile grows by the bar's width times the raise.
TEST_P(RoundedCornerTest, TheRoundRisesWithTheRoofAndStaysOnTheSide) {
  UseTangentClasses();
  Ok(api.AddSelectedReference(Ref(roof)));
  Ok(api.OperationSetDragLinear({2, 4, 1.5}, {0, 1, 0}, {2, 4, 1.5}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({2, 4 + kRaise, 1.5})); }));
  EXPECT_TRUE(IsValidSolid(bar, kDepth * (6 * (4 + kRaise) - 4 + pi)));
  EXPECT_EQ(FaceAt(bar, {2, 4 + kRaise, 1.5}), roof);
  EXPECT_EQ(FaceAt(bar, {4 + kDiagonal, 2 + kRaise + kDiagonal, 1.5}), round);
  EXPECT_EQ(FaceAt(bar, {6, 1, 1.5}), right);
  // The first algorithm follows the tangency from the roof across the round to the side plane.
  EXPECT_EQ(listener.Heard(Info::SecondConfigureFlag), GetParam() == ConfigureAlgorithm1);
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithms, RoundedCornerTest,
                         testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2));

// Extruded 3 along z: a bar 4 high whose right end is a half round of radius 2 about (6, 2), tangent
// to the roof and to the floor.
class RoundEndTest : public TangentClassTest {
 protected:
  const int bar = MakePrism({{0, 0, 0}, {6, 0, pi}, {6, 4, 0}, {0, 4, 0}}, kDepth);
  const int roof = FaceAt(bar, {3, 4, 1.5});
  const int round = FaceAt(bar, {8, 2, 1.5});
  const int floor = FaceAt(bar, {3, 0, 1.5});
};

// Moving the round with the roof would tear it off the floor, so it must widen: tangent to both, its
// radius grows by half the raise and its axis rises by as much.
TEST_P(RoundEndTest, TheRoundWidensBetweenTheRaisedRoofAndTheFloor) {
  UseTangentClasses();
  Ok(api.AddSelectedReference(Ref(roof)));
  Ok(api.OperationSetDragLinear({3, 4, 1.5}, {0, 1, 0}, {3, 4, 1.5}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({3, 4 + kRaise, 1.5})); }));
  const double radius = 2 + kRaise / 2;
  EXPECT_TRUE(IsValidSolid(bar, kDepth * (6 * (4 + kRaise) + pi * radius * radius / 2)));
  EXPECT_EQ(FaceAt(bar, {6 + radius, radius, 1.5}), round);
  EXPECT_EQ(FaceAt(bar, {3, 0, 1.5}), floor);
  // The first algorithm reaches the floor from the roof across the round.
  EXPECT_EQ(listener.Heard(Info::SecondConfigureFlag), GetParam() == ConfigureAlgorithm1);
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithms, RoundEndTest,
                         testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2));

}  // namespace
}  // namespace ZELMO
