// The application's choices for a session: settings, callbacks and tracking switches.

#include "configure/framework/configure_options.h"
#include "foundation/api_geometry.h"
#include "options/geometric_find_options.h"
#include "session/interaction_state.h"
#include "update/tracking_manager.h"
#include "zelmo/geometric_find_data.h"

namespace ZELMOUNIT017 {
namespace {

using Settings = InteractionSettings;

// Neither writes nor reports a value that is there already.
template <typename T>
void Change(Interaction::State& state, T Settings::*setting, T value) {
  // The setting is chosen by a member pointer, so one function serves fields of any comparable
  // type. Doubles are compared exactly: a tiny difference counts as a change and reaches the undo
  // history.
  if (state.undo.settings.*setting != value) state.Modify().settings.*setting = value;
}

// Calls `visit(relationship, geometry)` for each cell of a table of find levels until it fails.
template <typename Visit>
bool ForEachFindLevel(Visit visit) {
  // The relationship is the outer loop, so all geometries of one relationship are visited before
  // the next. The false of a failed visit is passed on and the remaining cells are skipped.
  for (int relationship = 0; relationship < GeometricFindRelationshipTypeMax; ++relationship) {
    for (int geometry = 0; geometry < GeometricFindGeometryTypeMax; ++geometry) {
      if (!visit(static_cast<GeometricFindRelationshipType>(relationship),
                 static_cast<GeometricFindGeometryType>(geometry))) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

// ---- Settings ----

#define ZELMO_GETTER(Type, Name, field) \
  Type Interaction::Get##Name() const { return state_->undo.settings.field; }

// For settings that can be changed at any time. The setter returns nothing, and setting the
// present value again has no effect.
#define ZELMO_SETTING(Type, Name, field) \
  ZELMO_GETTER(Type, Name, field)        \
  void Interaction::Set##Name(Type value) { Change(*state_, &Settings::field, value); }

// The condition is pasted into the setter as text, so it may use `value` and call members of the
// session. It is evaluated before anything is written, and a refused call leaves the setting as it
// was.
#define ZELMO_CHECKED_SETTING(Type, Name, field, isRefused, refusal) \
  ZELMO_GETTER(Type, Name, field)                                    \
  ResultType Interaction::Set##Name(Type value) {                    \
    if (isRefused) return refusal;                                   \
    Change(*state_, &Settings::field, value);                        \
    return ResultTypeOk;                                             \
  }

// Refused while an operation is set, even if the value offered equals the present one.
#define ZELMO_IDLE_SETTING(Type, Name, field) \
  ZELMO_CHECKED_SETTING(Type, Name, field, IsOperationSet(), ResultTypeOperationInProgress)

// Accepts any value and returns Ok; it exists for setters whose callers expect a result.
#define ZELMO_ANSWERED_SETTING(Type, Name, field) \
  ZELMO_CHECKED_SETTING(Type, Name, field, false, ResultTypeOk)

// These four stay fixed while an operation is set, so a caller has to choose them beforehand and
// check the result.
ZELMO_IDLE_SETTING(bool, ExactDragging, exactDragging)
ZELMO_IDLE_SETTING(StepFaceType, StepFaceTypeDragging, stepFaceTypeDragging)
ZELMO_IDLE_SETTING(GrowFaceType, GrowFaceType, growFaceType)
ZELMO_IDLE_SETTING(double, ModellingTolerance, modellingTolerance)

ZELMO_ANSWERED_SETTING(bool, AdaptiveLiftMode, adaptiveLiftMode)
ZELMO_ANSWERED_SETTING(bool, IncludeMutuallyDependentBlends, includeMutuallyDependentBlends)
ZELMO_CHECKED_SETTING(ConnectorAxisType, ConnectorAxisType, connectorAxisType,
                      value == ConnectorAxisTypeDefault, ResultTypeBadInput)

ZELMO_SETTING(PreviewMode, PreviewMode, previewMode)
ZELMO_SETTING(SolutionDataMode, SolutionDataMode, solutionDataMode)
ZELMO_SETTING(RepairDistantClashMode, RepairDistantClashMode, repairDistantClashMode)
ZELMO_SETTING(bool, BetweenStatusChecking, betweenStatusChecking)
ZELMO_SETTING(bool, MergeFaces, mergeFaces)
ZELMO_SETTING(bool, ConfigureSolveChecking, configureSolveChecking)
ZELMO_SETTING(bool, UseBlendRadiusChangeBehaviourControl, useBlendRadiusControl)
ZELMO_SETTING(double, BlendRadiusChangeBehaviourAutomaticRadiusRatio, automaticBlendRadiusRatio)
ZELMO_SETTING(BlendRadiusChangeBehaviourAutomaticType, BlendRadiusChangeBehaviourAutomaticType,
              automaticBlendRadiusType)
ZELMO_SETTING(bool, PositionContourFlangeBends, positionContourFlangeBends)
ZELMO_SETTING(CreateFoundDataType, CreateFoundDataOption, createFoundData)
ZELMO_SETTING(DiscoveredCPFUpdateBehaviourType, DiscoveredCPFUpdateBehaviour,
              discoveredCPFBehaviour)
ZELMO_SETTING(bool, AllowCallbackBendConstructions, allowCallbackBendConstructions)
ZELMO_SETTING(bool, AllowSelfIntersectingProfileBodies, allowSelfIntersectingProfileBodies)
ZELMO_SETTING(bool, SmallChangeReportingFlag, smallChangeReporting)
ZELMO_SETTING(bool, RPFFeaturesMultibodySupportFlag, multibodyRigidFeatures)
ZELMO_SETTING(UpdateMethod, UpdateMethod, updateMethod)
ZELMO_SETTING(ProfileSolverType, ProfileSolverType, profileSolverType)
ZELMO_SETTING(UpdateSteppingMode, UpdateSteppingMode, updateSteppingMode)
ZELMO_SETTING(OperationDetachMode, OperationDetachMode, operationDetachMode)

ZELMO_GETTER(StepFaceType, StepFaceType, stepFaceType)

// Written, and told to the undo history, whether or not the value changes.
ResultType Interaction::SetStepFaceType(StepFaceType type) {
  state_->Modify().settings.stepFaceType = type;
  return ResultTypeOk;
}

// Returned by reference into the settings, so what the caller sees follows later changes; keep a
// copy if the old data is needed.
ZELMO_GETTER(const OperationDetachDataUnit&, OperationDetachData, operationDetachData)

void Interaction::SetOperationDetachData(const OperationDetachDataUnit& data) {
  // Written without comparing, so the undo history is told on each call.
  state_->Modify().settings.operationDetachData = data;
}

// The stored wish takes effect only with ConfigureAlgorithm2, so this can be false right after
// setting it to true. The wish is kept, and shows again once that algorithm is chosen.
bool Interaction::GetAutoRelaxOverdefined() const {
  const ConfigureOptions* options = GetConfigureOptions();
  return state_->undo.settings.autoRelaxOverdefined && options &&
         options->GetConfigureAlgorithm() == ConfigureAlgorithm2;
}

// Stores the wish whatever the algorithm is, and compares with the stored value rather than with
// what the getter reports.
void Interaction::SetAutoRelaxOverdefined(bool relax) {
  Change(*state_, &Settings::autoRelaxOverdefined, relax);
}

// ---- Settings that do not roll back ----

bool Interaction::IsSolverOverdefinedRegionsUsingAPI() const {
  return state_->overdefinedRegionsUsingAPI;
}

void Interaction::SetSolverOverDefinedRegionsUsingAPI(bool use) {
  // Written straight into the state, without Modify, so the undo history does not hear of it. The
  // next two setters do the same.
  state_->overdefinedRegionsUsingAPI = use;
}

bool Interaction::GetGenerateTippingRulesOnDirectedDistanceEnds() const {
  return state_->tippingRulesOnDirectedDistanceEnds;
}

void Interaction::SetGenerateTippingRulesOnDirectedDistanceEnds(bool generate) {
  state_->tippingRulesOnDirectedDistanceEnds = generate;
}

void* Interaction::GetFoundRelationshipCallbackData() const {
  return state_->foundRelationshipCallbackData;
}

void Interaction::SetFoundRelationshipCallbackData(void* data) {
  // The pointer is kept as it is and handed back untouched; the session does not look behind it.
  state_->foundRelationshipCallbackData = data;
}

// ---- Find levels ----

void Interaction::CopyFindLevelsToData(ZELMO::GeometricFindData& data, ResultType& result) const {
  const GeometricFindOptions* options = GetGeometricFindOptions();
  // Missing options are the one way to fail, since the visitor returns true for each cell.
  const bool copied =
      options && ForEachFindLevel([&](auto relationship, auto geometry) {
        data.SetFindLevel(relationship, geometry, options->GetFindLevel(relationship, geometry));
        return true;
      });
  // The result is written on failure only. An earlier failure in it therefore survives a
  // successful copy, and the caller should set it to Ok first.
  if (!copied) result = ResultTypeFailure;
}

void Interaction::SetGeometricFindData(const ZELMO::GeometricFindData& data, ResultType& result) {
  // A failure from an earlier step turns this call into nothing, so calls can be chained on one
  // result.
  if (result != ResultTypeOk) return;
  GeometricFindOptions* options = GetGeometricFindOptions();
  // Stops at the first level that the options refuse. Levels set before that one stay set, so a
  // failure can leave the table partly changed.
  const bool copied = options && ForEachFindLevel([&](auto relationship, auto geometry) {
                        return options->SetFindLevel(relationship, geometry,
                                                     data.GetFindLevel(relationship, geometry));
                      });
  if (!copied) result = ResultTypeFailure;
}

// False when there are no options, as well as for any mode other than the automatic one.
bool Interaction::GetUseGeometricSlotdogs() const {
  const GeometricFindOptions* options = GetGeometricFindOptions();
  return options && options->GetFindGeometricSlotdogsMode() == FindGeometricSlotdogsTypeAuto;
}

// ---- Callbacks ----

#define ZELMO_CALLBACK_GETTER(Type, Name, field) \
  ZELMO::Type Interaction::Get##Name() const { return state_->undo.callbacks.field; }

// Callbacks live in the part of the state that rolls back, so the setter goes through Modify. It
// does not compare, and setting the same callback again is reported too.
#define ZELMO_CALLBACK(Name, field)        \
  ZELMO_CALLBACK_GETTER(Name, Name, field) \
  void Interaction::Set##Name(ZELMO::Name callback) { state_->Modify().callbacks.field = callback; }

// These callbacks can be set one by one. Those after them have a getter only, because they are set
// in groups or need a flag kept beside them.
ZELMO_CALLBACK(FeatureProcedureCallback, featureProcedure)
ZELMO_CALLBACK(FeatureTransformCallback, featureTransform)
ZELMO_CALLBACK(FeatureRemakeCallback, featureRemake)
ZELMO_CALLBACK(ReplaceToolBodyCallback, replaceToolBody)
ZELMO_CALLBACK(FeaturePostApplyCallback, featurePostApply)

ZELMO_CALLBACK_GETTER(ComplexFeatureRemoveCallback, ComplexFeatureProcedureRemoveCallback,
                      complexRemove)
ZELMO_CALLBACK_GETTER(ComplexFeatureRecreateCallback, ComplexFeatureProcedureRecreateCallback,
                      complexRecreate)
ZELMO_CALLBACK_GETTER(ComplexFeaturePriorityCallback, ComplexFeaturePriorityCallback,
                      complexPriority)
ZELMO_CALLBACK_GETTER(ComplexFeatureConstructionCallback, ComplexFeatureConstructionCallback,
                      complexConstruction)
ZELMO_CALLBACK_GETTER(RigidFeatureCallback, RigidFeatureProcedureRemoveCallback, rigidRemove)
ZELMO_CALLBACK_GETTER(RigidFeatureCallback, RigidFeatureProcedureRecreateCallback, rigidRecreate)
ZELMO_CALLBACK_GETTER(SurfaceExtensionCallback, SurfaceExtensionCallback, surfaceExtension)

void Interaction::CallFeaturePostApplyCallback(Tag feature, Tag body, const Xform& transform,
                                               bool useTransform) const {
  // Fetched once, so the pointer that is tested is the one that is called.
  const ZELMO::FeaturePostApplyCallback callback = GetFeaturePostApplyCallback();
  if (!callback) return;
  // The callback must be given somewhere to put its result, but what it puts there does not affect
  // the caller.
  ResultType ignored = ResultTypeOk;
  // When the transform is not to be used an identity is sent in its place, along with the flag, so
  // the callback does not see the unused value.
  callback(GetTag(), feature, body, ToApiTransform(useTransform ? transform : Xform()),
           useTransform, ignored);
}

// The four are replaced together; a null argument clears its callback rather than keeping the old
// one.
void Interaction::SetComplexProceduralFeatureCallbacks(
    ZELMO::ComplexFeatureRemoveCallback remove, ZELMO::ComplexFeatureRecreateCallback recreate,
    ZELMO::ComplexFeaturePriorityCallback priority,
    ZELMO::ComplexFeatureConstructionCallback construction) {
  // Modify is called once for the group, so the history hears of one change instead of four.
  InteractionCallbacks& callbacks = state_->Modify().callbacks;
  callbacks.complexRemove = remove;
  callbacks.complexRecreate = recreate;
  callbacks.complexPriority = priority;
  callbacks.complexConstruction = construction;
}

void Interaction::SetRigidProceduralFeatureRemoveRecreateCallbacks(
    ZELMO::RigidFeatureCallback remove, ZELMO::RigidFeatureCallback recreate) {
  InteractionCallbacks& callbacks = state_->Modify().callbacks;
  callbacks.rigidRemove = remove;
  callbacks.rigidRecreate = recreate;
  // One of the two is enough: a remove callback with a null recreate gives true, and two nulls
  // give false.
  callbacks.rigidCallbacksAreSet = remove || recreate;
}

// Answers from the stored flag and not from the pointers, as RestoreCallbackFlags can set the flag
// on its own.
bool Interaction::RPFRemoveRecreateCallbacksAreSet() const {
  return state_->undo.callbacks.rigidCallbacksAreSet;
}

// Either output pointer may be null if the caller does not want that value. The outputs are filled
// even when no callback is set.
ZELMO::ClashCallback Interaction::GetClashCallback(void** data, const char** text) const {
  const InteractionCallbacks& callbacks = state_->undo.callbacks;
  if (data) *data = callbacks.clashData;
  if (text) *text = callbacks.clashText;
  return callbacks.clash;
}

// Callback, data and text are written together, so the data seen with a callback is what was set
// with it.
void Interaction::SetClashCallback(ZELMO::ClashCallback callback, void* data, const char* text) {
  InteractionCallbacks& callbacks = state_->Modify().callbacks;
  callbacks.clash = callback;
  callbacks.clashData = data;
  callbacks.clashText = text;
}

void Interaction::SetSurfaceExtensionCallback(ZELMO::SurfaceExtensionCallback callback) {
  const bool isSet = callback != nullptr;
  // Both the pointer and the flag must match for the call to be skipped. If RestoreCallbackFlags
  // has set the flag while the pointer is null, passing null still gets through and clears the
  // flag.
  if (callback == GetSurfaceExtensionCallback() && isSet == SurfaceExtensionCallbackIsSet()) return;
  InteractionCallbacks& callbacks = state_->Modify().callbacks;
  callbacks.surfaceExtension = callback;
  callbacks.surfaceExtensionIsSet = isSet;
}

// Reads the flag, which can differ from whether the pointer is null after RestoreCallbackFlags.
bool Interaction::SurfaceExtensionCallbackIsSet() const {
  return state_->undo.callbacks.surfaceExtensionIsSet;
}

// Sets the flags and leaves the pointers alone, so the session can report that callbacks were set
// while holding none. The next call to the matching setter brings flag and pointers together
// again.
void Interaction::RestoreCallbackFlags(bool surfaceExtensionIsSet,
                                       bool rigidFeatureCallbacksAreSet) {
  InteractionCallbacks& callbacks = state_->Modify().callbacks;
  callbacks.surfaceExtensionIsSet = surfaceExtensionIsSet;
  callbacks.rigidCallbacksAreSet = rigidFeatureCallbacksAreSet;
}

// ---- Tracking ----

#define ZELMO_TRACKING_SWITCH(Name)                                                         \
  bool Interaction::TrackingGet##Name() const { return GetTrackingManager()->Get##Name(); } \
  void Interaction::TrackingSet##Name(bool on) { GetTrackingManager()->Set##Name(on); }

// Hands on the reference from the tracking manager; the session keeps no copy of these lists.
#define ZELMO_TRACKING_LIST(Name)                                            \
  const std::vector<TrackingData*>& Interaction::TrackingGet##Name() const { \
    return GetTrackingManager()->Get##Name();                                \
  }

// The switches live in the tracking manager and not in the settings, so these setters do not call
// Modify. A tracking manager must exist when they are used, as it is not tested for here.
ZELMO_TRACKING_SWITCH(TrackChanges)
ZELMO_TRACKING_SWITCH(MergeCallbackData)
ZELMO_TRACKING_SWITCH(ReportUpdateData)
ZELMO_TRACKING_LIST(CorvaneLabelData)
ZELMO_TRACKING_LIST(CorvaneMapData)
ZELMO_TRACKING_LIST(ZELMOData)
ZELMO_TRACKING_LIST(ZELMOUpdateData)

}  // namespace ZELMOUNIT017
