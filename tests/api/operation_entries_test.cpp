// The life of an operation as an application sees it, mostly short of a configure.

#include "support/engine/api_test.h"

namespace ZELMO {
namespace {

TEST_F(ApiTest, OperationCallsAreRefusedOutOfTurn) {
  EXPECT_EQ(api.OperationConfigure().code, ResultTypeNoOperationSet);
  EXPECT_EQ(api.OperationStart().code, ResultTypeNoOperationSet);
  EXPECT_EQ(api.OperationUpdate().code, ResultTypeNoOperationSet);
  EXPECT_EQ(api.OperationAbort().code, ResultTypeNoOperationSet);
  EXPECT_EQ(api.OperationStepDragLinear({5, 3, 5}).code, ResultTypeNoOperationSet);
  const Result<OperationType> none = api.OperationGetType();
  EXPECT_EQ(none.value, OperationTypeNone);
  EXPECT_EQ(none.code, ResultTypeNoOperationSet);

  Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  EXPECT_EQ(Ok(api.OperationGetType()), OperationTypeDragLinear);
  EXPECT_EQ(api.OperationSetDragRotate({0, 0, 0}, {0, 0, 1}).code, ResultTypeOperationAlreadySet);
  EXPECT_EQ(api.OperationStart().code, ResultTypeOperationNotConfigured);
  EXPECT_EQ(api.OperationUpdate().code, ResultTypeOperationNotConfigured);
  EXPECT_EQ(api.OperationStepDragLinear({5, 3, 5}).code, ResultTypeOperationNotConfigured);
  EXPECT_FALSE(Ok(api.OperationGetConfigured()));
  EXPECT_FALSE(Ok(api.OperationGetStarted()));
  EXPECT_EQ(api.OperationGetUpdateInformation().code, ResultTypeOperationNotStarted);
  EXPECT_EQ(api.Update().code, ResultTypeOperationInProgress);
  // A mark would be lost to the operation's own.
  EXPECT_EQ(api.CreateMark().code, ResultTypeOperationInProgress);

  Ok(api.OperationClear());
  EXPECT_EQ(api.OperationGetType().code, ResultTypeNoOperationSet);
  Ok(api.OperationSetDragRotate({0, 0, 0}, {0, 0, 1}));
}

// Propagation runs under the second configure algorithm, either from seeds or for the operation
// that is set, never both, and not once a configure has been tried or an operation started. Its
// refusals come in the order of its checks.
TEST_F(ApiTest, PropagationIsRefusedInTheOrderOfItsChecks) {
  // The two-dimensional profile solver refuses it before a seed is looked up.
  Ok(api.SetProfileSolverType(ProfileSolverType2D));
  EXPECT_EQ(api.OperationPropagate({top}).code, ResultTypeNotSupported);
  Ok(api.SetProfileSolverType(ProfileSolverType3D));

  const int seed = Ref(top);
  EXPECT_EQ(api.OperationPropagate({}).code, ResultTypeNoOperationSet);
  EXPECT_EQ(api.OperationPropagate({seed}).code, ResultTypeNotSupported);
  Ok(api.AddSelectedReference(seed));
  Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  EXPECT_EQ(api.OperationPropagate({seed}).code, ResultTypeIncompatibleInput);
  // A seed that names no reference is refused before the operation is thought of.
  EXPECT_EQ(api.OperationPropagate({top}).code, ResultTypeFailure);
  EXPECT_EQ(api.OperationPropagate({}).code, ResultTypeNotSupported);

  Ok(api.SetConfigureAlgorithm(ConfigureAlgorithm2));
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  EXPECT_EQ(api.OperationPropagate({}).code, ResultTypeConfigureAlreadyAttempted);
  Ok(api.OperationStart());
  EXPECT_EQ(api.OperationPropagate({}).code, ResultTypeOperationAlreadyStarted);
  Ok(api.OperationAbort());
  Ok(api.OperationClear());

  // Once propagated, the interaction holds that result until it is reset.
  Ok(api.OperationPropagate({seed}));
  EXPECT_EQ(api.OperationPropagate({seed}).code, ResultTypeAlreadyPropagated);
  Ok(api.OperationResetConfigure());
  Ok(api.OperationPropagate({seed}));
}

// An operation is ended once, after its configure: before it, and a second time, there is nothing
// to end, and the end is refused as an abort is.
TEST_F(ApiTest, AnOperationEndsOnlyOnce) {
  Ok(api.AddSelectedReference(Ref(top)));
  Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  EXPECT_EQ(api.OperationEnd().code, ResultTypeOperationNotConfigured);
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  Ok(api.OperationStart());
  Ok(api.OperationStepDragLinear({5, 3, 6}));
  EXPECT_EQ(Ok(api.OperationUpdate()), UpdateStatusUpdated);
  Ok(api.OperationEnd());
  EXPECT_TRUE(IsValidSolid(block, 360));
  EXPECT_EQ(api.OperationEnd().code, ResultTypeOperationNotConfigured);
  EXPECT_EQ(api.OperationAbort().code, ResultTypeOperationNotConfigured);
  EXPECT_TRUE(IsValidSolid(block, 360));
  Ok(api.OperationClear());
}

TEST_F(ApiTest, OverdefinedRegionsAreToldOnlyOfAConfiguredSolve) {
  EXPECT_EQ(api.OperationGetOverdefinedRegions().code, ResultTypeOperationNotConfigured);
  Ok(api.AddSelectedReference(Ref(top)));
  Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  EXPECT_EQ(api.OperationGetOverdefinedRegions().code, ResultTypeOperationNotConfigured);
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  // Nothing holds the top but the drag.
  EXPECT_TRUE(Ok(api.OperationGetOverdefinedRegions()).IsEmpty());
}

TEST_F(ApiTest, TheDiagnosticsTellOfTheLastMainFunctionEvenWhenItFailed) {
  EXPECT_EQ(Ok(api.OperationGetDiagnostics()), "");
  EXPECT_EQ(api.OperationConfigure().code, ResultTypeNoOperationSet);
  const std::string text = Ok(api.OperationGetDiagnostics());
  EXPECT_THAT(text, ::testing::StartsWith("<ZELMODiagnostics"));
  EXPECT_THAT(text, ::testing::HasSubstr("function=\"OperationConfigure\""));
  EXPECT_THAT(text, ::testing::HasSubstr("<ConfiguredEntCounts"));
}

TEST_F(ApiTest, ALinearDragReportsItsLineAndItsPoints) {
  Ok(api.OperationSetDragLinear({0, 0, 0}, {0, 0, 1}, {5, 3, 4}));
  const Direction axis = Ok(api.OperationGetDragAxis());
  EXPECT_EQ(axis.z, 1.0);
  // The picked point is taken onto the line.
  const Position start = Ok(api.OperationGetStartPosition());
  EXPECT_EQ(start.x, 0.0);
  EXPECT_EQ(start.z, 4.0);
}

}  // namespace
}  // namespace ZELMO
