// Relaxes those of the application's relations and classes that finding does not find again, when
// the configure options say that objects of their kind may be given up.

#include <algorithm>

#include "configure/framework/configure_options.h"
#include "finding/found_relationship.h"
#include "finding/relationship_finder.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/found_data_links.h"
#include "model/equivalence/found_data_manager.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

constexpr int kSymmetryPlaneIndex = 2;

std::vector<Reference*> ReferencesBelow(const EquivalenceClass& equivalenceClass) {
  std::vector<Reference*> references;
  equivalenceClass.GetAllReferenceObjects(references, /*includeHeadReferences=*/false);
  return references;
}

// IsBorneOut compares these pointers by address, so the list must hold the finder's own objects.
std::vector<FoundRelationship*> FoundRelationshipsOf(RelationshipFinder& finder,
                                                     const Reference& reference) {
  std::vector<FoundRelationship*> found;
  finder.GetFoundRelationships(reference.GetRefDefPair(), found);
  return found;
}

// Equal types are enough except for symmetry, where two relations can join the same sides about
// different planes. There the ref-def pairs of the planes must match too; a self symmetry, or a
// relation without a plane, never matches.
bool IsOfRelationsKind(const FoundRelationship& found, const Relation& relation,
                       GeometricFindRelationshipType type) {
  if (found.GetType() != type) return false;
  if (type != GeometricFindRelationshipTypeSymmetric) return true;
  const ReferenceBase* plane = relation.GetReference(kSymmetryPlaneIndex);
  return plane && !found.IsSelfSymmetry() &&
         found.GetAuxiliarRefDefPair(0) == plane->GetRefDefPair();
}

// Whether a found relationship joins something below one class of the relation to the other.
bool IsBorneOut(RelationshipFinder& finder, const Relation& relation,
                GeometricFindRelationshipType type) {
  std::vector<EquivalenceClass*> classes;
  relation.IsBetweenEquivalenceClasses(&classes);
  if (classes.size() < 2 || !classes[0] || !classes[1]) return false;

  const std::vector<Reference*> secondSide = ReferencesBelow(*classes[1]);
  for (const Reference* first : ReferencesBelow(*classes[0])) {
    std::vector<FoundRelationship*> candidates;
    // Candidates are completed from the first side and looked up from the second. If a first
    // reference yields found relationships 1 and 2, and a second one lists 2 and 5, the shared 2
    // joins the sides and the relation is borne out.
    finder.CompleteSeedWithoutFrameworkCreation(first->GetRefDefPair(), candidates);
    std::erase_if(candidates, [&](const FoundRelationship* candidate) {
      return !IsOfRelationsKind(*candidate, relation, type);
    });
    if (candidates.empty()) continue;

    for (const Reference* second : secondSide) {
      const std::vector<FoundRelationship*> found = FoundRelationshipsOf(finder, *second);
      if (std::ranges::find_first_of(found, candidates) != found.end()) return true;
    }
  }
  return false;
}

// A found relationship with a member count of 1 holds the reference alone, which is no partner.
bool HasFoundPartner(RelationshipFinder& finder, const Reference& reference,
                     GeometricFindRelationshipType type) {
  const std::vector<FoundRelationship*> found = FoundRelationshipsOf(finder, reference);
  const auto ofType = std::ranges::find(found, type, &FoundRelationship::GetType);
  return ofType != found.end() && (*ofType)->GetMemberCount() > 1;
}

}  // namespace

