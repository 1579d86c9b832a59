// The life cycle of an operation, and the shorter roads that do without it. Each call tests its
// preconditions in a fixed order and leaves the work to the operations and update managers.

#include <algorithm>

#include "configure/framework/configure_options.h"
#include "io/info_collector.h"
#include "io/unit_access_data.h"
#include "model/equivalence/found_data.h"
#include "model/references/reference.h"
#include "model/relations/rule.h"
#include "session/interaction_state.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/feature_parameters.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using State = Interaction::State;

// Keeps the update manager alive through a call that may roll back while no operation is set.
class UpdateCall {
 public:
  explicit UpdateCall(State& state) : state_(state) { ++state_.updateCallDepth; }
  UpdateCall(const UpdateCall&) = delete;
  UpdateCall& operator=(const UpdateCall&) = delete;
  ~UpdateCall() { --state_.updateCallDepth; }

 private:
  State& state_;
};

bool HasStepMark(const State& state) { return state.update && state.update->HasStepMark(); }

ResultType CheckConfigured(const Interaction& session) {
  if (!session.IsOperationSet()) return ResultTypeNoOperationSet;
  return session.OperationConfigured() ? ResultTypeOk : ResultTypeOperationNotConfigured;
}

ResultType CheckPropagate(const State& state, bool hasSeeds) {
  const Interaction& session = state.owner;
  if (session.IsOperationSet() == hasSeeds) {
    return hasSeeds ? ResultTypeIncompatibleInput : ResultTypeNoOperationSet;
  }
  if (state.configureOptions->GetConfigureAlgorithm() != ConfigureAlgorithm2) {
    return ResultTypeNotSupported;
  }
  if (HasStepMark(state)) return ResultTypeOperationAlreadyStarted;
  if (session.ConfigureHasBeenAttempted()) return ResultTypeConfigureAlreadyAttempted;
  if (state.update && state.update->IsPropagated()) return ResultTypeAlreadyPropagated;
  std::vector<TaggedEntity*> leftOver;
  session.GetConfigureMadeObjects(leftOver);
  return leftOver.empty() ? ResultTypeOk : ResultTypeNotSupported;
}

ResultType CheckResetConfigure(const State& state) {
  const UpdateManager* update = state.update.get();
  if (state.owner.IsOperationSet()) {
    if (!update) return ResultTypeOperationNotConfigured;
    return update->IsStarted() ? ResultTypeOperationAlreadyStarted : ResultTypeOk;
  }
  const bool hasResult = update && (update->IsPropagated() || update->IsInPreview());
  return hasResult ? ResultTypeOk : ResultTypeNoOperationSet;
}

void DiscardFindResults(State& state) {
  state.relationFinder->Clear(/*destroy=*/true);
  state.owner.ClearAndDestroyFoundRelationships(/*destroy=*/true);
}

void ClearOperationDebugRecords(UnitAccessData& records) {
  records.fixedPlates.clear();
  records.rigidThicknessFaces.clear();
  records.nonRigidThicknessFaces.clear();
  records.rigidIfPossibleThicknessFaces.clear();
  records.hardOrtholockedFaces.clear();
  records.foundDataAffectedByAutoRelax.clear();
}

void NoteFeatureResolutionTime(State& state) {
  state.infoCollector->SetGenericTimer(InfoCollectorType::kGYXUtilsFindRPFSiblingFeatures,
                                       GetFeatureResolutionSeconds());
}

// `create(operations)` queues the drag.
template <typename Create>
ResultType StartDrag(State& state, Create create) {
  if (state.owner.IsOperationSet()) return ResultTypeOperationInProgress;
  state.owner.CreateOrClearUpdateManager();
  create(*state.operations);
  return ResultTypeOk;
}

template <typename Step, typename Value>
UpdateStatus StepDrag(State& state, Step step, const Value& value, ResultType& result) {
  const bool isDragging = state.owner.IsOperationSet() && state.update;
  result = isDragging ? ResultTypeOk : ResultTypeNoImmediateDrag;
  if (!isDragging) return UpdateStatusSolveFailed;
  return (*state.operations.*step)(value, *state.update, result);
}

