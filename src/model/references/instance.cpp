#include "model/references/instance.h"

#include <algorithm>
#include <cstring>

#include "io/comparison.h"
#include "io/object_io.h"
#include "model/datums/coordinate_system.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/object_checks.h"
#include "model/parts/part.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "update/section.h"

namespace ZELMOUNIT017 {
namespace {

// The record and index written for an instance that places no live body.
constexpr int kNoBody = -1;

// Transforms that differ get an order that is repeatable and means nothing more.
int CompareXforms(const Xform& a, const Xform& b) {
  static_assert(sizeof(Xform) == 12 * sizeof(double));
  return a.IsEqual(b) ? 0 : std::memcmp(&a, &b, sizeof(Xform));
}

}  // namespace

Instance::Instance(Interaction* interaction, ZELMOPart part, const Xform& xform)
    : Undoable(interaction, ObjectTypeInstance) {
  fields_.part = std::move(part);
  fields_.xform = xform;
}

Instance* Instance::Create(Interaction* interaction, Part* part, const Xform& xform) {
  auto* instance = new Instance(interaction, ZELMOPart(part), xform);
  instance->NotifyCreated();
  instance->NotifyAdded();
  part->AddInstance(instance);
  return instance;
}

Instance* Instance::Create(Interaction* interaction, const ZELMOBody& body, const Xform& xform) {
  interaction->BodyProcessInput(body);
  auto* instance = new Instance(interaction, ZELMOPart(interaction, body), xform);
  instance->NotifyCreated();
  instance->NotifyAdded();
  return instance;
}

void Instance::ReplaceBody(const ZELMOBody& body) {
  GetInteraction()->BodyProcessInput(body);
  SetZELMOPart(ZELMOPart(GetInteraction(), body));
}

void Instance::SetZELMOPart(ZELMOPart part) { Modify().part = std::move(part); }

void Instance::SetXform(const Xform& xform) { Modify().xform = xform; }

// ---- What lives in the instance

void Instance::AddReference(Reference* reference) { Modify().references.push_back(reference); }

void Instance::AddEquivalenceClassReference(EquivalenceClassReference* reference) {
  Modify().classReferences.push_back(reference);
}

void Instance::RemoveReference(ReferenceBase* reference) {
  auto* entityReference = dynamic_cast<Reference*>(reference);
  if (entityReference && fields_.references.contains(entityReference)) {
    Modify().references.erase(entityReference);
    return;
  }
  const auto entry = std::ranges::find(fields_.classReferences, reference);
  if (entry != fields_.classReferences.end()) Modify().classReferences.erase(entry);
}

void Instance::AddCoordinateSystem(CoordinateSystem* system) {
  Modify().coordinateSystems.push_back(system);
}

void Instance::RemoveCoordinateSystem(CoordinateSystem* system) {
  const auto entry = std::ranges::find(fields_.coordinateSystems, system);
  if (entry != fields_.coordinateSystems.end()) Modify().coordinateSystems.erase(entry);
}

// ---- Life and checks

void Instance::Destroy() {
  // Destroying one reference can take others with it; those have left the lists by their turn.
  InstanceFields& fields = Modify();
  for (Reference* reference : std::vector(GetReferences())) {
    if (fields.references.erase(reference) && reference) reference->Destroy();
  }
  for (EquivalenceClassReference* reference : std::vector(fields.classReferences)) {
    if (std::erase(fields.classReferences, reference) > 0) reference->Destroy();
  }
  for (CoordinateSystem* system : std::exchange(fields.coordinateSystems, {})) {
    system->RemoveAuxiliaryBodyInstance(this);
  }
  if (Part* part = fields.part.GetPart()) part->RemoveInstance(this);
  if (const Interaction* interaction = GetInteraction()) {
    for (Section* section : interaction->GetSections()) section->RemoveInstance(this);
  }
  TaggedEntity::Destroy();
}

bool Instance::CheckValidity(std::vector<TaggedEntity*>& objects,
                             std::vector<InvalidityType>& reasons) {
  Object::CheckValidity(objects, reasons);
  if (GetObjectType() != ObjectTypeInstance) {
    ReportInvalid(InvalidityTypeBadObject, objects, reasons);
  }
  CheckPart(objects, reasons);
  for (const Reference* reference : fields_.references) {
    if (!IsHeldAs<Reference>(GetInteraction(), reference)) {
      ReportInvalid(InvalidityTypeBadLink, objects, reasons);
    }
  }
  for (const EquivalenceClassReference* reference : fields_.classReferences) {
    if (!IsHeldAs<EquivalenceClassReference>(GetInteraction(), reference)) {
      ReportInvalid(InvalidityTypeBadLink, objects, reasons);
    }
  }
  return objects.empty();
}

void Instance::CheckPart(std::vector<TaggedEntity*>& objects,
                         std::vector<InvalidityType>& reasons) {
  const std::vector<ZELMOBody>& bodies = fields_.part.GetParentBodies();
  const Part* part = fields_.part.GetPart();
  if (bodies.empty() || !AreLiveBodies(bodies)) {
    ReportInvalid(InvalidityTypeDeadEntity, objects, reasons);
  } else if (part && !IsHeldAs<Part>(GetInteraction(), part)) {
    ReportInvalid(InvalidityTypeBadLink, objects, reasons);
  } else if (!part && bodies.size() > 1) {
    ReportInvalid(InvalidityTypeBadObject, objects, reasons);
  }
}

int Instance::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  auto* other = dynamic_cast<Instance*>(entity);
  if (!other) return 1;

