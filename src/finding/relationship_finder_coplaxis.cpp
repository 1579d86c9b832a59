// The coplaxis plane that stands for a coplaxis relationship: a plane through the axes, defined by
// the references along it, joined by a coincident relation to each axis and by a perpendicular
// one to each defining reference.

#include <algorithm>
#include <set>

#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/framework/configure_manager_base.h"
#include "configure/framework/configure_rule.h"
#include "finding/found_relationship.h"
#include "finding/geometric_finder.h"
#include "finding/geometric_finder_cache.h"
#include "finding/geometry_data.h"
#include "finding/redundant_data_manager.h"
#include "finding/relationship_finder.h"
#include "model/datums/coplaxis_plane.h"
#include "model/equivalence/equivalence_class.h"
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

// What building the plane of a coplaxis relationship collects as the plane grows.
struct RelationshipFinder::CoplaxisGathering {
  std::vector<FoundRelationship*> contributors;
  std::vector<FoundRelationshipMember> pending;
  std::set<FoundRelationshipMember, FoundRelationshipMemberLessThan> met;
  std::vector<Reference*> members;
  std::vector<Object*> createdForMembers;
  std::set<RefDefPair, RefDefPairLessThan> pairs;
  std::vector<CoplaxisPlane*> existing;
};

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

  CoplaxisGathering gathering;
  gathering.contributors.push_back(relationship);
  gathering.pending = relationship->GetMembers();
  gathering.met.insert(gathering.pending.begin(), gathering.pending.end());
  const std::vector<Reference*> directions = DirectionReferences(interaction_, defining);
  GatherCoplaxisMembers(*relationship, directions, gathering, result);
  std::vector<Object*>& createdForMembers = gathering.createdForMembers;
  const std::vector<Reference*>& members = gathering.members;
  const std::vector<CoplaxisPlane*>& existing = gathering.existing;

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
  for (FoundRelationship* contributor : gathering.contributors) {
    contributor->SetFrameworkObjects(objects);
  }
  return true;
}

// Whether a plane that stood before this find already holds a member that says nothing new: of
// the classes that stand for it, the heads that stood before, on such a plane.
bool RelationshipFinder::IsHeldBySavedCoplaxisPlane(const FoundRelationshipMember& member,
                                                    const std::vector<Reference*>& directions,
                                                    const GeometryData& plane) {
  // A member whose objects cannot be found is passed over, and fails nothing.
  std::vector<Object*> objects;
  ResultType ignored = ResultTypeOk;
  if (!FindExistingMemberObjects(member, objects, ignored)) return false;
  const NonPersistentObjectManager& manager = interaction_->GetNonPersistentObjectManager();
  std::vector<Reference*> heads;
  for (Object* object : objects) {
    if (object->GetObjectType() != ObjectTypeEquivalenceClass) continue;
    Reference* head = static_cast<EquivalenceClass*>(object)->GetHeadReference();
    if (head && manager.FindMappedObject(head)) heads.push_back(head);
  }
  if (heads.empty()) return false;
  std::vector<CoplaxisPlane*> planes;
  CoplaxisPlane::FindExistingCoplaxisPlanes(heads, directions, plane.position, plane.direction,
                                            planes);
  return std::ranges::any_of(planes, [&](CoplaxisPlane* p) { return manager.FindMappedObject(p); });
}

// Takes the pending members pass by pass: each effective one, and one that a plane saved before
// the find holds already. With a configure running, the planes found lead to the same-axis classes
// on them, whose entities are searched again for coplaxis relationships about the same plane.
void RelationshipFinder::GatherCoplaxisMembers(const FoundRelationship& relationship,
                                               const std::vector<Reference*>& directions,
                                               CoplaxisGathering& gathering, ResultType& result) {
  const GeometryData& plane = relationship.GetAuxiliaryGeomery();
  const std::vector<RefDefPair>& defining = relationship.GetAuxiliarRefDefPairArray();
  while (!gathering.pending.empty()) {
    std::vector<FoundRelationshipMember> pass;
    pass.swap(gathering.pending);
    std::vector<Reference*> passReferences;
    for (const FoundRelationshipMember& member : pass) {
      if (!member.IsEffective() &&
          (member.IsRefDefPairMember() ||
           !IsHeldBySavedCoplaxisPlane(member, directions, plane))) {
        continue;
      }
      Reference* reference = GetMemberReference(member, gathering.createdForMembers, result);
      if (!reference) continue;
      if (std::ranges::find(gathering.members, reference) == gathering.members.end()) {
        gathering.members.push_back(reference);
        passReferences.push_back(reference);
      }
      std::vector<RefDefPair> entities;
      member.GetRefDefPairs(entities);
      gathering.pairs.insert(entities.begin(), entities.end());
    }

    std::vector<CoplaxisPlane*> passPlanes;
    CoplaxisPlane::FindExistingCoplaxisPlanes(passReferences, directions, plane.position,
                                              plane.direction, passPlanes);
    for (CoplaxisPlane* found : passPlanes) {
      if (std::ranges::find(gathering.existing, found) == gathering.existing.end()) {
        gathering.existing.push_back(found);
      }
    }
    if (!GetConfigureManager()) break;

    // The entities of the same-axis classes on the planes, not met yet, are searched as seeds.
    std::vector<RefDefPair> seeds;
    for (CoplaxisPlane* found : passPlanes) {
      std::vector<ReferenceBase*> onPlane;
      found->GetMemberReferences(onPlane);
      for (ReferenceBase* member : onPlane) {
        ReferenceBase* unplaced = member;
        if (member->GetInstance()) {
          unplaced = interaction_->FindInReferenceMap(member->GetRefDefPair().entity);
          if (!unplaced) continue;
        }
        EquivalenceClass* head = nullptr;
        if (!unplaced->IsEquivalenceClassHeadReference(&head) || !head ||
            head->GetType() != EquivalenceClassTypeSameAxis) {
          continue;
        }
        std::vector<RefDefPair> references;
        head->GetAllReferences(references, false);
        for (RefDefPair pair : references) {
          if (member->GetInstance()) pair.instance = member->GetInstance();
          if (!gathering.pairs.contains(pair) && std::ranges::find(seeds, pair) == seeds.end()) {
            seeds.push_back(pair);
          }
        }
      }
    }
    for (const RefDefPair& seed : seeds) {
      geometricFinder_->CompleteSeed(seed, false, nullptr);
      redundantDataManager_->UpdateRedundantData();
      std::vector<FoundRelationship*> found;
      geometricFinder_->GetFoundData().GetFoundRelationships(
          seed, GeometricFindRelationshipTypeCoplaxis, found);
      const auto sharesDefining = [&](const FoundRelationship* other) {
        return std::ranges::any_of(other->GetAuxiliarRefDefPairArray(), [&](const RefDefPair& p) {
          return std::ranges::find(defining, p) != defining.end();
        });
      };
      const auto same = std::ranges::find_if(found, [&](const FoundRelationship* other) {
        return GeometryData::AreGeometriesIdentical(other->GetAuxiliaryGeomery(), plane) &&
               sharesDefining(other);
      });
      if (same == found.end() ||
          std::ranges::find(gathering.contributors, *same) != gathering.contributors.end()) {
        continue;
      }
      gathering.contributors.push_back(*same);
      for (const FoundRelationshipMember& member : (*same)->GetMembers()) {
        if (gathering.met.insert(member).second) gathering.pending.push_back(member);
      }
    }
  }
}

}  // namespace ZELMOUNIT017
