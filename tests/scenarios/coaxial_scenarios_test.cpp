// Holes of several faces on one axis, dragged sideways by their narrowest bore, with coplanar,
// coaxial and tangent faces found as an application finds them. The faces that share the bore's
// axis go with it, under either configure algorithm and in any placement of the block.

#include <functional>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "scenarios/scenario_test.h"
#include "support/shaping.h"
#include "support/what_follows.h"

namespace ZELMO {
namespace {

using std::numbers::pi;

// A hole about (3, 3) down through the 10 x 6 x 4 block. A point on each face of the hole, given
// about the axis at x = 0, y = 3, so that the same points serve where the hole has moved.
struct HoleCase {
  std::string name;
  std::function<SLB_tag()> make;
  double volume;                            // Of the block with the hole.
  SLB_vector_s bore;                        // The dragged face, the narrowest.
  std::vector<SLB_vector_s> onTheSameAxis;  // Its other faces.
};

SLB_tag HoledBlock(double radius) { return MakeBlockWith(10, 6, 4, {RoundInset(3, 3, radius)}); }

const HoleCase kCases[] = {
    // A bore of radius 1 under a counterbore of radius 1.5 and depth 1.
    {"Counterbore", [] { return DrillHole(HoledBlock(1), {3, 3, 4}, 1.5, 1); },
     240 - pi * 1 * 3 - pi * 1.5 * 1.5 * 1,
     {1, 3, 1.5},
     {{1.5, 3, 3.5}, {1.25, 3, 3}}},
    // Radius 1.5 for the top 1, radius 1 for the next 1.5 and radius 0.5 through the rest.
    {"SteppedHole",
     [] { return DrillHole(DrillHole(HoledBlock(0.5), {3, 3, 4}, 1.5, 1), {3, 3, 3}, 1, 1.5); },
     240 - pi * (1.5 * 1.5 * 1 + 1 * 1 * 1.5 + 0.5 * 0.5 * 1.5),
     {0.5, 3, 0.75},
     {{1, 3, 2.25}, {1.5, 3, 3.5}, {1.25, 3, 3}, {0.75, 3, 1.5}}},
    // A bore of radius 1 whose top widens at 45 degrees to radius 2 at the top face.
    {"Countersink", [] { return SubtractBody(HoledBlock(1), MakeCone(1, 2, 1, {3, 3, 3})); },
     240 - pi * 1 * 3 - pi / 3 * (1 + 2 + 4),
     {1, 3, 1.5},
     {{1.5, 3, 3.5}}},
    // A blind bore of radius 1 and depth 2 whose bottom is a half ball of the same radius.
    {"BallEndedHole",
     [] {
       return SubtractBody(DrillHole(MakeBlock(10, 6, 4), {3, 3, 4}, 1, 2),
                           MakeSphere(1, {3, 3, 2}));
     },
     240 - pi * 1 * 2 - 2 * pi / 3,
     {1, 3, 3},
     {{0.5, 3, 2 - 0.8660254037844386}}},
    // A closed chamber of radius 1 from 1.5 up, rounded by a half ball from 2.5, reached from the
    // bottom face by a bore of radius 0.5.
    {"BoreIntoRoundedChamber",
     [] {
       const SLB_tag chamber =
           SubtractBody(SubtractBody(MakeBlock(10, 6, 4), MakeCylinder(1, 1, {3, 3, 1.5})),
                        MakeSphere(1, {3, 3, 2.5}));
       return DrillHole(chamber, {3, 3, 1.5}, 0.5, 1.5);
     },
     240 - pi * 0.25 * 1.5 - pi * 1 * 1 - 2 * pi / 3,
     {0.5, 3, 0.75},
     {{0.75, 3, 1.5}, {1, 3, 2}, {0.5, 3, 2.5 + 0.8660254037844386}}},
};

class CoaxialHoleTest
    : public ScenarioTest,
      public testing::WithParamInterface<std::tuple<HoleCase, bool, ConfigureAlgorithm>> {
 protected:
  const HoleCase& hole = std::get<0>(GetParam());
  const bool skew = std::get<1>(GetParam());
  const int holed = skew ? TurnSkew(hole.make()) : hole.make();

  // What an application finds, and cones on a cylinder's axis as well.
  void FindWhatFollowsAndCones(ConfigureAlgorithm algorithm) {
    FindWhatFollows(api, algorithm);
    if (algorithm == ConfigureAlgorithm1 && !FindByClassesUnderEitherAlgorithm()) {
      Ok(api.SetFindRelationGeometryOption(FindRelationTypeConcentric, FindGeometryTypeCylinderFull,
                                           FindGeometryTypeConeFull, 1));
      return;
    }
    GeometricFindData levels;
    Ok(api.GetGeometricFindData(levels));
    levels.SetFindLevel(GeometricFindRelationshipTypeSameAxis, GeometricFindGeometryTypeCone,
                        GeometricFindLevelAll);
    Ok(api.SetGeometricFindData(levels));
  }

  // A point of a hole face, the hole's axis at x = axis.
  SLB_vector_s Placed(const SLB_vector_s& about, double axis) const {
    const SLB_vector_s point{about.x + axis, about.y, about.z};
    return skew ? Skewed(point) : point;
  }
};

// The bore is dragged 2 along x: each face of the hole is found again 2 further on, and the
// block keeps the volume it had.
TEST_P(CoaxialHoleTest, TheFacesOnTheBoresAxisFollowItSideways) {
  FindWhatFollowsAndCones(std::get<2>(GetParam()));
  ASSERT_TRUE(IsValidSolid(holed, hole.volume));
  const int bore = FaceAt(holed, Placed(hole.bore, 3));
  std::vector<int> others;
  for (const SLB_vector_s& point : hole.onTheSameAxis) others.push_back(FaceAt(holed, Placed(point, 3)));

  const SLB_vector_s from = Placed(hole.bore, 3);
  const SLB_vector_s to = Placed(hole.bore, 5);
  const SLB_vector_s along = skew ? Skewed({1, 0, 0}) : SLB_vector_s{1, 0, 0};
  Ok(api.AddSelectedReference(Ref(bore)));
  Ok(api.OperationSetDragLinear({from.x, from.y, from.z}, {along.x, along.y, along.z},
                                {from.x, from.y, from.z}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({to.x, to.y, to.z})); }));

