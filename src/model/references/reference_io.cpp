// References in snapshots. The entity is named by its *carrier*, the body that holds it or else the
// entity itself, and by its class and identifier within the carrier.

#include "foundation/enum_names.h"
#include "io/entity_io.h"
#include "io/object_io.h"
#include "kernel/slb_utils.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

constexpr char kElement[] = "Reference";

struct EntityAddress {
  int record = 0;  // The part record of the carrier, and the carrier's place in it.
  int index = 0;
  int classToken = SLB_CLASS_null;
  int identifier = 0;

  // Numbers that are 0 are not written.
  bool DoIO(SnapshotXMLIO& io) {
    const auto skips = [&](int number) { return io.IsWriting() && number == 0; };
    return (skips(record) || io.DoIOIDReference("partRef", record)) &&
           (skips(index) || io.DoIO("bodyIndex", index)) &&
           DoIOKernelClassToken(io, "class", classToken) &&
           (skips(identifier) || io.DoIO("entityID", identifier));
  }
};

bool WriteEntity(SnapshotXMLIO& io, Tag entity) {
  const SLBUtils utils;
  EntityAddress address{.classToken = utils.GetClassToken(entity),
                        .identifier = utils.EntityGetIdentifier(entity)};
  const ZELMOBody body = GetOwningBody(entity);
  const Tag carrier = body.IsNull() ? entity : body.GetTag();
  if (utils.IsEntity(carrier) && !io.GetIdsFromTag(carrier, address.record, address.index)) {
    return false;
  }
  return address.DoIO(io);
}

struct FoundEntity {
  Tag entity = kNullTag;  // Null for a reference that was dangling when it was written.
  ZELMOBody body;
  bool bodyOnlyCarriesIt = false;  // The entity was free geometry, put in a body to be saved.
};

bool ReadEntity(SnapshotXMLIO& io, const Reference& reference, FoundEntity& found) {
  EntityAddress address;
  if (!address.DoIO(io)) return false;
  if (address.classToken == SLB_CLASS_null) return true;

  Tag carrier = io.GetTagFromIds(address.record, address.index, &found.bodyOnlyCarriesIt);
  if (const Instance* instance = reference.GetInstance(); instance && address.record == 0) {
    const std::vector<ZELMOBody>& bodies = instance->GetZELMOPart().GetParentBodies();
    carrier = bodies.empty() ? kNullTag : bodies.front().GetTag();
  }
  if (carrier == kNullTag && address.record != 0) {
    io.SetError(reference.GetId(), SnapshotXMLErrorCode::kBodyNotFound);
    return false;
  }

  const SLBUtils utils;
  if (!utils.IsBody(carrier)) {
    if (utils.IsEntity(carrier)) found.entity = carrier;
    return true;
  }
  found.body = ZELMOBody(carrier);
  // A reference to a whole body is carried by the body itself.
  if (address.classToken == utils.GetClassToken(carrier)) {
    found.entity = carrier;
    return true;
  }
  if (address.identifier == 0) return true;
  found.entity = found.body.FindEntityByIdentifierAndToken(address.classToken, address.identifier);
  return found.entity != kNullTag;
}

void AttachToKernel(Reference& reference, const FoundEntity& found) {
  if (found.body.IsNull()) return;
  if (found.bodyOnlyCarriesIt) {
    SLBUtils().PartRemoveGeom(found.body.GetTag(), found.entity);
    return;
  }
  reference.GetInteraction()->ProcessInputTag(found.body.GetTag());
  if (found.entity != kNullTag) reference.WriteCorvaneData();
}

bool DoIOFeatureIdentifiers(SnapshotXMLIO& io, std::vector<int>& identifiers) {
  if (io.IsWriting() && identifiers.empty()) return true;
  const XmlElement element(io, "UsingFeaturesGYXIdentifiers");
  if (!element) return io.IsReading();
  return DoIOChildren(io, "GYXId", identifiers, [&](int& id) { return io.DoIO(id); });
}

}  // namespace

// A detached copy that is read leaves its instance and the kernel alone.
bool Reference::DoIOInstanceAndEntity(Interaction* interaction, SnapshotXMLIO& io) {
  if (!SerializableObject::DoIO(io) || !DoIOInstance(interaction, io, "instanceRef") ||
      !EnumAttributeIO(io, "behavior", fields_.behaviour)) {
    return false;
  }
  if (io.IsWriting()) return WriteEntity(io, fields_.entity);

  FoundEntity found;
  if (!ReadEntity(io, *this, found)) return false;
  fields_.entity = found.entity;
  if (GetInteraction()) {
    if (GetInstance()) GetInstance()->AddReference(this);
    AttachToKernel(*this, found);
  }
  return true;
}

bool Reference::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, kElement);
  return element && DoIOInstanceAndEntity(GetInteraction(), io) &&
         DoIOFeatureIdentifiers(io, ReferenceBase::fields_.usingFeatureIdentifiers);
}

Reference* Reference::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  return io.IsReading() ? ReadAndRegister(new Reference(interaction), io) : nullptr;
}

bool Reference::DoIONonPersistent(Interaction* interaction, SnapshotXMLIO& io) {
  const XmlElement element(io, kElement);
  if (!element || !DoIOInstanceAndEntity(interaction, io) || !DoIOUsingObjects(interaction, io)) {
    return false;
  }
  if (io.IsWriting()) return true;

  // Restoring the live reference from this copy must not cut it off from its kernel record.
  const auto* live = dynamic_cast<Reference*>(FindObjectById(interaction, GetId()));
  if (live && live->GetEntityTag() == fields_.entity) fields_.attribute = live->GetAttTag();
  return true;
}

Reference* Reference::CreateNonPersistentFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  if (!io.IsReading()) return nullptr;
  return ReadDetached(new Reference(nullptr), &Reference::DoIONonPersistent, interaction, io);
}

}  // namespace ZELMOUNIT017
