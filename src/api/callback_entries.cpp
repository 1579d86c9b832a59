// The application's callbacks, stored in the interaction as they are given.

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "foundation/enum_names.h"

namespace ZELMOUNIT017 {

using ZELMO::ClashCallback;
using ZELMO::ComplexFeatureConstructionCallback;
using ZELMO::ComplexFeaturePriorityCallback;
using ZELMO::ComplexFeatureRecreateCallback;
using ZELMO::ComplexFeatureRemoveCallback;
using ZELMO::FeaturePostApplyCallback;
using ZELMO::FeatureProcedureCallback;
using ZELMO::FeatureRemakeCallback;
using ZELMO::FeatureTransformCallback;
using ZELMO::ReplaceToolBodyCallback;
using ZELMO::RigidFeatureCallback;
using ZELMO::SurfaceExtensionCallback;

namespace {

// Writes where the application gave an address.
template <typename T>
void WriteIfGiven(T* address, T value) {
  // A null address means the caller does not want that value.
  if (address) *address = value;
}

}  // namespace

// The frame turns the handle into the interaction and tests false when the entry must not go on;
// the callback is then not stored. The setters and getters below follow this pattern, so result
// must be read before the outcome is relied on. Callback, data and text go in together, and the
// callback is not called here.
void Implementation::SetClashCallback(const Handle& handle, ClashCallback callback, void* data,
                                      const char* text, ResultType& result) {
  EntryFrame frame(handle, result);
  if (frame) frame->SetClashCallback(callback, data, text);
}

// Null comes back both when the frame fails and when the interaction itself gives null, so result
// is what tells the two apart. After a failed frame, data and text are left as the caller had
// them. Unlike the group getters below, this one hands both addresses on without WriteIfGiven.
ClashCallback Implementation::GetClashCallback(const Handle& handle, void** data, const char** text,
                                               ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? frame->GetClashCallback(data, text) : nullptr;
}

// The four callbacks are passed in one call; to change one, give the other three again, for
// instance as read by GetComplexProceduralFeatureCallbacks.
void Implementation::SetComplexProceduralFeatureCallbacks(
    const Handle& handle, ComplexFeatureRemoveCallback remove,
    ComplexFeatureRecreateCallback recreate, ComplexFeaturePriorityCallback priority,
    ComplexFeatureConstructionCallback construction, ResultType& result) {
  EntryFrame frame(handle, result);
  if (frame) frame->SetComplexProceduralFeatureCallbacks(remove, recreate, priority, construction);
}

void Implementation::GetComplexProceduralFeatureCallbacks(
    const Handle& handle, ComplexFeatureRemoveCallback* remove,
    ComplexFeatureRecreateCallback* recreate, ComplexFeaturePriorityCallback* priority,
    ComplexFeatureConstructionCallback* construction, ResultType& result) {
  EntryFrame frame(handle, result);
  // Returning here leaves all four outputs untouched, so the caller should set them beforehand or
  // test result.
  if (!frame) return;
  WriteIfGiven(remove, frame->GetComplexFeatureProcedureRemoveCallback());
  WriteIfGiven(recreate, frame->GetComplexFeatureProcedureRecreateCallback());
  WriteIfGiven(priority, frame->GetComplexFeaturePriorityCallback());
  WriteIfGiven(construction, frame->GetComplexFeatureConstructionCallback());
}

// An enum argument can hold an integer cast to it, so the value is checked to be a named one
// before it reaches the interaction. The interaction can still refuse it, and its answer becomes
// the entry's result.
void Implementation::SetConnectorAxisType(const Handle& handle, ConnectorAxisType type,
                                          ResultType& result) {
  EntryFrame frame(handle, result);
  if (frame.Require(IsNamedValue(type), ResultTypeBadInput)) {
    result = frame->SetConnectorAxisType(type);
  }
}

// ConnectorAxisTypeInside is also a genuine setting, so after a failure the returned value alone
// does not show that anything went wrong.
ConnectorAxisType Implementation::GetConnectorAxisType(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? frame->GetConnectorAxisType() : ConnectorAxisTypeInside;
}

// The entry makes no test of the callback, so null is passed on like any other value.
void Implementation::SetFeaturePostApplyCallback(const Handle& handle,
                                                 FeaturePostApplyCallback callback,
                                                 ResultType& result) {
  EntryFrame frame(handle, result);
  if (frame) frame->SetFeaturePostApplyCallback(callback);
}

FeaturePostApplyCallback Implementation::GetFeaturePostApplyCallback(const Handle& handle,
                                                                     ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? frame->GetFeaturePostApplyCallback() : nullptr;
}

void Implementation::SetFeatureProcedureCallback(const Handle& handle,
                                                 FeatureProcedureCallback callback,
                                                 ResultType& result) {
  EntryFrame frame(handle, result);
  if (frame) frame->SetFeatureProcedureCallback(callback);
}

FeatureProcedureCallback Implementation::GetFeatureProcedureCallback(const Handle& handle,
                                                                     ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? frame->GetFeatureProcedureCallback() : nullptr;
}

void Implementation::SetFeatureRemakeCallback(const Handle& handle, FeatureRemakeCallback callback,
                                              ResultType& result) {
  EntryFrame frame(handle, result);
  if (frame) frame->SetFeatureRemakeCallback(callback);
}

void Implementation::SetFeatureTransformCallback(const Handle& handle,
                                                 FeatureTransformCallback callback,
                                                 ResultType& result) {
  EntryFrame frame(handle, result);
  if (frame) frame->SetFeatureTransformCallback(callback);
}

FeatureTransformCallback Implementation::GetFeatureTransformCallback(const Handle& handle,
                                                                     ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? frame->GetFeatureTransformCallback() : nullptr;
}

void Implementation::SetReplaceToolBodyCallback(const Handle& handle,
                                                ReplaceToolBodyCallback callback,
                                                ResultType& result) {
  EntryFrame frame(handle, result);
  if (frame) frame->SetReplaceToolBodyCallback(callback);
}

ReplaceToolBodyCallback Implementation::GetReplaceToolBodyCallback(const Handle& handle,
                                                                   ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? frame->GetReplaceToolBodyCallback() : nullptr;
}

// Both parameters have the same type, so the compiler does not notice a swapped pair; the order is
// remove, then recreate, here, in the getter and in the interaction's own setter.
void Implementation::SetRigidProceduralFeatureRemoveRecreateCallbacks(const Handle& handle,
                                                                      RigidFeatureCallback remove,
                                                                      RigidFeatureCallback recreate,
                                                                      ResultType& result) {
  EntryFrame frame(handle, result);
  if (frame) frame->SetRigidProceduralFeatureRemoveRecreateCallbacks(remove, recreate);
}

void Implementation::GetRigidProceduralFeatureRemoveRecreateCallbacks(
    const Handle& handle, RigidFeatureCallback* remove, RigidFeatureCallback* recreate,
    ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return;
  WriteIfGiven(remove, frame->GetRigidFeatureProcedureRemoveCallback());
  WriteIfGiven(recreate, frame->GetRigidFeatureProcedureRecreateCallback());
}

// False means either that the pair is not set or that the frame failed. The && keeps the
// interaction from being reached after a failed frame. Among these callback entries, this one and
// IsSurfaceExtensionCallbackSet pass BadInputWhenNotFound, and the others leave the frame its
// default.
bool Implementation::IsRPFRemoveRecreateCallbacksSet(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result, BadInputWhenNotFound());
  return frame && frame->RPFRemoveRecreateCallbacksAreSet();
}

