// The coplaxis plane that stands for a coplaxis relationship: a plane through the axes, defined by
// the references along it, joined by a coincident relation to each axis and by a perpendicular
// one to each defining reference.

#include <algorithm>
#include <set>

#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/framework/configure_manager_base.h"
#include "configure/framework/configure_rule.h"
#include "finding/found_relationship.h"
#include "finding/geometry_data.h"
#include "finding/relationship_finder.h"
#include "model/datums/coplaxis_plane.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/relation_def_data.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// A rule's found level: none, for rules that finding makes beside what it found.
constexpr int kNoFoundLevel = -1;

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

// Whether a relation equivalent to one of the type, value 0, over the references exists.
bool HasEquivalentRelation(Interaction* interaction, RelationType type,
                           const std::vector<ReferenceBase*>& references) {
  std::vector<ReferenceAndSubtype> subtyped;
  for (ReferenceBase* reference : references)
    subtyped.emplace_back(reference, RelationSubtypeBoundary);
  RelationDefData definition(type, 0.0);
  definition.SetReferencesAndSubtypes(subtyped);
  std::vector<Relation*> relations;
  return Relation::FindEquivalentRelations(interaction, definition, relations) > 0;
}

// While configure runs, the defining entities that are held fixed in pairs of directions that are
// not parallel: each of them holds the plane's angle by a rule rather than by a relation.
std::vector<bool> MarkFixedDefiningPairs(Interaction* interaction, ConfigureManagerBase* configure,
                                         const std::vector<RefDefPair>& defining) {
  std::vector<bool> marked(defining.size(), false);
  if (!configure) return marked;
  const auto fixed = [&](const RefDefPair& pair) {
    if (configure->IsKnownFixedRefDefPair(pair)) return true;
    Reference* reference = interaction->FindInReferenceMap(pair);
    return reference && HasEquivalentRelation(interaction, RelationTypeFixed, {reference});
  };
  std::vector<bool> isFixed;
  for (const RefDefPair& pair : defining) isFixed.push_back(fixed(pair));
  for (std::size_t a = 0; a < defining.size(); ++a) {
    if (marked[a] || !isFixed[a]) continue;
    const Dir along = GeometryData(defining[a]).direction;
    for (std::size_t b = a + 1; b < defining.size(); ++b) {
      if (marked[b] || !isFixed[b] || GeometryData(defining[b]).direction.IsParallel(along)) {
        continue;
      }
      marked[b] = true;
      marked[a] = true;
    }
  }
  return marked;
}

// The references of the defining entities that the interaction knows.
std::vector<Reference*> DirectionReferences(Interaction* interaction,
                                            const std::vector<RefDefPair>& defining) {
  std::vector<Reference*> directions;
  for (const RefDefPair& pair : defining) {
    if (Reference* reference = interaction->FindInReferenceMap(pair))
      directions.push_back(reference);
  }
  return directions;
}

// Several planes that already stand for the relationship become the first of them; null when two
// of them cannot be one plane.
CoplaxisPlane* MergeExistingPlanes(const std::vector<CoplaxisPlane*>& existing,
                                   ResultType& result) {
  CoplaxisPlane* kept = existing.front();
  for (std::size_t i = 1; i < existing.size(); ++i) {
    if (!kept->MergeCoplaxisPlane(existing[i])) {
      result = ResultTypeIncompatibleGeometry;
      return nullptr;
    }
  }
  return kept;
}

// Makes the plane take each defining direction and stand square to it: by a perpendicular
// relation, or, for a direction held fixed by configure, by a rule of its angle. The relations
// join `objects`; the rules join `clusters`.
bool SquarePlaneToDirections(Interaction* interaction, ConfigureManagerBase* configure,
                             CoplaxisPlane* plane, const std::vector<RefDefPair>& defining,
                             std::vector<ConfigureRuleCluster>& clusters,
                             std::vector<Object*>& created, std::vector<Object*>& objects,
                             ResultType& result) {
  Reference* planeReference = plane->GetPlaneReference();
  const std::vector<bool> marked = MarkFixedDefiningPairs(interaction, configure, defining);
  for (std::size_t i = 0; i < defining.size(); ++i) {
    const RefDefPair& pair = defining[i];
    bool existed = false;
    Reference* reference =
        Reference::Create(interaction, pair.entity, pair.instance, &result, &existed);
    if (!reference) return false;
    const auto& held = plane->GetDirectionReferences();
    if (std::ranges::find(held, reference) == held.end()) plane->AddDirectionReference(reference);
    // A fixed direction holds the plane's angle by a rule of configure, unless a relation does.
    if (marked[i] && !HasEquivalentRelation(interaction, RelationTypePerpendicular,
                                            {planeReference, reference})) {
      ConfigureRule rule(planeReference->GetRefDefPair(), RuleTypeRelativeAngle,
                         Vec(GeometryData(pair).direction), kNoFoundLevel);
      rule.SetIsFromFoundRelationship(true);
      clusters.emplace_back(ClusterBehaviourClassCoplaxisPlane, rule);
      continue;
    }
    Relation* square =
        RelatePlane(interaction, RelationTypePerpendicular, planeReference, reference, created);
    if (!square) {
      result = ResultTypeFailure;
      return false;
    }
    objects.push_back(square);
  }
  return true;
}

// Lays the relationship's members, and the members the plane held already, on the plane by
// coincident relations, which join `objects`.
bool LayMembersOnPlane(Interaction* interaction, CoplaxisPlane* plane,
                       const std::vector<Reference*>& members, std::vector<Object*>& created,
                       std::vector<Object*>& objects, ResultType& result) {
  std::vector<ReferenceBase*> onPlane;
  plane->GetMemberReferences(onPlane);
  std::vector<ReferenceBase*> all(members.begin(), members.end());
  for (ReferenceBase* reference : onPlane) {
    if (std::ranges::find(all, reference) == all.end()) all.push_back(reference);
  }
  for (ReferenceBase* member : all) {
    Relation* on = RelatePlane(interaction, RelationTypeCoincident, plane->GetPlaneReference(),
                               member, created);
    if (!on) {
      result = ResultTypeFailure;
      return false;
    }
    objects.push_back(on);
  }
  return true;
}

}  // namespace

bool RelationshipFinder::CreateOrGetCoplaxisObjects(FoundRelationship* relationship,
                                                    std::vector<ConfigureRuleCluster>& clusters,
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

  const std::vector<Reference*> directions = DirectionReferences(interaction_, defining);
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

  // A redundant relationship uses a plane that stands already, and makes none.
  std::vector<Object*> createdByPlane;
  CoplaxisPlane* made = nullptr;
  if (existing.empty()) {
    if (!relationship->IsRedundant()) {
      made =
          CoplaxisPlane::Create(interaction_, directions, plane.position, plane.direction, &result);
    }
    if (!made) {
      for (Object* object : createdForMembers) object->Destroy();
      return relationship->IsRedundant();
    }
    createdByPlane.push_back(made);
  } else if (made = MergeExistingPlanes(existing, result); !made) {
    return false;
  }

  std::vector<Object*> objects{made};
  if (!SquarePlaneToDirections(interaction_, GetConfigureManager(), made, defining, clusters,
                               createdByPlane, objects, result) ||
      !LayMembersOnPlane(interaction_, made, members, createdByPlane, objects, result)) {
    return false;
  }
  NonPersistentObjectManager& manager = interaction_->GetNonPersistentObjectManager();
  for (Object* object : createdByPlane) manager.AddCreatedObject(object);
  relationship->SetFrameworkObjects(objects);
  return true;
}

}  // namespace ZELMOUNIT017