ResultType EndDrag(State& state, OperationType type) {
  OperationsManager& operations = *state.operations;
  if (operations.Count() == 0) return ResultTypeNoImmediateDrag;
  if (operations.Count() > 1 || !operations.HasOperationOfType(type)) return ResultTypeFailure;
  operations.Clear();
  if (state.update) state.update->Clear();
  return ResultTypeOk;
}

template <typename Create, typename PatternClass>
UpdateStatus EditSpacing(State& state, Create create, PatternClass* pattern, double spacing) {
  // Clearing the update manager would take a started operation's marks away.
  if (HasStepMark(state)) return UpdateStatusNothingToApply;
  OperationsManager edit;
  (edit.*create)(&state.owner, pattern, &spacing);
  state.owner.CreateOrClearUpdateManager();
  const UpdateCall call(state);
  ResultType ignored = ResultTypeOk;
  const UpdateStatus status = edit.DragPatternSpacing(*state.update, ignored);
  state.update->Clear();
  return status;
}

}  // namespace

// ---- The state of the operation ----

bool Interaction::IsOperationSet() const {
  return state_->operations && state_->operations->Count() > 0;
}

bool Interaction::IsOperationOrPreviewInProgress() const {
  return IsOperationSet() || (state_->update && state_->update->IsInPreview());
}

bool Interaction::ConfigureHasBeenAttempted() const {
  return state_->update && state_->update->HasConfigureBeenAttempted();
}

bool Interaction::OperationConfigured() const {
  return state_->update && state_->update->IsConfigured();
}

bool Interaction::OperationStarted() const { return state_->update && state_->update->IsStarted(); }

bool Interaction::IsC2ConfigureOrPropagateInProgress() {
  return GetConfigureOptions()->GetConfigureAlgorithm() == ConfigureAlgorithm2 && state_->update &&
         state_->update->IsConfigureOrPropagateInProgress();
}

bool Interaction::IsOptionChangeRefusedByUpdateState(ResultType& result) const {
  return state_->update && !state_->update->CanChangeConfigureOptions(result);
}

SolverOperation* Interaction::GetOperation() const {
  return IsOperationSet() ? state_->operations->GetFirstOperation() : nullptr;
}

OperationType Interaction::GetOperationType() const {
  return IsOperationSet() ? state_->operations->GetFirstOperationType() : OperationTypeNone;
}

Solver* Interaction::GetSolver() const {
  return state_->update ? state_->update->GetSolver() : nullptr;
}

bool Interaction::CreateUpdateManager() {
  if (!state_->update) state_->update = std::make_unique<UpdateManager>(this);
  return true;
}

void Interaction::CreateOrClearUpdateManager() {
  if (state_->update) state_->update->Clear();
  CreateUpdateManager();
}

void Interaction::GetConfigureMadeObjects(std::vector<TaggedEntity*>& objects) const {
  const auto end = std::back_inserter(objects);
  std::ranges::copy(GetFoundData(), end);
  std::ranges::copy(GetLateRules(), end);
  std::ranges::copy(GetFoundDataMembers(), end);
  std::ranges::remove_copy_if(GetRules(), end, &Rule::GetIsApplicationDefined);
}

// ---- Configuring ----

bool Interaction::OperationConfigure(ResultType& result) {
  if (!IsOperationSet() || HasStepMark(*state_)) {
    result = IsOperationSet() ? ResultTypeOperationAlreadyStarted : ResultTypeNoOperationSet;
    return false;
  }
  OperationsManager& operations = *state_->operations;
  if (operations.IsInvalid()) {
    CreateOrClearUpdateManager();
    return false;
  }
  if (OperationConfigured() || (state_->update && state_->update->IsPropagated())) {
    operations.ResetOperations();
  }
  CreateOrClearUpdateManager();
  DestroyCallbackCreatedObjects();
  DestroyAll(*this, GetLateRules());

  if (state_->update->Initialise(operations, result)) return true;
  operations.ResetOperations();
  return false;
}

bool Interaction::OperationPreviewConfigure(const std::vector<Tag>& /*seeds*/, ResultType& result) {
  result = ResultTypeNotSupported;
  return false;
}

void Interaction::OperationPropagate(const std::vector<Reference*>& seeds, ResultType& result) {
  result = CheckPropagate(*state_, !seeds.empty());
  if (result != ResultTypeOk) return;
  CreateOrClearUpdateManager();
  std::vector<RefDefPair> pairs;
  for (const Reference* seed : seeds) pairs.push_back(seed->GetRefDefPair());

  const UpdateCall call(*state_);
  state_->update->Propagate(*state_->operations, pairs, result);
  if (!ZELMO::StaticData::GetCollectTestAttributeData2DMode()) {
    InsertTestAttribute("PropagateCalled", true);
  }
}

