// Edits driven by what the application states about its model: relations it made, faces it fixed,
// offsets it declared. Each runs through the API on a solid whose answer is known in closed form.

#include <numbers>
#include <stdexcept>

#include "scenarios/scenario_test.h"
#include "support/shaping.h"

namespace ZELMO {
namespace {

using std::numbers::pi;

class RelationScenarioTest : public ScenarioTest {
 protected:
  int Relate(RelationType type, std::initializer_list<int> references) {
    return Ok(api.CreateRelation(type, Array<int>(references)));
  }
};

TEST_F(RelationScenarioTest, ANewDistanceMovesTheTopWhenTheBottomIsFixed) {
  const int distance = Relate(RelationTypeDistance, {Ref(top), Ref(bottom)});
  EXPECT_NEAR(Ok(api.RelationGetValue(distance)), 4, 1e-9);
  Relate(RelationTypeFixed, {Ref(bottom)});
  Ok(api.OperationSetDragRelationValue(distance));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragRelationValue(distance, 5)); }));
  EXPECT_TRUE(IsValidSolid(block, 300));
  EXPECT_EQ(FaceAt(block, {5, 3, 5}), top);
  EXPECT_EQ(FaceAt(block, {5, 3, 0}), bottom);
}

// An immediate drag of the distance changes the block at every step and passes on what each
// update reported: a step aborted while it runs is not reported as done.
TEST_F(RelationScenarioTest, AnImmediateDistanceDragReportsEachStepsOwnResult) {
  const int distance = Relate(RelationTypeDistance, {Ref(top), Ref(bottom)});
  Relate(RelationTypeFixed, {Ref(bottom)});
  Ok(api.DragRelationValueStart(distance));
  EXPECT_EQ(Ok(api.DragRelationValue(5)), UpdateStatusUpdated);
  EXPECT_TRUE(IsValidSolid(block, 300));

  StaticData::Settings().codePositionObserver = [](CodePosition position) {
    if (position == CodePositionAfterSolve) StaticData::RequestAbort();
  };
  const Result<UpdateStatus> aborted = api.DragRelationValue(7);
  StaticData::Settings().codePositionObserver = nullptr;
  EXPECT_EQ(aborted.code, ResultTypeAborted);
  EXPECT_NE(aborted.value, UpdateStatusUpdated);
  EXPECT_TRUE(IsValidSolid(block, 300));

  EXPECT_EQ(Ok(api.DragRelationValue(6)), UpdateStatusUpdated);
  EXPECT_TRUE(IsValidSolid(block, 360));
  Ok(api.DragRelationValueEnd());
  EXPECT_EQ(FaceAt(block, {5, 3, 6}), top);
}

// Nothing says which end stays, so the solver may move either; exactly one of them moves by 1.
TEST_F(RelationScenarioTest, ANewDistanceWithNeitherEndFixedMovesOneOfThem) {
  const int distance = Relate(RelationTypeDistance, {Ref(top), Ref(bottom)});
  Ok(api.OperationSetDragRelationValue(distance));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragRelationValue(distance, 5)); }));
  EXPECT_TRUE(IsValidSolid(block, 300));
  const auto heldAt = [&](int face, double z) {
    try {
      return FaceAt(block, {5, 3, z}) == face;
    } catch (const std::exception&) {
      return false;
    }
  };
  const bool topRose = heldAt(top, 5) && heldAt(bottom, 0);
  const bool bottomFell = heldAt(top, 4) && heldAt(bottom, -1);
  EXPECT_NE(topRose, bottomFell);
  EXPECT_NEAR(Ok(api.RelationGetValue(distance)), 5, 1e-9);
}

TEST_F(RelationScenarioTest, ANewRadiusWidensAHole) {
  const int holed = MakeBlockWith(10, 6, 4, {RoundInset(3, 3, 1)});
  const int hole = FaceAt(holed, {4, 3, 2});
  const int radius = Relate(RelationTypeRadius, {Ref(hole)});
  EXPECT_NEAR(Ok(api.RelationGetValue(radius)), 1, 1e-9);
  Ok(api.OperationSetDragRelationValue(radius));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragRelationValue(radius, 1.5)); }));
  EXPECT_TRUE(IsValidSolid(holed, 240 - 9 * pi));
  EXPECT_EQ(FaceAt(holed, {4.5, 3, 2}), hole);
}

