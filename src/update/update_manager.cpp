// The life of an operation in the update manager: its marks, its states and what Clear drops.

#include "update/update_manager.h"

#include "cache/offset_data_units.h"
#include "configure/framework/configure_connection.h"
#include "configure/framework/configure_manager_base.h"
#include "foundation/timer.h"
#include "kernel/slb_utils.h"
#include "options/blend_unders.h"
#include "options/replace_faces.h"
#include "session/filter_corner_cpfs.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "update/mapping_data.h"
#include "update/profile_sweep_manager.h"
#include "update/relaxation_record.h"
#include "update/small_change_detector.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// Shared by every interaction of the process, as the application reads them.
struct UpdateStatics {
  // The times start at -1, which tells a time that was not set from a measured zero.
  double solveTime = -1.0;
  double applyTime = -1.0;
  double buildTime = -1.0;
  // The solver's own process-wide total when configure last began: the solver time counts from it.
  double solverTimeAtReset = 0.0;
  double faceChangeTime = -1.0;
  // A null callback means that none is installed, and the Call methods then do nothing.
  UpdateManager::StatusCallback status = nullptr;
  UpdateManager::FaceChangerCallback faceChanger = nullptr;
  UpdateManager::PostUpdateCallback postUpdate = nullptr;
};

// The function-local static is built on first use, so it does not depend on the initialisation
// order of other source files.
UpdateStatics& Statics() {
  static UpdateStatics statics;
  return statics;
}

// Both ends are included. The tests below rest on the order in which the states are declared, so
// inserting or moving a state changes their answers.
bool IsBetween(UpdateManagerState state, UpdateManagerState first, UpdateManagerState last) {
  return state >= first && state <= last;
}

}  // namespace

UpdateManager::UpdateManager(Interaction* interaction)
    : interaction_(interaction),
      laminarEdgeControls_(std::make_unique<LaminarEdgeControlDataUnitArray>()),
      relaxationRecord_(std::make_unique<RelaxationRecord>()),
      profileSweep_(std::make_unique<ProfileSweepManager>(interaction)),
      smallChanges_(std::make_unique<SmallChangeDetector>()),
      notchBlendLabels_(std::make_unique<TemporaryNotchBlendLabelManager>(interaction)) {}

// Clear calls the interaction and several of the members, so the interaction must still be usable
// when the manager is destroyed.
UpdateManager::~UpdateManager() { Clear(); }

// ---- Life cycle ----

bool UpdateManager::Initialise(OperationsManager& operations, ResultType& result) {
  rigidProceduralFeatures_.clear();
  const bool configured = Configure(operations, /*initialise=*/true, result);
  bool abort = false;
  // The application may ask to abort at this position. That overrides the outcome of configure:
  // even a successful one ends as aborted and returns false.
  ZELMO::StaticData::SetAbortableCodePositionReached(CodePositionAfterConfigure, abort);
  if (abort) {
    state_ = UpdateManagerStateConfigureAborted;
    result = ResultTypeAborted;
    return false;
  }
  state_ = configured ? UpdateManagerStateConfigured : UpdateManagerStateConfigureFailed;
  return configured;
}

// Takes the same path as Initialise but ends in the preview states, by which IsInPreview and
// CopyPreviewResults tell a preview from a real configure.
bool UpdateManager::InitialiseForPreview(OperationsManager& operations, ResultType& result) {
  rigidProceduralFeatures_.clear();
  const bool configured = Configure(operations, /*initialise=*/true, result);
  bool abort = false;
  ZELMO::StaticData::SetAbortableCodePositionReached(CodePositionAfterConfigure, abort);
  if (abort) {
    state_ = UpdateManagerStatePreviewAborted;
    result = ResultTypeAborted;
    return false;
  }
  state_ = configured ? UpdateManagerStatePreviewConfigured : UpdateManagerStatePreviewFailed;
  return configured;
}

ResultType UpdateManager::InitialiseForFinding() {
  // Whatever an earlier operation left is dropped first, so the new solver does not meet old data.
  Clear();
  CreateSolver();
  return solver_ ? ResultTypeOk : ResultTypeFailure;
}

