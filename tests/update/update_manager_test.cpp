// The update manager's marks and states, short of a configure.

#include "update/update_manager.h"

#include <filesystem>

#include "configure/framework/configure_options.h"
#include "configure/framework/configure_rule.h"
#include "kernel/slb_utils.h"
#include "model/parts/three_d_sketch.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "solver/core/solver.h"
#include "update/profile_sweep_manager.h"
#include "support/engine/session_test.h"
#include "support/scratch.h"
#include "zelmo/static_data.h"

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

// Each roll that ends an operation keeps the application's choice of method, made since the mark
// that it rolls to: an abort to the start of the operation, taken where features come out of the
// model at start, and a reset of configure.
TEST_F(UpdateManagerTest, RollingAnOperationBackKeepsTheUpdateMethodAsTheApplicationSetIt) {
  Ref(top);  // The session now rolls the block's partition.
  {
    SCOPED_TRACE("abort");
    UpdateManager update(session);
    ASSERT_EQ(update.RemoveFeaturesForUpdate(), ResultTypeOk);  // None to remove: only the mark.
    MoveBody(block.GetTag(), {0, 0, 5});
    session->SetUpdateMethod(UpdateMethodAutomatic);
    EXPECT_EQ(update.Abort(), ResultTypeOk);
    EXPECT_EQ(FaceAt(block.GetTag(), {5, 3, 4}), top);
    EXPECT_EQ(session->GetUpdateMethod(), UpdateMethodAutomatic);
  }
  {
    SCOPED_TRACE("reset configure");
    session->SetUpdateMethod(UpdateMethodFaceChange);
    Select(top);
    ASSERT_EQ(session->OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}), ResultTypeOk);
    ASSERT_TRUE(session->OperationConfigure(result)) << result;
    session->SetUpdateMethod(UpdateMethodAutomatic);
    EXPECT_EQ(session->OperationResetConfigure(), ResultTypeOk);
    EXPECT_EQ(session->GetUpdateMethod(), UpdateMethodAutomatic);
  }
}

// Nothing that configure handed on answers for it once the update manager is cleared; the profile
// sweep manager is there all along, and empty.
TEST_F(UpdateManagerTest, ClearLetsGoOfWhatConfigureHandedOn) {
  UpdateManager fresh(session);
  ASSERT_NE(fresh.GetProfileMappingData(), nullptr);
  EXPECT_TRUE(fresh.GetProfileMappingData()->IsEmpty());

  session->GetConfigureOptions()->SetConfigureAlgorithm(ConfigureAlgorithm2);
  ASSERT_TRUE(ThreeDSketch::Create(session, {ZELMOBody(MakeRectangleWire(2, 1))}));
  Select(top);
  ASSERT_EQ(session->OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}), ResultTypeOk);
  ASSERT_TRUE(session->OperationConfigure(result)) << result;
  UpdateManager& update = *session->GetUpdateManager();
  std::vector<Tag> free, touched;
  update.CopyConfigureInformation(free, touched);
  ASSERT_TRUE(update.IsAConfiguredEntity(top));
  ASSERT_FALSE(free.empty() && touched.empty());
  ASSERT_FALSE(update.GetSketchMap().empty());

  update.Clear();
  EXPECT_FALSE(update.IsAConfiguredEntity(top));
  update.CopyConfigureInformation(free, touched);
  EXPECT_THAT(free, testing::IsEmpty());
  EXPECT_THAT(touched, testing::IsEmpty());
  EXPECT_THAT(update.GetSketchMap(), testing::IsEmpty());
  EXPECT_THAT(update.GetEntityGroups(), testing::IsEmpty());
  session->OperationClear();
}

// The record of soft rules holds rules that the solver owns, so it goes with the solver, whether
// the solver is destroyed or replaced by the next one.
TEST_F(UpdateManagerTest, TheRecordOfSoftRulesGoesWithTheSolverThatHoldsThem) {
  session->CreateUpdateManager();
  UpdateManager& update = *session->GetUpdateManager();
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "destroyed");
    update.TestCreateSolver();
    Solver& solver = *update.GetSolver();
    Relation* relation =
        Relation::CreateBinary(session, RelationTypeParallel, Ref(top), Ref(bottom));
    ASSERT_TRUE(relation);
    ResultType added = ResultTypeFailure;
    ASSERT_TRUE(solver.AddRelation(relation, false, nullptr, &added));
    ASSERT_TRUE(solver.AddOrUpdateRule(ConfigureRule::CreateSoftRelationRule(relation), 0.0,
                                       Solver::RuleUpdateBehaviourNone));
    ASSERT_THAT(update.GetSoftRules().relationRules, testing::SizeIs(1));
    EXPECT_EQ(update.GetSoftRules().relationRules.front().first, relation);
    if (replaced) {
      update.TestCreateSolver();
    } else {
      update.TestDestroySolver();
    }
    EXPECT_THAT(update.GetSoftRules().relationRules, testing::IsEmpty());
    EXPECT_THAT(update.GetSoftRules().classRules, testing::IsEmpty());
  }
  update.Clear();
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

// Outside a journalled run each solver's journal takes the next number, in the temporary folder.
TEST_F(UpdateManagerTest, EachSolverJournalsToTheNextNumberedFile) {
  const ScratchFile folder("solver_journals");
  std::filesystem::create_directory(folder.Path());
  const ScratchVariable temp("ZELMO_TEMP", folder.Path());
  ZELMO::StaticData::Settings().galtorJournalling = true;
  ZELMO::StaticData::SetGaltorJournalIndex(0);
  UpdateManager update(session);
  for (const char* name : {"Galtor_0000.jou", "Galtor_0001.jou"}) {
    SCOPED_TRACE(name);
    update.CreateSolver();
    EXPECT_NE(update.GetGaltorJournal(), nullptr);
    update.Clear();
    EXPECT_EQ(update.GetGaltorJournal(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder.Path()) / name));
  }
  EXPECT_EQ(ZELMO::StaticData::GetGaltorJournalIndex(), 2);
}

// One kernel transform for each matrix, until the cache is cleared.
TEST_F(UpdateManagerTest, AMatrixAskedAgainGivesTheSameTransformUntilTheCacheIsCleared) {
  UpdateManager update(session);
  TransformMatrix lift = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 0, 0, 0, 1};
  TransformMatrix shift = lift;
  shift[3] = 1;
  const Tag first = update.GetTransformEntity(lift);
  ASSERT_NE(first, kNullTag);
  EXPECT_EQ(update.GetTransformEntity(lift), first);
  EXPECT_NE(update.GetTransformEntity(shift), first);
  update.ClearTransformEntityCache();
  EXPECT_FALSE(utils.IsEntity(first));
  const Tag again = update.GetTransformEntity(lift);
  EXPECT_TRUE(utils.IsEntity(again));
  EXPECT_NE(again, first);
}

}  // namespace
}  // namespace ZELMOUNIT017