bool Interaction::OperationProcessLateRules(ResultType* result) {
  ResultType refusal = CheckConfigured(*this);
  if (refusal == ResultTypeOk && OperationStarted()) refusal = ResultTypeOperationAlreadyStarted;
  if (refusal == ResultTypeOk) {
    return state_->update->AddLateRules(std::vector(GetLateRules()), result);
  }
  if (result) *result = refusal;
  return false;
}

ResultType Interaction::OperationResetConfigure() {
  if (const ResultType refusal = CheckResetConfigure(*state_)) return refusal;
  const UpdateCall call(*state_);
  if (const ResultType failure = state_->update->ResetConfigure()) return failure;
  state_->operations->ResetOperations();
  DestroyCallbackCreatedObjects();
  DiscardFindResults(*state_);
  return ResultTypeOk;
}

// ---- Starting and updating ----

ResultType Interaction::OperationStart() {
  if (const ResultType refusal = CheckConfigured(*this)) return refusal;
  return HasStepMark(*state_) ? ResultTypeOperationAlreadyStarted : state_->update->Start();
}

UpdateStatus Interaction::OperationUpdate(ResultType& result) {
  result = CheckConfigured(*this);
  if (result == ResultTypeOk && !HasStepMark(*state_)) result = ResultTypeOperationNotStarted;

  UpdateStatus status = UpdateStatusSolveFailed;
  if (result == ResultTypeOk) {
    UpdateManager& update = *state_->update;
    status = update.DoSolverOperationAndUpdateModel(*state_->operations, /*isStep=*/true, result);
    state_->operations->UpdateRelationValues(update.GetSolver());
    if (status == UpdateStatusUpdated) update.ReportSmallChangesInTest();
  }
  NoteFeatureResolutionTime(*state_);
  return status;
}

UpdateStatus Interaction::OperationSnapUpdate(const std::vector<Object*>& snapTo,
                                              std::vector<SnappingConditionStatus>* statuses,
                                              ResultType& result) {
  const bool isUpdated = state_->update && state_->update->IsUpdated();
  result = isUpdated ? ResultTypeOk : ResultTypeModelNotUpdated;
  const UpdateStatus status =
      isUpdated ? state_->update->Snapdate(*state_->operations, snapTo, statuses, result)
                : UpdateStatusSolveFailed;
  NoteFeatureResolutionTime(*state_);
  return status;
}

// ---- Ending ----

ResultType Interaction::OperationEnd() {
  // An operation that holds no configure has nothing to end: an end before the configure, or a
  // second end, is refused as an abort is. Without an operation the end only moves the session
  // onto the application's alternate bodies.
  if (IsOperationSet() && !OperationConfigured()) return ResultTypeOperationNotConfigured;
  if (state_->update) {
    // The update may roll back as it ends, and must outlive the roll.
    const UpdateCall call(*state_);
    state_->update->End();
  }
  state_->operations->Reset();
  ClearOperationDebugRecords(GetUnitAccessData());
  SwapToAlternate();
  return ResultTypeOk;
}

ResultType Interaction::OperationAbort() {
  if (const ResultType refusal = CheckConfigured(*this)) return refusal;
  if (const ResultType failure = state_->update->Abort()) return failure;
  state_->operations->ResetOperations();
  DestroyCallbackCreatedObjects();
  return ResultTypeOk;
}

ResultType Interaction::OperationClear() {
  if (HasStepMark(*state_)) return ResultTypeOperationAlreadyStarted;
  state_->operations->Clear();
  DeleteModelDataCache();
  if (state_->update) {
    state_->update->Clear();
    state_->update->DeleteMark();
  }
  DestroyCallbackCreatedObjects();
  std::vector<TaggedEntity*> made;
  GetConfigureMadeObjects(made);
  DestroyObjects(made);
  DiscardFindResults(*state_);
  GetSelectionManager().ClearFilteredSelectedReferences();
  return ResultTypeOk;
}

// ---- One-shot edits ----