ResultType UpdateManager::Start() {
  ResultType result = ResultTypeOk;
  // Features that are to be recreated are taken out of the model before the step mark is set. If
  // that fails, the model goes back to the operation mark, if there is one, and no step is begun.
  if (!recreateFeatures_.empty()) {
    // The filter stays in force until the end of this block, so it covers both the removal and the
    // roll back after a failure.
    const FilterCornerCPFs filter(interaction_, true);
    result = RemoveFeaturesForUpdate();
    if (result != ResultTypeOk) {
      if (operationStartMark_ != kNullTag) RollBackKeepingUpdateMethod(operationStartMark_);
      DeleteMarkIfSet(operationStartMark_);
      geomToFaceLateBinding_.clear();
      return result;
    }
  }
  // A solver that steps without undo needs a mark for the whole operation, since the step mark
  // alone would not reach back to its start. Snapping does without it.
  if (!snapping_ && solver_ && solver_->IsSteppingWithoutUndo()) {
    if (operationStartMark_ != kNullTag) return ResultTypeFailure;
    operationStartMark_ = interaction_->CreateMark();
  }
  // A step mark that is still set means that a step is already open; taking another would lose the
  // tag of the first.
  if (stepMark_ != kNullTag) return ResultTypeFailure;
  stepMark_ = interaction_->CreateMark();
  // The step mark was taken after the removal, so a roll to it leaves the features out. The second
  // flag remembers that state of the mark, whatever happens to the first one later.
  featuresOut_ = featuresOutAtStepMark_ = !recreateFeatures_.empty();
  state_ = UpdateManagerStateStarted;
  return result;
}

void UpdateManager::MarkStepPending() {
  // Only a started operation can have a pending step. In any other state, such as cleared or
  // configured, the call changes nothing.
  if (IsBetween(state_, UpdateManagerStateStarted, UpdateManagerStateStepPending)) {
    state_ = UpdateManagerStateStepPending;
  }
}

ResultType UpdateManager::Abort() {
  if (operationStartMark_ == kNullTag && stepMark_ == kNullTag) {
    return ResultTypeOperationNotStarted;
  }
  // Start takes the operation mark before the step mark, so rolling to the operation mark undoes
  // the step as well. The step mark serves when it is the only one.
  RollBackKeepingUpdateMethod(operationStartMark_ != kNullTag ? operationStartMark_ : stepMark_);
  Clear();
  return ResultTypeOk;
}

void UpdateManager::End() {
  // If the features are still out, the model is incomplete and goes back to the operation mark;
  // otherwise it is kept as it stands. The test must come before Clear, which resets featuresOut_.
  if (featuresOut_ && operationStartMark_ != kNullTag) {
    RollBackKeepingUpdateMethod(operationStartMark_);
  }
  Clear();
}

ResultType UpdateManager::ResetConfigure() {
  if (configureMark_ == kNullTag) return ResultTypeOperationNotConfigured;
  // The mark is rolled to first and deleted last, because the roll needs it.
  RollBackKeepingUpdateMethod(configureMark_);
  // The roll has taken the labels out of the model already.
  notchBlendLabels_->Clear();
  Clear();
  // While the mark is set, IsClearedWithConfigureMark holds and CanChangeConfigureOptions refuses,
  // so deleting it is what opens the options again.
  DeleteMarkIfSet(configureMark_);
  return ResultTypeOk;
}

void UpdateManager::RollBackKeepingUpdateMethod(Tag mark) {
  // The method is read before the roll and set again after it, so the current choice survives
  // whatever the roll restores in the interaction.
  const UpdateMethod method = interaction_->GetUpdateMethod();
  interaction_->RollToMark(mark);
  interaction_->SetUpdateMethod(method);
}

