// What the last tracked call changed, and the occurrences of user-defined patterns.

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "foundation/api_geometry.h"
#include "model/structures/user_defined_pattern.h"
#include "update/tracking_manager.h"

namespace ZELMOUNIT017 {

using ZELMO::Double4x4;

namespace {

// Yields null when the frame is unusable or no tracking record has this tag, so callers need to
// test only the pointer. Require gets ResultTypeFailure as the code for a missing record.
TrackingData* FindRecord(EntryFrame& frame, Tag record) {
  // The frame is tested before it is dereferenced. A frame that did not open therefore ends as a
  // null record and never reaches the tracking manager.
  TrackingData* found =
      frame ? frame->GetTrackingManager()->FindTrackingDataFromTag(record) : nullptr;
  return frame.Require(found != nullptr, ResultTypeFailure) ? found : nullptr;
}

// The readers append, so that one array can collect several answers.
int Append(const std::vector<Tag>& tags, Array<int>* to) {
  // A caller may pass no array just to learn how many tags there are.
  if (to) {
    for (Tag tag : tags) to->Add(tag);
  }
  // This counts the tags of this answer, not the length of the array. An array that held 2 tags
  // and receives 3 ends with 5, while 3 is returned.
  return static_cast<int>(tags.size());
}

// The member function pointer chooses which list of the tracking manager is read, so the four list
// getters below differ only in that argument. What goes into the array is the tag of each record,
// which FindRecord can later turn back into the record.
int AppendRecords(EntryFrame& frame,
                  const TrackingManager::Records& (TrackingManager::*list)() const,
                  Array<int>* to) {
  // The list call below dereferences the frame, so an unusable frame has to leave here with a
  // count of 0.
  if (!frame) return 0;
  const TrackingManager::Records& records = (frame->GetTrackingManager()->*list)();
  if (to) {
    for (const TrackingData* record : records) to->Add(record->GetTag());
  }
  return static_cast<int>(records.size());
}

}  // namespace

int Implementation::TrackingDataGetNewTags(const Handle& handle, int record, Array<int>* tags,
                                           ResultType& result) {
  EntryFrame frame(handle, result);
  TrackingData* found = FindRecord(frame, record);
  // With no record the array is left untouched and 0 is returned. A record without new tags also
  // gives 0, so only the result tells the two apart.
  return found ? Append(found->GetNewTags(), tags) : 0;
}

int Implementation::TrackingDataGetOldTags(const Handle& handle, int record, Array<int>* tags,
                                           ResultType& result) {
  EntryFrame frame(handle, result);
  TrackingData* found = FindRecord(frame, record);
  return found ? Append(found->GetOldTags(), tags) : 0;
}

TrackingDataType Implementation::TrackingDataGetType(const Handle& handle, int record,
                                                     ResultType& result) {
  EntryFrame frame(handle, result);
  const TrackingData* found = FindRecord(frame, record);
  // Without a record the value-initialized type is returned. It says nothing about a record, so a
  // caller has to look at the result first.
  return found ? found->GetType() : TrackingDataType{};
}

int Implementation::TrackingGetCorvaneLabelData(const Handle& handle, Array<int>* records,
                                                ResultType& result) {
  EntryFrame frame(handle, result);
  return AppendRecords(frame, &TrackingManager::GetCorvaneLabelData, records);
}

int Implementation::TrackingGetCorvaneMapData(const Handle& handle, Array<int>* records,
                                              ResultType& result) {
  EntryFrame frame(handle, result);
  return AppendRecords(frame, &TrackingManager::GetCorvaneMapData, records);
}

int Implementation::TrackingGetZELMOData(const Handle& handle, Array<int>* records,
                                         ResultType& result) {
  EntryFrame frame(handle, result);
  return AppendRecords(frame, &TrackingManager::GetZELMOData, records);
}

int Implementation::TrackingGetZELMOUpdateData(const Handle& handle, Array<int>* records,
                                               ResultType& result) {
  EntryFrame frame(handle, result);
  return AppendRecords(frame, &TrackingManager::GetZELMOUpdateData, records);
}

void Implementation::UserDefinedPatternDeleteOccurrence(const Handle& handle, int pattern,
                                                        int occurrence, ResultType& result) {
  EntryFrame frame(handle, result);
  auto* found = frame.Find<UserDefinedPattern>(pattern);
  // No code is written here, because the failed lookup has already gone through the frame.
  if (!found) return;
  // The occurrence is confirmed first, so that an unknown one gives ResultTypeBadInput. For a
  // known one the answer of the removal itself becomes the result.
  if (frame.Require(found->HasOccurrence(occurrence), ResultTypeBadInput)) {
    result = found->RemoveOccurrence(occurrence);
  }
}

Double4x4 Implementation::UserDefinedPatternGetRelativeTransform(const Handle& handle, int pattern,
                                                                 int from, int to,
                                                                 ResultType& result) {
  EntryFrame frame(handle, result);
  Xform transform;
  const auto* found = frame.Find<Pattern>(pattern);
  // The order of the conditions matters: both occurrences are confirmed before the transform
  // between them is asked for. Any of the three failing gives ResultTypeBadInput.
  if (found && !frame.Require(found->HasOccurrence(from) && found->HasOccurrence(to) &&
                                  found->GetTransformBetweenOccurrences(from, to, transform),
                              ResultTypeBadInput)) {
    // The query takes the transform by reference and may have written to it before it failed, so
    // it is set back to the default one before the conversion.
    transform = Xform();
  }
  return ToApiTransform(transform);
}

}  // namespace ZELMOUNIT017