// The high top of a stepped block comes down to the low one when the two are made coplanar.
TEST_F(RelationScenarioTest, ANewCoplanarRelationBringsTheFreeTopToTheFixedOne) {
  const int stepped = CutPocket(block, {5, -1, 3}, {11, 7, 5});
  ASSERT_TRUE(IsValidSolid(stepped, 210));
  const int high = Ref(FaceAt(stepped, {2, 3, 4}));
  const int low = Ref(FaceAt(stepped, {8, 3, 3}));
  Relate(RelationTypeFixed, {high});
  const int coplanar = Relate(RelationTypeCoPlanar, {high, low});
  Ok(api.OperationSetNewRelation(coplanar));
  ExpectUpdated(Run([] {}));
  EXPECT_TRUE(IsValidSolid(stepped, 240));
  EXPECT_NE(FaceAt(stepped, {8, 3, 4}), 0);
}

// A drag of a fixed top: without status checking the solve goes through, but nothing moves, so
// the step has nothing to apply and does not claim to have updated the block.
TEST_F(RelationScenarioTest, AFixedTopStaysWhereItIsWhenDragged) {
  const int reference = Ref(top);
  Relate(RelationTypeFixed, {reference});
  Ok(api.AddSelectedReference(reference));
  Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  const Result<UpdateStatus> update = Run([&] { Ok(api.OperationStepDragLinear({5, 3, 5})); });
  EXPECT_EQ(update.code, ResultTypeOk);
  EXPECT_EQ(update.value, UpdateStatusNothingToApply);
  EXPECT_TRUE(IsValidSolid(block, 240));
  EXPECT_EQ(FaceAt(block, {5, 3, 4}), top);
}

// With status checking on, the dimension that drives the fixed top cannot be met, so configure's
// trial solve refuses the drag.
TEST_F(RelationScenarioTest, AFixedTopCannotBeConfiguredForADragWhenStatusesAreChecked) {
  const int reference = Ref(top);
  Relate(RelationTypeFixed, {reference});
  Ok(api.SetBetweenStatusChecking(true));
  Ok(api.AddSelectedReference(reference));
  Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  EXPECT_FALSE(api.OperationConfigure().value);
  EXPECT_TRUE(IsValidSolid(block, 240));
}

// A block hollowed to walls of 1, open at the top; the floor's two faces are
// recorded as an offset pair.
class ShellScenarioTest : public RelationScenarioTest {
 protected:
  const int hollow = CutPocket(block, {1, 1, 1}, {9, 5, 5});
  const int innerFloor = FaceAt(hollow, {5, 3, 1});
  const int outerFloor = FaceAt(hollow, {5, 3, 0});

  void ThickenFloor(bool symmetric) {
    ASSERT_TRUE(IsValidSolid(hollow, 144));
    Ok(api.MakeOffset(hollow, {{innerFloor}}, {{outerFloor}}, {1.0},
                      Ok(api.CreateMakeOffsetOptions())));
    Ok(api.OperationSetDragShellThickness({innerFloor}, symmetric));
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragShellThickness(1.5)); }));
  }
};

TEST_F(ShellScenarioTest, AThickerFloorRisesInside) {
  ThickenFloor(false);
  EXPECT_TRUE(IsValidSolid(hollow, 160));
  EXPECT_EQ(FaceAt(hollow, {5, 3, 1.5}), innerFloor);
  EXPECT_EQ(FaceAt(hollow, {5, 3, 0}), outerFloor);
}

TEST_F(ShellScenarioTest, ASymmetricThickeningMovesBothFloorFaces) {
  ThickenFloor(true);
  EXPECT_TRUE(IsValidSolid(hollow, 167));
  EXPECT_EQ(FaceAt(hollow, {5, 3, 1.25}), innerFloor);
  EXPECT_EQ(FaceAt(hollow, {5, 3, -0.25}), outerFloor);
}

// A wall the application declared as an offset between the floors, made thicker by its value
// under the second algorithm: the inner floor rises to 1.5, filling 0.5 of the 8 x 4 inside.
TEST_F(ShellScenarioTest, AThickerOffsetWallRaisesTheInnerFloor) {
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
  const int wall = Relate(RelationTypeOffset, {Ref(outerFloor), Ref(innerFloor)});
  EXPECT_NEAR(Ok(api.RelationGetValue(wall)), 1, 1e-9);
  Relate(RelationTypeFixed, {Ref(outerFloor)});
  Ok(api.OperationSetDragRelationValue(wall));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragRelationValue(wall, 1.5)); }));
  EXPECT_TRUE(IsValidSolid(hollow, 144 + 0.5 * 8 * 4));
  EXPECT_EQ(FaceAt(hollow, {5, 3, 1.5}), innerFloor);
  EXPECT_EQ(FaceAt(hollow, {5, 3, 0}), outerFloor);
}

