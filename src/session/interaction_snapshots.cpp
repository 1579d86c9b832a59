// A session's way into and out of snapshots.

#include "io/snapshot_xml_io.h"
#include "io/xml_data.h"
#include "session/interaction.h"
#include "zelmo/snapshot_representation.h"

namespace ZELMOUNIT017 {

Interaction* Interaction::CreateFromFile(Version version, const std::string& path,
                                         ResultType& result) {
  // The pointer is the only sign of success here: null becomes ResultTypeFailure, and the caller
  // gets that null back.
  Interaction* interaction = XMLData().CreateInteractionFromFile(version, path);
  result = interaction ? ResultTypeOk : ResultTypeFailure;
  return interaction;
}

void Interaction::CreateMultipleFromFile(Version version, const std::string& path,
                                         std::vector<Interaction*>& interactions,
                                         ResultType& result) {
  // Sessions already in the list must not count as success, so the size is compared: 2 before and
  // 3 after is Ok, 2 and 2 is a failure.
  const std::size_t before = interactions.size();
  XMLData().CreateInteractionsFromFile(version, path, interactions);
  result = interactions.size() > before ? ResultTypeOk : ResultTypeFailure;
}

bool Interaction::SaveToFile(const std::string& path) { return XMLData().SaveToFile(this, path); }

bool Interaction::GetSnapshotRepresentation(ZELMO::SnapshotRepresentation& snapshot) {
  SnapshotXMLIO io("Interaction", /*journal=*/true, /*writeVersionInfo=*/false);
  Tag tag = GetTag();
  // The tag is written ahead of the session's data. If either step fails, `snapshot` has not been
  // touched yet.
  if (!io.DoIO("tag", tag) || !XMLData().SaveToXML(this, io)) return false;
  std::string text;
  io.GetXMLString(text);
  snapshot.SetCharRep(std::move(text));
  return io.GetSnapshotEntityData(snapshot);
}

}  // namespace ZELMOUNIT017
