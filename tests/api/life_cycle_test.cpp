// When the life of an interaction and its operation refuses a call, and that a refusal changes
// nothing.

#include <functional>

#include "corvane/session.h"
#include "foundation/tag_manager.h"
#include "session/interaction.h"
#include "support/engine/api_test.h"
#include "update/update_manager.h"

namespace ZELMO {
namespace {

// Where the interaction stands when the call is made, in the order the test goes through them.
enum class Stage {
  kIdle,          // No operation.
  kPreviewing,    // A configure preview has failed, and holds the update manager.
  kOperationSet,  // A linear drag of the top, not configured.
  kConfigured,    // The drag is configured, not started.
  kStarted,       // The drag is started, with no step made.
  kDestroyed,     // The interface outlives its interaction.
};

// One call, the stage in which it is made and the code it must give. The reference handed to run
// is a live one, so a refusal is due to the stage and not to a bad argument.
struct Refusal {
  const char* call;
  Stage stage;
  std::function<ResultType(Interface&, int reference)> run;
  ResultType code;
};

class LifeCycleTest : public ApiTest {
 protected:
  // Takes the interaction from the stage just before to the given one. Each step builds on what
  // the earlier ones left, so the stages must be entered one by one and in order. Nothing is done
  // for kIdle, where the fixture starts.
  void EnterStage(Stage stage) {
    if (stage == Stage::kPreviewing) {
      // No entry point starts a preview, so the update manager is put in that state directly.
      SetUpdateState(ZELMOUNIT017::UpdateManagerStatePreviewFailed);
    } else if (stage == Stage::kOperationSet) {
      // The preview state must go first, because both calls that follow are refused while it
      // lasts.
      SetUpdateState(ZELMOUNIT017::UpdateManagerStateCleared);
      Ok(api.AddSelectedReference(Ref(top)));
      Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
    } else if (stage == Stage::kConfigured) {
      ASSERT_TRUE(Ok(api.OperationConfigure()));
    } else if (stage == Stage::kStarted) {
      Ok(api.OperationStart());
    } else if (stage == Stage::kDestroyed) {
      // The end closes the started operation but leaves it set, the clear removes it, and only
      // then is the interaction destroyed.
      Ok(api.OperationEnd());
      Ok(api.OperationClear());
      Ok(api.Destroy());
    }
  }