// The block's height as an offset between top and bottom, made 5 under the second algorithm:
// whichever way round the relation names them, the fixed face stays and the other moves by 1.
TEST_F(RelationScenarioTest, AThickerOffsetBlockMovesTheFaceThatIsNotFixed) {
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
  struct Case {
    int first, second, fixed;
    SLB_vector_s topAt, bottomAt;
  };
  for (const Case& c : {Case{bottom, top, bottom, {5, 3, 5}, {5, 3, 0}},
                        Case{top, bottom, bottom, {5, 3, 5}, {5, 3, 0}},
                        Case{bottom, top, top, {5, 3, 4}, {5, 3, -1}},
                        Case{top, bottom, top, {5, 3, 4}, {5, 3, -1}}}) {
    SCOPED_TRACE(testing::Message() << c.first << " to " << c.second << ", fixed " << c.fixed);
    const int mark = Ok(api.CreateMark());
    const int offset = Relate(RelationTypeOffset, {Ref(c.first), Ref(c.second)});
    EXPECT_NEAR(Ok(api.RelationGetValue(offset)), 4, 1e-9);
    Relate(RelationTypeFixed, {Ref(c.fixed)});
    Ok(api.OperationSetDragRelationValue(offset));
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragRelationValue(offset, 5)); }));
    EXPECT_TRUE(IsValidSolid(block, 300));
    EXPECT_EQ(FaceAt(block, c.topAt), top);
    EXPECT_EQ(FaceAt(block, c.bottomAt), bottom);
    Ok(api.OperationClear());
    Ok(api.RollToMark(mark));
  }
}

// A tube of radii 10 and 8, 20 long, whose wall is an offset of 2 made 3: with the outside fixed
// the bore narrows to 7, with the bore fixed the outside grows to 11. The wall's bonds hold a
// concentric companion before the distance, and the new value must reach the distance, or the
// step reports done and nothing moves.
TEST_F(RelationScenarioTest, AThickerOffsetTubeWallMovesTheWallThatIsNotFixed) {
  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
  const int tube = SubtractBody(MakeCylinder(10, 20), MakeCylinder(8, 22, {0, 0, -1}));
  const int outer = FaceAt(tube, {10, 0, 10});
  const int inner = FaceAt(tube, {8, 0, 10});
  for (const bool outsideFixed : {true, false}) {
    SCOPED_TRACE(outsideFixed ? "outside fixed" : "bore fixed");
    const int mark = Ok(api.CreateMark());
    const int wall = Relate(RelationTypeOffset, {Ref(outer), Ref(inner)});
    EXPECT_NEAR(Ok(api.RelationGetValue(wall)), 2, 1e-9);
    Relate(RelationTypeFixed, {Ref(outsideFixed ? outer : inner)});
    Ok(api.OperationSetDragRelationValue(wall));
    ExpectUpdated(Run([&] { Ok(api.OperationStepDragRelationValue(wall, 3)); }));
    const double outside = outsideFixed ? 10 : 11;
    const double bore = outsideFixed ? 7 : 8;
    EXPECT_TRUE(IsValidSolid(tube, pi * (outside * outside - bore * bore) * 20));
    EXPECT_EQ(FaceAt(tube, {bore, 0, 10}), inner);
    EXPECT_EQ(FaceAt(tube, {outside, 0, 10}), outer);
    Ok(api.OperationClear());
    Ok(api.RollToMark(mark));
  }
}

// The same edits on the block turned about a skew axis, so that nothing lines up with the axes.
TEST_F(RelationScenarioTest, ANewDistanceMovesTheTurnedTopWhenTheBottomIsFixed) {
  const int turned = TurnSkew(block);
  const int distance = Relate(RelationTypeDistance, {Ref(top), Ref(bottom)});
  Relate(RelationTypeFixed, {Ref(bottom)});
  Ok(api.OperationSetDragRelationValue(distance));
  ExpectUpdated(Run([&] { Ok(api.OperationStepDragRelationValue(distance, 5)); }));
  EXPECT_TRUE(IsValidSolid(turned, 300));
  EXPECT_EQ(FaceAt(turned, Skewed({5, 3, 5})), top);
  EXPECT_EQ(FaceAt(turned, Skewed({5, 3, 0})), bottom);
}

TEST_F(ShellScenarioTest, AThickerFloorOfTheTurnedBlockRisesInside) {
  TurnSkew(hollow);
  ThickenFloor(false);
  EXPECT_TRUE(IsValidSolid(hollow, 160));
  EXPECT_EQ(FaceAt(hollow, Skewed({5, 3, 1.5})), innerFloor);
  EXPECT_EQ(FaceAt(hollow, Skewed({5, 3, 0})), outerFloor);
}

}  // namespace
}  // namespace ZELMO
