/*
 * Moves lists of numbers and the parent bodies of an object into and out of snapshots, and looks
 * up objects by id. Both number lists share one template, and all lists go through DoIOChildren.
 * Each function serves reading and writing, and the direction of the SnapshotXMLIO decides which
 * way the values go.
 */
#include "io/object_io.h"

#include "kernel/zelmo_body.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

template <typename Value>
bool DoIOValues(SnapshotXMLIO& io, const char* element, const char* childName,
                const char* attribute, std::vector<Value>& values) {
  if (io.IsReading()) values.clear();
  const XmlElement array(io, element);
  // A missing element is fine when reading, as the list is already empty, but failing to begin one
  // when writing is an error.
  if (!array) return io.IsReading();
  return DoIOChildren(io, childName, values,
                      [&](Value& value) { return io.DoIO(attribute, value); });
}

}  // namespace

TaggedEntity* FindObjectById(const Interaction* interaction, int id) {
  return interaction ? interaction->FindTaggedEntityById(id) : nullptr;
}

bool DoIODoubleArray(SnapshotXMLIO& io, const char* element, const char* childName,
                     const char* attribute, std::vector<double>& values) {
  return DoIOValues(io, element, childName, attribute, values);
}

bool DoIOIntList(SnapshotXMLIO& io, const char* element, const char* childName,
                 const char* attribute, std::vector<int>& values) {
  return DoIOValues(io, element, childName, attribute, values);
}

bool DoIOParentBodies(const TaggedEntity& owner, SnapshotXMLIO& io, const char* childName,
                      std::vector<ZELMOBody>& bodies) {
  return DoIOChildren(io, childName, bodies, [&](ZELMOBody& body) {
    int record = 0;
    int index = 0;
    if (io.IsWriting() && !io.GetIdsFromTag(body.GetTag(), record, index)) return false;
    if (!io.DoIOIDReference("partRef", record) || !io.DoIO("bodyIndex", index)) return false;
    if (io.IsWriting()) return true;

    body = ZELMOBody(io.GetTagFromIds(record, index));
    // A construction body can't be a parent, so it is refused like one that was not found.
    if (body.IsNull() || body.IsConstruction(owner.GetVersion())) {
      io.SetError(owner.GetId(), SnapshotXMLErrorCode::kBodyNotFound);
      return false;
    }
    // Done only after the checks, so a refused body never becomes an input.
    if (Interaction* interaction = owner.GetInteraction()) interaction->BodyProcessInput(body);
    return true;
  });
}

}  // namespace ZELMOUNIT017