  EXPECT_TRUE(IsValidSolid(holed, hole.volume));
  EXPECT_EQ(BodyFaces(holed).size(), 7 + hole.onTheSameAxis.size());
  EXPECT_EQ(FaceAt(holed, Placed(hole.bore, 5)), bore);
  for (std::size_t i = 0; i < others.size(); ++i) {
    EXPECT_EQ(FaceAt(holed, Placed(hole.onTheSameAxis[i], 5)), others[i]) << "face " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Holes, CoaxialHoleTest,
    testing::Combine(testing::ValuesIn(kCases), testing::Bool(),
                     testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2)),
    [](const testing::TestParamInfo<CoaxialHoleTest::ParamType>& info) {
      return std::get<0>(info.param).name + (std::get<1>(info.param) ? "Turned" : "AsGiven") +
             (std::get<2>(info.param) == ConfigureAlgorithm1 ? "Algorithm1" : "Algorithm2");
    });

// Holes of radius 1 through the block about (3, 3) and (7, 3). The first is written as two halves
// on one surface, as files often write a bore: the block is cut through its axis and put together
// again. The second is one face, of the same radius.
class HalvedHoleTest : public ScenarioTest, public testing::WithParamInterface<ConfigureAlgorithm> {
 protected:
  static SLB_tag MakeHoledBlock() {
    return MakeWithFacesInTwo(
        [] {
          return MakeBlockWith(10, 6, 4, {RoundInset(3, 3, 1), RoundInset(7, 3, 1)});
        },
        {3, 3, 0});
  }

  const int holed = MakeHoledBlock();
  // The halves on either side of the cut, where x - y is below and above 0.
  const int nearHalf = FaceAt(holed, {3 - 1, 3, 2});
  const int farHalf = FaceAt(holed, {3 + 1, 3, 2});
  const int otherHole = FaceAt(holed, {7 - 1, 3, 2});
};

// Narrowing one half by 0.25 narrows the hole, since the other half is on the same surface. The
// other hole keeps its radius.
TEST_P(HalvedHoleTest, NarrowingOneHalfNarrowsTheWholeHole) {
  FindWhatFollows(api, GetParam());
  ASSERT_NE(nearHalf, farHalf);
  ASSERT_TRUE(IsValidSolid(holed, 240 - 2 * pi * 4));
  const std::size_t faces = BodyFaces(holed).size();
  Ok(api.OperationSetDragOffsetValues({nearHalf}, 0));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragOffsetValues({0.25})); }));
  EXPECT_TRUE(IsValidSolid(holed, 240 - pi * 4 - pi * 0.75 * 0.75 * 4));
  EXPECT_EQ(BodyFaces(holed).size(), faces);
  EXPECT_EQ(FaceAt(holed, {3 - 0.75, 3, 2}), nearHalf);
  EXPECT_EQ(FaceAt(holed, {3 + 0.75, 3, 2}), farHalf);
  EXPECT_EQ(FaceAt(holed, {7 - 1, 3, 2}), otherHole);
}

// Dragging one half 0.5 along x takes the other along whole: the hole keeps its radius.
TEST_P(HalvedHoleTest, DraggingOneHalfMovesTheWholeHole) {
  FindWhatFollows(api, GetParam());
  Ok(api.AddSelectedReference(Ref(nearHalf)));
  Ok(api.OperationSetDragLinear({2, 3, 2}, {1, 0, 0}, {2, 3, 2}));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragLinear({2.5, 3, 2})); }));
  EXPECT_TRUE(IsValidSolid(holed, 240 - 2 * pi * 4));
  EXPECT_EQ(FaceAt(holed, {3.5 - 1, 3, 2}), nearHalf);
  EXPECT_EQ(FaceAt(holed, {3.5 + 1, 3, 2}), farHalf);
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithms, HalvedHoleTest,
                         testing::Values(ConfigureAlgorithm1, ConfigureAlgorithm2),
                         [](const testing::TestParamInfo<ConfigureAlgorithm>& info) {
                           return info.param == ConfigureAlgorithm1 ? "Algorithm1" : "Algorithm2";
                         });

}  // namespace
}  // namespace ZELMO
