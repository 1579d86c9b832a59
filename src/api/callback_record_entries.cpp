// The records that the application's procedural-feature callbacks read and fill: each entry finds
// the record by its tag and hands the call to it.

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "foundation/api_geometry.h"
#include "kernel/zelmo_body.h"
#include "update/mapping_data.h"
#include "update/rpf_information.h"

namespace ZELMOUNIT017 {

using ZELMO::Double4x4;

// ---- Mapping data ----

int Implementation::MappingDataGetCount(const Handle& handle, int mapping, ResultType& result) {
  EntryFrame frame(handle, result);
  // Find is called without testing the frame first: this and the entries below rely on it giving
  // null for a failed frame as well as for a tag that names no such record. The null test after it
  // is therefore the one guard before the record is used.
  const MappingData* found = frame.Find<MappingData>(mapping);
  // Zero stands for an empty mapping and for one that was not found; result tells them apart.
  return found ? found->GetCount() : 0;
}

void Implementation::MappingDataGetEntry(const Handle& handle, int mapping, int index, int& key,
                                         int& value, ResultType& result) {
  EntryFrame frame(handle, result);
  if (const MappingData* found = frame.Find<MappingData>(mapping)) {
    // The mapping decides which indexes are valid and answers false for the others, which becomes
    // ResultTypeValueOutOfRange.
    frame.Require(found->GetEntry(index, &key, &value), ResultTypeValueOutOfRange);
  }
}

void Implementation::MappingDataAddEntry(const Handle& handle, int mapping, int key, int value,
                                         ResultType& result) {
  EntryFrame frame(handle, result);
  if (MappingData* found = frame.Find<MappingData>(mapping)) {
    // The mapping is asked to validate the pair itself, and its answer becomes the entry's result.
    result = found->AddEntry(key, value, /*validate=*/true);
  }
}

void Implementation::MappingDataRemoveEntry(const Handle& handle, int mapping, int index,
                                            ResultType& result) {
  EntryFrame frame(handle, result);
  if (MappingData* found = frame.Find<MappingData>(mapping)) {
    frame.Require(found->RemoveEntry(index), ResultTypeValueOutOfRange);
  }
}

// ---- Rigid procedural feature information ----

int Implementation::RPFInformationGetTargetFeature(const Handle& handle, int information,
                                                   ResultType& result) {
  EntryFrame frame(handle, result);
  const RPFInformation* found = frame.Find<RPFInformation>(information);
  return found ? found->GetTargetFeature() : kNullTag;
}

void Implementation::RPFInformationSetTargetFeature(const Handle& handle, int information,
                                                    int feature, ResultType& result) {
  EntryFrame frame(handle, result);
  if (RPFInformation* found = frame.Find<RPFInformation>(information)) {
    found->SetTargetFeature(feature);
  }
}

int Implementation::RPFInformationGetToolBody(const Handle& handle, int information,
                                              ResultType& result) {
  EntryFrame frame(handle, result);
  const RPFInformation* found = frame.Find<RPFInformation>(information);
  // The record gives a ZELMOBody, so its tag is taken out for the application;
  // RPFInformationSetToolBody wraps a tag again on the way in.
  return found ? found->GetToolBody().GetTag() : kNullTag;
}

void Implementation::RPFInformationSetToolBody(const Handle& handle, int information, int body,
                                               ResultType& result) {
  EntryFrame frame(handle, result);
  // The body is processed as an input before the record is looked up and before the tag is
  // wrapped; keep this order, so that the record is given only a body that the frame has dealt
  // with.
  frame.ProcessInputs(body);
  if (RPFInformation* found = frame.Find<RPFInformation>(information)) {
    found->SetToolBody(ZELMOBody(body), result);
  }
}

int Implementation::RPFInformationGetTargetLabelToolShell(const Handle& handle, int information,
                                                          int targetLabel, ResultType& result) {
  EntryFrame frame(handle, result);
  const RPFInformation* found = frame.Find<RPFInformation>(information);
  // The record gets result itself, so it can report a label it cannot answer for; the returned tag
  // counts only when result is ResultTypeOk.
  return found ? found->GetTargetLabelToolShell(targetLabel, result) : kNullTag;
}

// Label first, shell second: both are plain integers, as is the record's tag, so a mistaken order
// still compiles.
void Implementation::RPFInformationSetTargetLabelToolShell(const Handle& handle, int information,
                                                           int targetLabel, int toolShell,
                                                           ResultType& result) {
  EntryFrame frame(handle, result);
  if (RPFInformation* found = frame.Find<RPFInformation>(information)) {
    found->SetTargetLabelToolShell(targetLabel, toolShell, result);
  }
}

// Gives two answers for one target label: the tool label is returned, and the kind of relationship
// goes to type if that address is not null. A caller that wants only the label can pass null.
int Implementation::RPFInformationGetTargetToToolLabelRelationship(const Handle& handle,
                                                                   int information, int targetLabel,
                                                                   RPFLabelRelationshipType* type,
                                                                   ResultType& result) {
  EntryFrame frame(handle, result);
  const RPFInformation* found = frame.Find<RPFInformation>(information);
  if (!found) return 0;
  // The locals start with definite values in case the record leaves them alone when it fails. A
  // failure that does so returns label 0, the same as for a missing record.
  int toolLabel = 0;
  RPFLabelRelationshipType relationship = RPFLabelRelationshipTypeReplace;
  found->GetTargetToToolLabelRelationship(targetLabel, toolLabel, relationship, result);
  // Writing only on success keeps the initial Replace from reaching the caller as if it were an
  // answer.
  if (type && result == ResultTypeOk) *type = relationship;
  return toolLabel;
}

void Implementation::RPFInformationSetTargetToToolLabelRelationship(const Handle& handle,
                                                                    int information,
                                                                    int targetLabel, int toolLabel,
                                                                    RPFLabelRelationshipType type,
                                                                    ResultType& result) {
  EntryFrame frame(handle, result);
  if (RPFInformation* found = frame.Find<RPFInformation>(information)) {
    found->SetTargetToToolLabelRelationship(targetLabel, toolLabel, type, result);
  }
}

bool Implementation::RPFInformationGetForceRemoveRecreate(const Handle& handle, int information,
                                                          ResultType& result) {
  EntryFrame frame(handle, result);
  const RPFInformation* found = frame.Find<RPFInformation>(information);
  // False for a missing record too, so the flag means something only with a good result.
  return found && found->GetForceRemoveRecreate();
}

void Implementation::RPFInformationSetForceRemoveRecreate(const Handle& handle, int information,
                                                          bool force, ResultType& result) {
  EntryFrame frame(handle, result);
  if (RPFInformation* found = frame.Find<RPFInformation>(information)) {
    found->SetForceRemoveRecreate(force);
  }
}

void Implementation::RPFInformationClear(const Handle& handle, int information,
                                         ResultType& result) {
  EntryFrame frame(handle, result);
  // Clear acts on the contents; the entry does not delete the record or give up its tag.
  if (RPFInformation* found = frame.Find<RPFInformation>(information)) found->Clear();
}

void Implementation::RPFInformationClearRelationshipData(const Handle& handle, int information,
                                                         ResultType& result) {
  EntryFrame frame(handle, result);
  if (RPFInformation* found = frame.Find<RPFInformation>(information)) {
    found->ClearRelationshipData();
  }
}

void Implementation::RPFInformationClearShellData(const Handle& handle, int information,
                                                  ResultType& result) {
  EntryFrame frame(handle, result);
  if (RPFInformation* found = frame.Find<RPFInformation>(information)) found->ClearShellData();
}

// ---- The transforms of rigid features that are recreated ----

bool Implementation::FeatureProcedureRecreateCallbackInformationGetFeatureXform(
    const Handle& handle, int information, int feature, Double4x4& transform, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<FeatureProcedureRecreateCallbackInformation>(information);
  Xform xform;
  // False covers a missing record and a feature for which the record has no transform; in both
  // cases transform keeps the caller's values. The record is tested first, since the second test
  // goes through it.
  if (!found || !found->GetFeatureXform(feature, xform)) return false;
  // Converted from the engine's Xform to the API's Double4x4, so the application does not see the
  // internal type.
  transform = ToApiTransform(xform);
  return true;
}

}  // namespace ZELMOUNIT017
