#include "model/datums/virtual_vertex.h"

#include <algorithm>

#include "io/comparison.h"
#include "io/object_io.h"
#include "kernel/slb_utils.h"
#include "model/datums/virtual_vertex_foundation.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/found_data_manager.h"
#include "model/references/reference.h"
#include "model/references/reference_analyser.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

// ---- Making and finding

VirtualVertex* VirtualVertex::Create(Interaction* interaction,
                                     const std::vector<Reference*>& references, const Vec& position,
                                     ResultType& result) {
  PivotVertexData corner;
  if (!AreDefiningReferencesValid(interaction, references, result) ||
      !VirtualVertexFoundation::s_makeVirtualVertexData(interaction, references, position, corner,
                                                        /*curvesAllowed=*/false)) {
    return nullptr;
  }
  const Tag point =
      VirtualVertexFoundation::s_makeVirtualPointEntity(interaction, references, corner.position);
  if (point == kNullTag) return nullptr;

  VirtualVertex* vertex = CreateFromVirtualPoint(interaction, references, point);
  if (!vertex) interaction->GetSLBUtils().EntityDelete(point);
  return vertex;
}

VirtualVertex* VirtualVertex::CreateFromVirtualPoint(Interaction* interaction,
                                                     const std::vector<Reference*>& references,
                                                     Tag point) {
  Reference* pointReference = Reference::Create(interaction, point);
  if (!pointReference) return nullptr;

  auto* vertex = new VirtualVertex(interaction);
  vertex->NotifyCreated();
  vertex->Adopt(references, pointReference);
  vertex->NotifyAdded();
  return vertex;
}

void VirtualVertex::Adopt(const std::vector<Reference*>& references, Reference* point) {
  for (Reference* reference : references) {
    if (!reference) continue;
    Modify().definingReferences.push_back(reference);
    reference->AddUsingObject(this);
  }
  Modify().pointReference = point;
  if (point) point->AddUsingObject(this);
}

bool VirtualVertex::AreDefiningReferencesValid(Interaction* interaction,
                                               const std::vector<Reference*>& references,
                                               ResultType& result) {
  const ReferenceAnalyser analyser(interaction, references);
  if (references.empty() || analyser.instanceCount > 0) {
    result = ResultTypeBadInput;
    return false;
  }
  const std::size_t inProfiles = analyser.profileIndices.size();
  if (!analyser.allInOnePart || (inProfiles > 0 && inProfiles < references.size())) {
    result = ResultTypeIncompatibleInput;
    return false;
  }
  return true;
}

bool VirtualVertex::IsVirtualVertexPoint(Interaction* interaction, Tag entity,
                                         std::vector<VirtualVertex*>* vertices) {
  const Reference* reference = interaction->FindInReferenceMap(entity);
  std::vector<VirtualVertex*> users;
  if (!reference || !reference->IsVirtualVertexPointReference(users)) return false;
  if (vertices) *vertices = std::move(users);
  return true;
}

// ---- Enquiries

std::vector<ReferenceBase*> VirtualVertex::GetDefiningReferenceArray() const {
  return {fields_.definingReferences.begin(), fields_.definingReferences.end()};
}

Reference* VirtualVertex::GetDefiningReference(int index) const {
  return index >= 0 && index < GetDefiningRefsCount() ? fields_.definingReferences[index] : nullptr;
}

void VirtualVertex::GetDefiningEntityTags(std::set<Tag>& entities) const {
  entities.clear();
  for (const Reference* reference : fields_.definingReferences) {
    entities.insert(reference->GetEntityTag());
  }
}

Tag VirtualVertex::GetVirtualPointEntityTag() const {
  return fields_.pointReference ? fields_.pointReference->GetEntityTag() : kNullTag;
}

Vec VirtualVertex::GetVirtualPointPosition() const {
  Vec position;
  SLBUtils().GetGeometryData(GetVirtualPointEntityTag(), {.position = &position});
  return position;
}

void VirtualVertex::SetFoundData(FoundData* foundData) {
  if (foundData == fields_.foundData) return;
  FoundData* old = std::exchange(Modify().foundData, foundData);
  if (old && foundData) old->ClearZELMOObject();
}

bool VirtualVertex::IsRelaxed() const {
  return GetInteraction()->GetFoundDataManager().IsRelaxed(this);
}

// ---- Life and checks

void VirtualVertex::Destroy() {
  for (Reference* reference : fields_.definingReferences) reference->RemoveUsingObject(this);
  if (Reference* point = fields_.pointReference) {
    point->RemoveUsingObject(this);
    Reference::DestroyEntityAndReferences(GetInteraction(), point->GetEntityTag());
  }
  if (fields_.foundData) fields_.foundData->ClearZELMOObject();
  RelationBindableObject::Destroy();
}

void VirtualVertex::RemoveReference(ReferenceBase* reference) {
  const auto defining = std::ranges::find(fields_.definingReferences, reference);
  if (reference && reference == fields_.pointReference) {
    reference->RemoveUsingObject(this);
    const Tag point = std::exchange(Modify().pointReference, nullptr)->GetEntityTag();
    // A detached copy does not own the point.
    if (GetInteraction() && SLBUtils().IsEntity(point)) SLBUtils().EntityDelete(point);
  } else if (defining != fields_.definingReferences.end()) {
    reference->RemoveUsingObject(this);
    Modify().definingReferences.erase(defining);
  }
}

bool VirtualVertex::CheckValidity(std::vector<TaggedEntity*>& objects,
                                  std::vector<InvalidityType>& reasons) {
  Object::CheckValidity(objects, reasons);
  if (GetObjectType() != ObjectTypeVirtualVertex) {
    ReportInvalid(InvalidityTypeBadObject, objects, reasons);
  }
  if (fields_.pointReference) fields_.pointReference->CheckValidity(objects, reasons);
  for (Reference* reference : fields_.definingReferences)
    reference->CheckValidity(objects, reasons);
  return objects.empty();
}

int VirtualVertex::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = RelationBindableObject::Compare(entity, mode)) return order;
  const auto* other = dynamic_cast<VirtualVertex*>(entity);
  if (!other) return 1;
  if (const int order =
          CompareObjectLists(AsTaggedEntities(GetDefiningReferences()),
                             AsTaggedEntities(other->GetDefiningReferences()), mode)) {
    return order;
  }
  // By content a point compares as its vertex does, so it can say nothing here.
  if (mode != CompareMode::kTypeAndId) return 0;
  return CompareObject(GetPointReference(), other->GetPointReference(), mode);
}

// ---- Snapshots

bool VirtualVertex::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "VirtualVertex");
  VirtualVertexFields fields = fields_;
  if (!element || !SerializableObject::DoIO(io) ||
      !DoIOObjectPointers(GetInteraction(), io, "VirtualVertexDefiningRef", "referenceRef",
                          fields.definingReferences)) {
    return false;
  }
  const XmlElement point(io, "VirtualVertexPointRef");
  if (!point || !DoIOObjectPointer(GetInteraction(), io, "referenceRef", fields.pointReference)) {
    return false;
  }
  if (io.IsReading()) Adopt(fields.definingReferences, fields.pointReference);
  return true;
}

VirtualVertex* VirtualVertex::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  return io.IsReading() ? ReadAndRegister(new VirtualVertex(interaction), io) : nullptr;
}

}  // namespace ZELMOUNIT017
