// The snapshot cursor: bodies as Base64 part data, and the part records that hold them.

#include <string>
#include <vector>

#include "corvane/memory.h"
#include "io/base64_coder.h"
#include "io/snapshot_xml_io.h"
#include "io/xml_part_record.h"
#include "kernel/kernel_guards.h"
#include "kernel/part_files.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "zelmo/journal_replay.h"
#include "zelmo/snapshot_representation.h"

namespace ZELMOUNIT017 {
namespace {

// Turns a body or free geometry into Base64 part data inside a "Body" element and back, and wraps
// one such item in a "Part" record. Writing reshapes the model under a mark, transmits it to
// memory and keeps none of those changes. Reading decodes the text, receives it into the chosen
// partition and then either takes the free geometry off its carrier or tidies the body. Both
// directions enter the item in the cursor's tag table when it has an id, so later references can
// find it.
constexpr const char* kCarrierAttributeNames[] = {"TOLVIK/ZELMO_REF_DEV", "TOLVIK/ZELMO_INST_DEV",
                                                  "TOLVIK/ZELMO_REL_DEV"};

// The body to transmit for a body or a free geometry. It changes the model, under the caller's
// mark.
ZELMOBody PrepareToTransmit(SnapshotXMLIO& io, int version, Tag item) {
  const ZELMOBody body(item);
  // A free geometry travels on a small body made for it, whose tag differs from the item's;
  // WriteBody recognises the case by that. Anything else gives a null body, which ends the write.
  if (!body.IsBody()) return SLBUtils().IsGeom(item) ? MakeMinimumBodyWithGeom(item) : ZELMOBody();
  DeleteReferenceDataCarriers(version, body);
  io.CreateConstructionBodyCrefs(version, body);
  io.DeleteSingleEntityCrefs(version, body);
  io.RecordConstructionBodyIds(version, body);
  body.ContractConstruction(version);
  return body;
}

bool WriteBody(SnapshotXMLIO& io, int version, Tag item, int id, bool isVirtualGeomPart) {
  Tag partition = SLBUtils().EntityGetPartition(item);
  if (partition == kNullTag) return false;
  const ChangeGuard guard(partition);
  // Without a mark the changes made for transmission could not be undone, so nothing is touched.
  if (!guard.HasMark()) return false;

  const ZELMOBody body = PrepareToTransmit(io, version, item);
  std::string bytes;
  // The bytes must be taken while the guard is alive, since the prepared body exists only under
  // its mark.
  if (body.IsNull() || !TransmitBodyToMemory(body, bytes)) return false;
  io.AddText(Base64Coder::Encode(bytes, /*lineBreaks=*/true));

  // Without an id neither "id" nor "isVirtualGeomPart" is written. ReadBody mirrors this: for id 0
  // it leaves the caller's flag as it came.
  if (id != 0) {
    bool isFreeGeometry = body.GetTag() != item;
    io.AddTagEntry(item, id, 0, isFreeGeometry || isVirtualGeomPart);
    io.DoIO("id", id);
    if (isFreeGeometry) io.DoIO("isVirtualGeomPart", isFreeGeometry);
  }
  return io.DoIO("partitionTag", partition);
}

// Into the current partition, which stays as it was unless the data hold exactly one part.
ZELMOBody ReceiveOneBody(const std::string& bytes) {
  ChangeGuard guard(SLBUtils().SessionGetCurrentPartition());
  std::vector<Tag> parts;
  // With no part or with several, the function returns before Keep, so whatever was received is
  // dropped with the guard.
  if (ReceivePartFromMemory({.size = bytes.size(), .bytes = bytes.data()}, parts) != 1) return {};
  guard.Keep();
  return ZELMOBody(parts.front());
}

// Takes a free geometry off the body that carried it. Null when the body is no such carrier.
Tag UnloadCarrier(const ZELMOBody& carrier) {
  const SLBUtils utils;
  std::vector<Tag> geometries;
  if (!utils.PartGetGeoms(carrier.GetTag(), geometries) || geometries.size() != 1) return kNullTag;
  // The geometry comes off first, so that it no longer belongs to the body being deleted.
  utils.PartRemoveGeom(carrier.GetTag(), geometries.front());
  utils.EntityDelete(carrier.GetTag());
  return geometries.front();
}

bool ReadBody(SnapshotXMLIO& io, int version, Tag& item, int& id, bool& isVirtualGeomPart,
              ZELMO::ReplayPartitionPairArray* partitions) {
  // Cleared at once, so an early failure leaves no old tag behind, and a null item further down
  // means that no geometry was unloaded.
  item = kNullTag;
  if (!io.DoIO("id", id) || (id != 0 && !io.DoIO("isVirtualGeomPart", isVirtualGeomPart))) {
    return false;
  }
  std::string text;
  int recordedPartition = kNullTag;
  if (!io.DoIO(text) || !io.DoIO("partitionTag", recordedPartition)) return false;
  const std::string bytes = Base64Coder::Decode(text);
  if (bytes.empty()) return false;

  Tag partition = kNullTag;
  // The recorded tag belongs to the session that wrote the data, so it is used only through the
  // replay's pairs. Without pairs, or with no recorded partition, the null tag is passed on; a tag
  // that the pairs cannot resolve fails the read.
  if (recordedPartition != kNullTag && partitions &&
      !partitions->GetPartitionToUse(recordedPartition, partition)) {
    return false;
  }
  // Must stand before ReceiveOneBody, which receives into whatever partition is current.
  const CurrentPartitionGuard target(partition);
  const ZELMOBody body = ReceiveOneBody(bytes);
  if (body.IsNull()) return false;

  // A body marked as virtual that does not carry exactly one geometry gives a null tag here and is
  // then kept as an ordinary body.
  if (isVirtualGeomPart) item = UnloadCarrier(body);
  if (item == kNullTag) {
    item = body.GetTag();
    io.RecordConstructionBodyIds(version, body);
    io.ReduceConstructionBodyCrefs(version, body);
    DeleteReferenceDataCarriers(version, body);
  }
  return id == 0 || io.AddTagEntry(item, id, 0, isVirtualGeomPart);
}

// A flag that is written only when it is set.
bool DoIOMark(SnapshotXMLIO& io, const char* name, bool& flag) {
  // An unset flag leaves no attribute, and a reader takes an absent one as false, so both values
  // survive the trip.
  return (io.IsWriting() && !flag) || io.DoIO(name, flag);
}

}  // namespace

// Deletes the entities that own the attributes, not just the attributes. A definition that is not
// found is skipped. The attributes are collected before the first deletion, so the list does not
// change under the loop.
void DeleteReferenceDataCarriers(int version, const ZELMOBody& body) {
  const SLBUtils utils;
  for (const char* name : kCarrierAttributeNames) {
    const Tag definition = utils.AttDefFind(name);
    if (definition == kNullTag) continue;
    std::vector<Tag> attributes;
    body.GetAllAttribs(version, definition, attributes);
    for (const Tag attribute : attributes) utils.EntityDelete(utils.AttribGetOwner(attribute));
  }
}

bool SnapshotXMLIO::DoIOBody(int version, Tag& body, int& id, bool& isVirtualGeomPart,
                             ZELMO::ReplayPartitionPairArray* partitions) {
  const XmlElement element(*this, "Body");
  if (!element) return false;
  return reading_ ? ReadBody(*this, version, body, id, isVirtualGeomPart, partitions)
                  : WriteBody(*this, version, body, id, isVirtualGeomPart);
}

// Id 0 keeps the item out of the tag table, and without partition pairs a recorded partition has
// no effect.
bool SnapshotXMLIO::DoIOBody(int version, Tag& body, bool& isVirtualGeomPart) {
  int id = 0;
  return DoIOBody(version, body, id, isVirtualGeomPart, nullptr);
}

bool SnapshotXMLIO::GetSnapshotEntityData(ZELMO::SnapshotRepresentation& snapshot) {
  // If no table exists yet, GetTagTable makes an empty one, and nothing is added.
  for (const ZELMO::TagTableEntry& entry : GetTagTable()->GetEntries()) {
    snapshot.GetEntityData().Add({entry.tag, entry.bodyId, entry.entityId, entry.flag});
  }
  return true;
}

// Leaves id alone, since DoIO reads it afresh from the "Part" element.
void XMLPartRecord::Clear() {
  name.clear();
  bodies.clear();
  newPartition = false;
  isVirtualGeomPart = false;
}

bool XMLPartRecord::DoIO(int version, SnapshotXMLIO& io,
                         ZELMO::ReplayPartitionPairArray* partitions) {
  if (io.IsReading()) Clear();
  const XmlElement element(io, "Part");
  // Part ids may repeat, as they are not checked for uniqueness, but 0 still fails.
  if (!element || !io.DoIOID(id, /*checkUnique=*/false) ||
      !DoIOMark(io, "newPartition", newPartition) || !io.DoIOName(name) ||
      !DoIOMark(io, "isVirtualGeomPart", isVirtualGeomPart)) {
    return false;
  }
  // A named part stands by its name alone: it has no "Body" child and gets no tag entry.
  if (!name.empty()) return true;

  const bool done = io.IsReading() ? ReadHeldBody(version, io, partitions)
                                   : bodies.size() == 1 &&
                                         io.DoIOBody(version, bodies.front(), isVirtualGeomPart);
  // There is exactly one body at this point: a writer was tested for it, and a reader started from
  // a cleared list to which ReadHeldBody added one. The tag is entered under the part's id,
  // because the body itself was handled with id 0 or had none of its own.
  return done && io.AddTagEntry(bodies.front(), id, 0, isVirtualGeomPart);
}

bool XMLPartRecord::ReadHeldBody(int version, SnapshotXMLIO& io,
                                 ZELMO::ReplayPartitionPairArray* partitions) {
  // The guard has to outlive DoIOBody, so that the body lands in the new partition. A null tag
  // asks for no change of partition.
  const CurrentPartitionGuard target(newPartition ? SLBUtils().PartitionCreateEmpty() : kNullTag);
  Tag body = kNullTag;
  int bodyId = 0;
  if (!io.DoIOBody(version, body, bodyId, isVirtualGeomPart, partitions)) {
    // Recorded under the part's id rather than the body's, so the failure can be traced to its
    // record.
    io.SetError(id, SnapshotXMLErrorCode::kPartUnreadable);
    return false;
  }
  bodies.push_back(body);
  return true;
}

}  // namespace ZELMOUNIT017