// Returns the manager to its idle state and may be called repeatedly, as happens when the
// destructor follows Abort or End. It does not roll the model back; callers that want that do it
// first.
void UpdateManager::Clear() {
  DestroySolver();
  if (journalFile_) {
    std::fclose(journalFile_);
    // Clear can run again, and closing the same file twice is undefined, so the pointer is reset
    // at once.
    journalFile_ = nullptr;
  }
  ClearUpdateData();
  state_ = UpdateManagerStateCleared;
  ClearTransformEntityCache();
  fixedRefDefPairsA_.clear();
  fixedRefDefPairsB_.clear();
  notFixedReferences_.clear();
  configuredEntities_.clear();
  entityGroups_.clear();
  *laminarEdgeControls_ = LaminarEdgeControlDataUnitArray();
  discoveredProceduralFeatures_.clear();
  markedVirtualEntities_.clear();
  sectionsToRegenerate_.clear();
  configureInformationA_.clear();
  configureInformationB_.clear();
  profileMap_.clear();
  sketchMap_.clear();
  // The profiles are reverted before the sweep manager forgets them; in the other order it would
  // no longer know what to revert.
  profileSweep_->RevertSweptProfiles();
  profileSweep_->Clear();
  smallChanges_->Clear();
  relaxedSolverRules_.clear();
  notchBlendLabels_->DeleteLabels();
  interaction_->ClearUpdateMethodFaces();
  ClearLumpUpdateInformation(lumpUpdates_);
  wrapCutBendPartners_.clear();
  patternOccurrenceXforms_.clear();
  proxyEquivalenceClasses_.clear();
  previewResults_.clear();
}

// Drops what belongs to one update, as opposed to the configure data that Clear drops in addition.
void UpdateManager::ClearUpdateData() {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  for (const auto& [feature, tool] : temporaryToolBodies_) {
    // A roll may already have removed the tool body, as in Abort, which rolls before it clears.
    // The tag is therefore tested before the body is deleted.
    if (utils.IsEntity(tool.body)) utils.EntityDelete(tool.body);
    // The lookup gives null when the mapping data is gone, so body and mapping are cleaned up
    // independently of each other.
    if (MappingData* mapping = interaction_->FindMappingDataFromTag(tool.data.mappingData)) {
      mapping->Destroy();
    }
  }
  temporaryToolBodies_.clear();
  // Both name features of an update that is over, which a roll may since have taken away.
  alternateReintegrationResults_.clear();
  recreatedRigidFeatures_.clear();
  recreateFeatures_.clear();
  rigidFeatureRepresentativeFaces_.clear();
  featuresOut_ = featuresOutAtStepMark_ = false;
  geomToFaceLateBinding_.clear();
  followerJoints_.clear();
  contourFlanges_ = ContourFlangeDataCache();
  corners_ = CornerDataCache();
  contourFlangeEditTypes_.clear();
  bendVertexReplacements_.clear();
  bendEdgeReplacements_.clear();
  plateHealPlanePositions_.clear();
  cornerHealFaces_.clear();
}

// Takes the tag by reference and resets it, so that a null tag reliably means no mark and a second
// call does nothing.
void UpdateManager::DeleteMarkIfSet(Tag& mark) {
  if (mark == kNullTag) return;
  interaction_->DeleteMark(mark);
  mark = kNullTag;
}

// Gives up only the configure mark and leaves the model as it is. ResetConfigure can no longer
// roll back afterwards and reports that the operation is not configured.
bool UpdateManager::DeleteMark() {
  if (configureMark_ == kNullTag) return false;
  DeleteMarkIfSet(configureMark_);
  return true;
}

// ---- State ----

bool UpdateManager::HasConfigureBeenAttempted() const {
  return solver_ &&
         IsBetween(state_, UpdateManagerStateConfigureAborted, UpdateManagerStateStepPending);
}

bool UpdateManager::IsConfigured() const {
  return solver_ && IsBetween(state_, UpdateManagerStateConfigured, UpdateManagerStateStepPending);
}

bool UpdateManager::IsStarted() const {
  return IsBetween(state_, UpdateManagerStateStarted, UpdateManagerStateStepPending);
}

