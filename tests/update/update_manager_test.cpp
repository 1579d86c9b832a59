// The update manager's marks and states, short of a configure.

#include "update/update_manager.h"

#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

using UpdateManagerTest = SessionTest;

TEST_F(UpdateManagerTest, StartTakesTheStepMarkOnceAndAbortReturnsToIt) {
  Ref(top);  // The session now rolls the block's partition.
  UpdateManager update(session);
  EXPECT_EQ(update.Abort(), ResultTypeOperationNotStarted);
  ASSERT_EQ(update.Start(), ResultTypeOk);
  EXPECT_TRUE(update.HasStepMark());
  EXPECT_TRUE(update.IsStartedWithoutStep());
  EXPECT_EQ(update.Start(), ResultTypeFailure);

  MoveBody(block.GetTag(), {0, 0, 5});
  session->SetUpdateMethod(UpdateMethodAutomatic);
  EXPECT_EQ(update.Abort(), ResultTypeOk);
  EXPECT_EQ(FaceAt(block.GetTag(), {5, 3, 4}), top);
  // The application's choice of method outlives the roll.
  EXPECT_EQ(session->GetUpdateMethod(), UpdateMethodAutomatic);
  EXPECT_FALSE(update.HasStepMark());
  EXPECT_EQ(update.TestGetState(), UpdateManagerStateCleared);
}

TEST_F(UpdateManagerTest, ANewDragValueMakesAStartedStepPendingAndNothingElse) {
  UpdateManager update(session);
  update.MarkStepPending();
  EXPECT_EQ(update.TestGetState(), UpdateManagerStateCleared);
  ASSERT_EQ(update.Start(), ResultTypeOk);
  update.SetState(UpdateManagerStateUpdated);
  update.MarkStepPending();
  EXPECT_EQ(update.TestGetState(), UpdateManagerStateStepPending);
  update.SetState(UpdateManagerStateConfigured);
  update.MarkStepPending();
  EXPECT_EQ(update.TestGetState(), UpdateManagerStateConfigured);
}

TEST_F(UpdateManagerTest, ConfigureOptionsChangeOnlyBeforeAConfigure) {
  struct Case {
    UpdateManagerState state;
    bool allowed;
    ResultType refusal;
  };
  const Case cases[] = {
      {UpdateManagerStateCleared, true, ResultTypeOk},
      {UpdateManagerStatePropagated, false, ResultTypeAlreadyPropagated},
      {UpdateManagerStatePreviewConfigured, false, ResultTypePreviewInProgress},
      {UpdateManagerStateConfigured, false, ResultTypeConfigureAlreadyAttempted},
      {UpdateManagerStateStepPending, false, ResultTypeConfigureAlreadyAttempted},
  };
  UpdateManager update(session);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.state);
    update.SetState(test.state);
    ResultType refusal = ResultTypeOk;
    EXPECT_EQ(update.CanChangeConfigureOptions(refusal), test.allowed);
    EXPECT_EQ(refusal, test.refusal);
  }
}

TEST_F(UpdateManagerTest, ClearOnAFreshManagerChangesNothingAndNoConfigureMarkIsDropped) {
  UpdateManager update(session);
  update.Clear();
  EXPECT_EQ(update.TestGetState(), UpdateManagerStateCleared);
  EXPECT_FALSE(update.IsClearedWithConfigureMark());
  EXPECT_FALSE(update.DeleteMark());
  EXPECT_EQ(update.ResetConfigure(), ResultTypeOperationNotConfigured);
}

}  // namespace
}  // namespace ZELMOUNIT017
