// One step of an operation: roll back to the step mark, solve, and apply the solution in rounds of
// model update and repair. A step that does not reach UpdateStatusUpdated leaves the model where
// it was before the step.

#include "foundation/rollback_manager.h"
#include "foundation/timer.h"
#include "kernel/slb_utils.h"
#include "model/references/reference_base.h"
#include "model/relations/relation_bindable_object.h"
#include "session/filter_corner_cpfs.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/dim_sys.h"
#include "solver/operations/operations_manager.h"
#include "update/tracking_manager.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

constexpr int kMaximumRepairRounds = 20;
// The id of the named timers of a step's roll-back and solve.
constexpr int kStepTimerId = 1;

bool AbortAt(CodePosition position) {
  bool abort = false;
  ZELMO::StaticData::SetAbortableCodePositionReached(position, abort);
  return abort;
}

// Runs a stage of the step, and answers whether it came to its end. Whatever the stage throws, from
// the engine or from a library below it, refuses the step, which then rolls back as a refused step
// does.
template <typename Stage>
bool RunsThrough(Stage&& stage) {
  try {
    stage();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

UpdateStatus UpdateManager::DoSolverOperationAndUpdateModel(
    OperationsManager& operations, bool configuredOperation, ResultType& result,
    const std::vector<Object*>* snapTo, std::vector<SnappingConditionStatus>* statuses) {
  result = ResultTypeFailure;
  updateStarted_ = true;
  interaction_->ClearUpdateMethodFaces();
  ClearLumpUpdateInformation(lumpUpdates_);
  // A repair round rolls back to before the step and marks the repaired model there; the restore
  // point outlives that, so a refused step still returns to the model it began from.
  const Tag stepStart = interaction_->CreateRestorePoint();
  StepStart start{stepMark_, operationStartMark_, featuresOutAtStepMark_, recreateFeatures_};

  UpdateStatus status = UpdateStatusSolveFailed;
  bool solved = false;
  const auto solveAndApply = [&] {
    result = Solve(operations, snapTo, statuses);
    if (AbortAt(CodePositionAfterSolve)) result = ResultTypeAborted;
    if (result != ResultTypeOk) {
      state_ = UpdateManagerStateStepPending;
      return;
    }
    state_ = UpdateManagerStateSolved;
    solved = true;
    // A drag that the solve could not move at all changes nothing that was asked for, however
    // clean the solve: applying it would report a drag that never happened.
    if (solver_->GetSolvedStatus() != SolvedStatusSolved ||
        (!snapTo && operations.LeftEverySelectionUnmoved())) {
      status = UpdateStatusNothingToApply;
      return;
    }
    status = UpdateInRounds(operations, configuredOperation, result);
    // Relations remember where on their curves they hold; those places follow the solve. The
    // model is changed by now, so a relation measures its value on the new faces, and a step
    // that fails takes the new help data back with the rest.
    solver_->UpdateRelationHelpData();
    if (status == UpdateStatusUpdated) {
      state_ = snapTo ? UpdateManagerStateSnapUpdated : UpdateManagerStateUpdated;
    }
  };
  if (!RunsThrough(solveAndApply)) {
    result = ResultTypeFailure;
    status = solved ? UpdateStatusUpdateFailed : UpdateStatusSolveFailed;
    state_ = solved ? UpdateManagerStateSolved : UpdateManagerStateStepPending;
  }

  if (status == UpdateStatusUpdated) featuresOut_ = false;
  if (status != UpdateStatusUpdated && interaction_->GetPreviewMode() != PreviewModeFailureOnly) {
    if (interaction_->GetMarkByTag(stepStart)) {
      RollBackKeepingUpdateMethod(stepStart);
      ReturnToStepStart(std::move(start));
    } else if (RollBackToStepMark()) {
      featuresOut_ = featuresOutAtStepMark_;
    }
    if (IsSteppingWithoutUndo() && solver_->GetDimSys()) {
      solver_->GetDimSys()->UndoEvaluation(DimSysUndoModeAll);
    }
  }
  interaction_->DeleteMark(stepStart);

  if (status == UpdateStatusUpdated && IsSteppingWithoutUndo()) {
    // The next step starts from the model that this one made.
    solver_->UpdateDimSysNodes();
    DeleteMarkIfSet(stepMark_);
    stepMark_ = interaction_->CreateMark();
    featuresOutAtStepMark_ = false;
  }
  CallPostUpdateCallback();
  if (status == UpdateStatusUpdated) interaction_->UpdateBodyToParentBodyCache();
  return status;
}

void UpdateManager::ReturnToStepStart(StepStart start) {
  for (const Tag mark : {stepMark_, operationStartMark_}) {
    if (mark != start.stepMark && mark != start.operationStartMark) interaction_->DeleteMark(mark);
  }
  stepMark_ = start.stepMark;
  operationStartMark_ = start.operationStartMark;
  featuresOutAtStepMark_ = start.featuresOutAtStepMark;
  recreateFeatures_ = std::move(start.recreateFeatures);
}

ResultType UpdateManager::Solve(OperationsManager& operations, const std::vector<Object*>* snapTo,
                                std::vector<SnappingConditionStatus>* statuses) {
  if (!rigidProceduralFeatures_.empty() &&
      (!interaction_->GetRigidFeatureProcedureRemoveCallback() ||
       !interaction_->GetRigidFeatureProcedureRecreateCallback())) {
    return ResultTypeRigidFeatureCallbacksNotSet;
  }
  if (snapTo) {
    std::vector<int> solved;
    const ResultType snapped =
        solver_->SolveAddingRelationsInTurn(&operations, *snapTo, statuses ? &solved : nullptr);
    if (statuses) {
      statuses->clear();
      // Only a condition that the solve kept has snapped; one refused or never tried has not.
      for (int value : solved) {
        statuses->push_back(value == Solver::kRelationAdded ? SnappingConditionStatusSnapped
                                                            : SnappingConditionStatusNotSnapped);
      }
    }
    return snapped;
  }
  SetSolveTime(-1.0);
  const Timer timer;
  {
    const NamedTimer roll(kStepTimerId, "RollToMark");
    RollBackToStepMark();
  }
  if (IsSteppingWithoutUndo() && interaction_->GetTrackingManager()) {
    interaction_->GetTrackingManager()->RenewMark();
  }
  ResultType result = ResultTypeOk;
  {
    const NamedTimer solve(kStepTimerId, "DoOperation");
    result = operations.DoOperations(solver_.get());
  }
  SetSolveTime(timer.GetElapsedSeconds());
  CallStatusCallback();
  return result;
}

UpdateStatus UpdateManager::UpdateInRounds(OperationsManager& operations, bool configuredOperation,
                                           ResultType& result) {
  const FilterCornerCPFs filter(interaction_, true);
  int rounds = 0;
  bool ok = false;
  bool again = false;
  do {
    ok = PostSolverOperation(operations, configuredOperation, result);
    if (AbortAt(CodePositionAfterPostSolverOperation) || result == ResultTypeAborted) {
      result = ResultTypeAborted;
      return UpdateStatusSolveFailed;
    }
    // Options that name kernel entities forget those that this round's changes took away.
    if (ok) interaction_->DoPostSolveObjectUpdates();
    again = PostUpdateModelRepair(ok, operations, result);
    if (AbortAt(CodePositionAfterModelRepair) || result == ResultTypeAborted) {
      result = ResultTypeAborted;
      return UpdateStatusSolveFailed;
    }
    ++rounds;
  } while (again && rounds < kMaximumRepairRounds);

  // Out of rounds only when the last repair still asked for another.
  if (again) {
    result = ResultTypeRepairFailed;
    return UpdateStatusUpdateFailed;
  }
  if (result != ResultTypeOk && result != ResultTypeFurtherFeaturesFound) {
    return UpdateStatusUpdateFailed;
  }
  return ok ? UpdateStatusUpdated : UpdateStatusUpdateFailed;
}

UpdateStatus UpdateManager::Update(OperationsManager& operations, ResultType& result) {
  UpdateStatus status = UpdateStatusNothingToApply;
  if (Configure(operations, /*initialise=*/false, result)) {
    status = DoSolverOperationAndUpdateModel(operations, /*configuredOperation=*/false, result);
  }
  CallPostUpdateCallback();
  return status;
}

bool UpdateManager::RollBackToStepMark() {
  if (stepMark_ == kNullTag) return false;
  RollBackKeepingUpdateMethod(stepMark_);
  return true;
}

bool UpdateManager::IsSteppingWithoutUndo() const {
  return !snapping_ && solver_ && solver_->IsSteppingWithoutUndo();
}

}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {

UpdateStatus UpdateManager::Snapdate(OperationsManager& operations,
                                     const std::vector<Object*>& snapTo,
                                     std::vector<SnappingConditionStatus>* statuses,
                                     ResultType& result) {
  snapping_ = true;
  const UpdateStatus status =
      DoSolverOperationAndUpdateModel(operations, true, result, &snapTo, statuses);

  // The objects that only expressed the snapping conditions go, with the geometry they made.
  std::map<RollableEntity*, RollbackAction*, RollableEntityPtrLessThan> changes;
  interaction_->GetChangesAfterMark(stepMark_, changes);
  const auto isCreated = [&](const void* object) {
    for (const auto& [entity, action] : changes) {
      if (entity == object) return action->GetActionType() == RollbackAction::ActionType::kCreated;
    }
    return false;
  };
  std::set<TaggedEntity*> used;
  for (Object* object : snapTo) {
    if (!isCreated(object)) continue;
    if (auto* bindable = dynamic_cast<RelationBindableObject*>(object)) {
      for (ReferenceBase* reference : bindable->GetDefiningReferenceArray()) used.insert(reference);
    }
    object->Destroy();
  }
  std::set<Tag> entities;
  for (TaggedEntity* object : used) {
    if (!isCreated(object)) continue;
    if (auto* reference = dynamic_cast<ReferenceBase*>(object)) {
      entities.insert(reference->GetEntityTag());
    }
    object->Destroy();
  }
  std::vector<Tag> created;
  std::vector<Tag> modified;
  std::vector<Tag> deleted;
  interaction_->GetPartitionMarkEntities(stepMark_, created, modified, deleted);
  const SLBUtils& utils = interaction_->GetSLBUtils();
  for (Tag entity : created) {
    if (!entities.contains(entity) || !utils.IsEntity(entity)) continue;
    interaction_->RemoveCreatedGeometry(entity);
    utils.EntityDelete(entity);
  }
  snapping_ = false;
  return status;
}

}  // namespace ZELMOUNIT017