// Works on demand: the queries in found_data_manager.cpp call this before they read a record. For
// a class it then climbs to the parents and to the relations on the head, so that their records
// stand as well when a query goes on to the ancestors.
void FoundDataManager::RecordRelaxableObject(const Object* asked) {
  // The insertion stands last so that a question asked outside a configure, or without a relaxable
  // mode, does not mark the object as done. Marking before the work also stops the recursion when
  // two routes lead to the same parent.
  if (!asked || !interaction_->IsC2ConfigureOrPropagateInProgress() ||
      !interaction_->GetConfigureOptions()->HasRelaxableObjectMode() ||
      !identifiedObjects_.insert(asked->GetTag()).second) {
    return;
  }
  // Its record is a memo of the answer, so asking counts as leaving the object as it is.
  auto* object = const_cast<Object*>(asked);
  auto* equivalenceClass = dynamic_cast<EquivalenceClass*>(object);

  bool relaxWhole = false;
  std::vector<Object*> members;
  if (IdentifyRelaxableObjectOrMembers(object, relaxWhole, members)) {
    FoundData* record = RecordFoundObject(
        object, equivalenceClass ? FoundDataTypeEquivalenceClass : FoundDataTypeRelation);
    if (relaxWhole) record->SetState(FoundDataStateRelax);
    for (Object* member : members) {
      // A second record would lose what the member's first one says of other classes.
      if (FoundDataMember* existing = GetMemberRecordOf(member)) {
        existing->SetState(record, FoundDataStateRelax);
      } else {
        FoundDataMember::Create(interaction_, record, member, FoundDataStateRelax);
      }
    }
  }

  if (!equivalenceClass) return;
  for (const EquivalenceClass* parent : equivalenceClass->GetParents()) {
    RecordRelaxableObject(parent);
  }
  std::vector<Relation*> relations;
  equivalenceClass->GetHeadReferenceRelations(relations);
  for (const Relation* relation : relations) RecordRelaxableObject(relation);
}

bool FoundDataManager::IdentifyRelaxableObjectOrMembers(const Object* object, bool& relaxWhole,
                                                        std::vector<Object*>& members) const {
  if (const auto* relation = dynamic_cast<const Relation*>(object)) {
    // A relation goes as a whole or not at all, so the member list is left as the caller passed
    // it.
    relaxWhole = IdentifyRelaxableRelation(*relation);
    return relaxWhole;
  }
  const auto* equivalenceClass = dynamic_cast<const EquivalenceClass*>(object);
  return equivalenceClass &&
         IdentifyRelaxableEquivalenceClassOrMembers(*equivalenceClass, relaxWhole, members);
}

// Exclusion by ReInitialise beats the options. Otherwise one application property with mode All is
// enough, and an object with no properties is never relaxable.
bool FoundDataManager::IsRelaxableObject(const Object* object) const {
  if (excludedObjects_.contains(object->GetTag())) return false;
  const ConfigureOptions* options = interaction_->GetConfigureOptions();
  // The two enumerations run in step.
  return std::ranges::any_of(object->GetApplicationProperties(), [&](ApplicationProperty property) {
    return options->GetRelaxableObjectMode(static_cast<RelaxableObjectType>(property)) ==
           RelaxableObjectModeAll;
  });
}

// ---- Relations

bool FoundDataManager::GetRelationRelationshipType(const Relation* relation,
                                                   GeometricFindRelationshipType& type) {
  // Set before the first exit, so the caller gets a defined value. A false answer can still leave
  // a real type here, for instance Perpendicular between classes that are not both SameDirection,
  // so the type counts only when the answer is true.
  type = GeometricFindRelationshipTypeMax;
  std::vector<EquivalenceClass*> classes;
  if (!relation->IsBetweenEquivalenceClasses(&classes)) return false;

  switch (relation->GetType()) {
    case RelationTypePerpendicular:
      type = GeometricFindRelationshipTypePerpendicular;
      return std::ranges::all_of(classes, [](const EquivalenceClass* side) {
        return side && side->GetType() == EquivalenceClassTypeSameDirection;
      });
    case RelationTypeCoincident: {
      type = GeometricFindRelationshipTypeLiesOnAxis;
      std::vector<RefDefPair> points;
      std::vector<RefDefPair> edges;
      return relation->IsLiesOnEdgeRelation(points, edges);
    }
    case RelationTypeTangent:
      type = relation->IsTangentAtEdgeRelation(nullptr, nullptr, /*firstOnly=*/true)
                 ? GeometricFindRelationshipTypeTangentAtEdge
                 : GeometricFindRelationshipTypeTangent;
      return true;
    case RelationTypeSymmetric:
      type = GeometricFindRelationshipTypeSymmetric;
      return true;
    case RelationTypeOffset:
      type = GeometricFindRelationshipTypeOffset;
      return true;
    default:
      return false;
  }
}

