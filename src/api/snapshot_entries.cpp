// Saving, loading and comparing interactions.

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "foundation/tag_manager.h"
#include "io/xml_data.h"
#include "zelmo/journal_replay.h"

namespace ZELMOUNIT017 {

void Implementation::SaveToFile(const Handle& handle, const std::string& path, ResultType& result) {
  EntryFrame frame(handle, result);
  // A save that returns false becomes ResultTypeFailure. If the frame itself fails, no save is
  // tried.
  if (frame) frame.Require(frame->SaveToFile(path), ResultTypeFailure);
}

bool Implementation::GetSnapshot(const Handle& handle, ZELMO::SnapshotRepresentation& snapshot,
                                 ResultType& result) {
  // No frame: a snapshot may be taken at any moment, and must not show in the tracking.
  Interaction* interaction = TagManager::FindInteractionFromTag(handle.tag);
  // Only an unknown handle changes result. A snapshot that could not be taken shows in the
  // returned false alone.
  if (!interaction) result = ResultTypeBadInput;
  return interaction && interaction->GetSnapshotRepresentation(snapshot);
}

int Implementation::CreateInteractionFromFile(const std::string& path, Version version,
                                              ResultType& result) {
  result = CheckCanCreateInteraction(version);
  // A nonzero result from the check means creation is refused, and the file is then not opened.
  return result ? kNullTag : TagOf(Interaction::CreateFromFile(version, path, result));
}

Array<int> Implementation::CreateInteractionsFromFile(const std::string& path, Version version,
                                                      ResultType& result) {
  result = CheckCanCreateInteraction(version);
  std::vector<Interaction*> interactions;
  // After a refusal the list stays empty, so the caller gets an empty array together with the
  // reason in result.
  if (!result) Interaction::CreateMultipleFromFile(version, path, interactions, result);
  return TagsOf(interactions);
}

int Implementation::CreateInteractionFromSnapshot(const ZELMO::SnapshotRepresentation& snapshot,
                                                  Version version, ResultType& result) {
  result = CheckCanCreateInteraction(version);
  if (result) return kNullTag;
  // The reader must be set up with the snapshot's own journalling flag, since it parses the text
  // that the snapshot holds.
  SnapshotXMLIO io("Interaction", snapshot.IsJournalling(), /*writeVersionInfo=*/false);
  ZELMO::ReplayPartitionPairArray partitions;
  // The interaction is built only if the text loads and its "Interaction" node is found; otherwise
  // the null becomes ResultTypeFailure below. The partition pairs are local and are dropped on
  // return.
  const Interaction* interaction =
      io.LoadNodeFromString(snapshot.GetCharRep().c_str(), "Interaction")
          ? XMLData().CreateInteractionFromXML(version, io, /*enterElement=*/true, &partitions)
          : nullptr;
  if (!interaction) result = ResultTypeFailure;
  return TagOf(interaction);
}

bool Implementation::InteractionCompare(int first, int second, InteractionCompareType type,
                                        ResultType& result) {
  Interaction* a = TagManager::FindInteractionFromTag(first);
  Interaction* b = TagManager::FindInteractionFromTag(second);
  // Both tags are resolved before this test, so one missing interaction is enough for bad input,
  // and the && below then keeps Compare from running on a null pointer.
  if (!a || !b) result = ResultTypeBadInput;
  return a && b && a->Compare(b, type, &result, /*tolerance=*/0.0);
}

}  // namespace ZELMOUNIT017
