// Whole edits through the API, on solids whose answers are known in closed form.

#include "support/engine/api_test.h"

namespace ZELMO {
namespace {

class DragScenarioTest : public ApiTest {
 protected:
  // Selects the top of the block, sets a drag along +z and configures it.
  void ConfigureTopDrag() {
    Ok(api.AddSelectedReference(Ref(top)));
    Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
    const Result<bool> configured = api.OperationConfigure();
    ASSERT_EQ(configured.code, ResultTypeOk);
    ASSERT_TRUE(configured.value);
  }

  // One step to `height` and its update.
  Result<UpdateStatus> StepTo(double height) {
    Ok(api.OperationStepDragLinear({5, 3, height}));
    return api.OperationUpdate();
  }

  // The top lies at `height`, the bottom stays, and the block is a sound solid of `volume`.
  void ExpectBlock(double height, double volume) {
    EXPECT_TRUE(IsValidSolid(block, volume));
    EXPECT_EQ(FaceAt(block, {5, 3, height}), top);
    EXPECT_EQ(FaceAt(block, {5, 3, 0}), bottom);
    EXPECT_EQ(FaceAt(block, {10, 3, height / 2}), side);
  }
};

// The top of a 10 x 6 x 4 block, dragged up or down, takes the sides with it and nothing else.
TEST_F(DragScenarioTest, ALinearDragOfTheTopChangesTheHeightOfTheBlock) {
  struct Case {
    double height;
    double volume;
  };
  for (const Case& drag : {Case{5, 300}, Case{7, 420}, Case{3, 180}}) {
    SCOPED_TRACE(drag.height);
    const int mark = Ok(api.CreateMark());
    ConfigureTopDrag();
    Ok(api.OperationStart());
    const Result<UpdateStatus> update = StepTo(drag.height);
    EXPECT_EQ(update.code, ResultTypeOk);
    EXPECT_EQ(update.value, UpdateStatusUpdated);
    ExpectBlock(drag.height, drag.volume);
    Ok(api.OperationEnd());
    Ok(api.OperationClear());
    Ok(api.RollToMark(mark));
    EXPECT_TRUE(IsValidSolid(block, 240));
  }
}

TEST_F(DragScenarioTest, AConfigureWithoutASelectionFails) {
  Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  const Result<bool> configured = api.OperationConfigure();
  EXPECT_FALSE(configured.value);
  EXPECT_EQ(configured.code, ResultTypeEmptySelection);
}

// Abort returns to the body at Start, after one step or after several.
TEST_F(DragScenarioTest, AbortReturnsToTheStart) {
  ConfigureTopDrag();
  Ok(api.OperationStart());
  EXPECT_EQ(Ok(StepTo(5)), UpdateStatusUpdated);
  ExpectBlock(5, 300);
  EXPECT_EQ(Ok(StepTo(7)), UpdateStatusUpdated);
  ExpectBlock(7, 420);
  Ok(api.OperationAbort());
  ExpectBlock(4, 240);
}

// An application that stops a step part way through keeps the body of the step before.
TEST_F(DragScenarioTest, AStepAbortedWhileItRunsLeavesTheLastBody) {
  ConfigureTopDrag();
  Ok(api.OperationStart());
  EXPECT_EQ(Ok(StepTo(5)), UpdateStatusUpdated);
  for (CodePosition stop : {CodePositionBeforeEvaluate, CodePositionAfterEvaluate,
                            CodePositionAfterSolve, CodePositionBeforeToolkitCall}) {
    SCOPED_TRACE(stop);
    StaticData::Settings().codePositionObserver = [stop](CodePosition position) {
      if (position == stop) StaticData::RequestAbort();
    };
    const Result<UpdateStatus> aborted = StepTo(7);
    StaticData::Settings().codePositionObserver = nullptr;
    EXPECT_EQ(aborted.code, ResultTypeAborted);
    EXPECT_EQ(aborted.value, UpdateStatusSolveFailed);
    ExpectBlock(5, 300);
  }
  EXPECT_EQ(Ok(StepTo(6)), UpdateStatusUpdated);
  ExpectBlock(6, 360);
}

// A step that would turn the block inside out fails and leaves the last good body; the drag goes
// on from there.
TEST_F(DragScenarioTest, AFailedStepKeepsTheLastGoodBody) {
  ConfigureTopDrag();
  Ok(api.OperationStart());
  EXPECT_EQ(Ok(StepTo(5)), UpdateStatusUpdated);
  const int reference = Ref(top);
  const Result<UpdateStatus> inverted = StepTo(-1);
  EXPECT_EQ(inverted.code, ResultTypeOk);
  EXPECT_EQ(inverted.value, UpdateStatusUpdateFailed);
  ExpectBlock(5, 300);
  EXPECT_EQ(Ok(api.ReferenceGetEntity(reference)), top);
  EXPECT_EQ(Ok(StepTo(6)), UpdateStatusUpdated);
  ExpectBlock(6, 360);
  Ok(api.OperationEnd());
  ExpectBlock(6, 360);
}

}  // namespace
}  // namespace ZELMO
