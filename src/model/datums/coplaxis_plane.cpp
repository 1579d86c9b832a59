#include "model/datums/coplaxis_plane.h"

#include <algorithm>
#include <cmath>

#include "foundation/line_plane_geometry.h"
#include "io/comparison.h"
#include "io/object_io.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/found_data.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/references/reference_analyser.h"
#include "model/relations/relation.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

struct Plane {
  Vec point;
  Dir normal;
  bool found = false;

  explicit Plane(const CoplaxisPlane& owner) {
    const Reference* reference = owner.GetPlaneReference();
    if (!reference) return;
    const Instance* instance = reference->GetInstance();
    found = SLBUtils().GetGeometryData(reference->GetEntityTag(),
                                       {.transform = instance ? &instance->GetXform() : nullptr,
                                        .position = &point,
                                        .direction = &normal}) == EntityClass::kPlane;
  }

  double GetDistanceFromOrigin() const { return std::abs(normal.Dot(point)); }
};

// Whatever a Coincident relation ties to the reference.
std::vector<ReferenceBase*> CoincidentPartnersOf(const ReferenceBase& reference) {
  std::vector<Relation*> relations;
  reference.GetRelationsOfType(RelationTypeCoincident, relations);
  std::vector<ReferenceBase*> partners;
  for (const Relation* relation : relations) {
    ReferenceBase* partner =
        relation->GetReference(relation->GetReference(0) == &reference ? 1 : 0);
    if (partner) partners.push_back(partner);
  }
  return partners;
}

int KeepCoincident(const std::vector<CoplaxisPlane*>& candidates, const Vec& point,
                   const Dir& normal, std::vector<CoplaxisPlane*>& planes) {
  planes.clear();
  TaggedSet<CoplaxisPlane> seen;
  for (CoplaxisPlane* candidate : candidates) {
    if (!seen.insert(candidate).second) continue;
    const Plane plane(*candidate);
    if (plane.found && ArePlanesCoincident(plane.point, plane.normal, point, normal)) {
      planes.push_back(candidate);
    }
  }
  return static_cast<int>(planes.size());
}

// For a reference that is being destroyed, and so must not be destroyed again.
void DeleteGeometryOf(const Reference& leaving) {
  const Tag geometry = leaving.GetEntityTag();
  std::vector<Reference*> references;
  Reference::FindInteractionReferences(leaving.GetInteraction(), geometry, references);
  for (Reference* other : references) {
    if (other != &leaving) other->Destroy();
  }
  SLBUtils().EntityDelete(geometry);
}

ResultType CheckDirectionReferences(Interaction* interaction,
                                    const std::vector<Reference*>& references) {
  TaggedSet<Reference> seen;
  for (Reference* reference : references) {
    if (!reference || !seen.insert(reference).second || reference->GetIsDangling()) {
      return ResultTypeBadReference;
    }
  }
  if (references.empty()) return ResultTypeBadInput;
  const ReferenceAnalyser analyser(interaction, references);
  return analyser.allInOnePart || analyser.noBodies ? ResultTypeOk
                                                    : ResultTypeBadCoplaxisReferences;
}

}  // namespace

// ---- Making and finding

CoplaxisPlane* CoplaxisPlane::Create(Interaction* interaction,
                                     const std::vector<Reference*>& directionReferences,
                                     const Vec& point, const Dir& normal, ResultType* result) {
  if (!AreDirectionReferencesValid(interaction, directionReferences)) return nullptr;

  const SLBUtils& utils = interaction->GetSLBUtils();
  const auto [entity, instance] = directionReferences.front()->GetRefDefPair();
  const Tag geometry =
      utils.GeomCreate(EntityClass::kPlane, utils.EntityGetPartition(entity),
                       instance ? ZELMOBody() : interaction->EntityGetParentBody(entity),
                       {.position = point, .axis = normal});
  if (result) *result = geometry == kNullTag ? ResultTypeFailure : ResultTypeOk;
  if (geometry == kNullTag) return nullptr;
  Reference* planeReference = Reference::Create(interaction, geometry, nullptr, result);
  if (!planeReference) {
    utils.EntityDelete(geometry);
    return nullptr;
  }

  auto* plane = new CoplaxisPlane(interaction);
  plane->NotifyCreated();
  plane->Adopt({directionReferences, planeReference});
  plane->NotifyAdded();
  return plane;
}

void CoplaxisPlane::Adopt(const CoplaxisPlaneFields& fields) {
  for (Reference* direction : fields.directionReferences) AddDirectionReference(direction);
  Modify().planeReference = fields.planeReference;
  fields.planeReference->AddUsingObject(this);
}

bool CoplaxisPlane::AreDirectionReferencesValid(Interaction* interaction,
                                                const std::vector<Reference*>& references,
                                                ResultType* reason) {
  const ResultType verdict = CheckDirectionReferences(interaction, references);
  if (reason) *reason = verdict;
  return verdict == ResultTypeOk;
}

int CoplaxisPlane::FindExistingCoplaxisPlanes(
    const std::vector<Reference*>& members, const std::vector<Reference*>& /*directionReferences*/,
    const Vec& point, const Dir& normal, std::vector<CoplaxisPlane*>& planes) {
  std::vector<CoplaxisPlane*> candidates;
  for (const Reference* member : members) {
    if (!member) continue;
    for (const ReferenceBase* partner : CoincidentPartnersOf(*member)) {
      CoplaxisPlane* candidate = nullptr;
      if (partner->IsCoplaxisPlaneReference(&candidate)) candidates.push_back(candidate);
    }
  }
  return KeepCoincident(candidates, point, normal, planes);
}