UpdateStatus Interaction::Update(OperationsManager* operations) {
  if (IsOperationSet()) return UpdateStatusNothingToApply;
  CreateOrClearUpdateManager();
  if (!operations) {
    operations = state_->operations.get();
    operations->CreateSolverEvaluate(this);
  }

  const UpdateCall call(*state_);
  UpdateManager& update = *state_->update;
  ResultType ignored = ResultTypeOk;
  const UpdateStatus status = update.Update(*operations, ignored);
  if (status != UpdateStatusUpdated && GetPreviewMode() == PreviewModeOff) update.Abort();
  update.Clear();
  operations->Clear();
  DestroyCallbackCreatedObjects();
  SwapToAlternate();
  return status;
}

UpdateStatus Interaction::EditCircularPatternSpacing(CircularPattern* pattern, double spacing) {
  return EditSpacing(*state_, &OperationsManager::CreateSolverEditCircularPatternSpacing, pattern,
                     spacing);
}

UpdateStatus Interaction::EditRectangularPatternXSpacing(RectangularPattern* pattern,
                                                         double spacing) {
  return EditSpacing(*state_, &OperationsManager::CreateSolverEditRectangularPatternXSpacing,
                     pattern, spacing);
}

UpdateStatus Interaction::EditRectangularPatternYSpacing(RectangularPattern* pattern,
                                                         double spacing) {
  return EditSpacing(*state_, &OperationsManager::CreateSolverEditRectangularPatternYSpacing,
                     pattern, spacing);
}

ResultType Interaction::FindGeometricRelations(RelationFinderInputData& first,
                                               RelationFinderInputData& second) {
  // The find asks the solver of an update manager that it clears first and after, which would take
  // a started operation's configure and marks away.
  if (HasStepMark(*state_)) return ResultTypeNotSupported;
  CreateUpdateManager();
  const UpdateCall call(*state_);
  const ResultType result = GetRelationFinder().FindGeometricRelations(first, second);
  state_->update->Clear();
  return result;
}

// ---- Immediate drags ----

ResultType Interaction::DragLinearStart(const Vec& linePoint, const Vec& direction,
                                        const Vec& start) {
  return StartDrag(*state_, [&](OperationsManager& operations) {
    operations.CreateSolverDragLinear(this, linePoint, direction, start);
  });
}

ResultType Interaction::DragPlanarStart(const Vec& planePoint, const Vec& normal,
                                        const Vec& start) {
  if (IsSelectionEmpty()) return ResultTypeEmptySelection;
  return StartDrag(*state_, [&](OperationsManager& operations) {
    operations.CreateSolverDragPlanar(this, planePoint, normal, start);
  });
}

ResultType Interaction::DragByTransformStart() {
  return StartDrag(*state_, [&](OperationsManager& operations) {
    operations.CreateSolverDragByTransform(this, DragTransformType::kRelative, nullptr);
  });
}

ResultType Interaction::DragByTransformStartWithReference(Reference* reference) {
  return StartDrag(*state_, [&](OperationsManager& operations) {
    operations.CreateSolverDragByTransform(this, DragTransformType::kAboutReference, reference);
  });
}

ResultType Interaction::DragRelationValueStart(Relation* relation) {
  return StartDrag(*state_, [&](OperationsManager& operations) {
    operations.CreateSolverDragRelation(this, relation);
  });
}

UpdateStatus Interaction::DragLinearStep(const Vec& position, ResultType& result) {
  return StepDrag(*state_, &OperationsManager::DragPosition, position, result);
}

UpdateStatus Interaction::DragByTransformStep(const TransformMatrix& transform,
                                              ResultType& result) {
  return StepDrag(*state_, &OperationsManager::DragTransform, transform, result);
}

UpdateStatus Interaction::DragRelationValue(double value, ResultType& result) {
  return StepDrag(*state_, &OperationsManager::DragRelationValue, value, result);
}

ResultType Interaction::DragLinearEnd() { return EndDrag(*state_, OperationTypeDragLinear); }

ResultType Interaction::DragPlanarEnd() { return EndDrag(*state_, OperationTypeDragPlanar); }

ResultType Interaction::DragByTransformEnd() {
  return EndDrag(*state_, OperationTypeDragByTransform);
}

ResultType Interaction::DragRelationValueEnd() { return EndDrag(*state_, OperationTypeEvaluate); }

}  // namespace ZELMOUNIT017