bool UpdateManager::IsStartedWithoutStep() const { return state_ == UpdateManagerStateStarted; }

// A failed configure counts here, as does any state from solved to snap-updated.
bool UpdateManager::IsSolveInformationAvailable() const {
  return state_ == UpdateManagerStateConfigureFailed || state_ == UpdateManagerStateConfigured ||
         IsSolvedOrUpdated();
}

// Done does not mean successful: a failed configure qualifies, an aborted one does not.
bool UpdateManager::IsInitialiseDone() const {
  return state_ == UpdateManagerStateConfigureFailed || state_ == UpdateManagerStateConfigured;
}

bool UpdateManager::IsConfigureOrPropagateInProgress() const {
  return state_ == UpdateManagerStatePropagateRunning ||
         state_ == UpdateManagerStateConfigureRunning;
}

bool UpdateManager::IsInPreview() const {
  return IsBetween(state_, UpdateManagerStatePreviewAborted, UpdateManagerStatePreviewConfigured);
}

bool UpdateManager::IsPreviewConfigured() const {
  return state_ == UpdateManagerStatePreviewConfigured;
}

bool UpdateManager::IsPropagated() const { return state_ == UpdateManagerStatePropagated; }

bool UpdateManager::IsUpdated() const { return state_ == UpdateManagerStateUpdated; }

bool UpdateManager::IsSolvedOrUpdated() const {
  return IsBetween(state_, UpdateManagerStateSolved, UpdateManagerStateSnapUpdated);
}

// Tells a manager that was cleared after configure, and can still be reset to its mark, from one
// that is simply idle.
bool UpdateManager::IsClearedWithConfigureMark() const {
  return state_ == UpdateManagerStateCleared && configureMark_ != kNullTag;
}

bool UpdateManager::HasConfigureResult(ResultType& result) const {
  // Propagated is tested first so that it is reported as such, even if the wider test below would
  // accept the state too. When the answer is false, result is left untouched.
  if (state_ == UpdateManagerStatePropagated) {
    result = ResultTypeAlreadyPropagated;
    return true;
  }
  if (HasConfigureBeenAttempted()) {
    result = ResultTypeConfigureAlreadyAttempted;
    return true;
  }
  return false;
}

bool UpdateManager::CanChangeConfigureOptions(ResultType& result) const {
  if (!IsBetween(state_, UpdateManagerStateCleared, UpdateManagerStateStepPending)) return true;
  // Cleared lies within the range above but blocks the options only while a configure mark
  // remains. With the mark set, the call falls through to the refusals below.
  if (state_ == UpdateManagerStateCleared && configureMark_ == kNullTag) return true;
  if (state_ == UpdateManagerStatePropagateRunning || state_ == UpdateManagerStatePropagated) {
    result = ResultTypeAlreadyPropagated;
  } else if (IsInPreview()) {
    result = ResultTypePreviewInProgress;
  } else {
    result = ResultTypeConfigureAlreadyAttempted;
  }
  return false;
}

// ---- What configure has handed on ----

ConfigureConnectionArray& UpdateManager::GetConfigureConnections() {
  // Created on first request and then reused, so later callers see the connections that earlier
  // ones put in.
  if (!configureConnections_) configureConnections_ = std::make_unique<ConfigureConnectionArray>();
  return *configureConnections_;
}

bool UpdateManager::IsTemporaryNotchBlendLabel(Tag tag) const {
  return notchBlendLabels_->Contains(tag);
}

int UpdateManager::CopyPreviewResults(std::vector<RefDefPair>& pairs) const {
  // The output is emptied before the state is tested, so a caller in the wrong state gets an empty
  // list and 0, not its old contents.
  pairs.clear();
  if (state_ != UpdateManagerStatePreviewConfigured) return 0;
  pairs = previewResults_;
  return static_cast<int>(pairs.size());
}

void UpdateManager::CopyConfigureInformation(std::vector<Tag>& first,
                                             std::vector<Tag>& second) const {
  first = configureInformationA_;
  second = configureInformationB_;
}