// Refused with ResultTypeNotSupported while the interaction supports offset chamfer constructions,
// and the old callback then stays. The condition is worked out before Require is entered, so it
// has to test the frame itself first; otherwise a failed frame would be used to reach an
// interaction.
void Implementation::SetSurfaceExtensionCallback(const Handle& handle,
                                                 SurfaceExtensionCallback callback,
                                                 ResultType& result) {
  EntryFrame frame(handle, result);
  // The offset chamfer constructions were made on the surfaces the old callback extended.
  if (frame.Require(frame && !frame->IsSupportingOffsetChamferConstructions(),
                    ResultTypeNotSupported)) {
    frame->SetSurfaceExtensionCallback(callback);
  }
}

// Not guarded as the setter is: reading stays possible while offset chamfer constructions are
// supported.
SurfaceExtensionCallback Implementation::GetSurfaceExtensionCallback(const Handle& handle,
                                                                     ResultType& result) {
  EntryFrame frame(handle, result);
  return frame ? frame->GetSurfaceExtensionCallback() : nullptr;
}

// False after a failed frame as well as when no callback is set; result separates the cases.
bool Implementation::IsSurfaceExtensionCallbackSet(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result, BadInputWhenNotFound());
  return frame && frame->SurfaceExtensionCallbackIsSet();
}

}  // namespace ZELMOUNIT017