  // Reaches past the API to the engine's interaction, found by the tag of the interface, and needs
  // that interaction to be alive.
  void SetUpdateState(ZELMOUNIT017::UpdateManagerState state) {
    ZELMOUNIT017::Interaction* engine =
        ZELMOUNIT017::TagManager::FindInteractionFromTag(api.GetTag());
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(engine->CreateUpdateManager());  // Keeps the one there is.
    engine->GetUpdateManager()->SetState(state);
  }
};

// Without a kernel session there is no block to hold still, so this refusal stands alone.
TEST(CreateInteractionRefusalTest, NeedsAKernelSessionWithRollbackAndAKnownVersion) {
  // A plain TEST without the fixture, so that no kernel session exists yet when the first creation
  // is tried.
  ASSERT_EQ(LoadUnit().code, ResultTypeOk);
  EXPECT_EQ(CreateInteraction().code, ResultTypeNoKernelSession);
  // The session lasts to the end of the test. Each step below then takes away one condition at a
  // time: first the version, then rollback.
  const KernelSession kernel;
  EXPECT_EQ(CreateInteraction(static_cast<Version>(1704)).code, ResultTypeVersionNotSupported);
  ASSERT_EQ(SLB_SESSION_set_rollback(false), SLB_ERROR_none_c);
  EXPECT_EQ(CreateInteraction().code, ResultTypeKernelRollbackOff);
  // With rollback on again the same call succeeds, which shows that the earlier refusals left
  // nothing behind.
  ASSERT_EQ(SLB_SESSION_set_rollback(true), SLB_ERROR_none_c);
  const Result<Interface*> made = CreateInteraction();
  ASSERT_EQ(made.code, ResultTypeOk);
  EXPECT_EQ(made.value->Destroy().code, ResultTypeOk);
}

TEST_F(LifeCycleTest, RefusalsFollowTheStageAndChangeNothing) {
  // The calls return results of different value types; this reduces each of them to its code, so
  // that they all fit one signature.
  const auto code = [](auto result) { return result.code; };
  const Refusal refusals[] = {
      {"CreateInteraction", Stage::kIdle,
       [&](Interface&, int) { return code(CreateInteraction(static_cast<Version>(1704))); },
       ResultTypeVersionNotSupported},
      {"CreateInteraction", Stage::kIdle,
       [&](Interface&, int) {
         // Rollback is off only around the one call and is restored before the code is returned,
         // since the later rows work in the same kernel session.
         EXPECT_EQ(SLB_SESSION_set_rollback(false), SLB_ERROR_none_c);
         const ResultType refused = code(CreateInteraction());
         EXPECT_EQ(SLB_SESSION_set_rollback(true), SLB_ERROR_none_c);
         return refused;
       },
       ResultTypeKernelRollbackOff},
      {"OperationConfigure", Stage::kIdle,
       [&](Interface& z, int) { return code(z.OperationConfigure()); }, ResultTypeNoOperationSet},
      {"OperationStart", Stage::kIdle, [&](Interface& z, int) { return code(z.OperationStart()); },
       ResultTypeNoOperationSet},
      {"OperationAbort", Stage::kIdle, [&](Interface& z, int) { return code(z.OperationAbort()); },
       ResultTypeNoOperationSet},
      {"OperationSetDragLinear", Stage::kPreviewing,
       [&](Interface& z, int) {
         return code(z.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
       },
       ResultTypePreviewInProgress},
      {"OperationSetDragRotate", Stage::kPreviewing,
       [&](Interface& z, int) {
         return code(z.OperationSetDragRotate({0, 0, 0}, {0, 0, 1}));
       },
       ResultTypePreviewInProgress},
      {"AddSelectedReference", Stage::kPreviewing,
       [&](Interface& z, int reference) { return code(z.AddSelectedReference(reference)); },
       ResultTypePreviewInProgress},
      {"OperationStart", Stage::kOperationSet,
       [&](Interface& z, int) { return code(z.OperationStart()); },
       ResultTypeOperationNotConfigured},
      {"OperationUpdate", Stage::kOperationSet,
       [&](Interface& z, int) { return code(z.OperationUpdate()); },
       ResultTypeOperationNotConfigured},
      {"OperationSetDragRotate", Stage::kOperationSet,
       [&](Interface& z, int) {
         // The second drag is of another kind than the one set, and is refused all the same: an
         // interaction has one operation at a time.
         return code(z.OperationSetDragRotate({0, 0, 0}, {0, 0, 1}));
       },
       ResultTypeOperationAlreadySet},
      {"CreateMark", Stage::kOperationSet, [&](Interface& z, int) { return code(z.CreateMark()); },
       ResultTypeOperationInProgress},
      {"RollToMark", Stage::kOperationSet, [&](Interface& z, int) { return code(z.RollToMark(1)); },
       ResultTypeOperationInProgress},
      {"DeleteMark", Stage::kOperationSet, [&](Interface& z, int) { return code(z.DeleteMark(1)); },
       ResultTypeOperationInProgress},
      {"Update", Stage::kOperationSet, [&](Interface& z, int) { return code(z.Update()); },
       ResultTypeOperationInProgress},
      {"OperationUpdate", Stage::kConfigured,
       [&](Interface& z, int) { return code(z.OperationUpdate()); }, ResultTypeOperationNotStarted},
      {"OperationStepDragLinear", Stage::kConfigured,
       [&](Interface& z, int) {
         // Being configured is not enough for a step, which needs a started operation.
         return code(z.OperationStepDragLinear({5, 3, 5}));
       },
       ResultTypeOperationNotStarted},
      {"OperationStart", Stage::kStarted,
       [&](Interface& z, int) { return code(z.OperationStart()); },
       ResultTypeOperationAlreadyStarted},
      {"OperationResetConfigure", Stage::kStarted,
       [&](Interface& z, int) { return code(z.OperationResetConfigure()); },
       ResultTypeOperationAlreadyStarted},
      {"CreateReference", Stage::kDestroyed,
       [&](Interface& z, int) { return code(z.CreateReference(top, 0)); }, ResultTypeFailure},
      {"CreateMark", Stage::kDestroyed, [&](Interface& z, int) { return code(z.CreateMark()); },
       ResultTypeFailure},
      {"OperationSetDragLinear", Stage::kDestroyed,
       [&](Interface& z, int) {
         return code(z.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
       },
       ResultTypeFailure},
  };
  // Made while the interaction is idle and kept through all the stages, so that the loop can check
  // after each refusal that it still leads to its face.
  const int reference = Ref(side);
  const std::size_t faces = BodyFaces(block).size();
  Stage stage = Stage::kIdle;
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.call);
    // The loop can only climb, so a row placed after one of a later stage could not be given its
    // own stage.
    ASSERT_GE(refusal.stage, stage) << "the rows go in the order of their stages";
    // Goes through every stage on the way, even one without rows. Rows of the same stage share one
    // state with no reset between them, so a refused call that changed something would also upset
    // the rows after it.
    while (stage < refusal.stage) {
      stage = static_cast<Stage>(static_cast<int>(stage) + 1);
      EnterStage(stage);
    }
    EXPECT_EQ(refusal.run(api, reference), refusal.code);
    EXPECT_EQ(BodyFaces(block).size(), faces);
    // The top is still found at z = 4 even in the started stage, as no step has been made there.
    EXPECT_EQ(FaceAt(block, {5, 3, 4}), top);
    // Once the interaction is gone, only the kernel's body can still be looked at; the checks
    // below ask the interaction.
    if (stage == Stage::kDestroyed) continue;
    // The value is read without Ok, because with no operation set the call gives OperationTypeNone
    // together with a failure code.
    EXPECT_EQ(api.OperationGetType().value,
              stage <= Stage::kPreviewing ? OperationTypeNone : OperationTypeDragLinear);
    EXPECT_EQ(Ok(api.ReferenceGetEntity(reference)), side);
  }
}

// A preview may turn into a planar drag, and into no other.
TEST_F(LifeCycleTest, APreviewAdmitsThePlanarDragAlone) {
  // Selected before the preview state is set, since selecting is refused during a preview.
  Ok(api.AddSelectedReference(Ref(top)));
  SetUpdateState(ZELMOUNIT017::UpdateManagerStatePreviewFailed);
  EXPECT_EQ(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}).code,
            ResultTypePreviewInProgress);
  EXPECT_EQ(api.OperationSetDragRotate({0, 0, 0}, {0, 0, 1}).code, ResultTypePreviewInProgress);
  // The two refused drags have left no operation behind.
  EXPECT_EQ(api.OperationGetType().code, ResultTypeNoOperationSet);
  Ok(api.OperationSetDragPlanar({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  EXPECT_EQ(Ok(api.OperationGetType()), OperationTypeDragPlanar);
  // Now that the planar drag is set, a second one is refused for that reason and no longer because
  // of the preview.
  EXPECT_EQ(api.OperationSetDragPlanar({5, 3, 4}, {0, 0, 1}, {5, 3, 4}).code,
            ResultTypeOperationAlreadySet);
}

}  // namespace
}  // namespace ZELMO