int CoplaxisPlane::FindExistingCoplaxisPlanes(const std::vector<Reference*>& references,
                                              const Vec& point, const Dir& normal,
                                              std::vector<CoplaxisPlane*>& planes) {
  std::vector<CoplaxisPlane*> candidates;
  for (const Reference* reference : references) reference->GetCoplaxisPlanes(candidates);
  return KeepCoincident(candidates, point, normal, planes);
}

// ---- Directions and members

void CoplaxisPlane::AddDirectionReference(Reference* reference) {
  if (!reference) return;
  Modify().directionReferences.push_back(reference);
  reference->AddUsingObject(this);
}

int CoplaxisPlane::GetMemberReferences(std::vector<ReferenceBase*>& members) const {
  members.clear();
  if (fields_.planeReference) members = CoincidentPartnersOf(*fields_.planeReference);
  return static_cast<int>(members.size());
}

bool CoplaxisPlane::MergeCoplaxisPlane(CoplaxisPlane* other) {
  if (Reference* otherReference = other->GetPlaneReference()) {
    for (Relation* relation : otherReference->GetUsers<Relation>()) {
      relation->SwapReference(otherReference, fields_.planeReference);
    }
  }
  for (Reference* direction : other->GetDirectionReferences()) {
    if (std::ranges::count(fields_.directionReferences, direction) == 0) {
      AddDirectionReference(direction);
    }
  }
  return true;
}

// ---- Life and checks

void CoplaxisPlane::Destroy() {
  NotifyModified();
  for (Reference* direction : fields_.directionReferences) direction->RemoveUsingObject(this);
  if (Reference* reference = fields_.planeReference) {
    reference->RemoveUsingObject(this);
    Reference::DestroyEntityAndReferences(GetInteraction(), reference->GetEntityTag());
  }
  // A plane keeps no link to its found data.
  for (FoundData* record : GetInteraction()->GetFoundData()) {
    if (record->GetZELMOObject() == this) record->ClearZELMOObject();
  }
  TaggedEntity::Destroy();
}

void CoplaxisPlane::RemoveReference(ReferenceBase* reference) {
  const auto direction = std::ranges::find(fields_.directionReferences, reference);
  if (direction != fields_.directionReferences.end()) {
    reference->RemoveUsingObject(this);
    Modify().directionReferences.erase(direction);
  } else if (reference && reference == fields_.planeReference) {
    reference->RemoveUsingObject(this);
    Reference* leaving = std::exchange(Modify().planeReference, nullptr);
    if (GetInteraction()) DeleteGeometryOf(*leaving);  // A detached copy does not own it.
  }
}

bool CoplaxisPlane::CheckValidity(std::vector<TaggedEntity*>& objects,
                                  std::vector<InvalidityType>& reasons) {
  Object::CheckValidity(objects, reasons);
  if (GetObjectType() != ObjectTypeCoplaxisPlane) {
    ReportInvalid(InvalidityTypeBadObject, objects, reasons);
  }
  if (fields_.planeReference) fields_.planeReference->CheckValidity(objects, reasons);
  for (Reference* direction : fields_.directionReferences)
    direction->CheckValidity(objects, reasons);
  return objects.empty();
}

int CoplaxisPlane::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  const auto* other = dynamic_cast<CoplaxisPlane*>(entity);
  if (!other) return 1;
  if (const int order =
          CompareObjectLists(AsTaggedEntities(GetDirectionReferences()),
                             AsTaggedEntities(other->GetDirectionReferences()), mode)) {
    return order;
  }
  if (mode == CompareMode::kTypeAndId) {
    return CompareObject(GetPlaneReference(), other->GetPlaneReference(), mode);
  }
  return CompareDouble(Plane(*this).GetDistanceFromOrigin(), Plane(*other).GetDistanceFromOrigin());
}

// ---- Snapshots

bool CoplaxisPlane::DoIOElement(Interaction* interaction, SnapshotXMLIO& io,
                                CoplaxisPlaneFields& fields) {
  const XmlElement element(io, "CoplaxisPlane");
  return element && SerializableObject::DoIO(io) &&
         DoIOObjectPointer(interaction, io, "planeRef", fields.planeReference) &&
         (io.IsWriting() || fields.planeReference) &&
         DoIOObjectPointers(interaction, io, "CoplaxisDirectionRef", "referenceRef",
                            fields.directionReferences);
}

bool CoplaxisPlane::DoIO(SnapshotXMLIO& io) {
  CoplaxisPlaneFields fields = fields_;
  if (!DoIOElement(GetInteraction(), io, fields)) return false;
  if (io.IsReading()) Adopt(fields);
  return true;
}

CoplaxisPlane* CoplaxisPlane::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  return io.IsReading() ? ReadAndRegister(new CoplaxisPlane(interaction), io) : nullptr;
}

bool CoplaxisPlane::DoIOPreFindObject(Interaction* interaction, SnapshotXMLIO& io) {
  if (!DoIOElement(interaction, io, fields_)) return false;
  std::erase(fields_.directionReferences, nullptr);
  return io.IsWriting() || !fields_.directionReferences.empty();
}

CoplaxisPlane* CoplaxisPlane::CreatePreFindObject(Interaction* interaction, SnapshotXMLIO& io) {
  if (!io.IsReading()) return nullptr;
  return ReadDetached(new CoplaxisPlane(nullptr), &CoplaxisPlane::DoIOPreFindObject, interaction,
                      io);
}

}  // namespace ZELMOUNIT017
