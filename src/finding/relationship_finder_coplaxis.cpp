// The coplaxis plane that stands for a coplaxis relationship: a plane through the axes, defined by
// the references along it, joined by a coincident relation to each axis and by a perpendicular
// one to each defining reference.

#include <algorithm>
#include <set>

#include "finding/found_relationship.h"
#include "finding/relationship_finder.h"
#include "model/datums/coplaxis_plane.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// The relation of the type between the plane and another reference, found or made; null when none
// can be made. A made one is appended to `created`.
Relation* RelatePlane(Interaction* interaction, RelationType type, Reference* plane,
                      ReferenceBase* other, std::vector<Object*>& created) {
  std::vector<Relation*> relations;
  bool made = false;
  Relation::FindOrCreate(interaction,
                         {{plane, RelationSubtypeBoundary}, {other, RelationSubtypeBoundary}}, type,
                         0.0, relations, made);
  if (relations.empty()) return nullptr;
  if (made) created.push_back(relations.front());
  return relations.front();
}

}  // namespace

bool RelationshipFinder::CreateOrGetCoplaxisObjects(FoundRelationship* relationship,
                                                    std::vector<ConfigureRuleCluster>& /*clusters*/,
                                                    ResultType& result) {
  if (relationship->GetType() != GeometricFindRelationshipTypeCoplaxis) {
    result = ResultTypeFailure;
    return false;
  }
  const std::vector<RefDefPair>& defining = relationship->GetAuxiliarRefDefPairArray();
  if (!relationship->GetFrameworkObjects().empty() || defining.empty()) return true;
  const GeometryData& plane = relationship->GetAuxiliaryGeomery();
  if (plane.GetEffectiveClass() != GeometricFindGeometryTypePlane) {
    result = ResultTypeFailure;
    return false;
  }

  std::vector<Reference*> directions;
  for (const RefDefPair& pair : defining) {
    if (Reference* reference = interaction_->FindInReferenceMap(pair)) directions.push_back(reference);
  }
  std::vector<Object*> createdForMembers;
  std::vector<Reference*> members;
  for (const FoundRelationshipMember& member : relationship->GetMembers()) {
    if (!member.IsEffective()) continue;
    Reference* reference = GetMemberReference(member, createdForMembers, result);
    if (reference && std::ranges::find(members, reference) == members.end()) {
      members.push_back(reference);
    }
  }
  std::vector<CoplaxisPlane*> existing;
  CoplaxisPlane::FindExistingCoplaxisPlanes(members, directions, plane.position, plane.direction,
                                            existing);

  std::vector<Object*> createdByPlane;
  CoplaxisPlane* made = nullptr;
  if (existing.empty()) {
    if (!relationship->IsRedundant()) {
      made = CoplaxisPlane::Create(interaction_, directions, plane.position, plane.direction,
                                   &result);
    }
    if (!made) {
      for (Object* object : createdForMembers) object->Destroy();
      return relationship->IsRedundant();
    }
    createdByPlane.push_back(made);
  } else {
    made = existing.front();
    for (std::size_t i = 1; i < existing.size(); ++i) {
      if (!made->MergeCoplaxisPlane(existing[i])) {
        result = ResultTypeIncompatibleGeometry;
        return false;
      }
    }
  }

  Reference* planeReference = made->GetPlaneReference();
  std::vector<Object*> objects{made};
  for (const RefDefPair& pair : defining) {
    bool existed = false;
    Reference* reference =
        Reference::Create(interaction_, pair.entity, pair.instance, &result, &existed);
    if (!reference) return false;
    const auto& held = made->GetDirectionReferences();
    if (std::ranges::find(held, reference) == held.end()) made->AddDirectionReference(reference);
    Relation* square =
        RelatePlane(interaction_, RelationTypePerpendicular, planeReference, reference, createdByPlane);
    if (!square) {
      result = ResultTypeFailure;
      return false;
    }
    objects.push_back(square);
  }
  std::vector<ReferenceBase*> onPlane;
  made->GetMemberReferences(onPlane);
  std::vector<ReferenceBase*> all(members.begin(), members.end());
  for (ReferenceBase* reference : onPlane) {
    if (std::ranges::find(all, reference) == all.end()) all.push_back(reference);
  }
  for (ReferenceBase* member : all) {
    Relation* on =
        RelatePlane(interaction_, RelationTypeCoincident, planeReference, member, createdByPlane);
    if (!on) {
      result = ResultTypeFailure;
      return false;
    }
    objects.push_back(on);
  }
  NonPersistentObjectManager& manager = interaction_->GetNonPersistentObjectManager();
  for (Object* object : createdByPlane) manager.AddCreatedObject(object);
  relationship->SetFrameworkObjects(objects);
  return true;
}

}  // namespace ZELMOUNIT017