  int order = 0;
  if (GetCompareResult(other, order) && order != 0) return order;
  order = CompareContents(*other, mode);
  SetCompareResult(other, order);
  return order;
}

int Instance::CompareContents(Instance& other, CompareMode mode) {
  if (const int order = CompareXforms(GetXform(), other.GetXform())) return order;
  if (const int order = GetReferenceCount() - other.GetReferenceCount()) return order;
  if (mode == CompareMode::kTypeOnly) {
    if (const int order = CompareObjectIds(this, &other)) return order;
  }
  const ZELMOPart& own = GetZELMOPart();
  const ZELMOPart& others = other.GetZELMOPart();
  if (const int order = CompareObject(own.GetPart(), others.GetPart(), mode)) return order;
  return static_cast<int>(std::ssize(own.GetParentBodies()) - std::ssize(others.GetParentBodies()));
}

// ---- Snapshots

bool Instance::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "Instance");
  return element && SerializableObject::DoIO(io) &&
         (io.IsWriting() ? WritePlacement(io) : ReadPlacement(io)) &&
         io.DoIO(fields_.xform, /*asElement=*/true);
}

bool Instance::WritePlacement(SnapshotXMLIO& io) {
  if (Part* part = fields_.part.GetPart()) {
    return DoIOObjectPointer(GetInteraction(), io, "interactionPartRef", part);
  }
  const std::vector<ZELMOBody>& bodies = fields_.part.GetParentBodies();
  int record = kNoBody;
  int index = kNoBody;
  if (bodies.size() == 1 && bodies[0].IsBody() &&
      !io.GetIdsFromTag(bodies[0].GetTag(), record, index)) {
    return false;
  }
  return io.DoIOIDReference("partRef", record) && io.DoIO("bodyIndex", index);
}

bool Instance::ReadPlacement(SnapshotXMLIO& io) {
  int record = 0;
  int index = 0;
  int partId = 0;
  if (!io.DoIOIDReference("partRef", record) || !io.DoIO("bodyIndex", index) ||
      !io.DoIOIDReference("interactionPartRef", partId)) {
    return false;
  }
  Interaction* interaction = GetInteraction();
  auto* part = dynamic_cast<Part*>(FindObjectById(interaction, partId));

  if (part && record == 0 && index == 0) {
    fields_.part = ZELMOPart(part);
    for (const ZELMOBody& body : fields_.part.GetParentBodies())
      interaction->BodyProcessInput(body);
    part->AddInstance(this);
    return true;
  }
  if (index == kNoBody) {
    fields_.part = ZELMOPart(interaction, ZELMOBody());
    return true;
  }
  const ZELMOBody body(part ? kNullTag : io.GetTagFromIds(record, index));
  if (body.IsNull()) {
    io.SetError(GetId(), SnapshotXMLErrorCode::kBodyNotFound);
    return false;
  }
  ReplaceBody(body);
  return true;
}

Instance* Instance::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  return io.IsReading() ? ReadAndRegister(new Instance(interaction), io) : nullptr;
}

// ---- Test support

ZELMOBody Instance::TestGetFirstBody() const {
  const std::vector<ZELMOBody>& bodies = fields_.part.GetParentBodies();
  return bodies.empty() ? ZELMOBody() : bodies.front();
}

Instance* Instance::TestCreateInvalid(Damage damage, Interaction* interaction, Part* part,
                                      Part* otherPart) {
  if (damage != Damage::kOtherPart) return nullptr;
  auto* instance = new Instance(interaction, ZELMOPart(part));
  instance->NotifyCreated();
  instance->fields_.part.TestSetInvalidPartTag(otherPart);
  return instance;
}

Instance* Instance::TestCreateInvalid(Damage damage, Interaction* interaction,
                                      const ZELMOBody& body, const Xform& xform,
                                      Reference* reference) {
  if (damage < Damage::kObjectType || damage > Damage::kNoInteraction) return nullptr;
  auto* instance = new Instance(damage == Damage::kNoInteraction ? nullptr : interaction,
                                ZELMOPart(interaction, body), xform);
  instance->NotifyCreated();
  switch (damage) {
    case Damage::kObjectType:
      instance->SetObjectType(ObjectTypeUnknown);
      break;
    case Damage::kNullPart:
      instance->fields_.part = {};
      break;
    case Damage::kNullReference:
    case Damage::kForeignReference:
      instance->AddReference(reference);
      break;
    case Damage::kNoTag:
      instance->DeleteTag();
      break;
    case Damage::kNoId:
      instance->SetId(0);
      break;
    case Damage::kIdAboveCounter:
      instance->SetId(interaction->GetLastEntityId() + 1);
      break;
    case Damage::kNoInteraction:
      instance->SetId(interaction->GetNextEntityId());
      instance->SetTag(interaction->CreateApplicationItem(instance));
      break;
    default:
      break;
  }
  return instance;
}

}  // namespace ZELMOUNIT017
