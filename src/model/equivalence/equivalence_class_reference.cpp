#include "model/equivalence/equivalence_class_reference.h"

#include "io/comparison.h"
#include "io/object_io.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/instance.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

constexpr char kElement[] = "EquivalenceClassReference";

}  // namespace

EquivalenceClassReference* EquivalenceClassReference::Create(Interaction* interaction,
                                                             EquivalenceClass* equivalenceClass,
                                                             Instance* instance, bool* existed) {
  if (!equivalenceClass || !instance || instance->GetInteraction() != interaction ||
      instance->GetZELMOPart() != equivalenceClass->GetPart()) {
    return nullptr;
  }
  std::vector<EquivalenceClassReference*> existing;
  interaction->FindInEquivalenceClassReferenceMap(equivalenceClass, instance, existing);
  if (!existing.empty()) {
    if (existed) *existed = true;
    return existing.front();
  }

  auto* reference = new EquivalenceClassReference(interaction, instance);
  reference->fields_.equivalenceClass = equivalenceClass;
  reference->NotifyCreated();
  reference->NotifyAdded();
  instance->AddEquivalenceClassReference(reference);
  return reference;
}

Object* EquivalenceClassReference::GetReferencedObject() const { return fields_.equivalenceClass; }

EquivalenceClass* EquivalenceClassReference::GetParentEquivalenceClass() const {
  const std::vector<EquivalenceClass*> holders = GetUsers<EquivalenceClass>();
  return holders.size() == 1 ? holders.front() : nullptr;
}

void EquivalenceClassReference::GetUsingEquivalenceClasses(
    std::vector<EquivalenceClass*>& classes) const {
  GetEquivalenceClasses(classes);
}

void EquivalenceClassReference::GetRefDefPairs(bool includeHeadReferences,
                                               std::vector<RefDefPair>& pairs) const {
  if (!fields_.equivalenceClass) return;
  std::vector<RefDefPair> unplaced;
  fields_.equivalenceClass->GetAllReferences(unplaced, includeHeadReferences);
  for (const RefDefPair& pair : unplaced) pairs.push_back({pair.entity, GetInstance()});
}

int EquivalenceClassReference::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  const auto* other = dynamic_cast<EquivalenceClassReference*>(entity);
  if (!other) return 1;
  if (const int order = CompareObject(GetInstance(), other->GetInstance(), mode)) return order;
  return CompareObject(fields_.equivalenceClass, other->fields_.equivalenceClass, mode);
}

// ---- Snapshots

bool EquivalenceClassReference::DoIOLinks(Interaction* interaction, SnapshotXMLIO& io) {
  return SerializableObject::DoIO(io) && DoIOInstance(interaction, io, "instance") &&
         DoIOObjectPointer(interaction, io, "equivalenceClass", fields_.equivalenceClass);
}

bool EquivalenceClassReference::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, kElement);
  if (!element || !DoIOLinks(GetInteraction(), io)) return false;
  if (io.IsWriting() || !GetInstance()) return true;

  GetInstance()->AddEquivalenceClassReference(this);
  return !fields_.equivalenceClass || EquivalenceClass::CompleteWaitingLinks(io, this);
}

EquivalenceClassReference* EquivalenceClassReference::CreateFromXML(Interaction* interaction,
                                                                    SnapshotXMLIO& io) {
  return io.IsReading() ? ReadAndRegister(new EquivalenceClassReference(interaction), io) : nullptr;
}

bool EquivalenceClassReference::DoIOWithInteraction(Interaction* interaction, SnapshotXMLIO& io) {
  const XmlElement element(io, kElement);
  return element && DoIOLinks(interaction, io) && DoIOUsingObjects(interaction, io);
}

EquivalenceClassReference* EquivalenceClassReference::CreateNonPersistentFromXML(
    Interaction* interaction, SnapshotXMLIO& io) {
  if (!io.IsReading()) return nullptr;
  return ReadDetached(new EquivalenceClassReference(nullptr),
                      &EquivalenceClassReference::DoIOWithInteraction, interaction, io);
}

}  // namespace ZELMOUNIT017