bool UpdateManager::IsAConfiguredEntity(Tag entity) const {
  return configuredEntities_.contains(entity);
}

void UpdateManager::NoteDestroyedEquivalenceClassTag(Tag tag) {
  destroyedEquivalenceClasses_.insert(tag);
}

// ---- Timers and callbacks ----

double UpdateManager::GetSolveTime() { return Statics().solveTime; }
double UpdateManager::GetApplyTime() { return Statics().applyTime; }
double UpdateManager::GetBuildTime() { return Statics().buildTime; }
// The solver's total only grows by use, so the time is a difference: a total of 12.5 at the reset
// and 14.0 now gives 1.5. Before the first reset it counts from zero.
double UpdateManager::GetPexolTime() {
  return Timer::GetSolverTime() - Statics().solverTimeAtReset;
}
double UpdateManager::GetFaceChangeTime() { return Statics().faceChangeTime; }
void UpdateManager::SetFaceChangeTime(double seconds) { Statics().faceChangeTime = seconds; }

// Puts back the -1 that stands for not set. The build time and the solver's starting total are not
// touched; they have setters of their own.
void UpdateManager::ResetUpdateTimes() {
  Statics().solveTime = -1.0;
  Statics().applyTime = -1.0;
  Statics().faceChangeTime = -1.0;
}

void UpdateManager::SetDebugFaceChangerCallback(FaceChangerCallback callback) {
  Statics().faceChanger = callback;
}

void UpdateManager::SetDebugPostUpdateCallback(PostUpdateCallback callback) {
  Statics().postUpdate = callback;
}

// The callback is shared by all interactions of the process, so a new one replaces the previous
// one everywhere, and null removes it.
void UpdateManager::SetStatusCallback(StatusCallback callback) { Statics().status = callback; }

void UpdateManager::CallStatusCallback() const {
  if (Statics().status) Statics().status();
}

void UpdateManager::CallPostUpdateCallback() {
  // The manager passes itself, so the callback can read this update although the registration is
  // process-wide.
  if (Statics().postUpdate) Statics().postUpdate(this);
}

void UpdateManager::CallFaceChangerCallback(FaceChanger& faceChanger) const {
  if (Statics().faceChanger) Statics().faceChanger(&faceChanger);
}

void UpdateManager::SetSolveTime(double seconds) { Statics().solveTime = seconds; }
void UpdateManager::SetApplyTime(double seconds) { Statics().applyTime = seconds; }
void UpdateManager::SetBuildTime(double seconds) { Statics().buildTime = seconds; }
// Stores the current total instead of zeroing the solver's own timer, which other readers in the
// process may be using.
void UpdateManager::ResetPexolTime() { Statics().solverTimeAtReset = Timer::GetSolverTime(); }

void UpdateManager::TestGetConfigureConnectionsArray(ConfigureManagerBase& configureManager) {
  // The results go into the manager's own array, so they can be read afterwards through
  // GetConfigureConnections.
  configureManager.GetConfigureConnections(GetConfigureConnections());
}

ResultType UpdateManager::TestFindAllDependentDataRecursivelyFromFaces(Interaction* interaction,
                                                                       const std::set<Tag>& faces,
                                                                       const DependentData& data) {
  return interaction->FindAllDependentDataRecursivelyFromFaces(/*includeMutuallyDependent=*/true,
                                                               faces, data);
}

ResultType UpdateManager::TestDoReplaceFaces(const Tags& faces, const Tags& surfaces,
                                             const std::vector<int>& senses,
                                             const ReplaceOptions* options,
                                             GYX_ENTITY_track_r_s* tracking) {
  return DoReplaceFaces(interaction_, faces, surfaces, senses, options, tracking);
}

bool UpdateManager::TestInitialiseProfileData() {
  // Success is judged by the output argument alone: it starts as ok, so the test passes unless the
  // call writes something else.
  ResultType result = ResultTypeOk;
  InitialiseProfileData(result);
  return result == ResultTypeOk;
}

}  // namespace ZELMOUNIT017