bool FoundDataManager::IdentifyRelaxableRelation(const Relation& relation) const {
  if (!IsRelaxableObject(&relation)) return false;
  GeometricFindRelationshipType type = GeometricFindRelationshipTypeMax;
  // Finding will not confirm a kind that has no relationship type, or one the options do not ask
  // for, so such a relation is given up without a search.
  if (!GetRelationRelationshipType(&relation, type) ||
      !interaction_->GetGeometricFindOptions()->IsRelationshipTypeDesired(type)) {
    return true;
  }
  // The look-up stands before the search, so a relation that is itself a found object is kept
  // without running the finder.
  return !interaction_->GetNonPersistentObjectManager().IsFoundObject(&relation) &&
         !IsBorneOut(interaction_->GetRelationshipFinder(), relation, type);
}

// ---- Classes

bool FoundDataManager::IdentifyRelaxableEquivalenceClassOrMembers(
    const EquivalenceClass& equivalenceClass, bool& relaxWhole,
    std::vector<Object*>& members) const {
  relaxWhole = false;
  members.clear();
  const EquivalenceClassType classType = equivalenceClass.GetType();
  if (classType > EquivalenceClassTypeSameShape) return false;

  // The class types are the first of the relationship types.
  const auto type = static_cast<GeometricFindRelationshipType>(classType);
  // Both conditions are needed to drop the class unsearched. If the type is not desired but the
  // class itself may not be relaxed, its references are still judged one by one through their
  // original classes.
  if (!interaction_->GetGeometricFindOptions()->IsRelationshipTypeDesired(type) &&
      IsRelaxableObject(&equivalenceClass)) {
    relaxWhole = true;
    return true;
  }

  RelationshipFinder& finder = interaction_->GetRelationshipFinder();
  if (!interaction_->GetNonPersistentObjectManager().IsFoundObject(&equivalenceClass)) {
    // Each reference seeds its own find, because HasFoundPartner later reads the finder's
    // relationships for each of them. A class that is itself a found object skips this.
    for (const Reference* seed : ReferencesBelow(equivalenceClass)) {
      ResultType result = ResultTypeOk;
      finder.ECBasedGeometricFind(/*level=*/0, seed->GetRefDefPair(), /*targets=*/nullptr,
                                  /*recordFoundObjects=*/false, nullptr, nullptr, nullptr, nullptr,
                                  result);
    }
  }

  // Finding may have given the class more members.
  const std::vector<Reference*> references = ReferencesBelow(equivalenceClass);
  // A lone reference has no possible partner in the class, so not finding one proves nothing. The
  // exit also keeps an empty member list from equalling an empty reference list below.
  if (references.size() < 2) return false;
  for (Reference* reference : references) {
    // Permission is asked of the original class behind the reference, not of the class at hand. A
    // reference with no original class of this type is never listed.
    const EquivalenceClass* original = FindUsingEquivalenceClassOfType(reference, classType);
    if (original && IsRelaxableObject(original) && !HasFoundPartner(finder, *reference, type)) {
      members.push_back(reference);
    }
  }
  // With three references, three members give a whole relaxation and an emptied list; one member
  // gives a list of one and relaxWhole false; none gives a false answer.
  relaxWhole = members.size() == references.size();
  if (relaxWhole) members.clear();
  return relaxWhole || !members.empty();
}

// Climbs one generation of users at a time from the mapped object, so the nearest class of the
// type wins. A class of another type passes the search on to whatever uses it.
EquivalenceClass* FoundDataManager::FindUsingEquivalenceClassOfType(
    Reference* reference, EquivalenceClassType type) const {
  // Without a mapped object the list holds one null, which fails both casts below; the next
  // generation is then empty and the answer is null.
  std::vector<Object*> generation = {dynamic_cast<Object*>(
      interaction_->GetNonPersistentObjectManager().FindMappedObject(reference))};
  while (!generation.empty()) {
    std::vector<Object*> next;
    for (Object* object : generation) {
      if (auto* holder = dynamic_cast<EquivalenceClass*>(object)) {
        if (holder->GetType() == type) return holder;
        next.insert(next.end(), holder->GetUsingObjects().begin(), holder->GetUsingObjects().end());
      } else if (const auto* used = dynamic_cast<ReferenceBase*>(object)) {
        used->GetObjects(next);
      }
    }
    generation = std::move(next);
  }
  return nullptr;
}

}  // namespace ZELMOUNIT017
