#include "model/references/loop.h"

#include <algorithm>

#include "io/comparison.h"
#include "io/object_io.h"
#include "model/object_checks.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "session/profile_model_utils.h"
#include "solver/core/temporary_solver.h"

namespace ZELMOUNIT017 {

// ---- Loop

Loop* Loop::Create(Interaction* interaction, const std::vector<Reference*>& edges,
                   ResultType* result) {
  auto* loop = new Loop(interaction);
  loop->fields_.edges = edges;
  loop->NotifyCreated();
  for (Reference* edge : TaggedSet<Reference>(edges.begin(), edges.end())) {
    if (edge) edge->AddUsingObject(loop);
  }
  loop->NotifyAdded();
  if (result) *result = ResultTypeOk;
  return loop;
}

bool Loop::GetIsDangling() const {
  return std::ranges::any_of(fields_.edges,
                             [](const Reference* edge) { return edge && edge->GetIsDangling(); });
}

void Loop::AddLoopReference(LoopReference* reference) {
  Modify().loopReferences.push_back(reference);
}

void Loop::RemoveReference(ReferenceBase* reference) {
  if (std::ranges::count(fields_.edges, reference) > 0) std::erase(Modify().edges, reference);
  if (std::ranges::count(fields_.loopReferences, reference) > 0) {
    std::erase(Modify().loopReferences, reference);
  }
}

void Loop::Destroy() {
  for (LoopReference* reference : std::exchange(Modify().loopReferences, {})) reference->Destroy();
  for (Reference* edge : fields_.edges) {
    if (edge) edge->RemoveUsingObject(this);
  }
  TaggedEntity::Destroy();
}

bool Loop::CheckValidity(std::vector<TaggedEntity*>& objects,
                         std::vector<InvalidityType>& reasons) {
  const std::size_t earlierFaults = reasons.size();
  Object::CheckValidity(objects, reasons);
  if (GetObjectType() != ObjectTypeLoop) ReportInvalid(InvalidityTypeBadObject, objects, reasons);

  Interaction* interaction = GetInteraction();
  bool edgesAreUsable = interaction != nullptr;
  for (const Reference* edge : fields_.edges) {
    if (IsHeldAs<Reference>(interaction, edge) &&
        interaction->EntityIsProfileEdge(edge->GetEntityTag())) {
      continue;
    }
    ReportInvalid(InvalidityTypeLoopBadEdge, objects, reasons);
    edgesAreUsable = false;
  }
  if (!edgesAreUsable) return false;

  LoopTopology topology;
  ResultType result = ResultTypeOk;
  if (!interaction->GetProfileModelUtils().ComputeLoopTopology(fields_.edges, topology, result)) {
    ReportInvalid(InvalidityTypeLoopNotConnected, objects, reasons);
  }
  return reasons.size() == earlierFaults;
}

bool Loop::CheckItem(std::vector<Tag>* tags, std::vector<InvalidityType>* faults) {
  std::vector<TaggedEntity*> objects;
  std::vector<InvalidityType> reasons;
  if (CheckValidity(objects, reasons) && !TemporarySolver(GetInteraction()).AddLoop(this)) {
    ReportInvalid(InvalidityTypeLoopRefusedBySolver, objects, reasons);
  }
  AppendFaults(objects, reasons, tags, faults);
  return objects.empty();
}

int Loop::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  const auto* other = dynamic_cast<Loop*>(entity);
  if (!other) return 1;
  return CompareObjectLists(AsTaggedEntities(fields_.edges), AsTaggedEntities(other->fields_.edges),
                            mode);
}

bool Loop::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "Loop");
  if (!element || !SerializableObject::DoIO(io) ||
      !DoIOObjectPointers(GetInteraction(), io, "EdgeReference", "referenceRef", fields_.edges)) {
    return false;
  }
  for (Reference* edge : fields_.edges) {
    if (edge && io.IsReading()) edge->AddUsingObject(this);
  }
  return true;
}

Loop* Loop::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  return io.IsReading() ? ReadAndRegister(new Loop(interaction), io) : nullptr;
}

// ---- LoopReference

LoopReference* LoopReference::Create(Interaction* interaction, Loop* loop, Instance* instance,
                                     ResultType* result, bool* existed) {
  if (!loop || instance) {
    if (result) *result = loop ? ResultTypeNotSupported : ResultTypeFailure;
    return nullptr;
  }
  LoopReference* reference = interaction->FindInRefDefPairMap(loop, nullptr);
  if (result) *result = ResultTypeOk;
  if (existed) *existed = reference != nullptr;
  if (reference) return reference;

  reference = new LoopReference(interaction);
  reference->fields_.loop = loop;
  reference->NotifyCreated();
  reference->NotifyAdded();
  loop->AddLoopReference(reference);
  return reference;
}

void LoopReference::GetEdgeRefDefPairs(std::vector<RefDefPair>& pairs) const {
  pairs.clear();
  if (!fields_.loop) return;
  for (const Reference* edge : fields_.loop->GetEdgeReferences()) {
    if (edge) pairs.push_back({edge->GetEntityTag(), GetInstance()});
  }
}

bool LoopReference::GetIsDangling() const { return !fields_.loop || fields_.loop->GetIsDangling(); }

void LoopReference::Destroy() {
  if (fields_.loop) fields_.loop->RemoveReference(this);
  ReferenceBase::Destroy();
}

int LoopReference::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  const auto* other = dynamic_cast<LoopReference*>(entity);
  if (!other) return 1;
  if (const int order = CompareObject(GetInstance(), other->GetInstance(), mode)) return order;
  return CompareObject(fields_.loop, other->fields_.loop, mode);
}

bool LoopReference::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "LoopReference");
  if (!element || !SerializableObject::DoIO(io) ||
      !DoIOInstance(GetInteraction(), io, "instance") ||
      !DoIOObjectPointer(GetInteraction(), io, "loop", fields_.loop)) {
    return false;
  }
  if (io.IsReading() && fields_.loop) fields_.loop->AddLoopReference(this);
  return true;
}

LoopReference* LoopReference::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  return io.IsReading() ? ReadAndRegister(new LoopReference(interaction), io) : nullptr;
}

}  // namespace ZELMOUNIT017
