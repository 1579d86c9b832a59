// The model objects that stand for found relationships: an equivalence class for each
// equivalence, a relation for each relationship of two members. Objects that exist already are
// found and reused, so that a second find makes nothing new.

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/framework/configure_rule.h"
#include "finding/found_relationship.h"
#include "finding/geometric_finder.h"
#include "finding/geometric_finder_cache.h"
#include "finding/geometry_comparisons.h"
#include "finding/geometry_data.h"
#include "finding/redundant_data_manager.h"
#include "finding/relationship_finder.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "model/datums/coplaxis_plane.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/non_persistent_object_manager.h"
#include "model/parts/zelmo_part.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/references/instance.h"
#include "model/relations/relation_def_data.h"
#include "solver/graph/help_data.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

using Type = GeometricFindRelationshipType;

// The relation that stands for a relationship of two members, or none.
bool RelationTypeOf(Type type, RelationType& relation) {
  switch (type) {
    case GeometricFindRelationshipTypePerpendicular:
      relation = RelationTypePerpendicular;
      return true;
    case GeometricFindRelationshipTypeLiesOnPlane:
    case GeometricFindRelationshipTypeLiesOnAxis:
    case GeometricFindRelationshipTypeLiesOnEdge:
      relation = RelationTypeCoincident;
      return true;
    case GeometricFindRelationshipTypeSymmetric:
      relation = RelationTypeSymmetric;
      return true;
    case GeometricFindRelationshipTypeTangent:
    case GeometricFindRelationshipTypeTangentAtEdge:
      relation = RelationTypeTangent;
      return true;
    case GeometricFindRelationshipTypeOffset:
      relation = RelationTypeOffset;
      return true;
    default:
      return false;
  }
}

// Undoes the references made for members when no class comes of them. Only references and class
// references are destroyed. An inner equivalence class in the list would be left alone, because
// the found relationship that made it still points to it.
void DestroyMemberReferences(const std::vector<Object*>& created) {
  for (Object* object : created) {
    const ObjectType type = object->GetObjectType();
    if (type == ObjectTypeReference || type == ObjectTypeEquivalenceClassReference) {
      object->Destroy();
    }
  }
}

}  // namespace

// Completes the seed, gives each relationship found its model objects, then walks those objects to
// fill the lists. A null list means that the caller does not want that kind. The lists are cleared
// first and filled last, so they are empty whenever the find fails.
bool RelationshipFinder::ECBasedGeometricFind(
    int level, const RefDefPair& seed, const std::vector<RefDefPair>* targets,
    bool recordFoundObjects, std::vector<EquivalenceClass*>* classes,
    std::vector<Relation*>* relations, std::vector<CoplaxisPlane*>* planes,
    std::vector<ConfigureRuleCluster>* clusters, ResultType& result) {
  const ScopedTimer timer(interaction_->GetInfoCollector(),
                          InfoCollectorType::kECBasedGeometricFind);
  if (classes) classes->clear();
  if (relations) relations->clear();
  if (planes) planes->clear();
  if (clusters) clusters->clear();
  result = ResultTypeOk;
  std::vector<FoundRelationship*> found;
  if (!CompleteAndCollectSeed(seed, IsInitialSeed(seed), false, targets, found, result)) {
    return false;
  }
  if (!CreateOrGetFrameworkObjectsForRelationships(level, found, result)) return false;

  NonPersistentObjectManager& objects = interaction_->GetNonPersistentObjectManager();
  // Shared by all relationships of the find: an object that stands for several of them, such as a
  // class with more than one contributor, is reported once.
  std::set<const Object*> seen;
  for (const FoundRelationship* relationship : found) {
    std::vector<Object*> walk = relationship->GetFrameworkObjects();
    // The walk grows while it runs, since classes nested in classes or lying on planes are
    // appended. It goes by index because an append may move the vector's storage and would
    // invalidate iterators. The `seen` set ends it even where two objects lead to each other.
    for (std::size_t i = 0; i < walk.size(); ++i) {
      Object* object = walk[i];
      // An object that the manager already counts as found is passed over along with what hangs
      // below it, because its members are appended only further down.
      if (!seen.insert(object).second || objects.IsFoundObject(object)) continue;
      switch (object->GetObjectType()) {
        case ObjectTypeEquivalenceClass: {
          auto* equivalenceClass = static_cast<EquivalenceClass*>(object);
          if (classes) classes->push_back(equivalenceClass);
          for (Object* member : equivalenceClass->GetMembers()) {
            if (member->GetObjectType() == ObjectTypeEquivalenceClass) {
              walk.push_back(member);
            } else if (member->GetObjectType() == ObjectTypeEquivalenceClassReference) {
              // The class behind the reference is reported, not the reference itself, so a class
              // placed by several instances still appears once.
              walk.push_back(
                  static_cast<EquivalenceClassReference*>(member)->GetEquivalenceClass());
            }
          }
          break;
        }
        case ObjectTypeRelation:
          if (relations) relations->push_back(static_cast<Relation*>(object));
          break;
        case ObjectTypeCoplaxisPlane: {
          auto* plane = static_cast<CoplaxisPlane*>(object);
          if (planes) planes->push_back(plane);
          std::vector<ReferenceBase*> members;
          plane->GetMemberReferences(members);
          for (ReferenceBase* member : members) {
            // Class heads are looked for without an instance. A member placed by an instance is
            // therefore replaced by the unplaced reference of the same entity, and stays as it is
            // when the interaction knows none.
            ReferenceBase* unplaced = member;
            if (member->GetInstance()) {
              if (Reference* own =
                      interaction_->FindInReferenceMap(member->GetRefDefPair().entity)) {
                unplaced = own;
              }
            }
            EquivalenceClass* head = nullptr;
            if (unplaced->IsEquivalenceClassHeadReference(&head) && head) walk.push_back(head);
          }
          break;
        }
        default:
          break;
      }
      // Without recording, the lists are filled just the same, but the objects are not registered
      // at this level. Objects that had to be made have been made either way.
      if (recordFoundObjects) objects.AddObject(object, level);
    }
    if (clusters) {
      // Clusters are collected outside the object walk, so a relationship that has rules but no
      // objects still contributes them.
      const auto& own = relationship->GetConfigureRuleClusters();
      clusters->insert(clusters->end(), own.begin(), own.end());
    }
  }
  return true;
}

// Gives each relationship in the list its objects, stopping at the first failure. The guard marks
// those already taken up, so that one listed twice, or listed again by a later call, is not worked
// on again. A relationship may have objects before its turn, as a member of an earlier one or as a
// contributor to its class, and is then left as it is.
bool RelationshipFinder::CreateOrGetFrameworkObjectsForRelationships(
    int /*level*/, const std::vector<FoundRelationship*>& relationships, ResultType& result) {
  bool ok = true;
  for (FoundRelationship* relationship : relationships) {
    if (!ok) break;
    if (relationship->GetFrameworkGuard()) continue;
    relationship->SetFrameworkGuard(true);
    if (!relationship->GetFrameworkObjects().empty()) continue;
    ok = FoundRelationship::IsEquivalenceRelationshipType(relationship->GetType())
             ? CreateOrGetEquivalenceClassObjects(relationship, result)
             : CreateOrGetRelationObjects(relationship, result);
  }
  if (!ok) return false;
  for (FoundRelationship* relationship : relationships) {
    // One that ended without objects, such as a redundant one that no existing class holds, loses
    // its guard, so that a later call tries it again.
    if (relationship->GetFrameworkObjects().empty()) relationship->SetFrameworkGuard(false);
  }
  return true;
}

// Makes the objects of a single relationship and reports separately which ones are new. It neither
// reads nor sets the framework guard. A redundant relationship without objects succeeds with
// `objects` empty, as nothing is made for it here.
bool RelationshipFinder::CreateOrGetFrameworkObjects(FoundRelationship* relationship,
                                                     std::vector<Object*>& created,
                                                     std::vector<Object*>& objects,
                                                     std::vector<ConfigureRuleCluster>& clusters,
                                                     ResultType& result) {
  created.clear();
  objects.clear();
  NonPersistentObjectManager& manager = interaction_->GetNonPersistentObjectManager();
  // This must be a copy taken before anything is made. The new objects are told apart by comparing
  // the manager's set afterwards with it, which also catches objects made on the way for inner
  // member relationships.
  const auto before = manager.GetCreatedObjects();
  if (relationship->GetFrameworkObjects().empty() && !relationship->IsRedundant()) {
    const bool ok = FoundRelationship::IsEquivalenceRelationshipType(relationship->GetType())
                        ? CreateOrGetEquivalenceClassObjects(relationship, result)
                        : CreateOrGetRelationObjects(relationship, result);
    if (!ok) return false;
  }
  objects = relationship->GetFrameworkObjects();
  for (TaggedEntity* object : manager.GetCreatedObjects()) {
    if (!before.contains(object)) created.push_back(static_cast<Object*>(object));
  }
  clusters = relationship->GetConfigureRuleClusters();
  return true;
}

// A member relationship that comes later in the list than the one being made, or in no list, has
// no objects yet: they are made now, so that the order of the list cannot decide what a class
// holds or whether a relation is made.
bool RelationshipFinder::MakeMemberRelationshipObjects(FoundRelationship* relationship,
                                                       ResultType& result) {
  // These calls recurse: making a class or a relation asks for its members' objects, which leads
  // back here one level further down. True does not promise objects, since a redundant member
  // relationship may end with none, so callers look at the list again.
  if (!relationship->GetFrameworkObjects().empty()) return true;
  return FoundRelationship::IsEquivalenceRelationshipType(relationship->GetType())
             ? CreateOrGetEquivalenceClassObjects(relationship, result)
             : CreateOrGetRelationObjects(relationship, result);
}

// Turns a member into what a class can hold: a reference for a plain entity, the inner class for a
// relationship, or a class reference when an instance places that class. `created` is set only for
// a new reference or class reference, never for an inner class, so the caller's undo cannot reach
// that class.
Object* RelationshipFinder::GetOrCreateMemberObject(const FoundRelationshipMember& member,
                                                    bool& created, ResultType& result) {
  created = false;
  RefDefPair entity;
  if (member.GetMemberData(entity)) {
    bool existed = false;
    Reference* reference =
        Reference::Create(interaction_, entity.entity, entity.instance, &result, &existed);
    created = reference && !existed;
    return reference;
  }
  std::pair<FoundRelationship*, Instance*> inner;
  if (!member.GetMemberData(inner)) {
    result = ResultTypeFailure;
    return nullptr;
  }
  if (!MakeMemberRelationshipObjects(inner.first, result)) return nullptr;
  const auto& objects = inner.first->GetFrameworkObjects();
  // Only a relationship that stands as exactly one class can be a member of a class. A coplaxis
  // one, whose objects start with a plane followed by relations, gives null here without setting a
  // failure, and the gathering passes over such a member.
  if (objects.size() != 1 || objects.front()->GetObjectType() != ObjectTypeEquivalenceClass) {
    return nullptr;
  }
  auto* equivalenceClass = static_cast<EquivalenceClass*>(objects.front());
  if (!inner.second) return equivalenceClass;
  bool existed = false;
  EquivalenceClassReference* placed =
      EquivalenceClassReference::Create(interaction_, equivalenceClass, inner.second, &existed);
  created = placed && !existed;
  return placed;
}

// The looking counterpart of GetOrCreateMemberObject: it makes nothing. An entity without a
// reference is a success with an empty list, and false is kept for a member that holds neither an
// entity nor a relationship, at any depth.
bool RelationshipFinder::FindExistingMemberObjects(const FoundRelationshipMember& member,
                                                   std::vector<Object*>& objects,
                                                   ResultType& result) {
  objects.clear();
  RefDefPair entity;
  if (member.GetMemberData(entity)) {
    if (Reference* reference = interaction_->FindInReferenceMap(entity))
      objects.push_back(reference);
    return true;
  }
  std::pair<FoundRelationship*, Instance*> inner;
  if (!member.GetMemberData(inner)) {
    result = ResultTypeFailure;
    return false;
  }
  // Works from the bottom up: the objects of the inner members are collected first, then the
  // classes that hold them are looked up. `own` can be reused in the loop because each call clears
  // it.
  std::vector<Object*> below;
  std::vector<Object*> own;
  for (const FoundRelationshipMember& innerMember : inner.first->GetMembers()) {
    if (!FindExistingMemberObjects(innerMember, own, result)) return false;
    below.insert(below.end(), own.begin(), own.end());
  }
  if (!FoundRelationship::IsEquivalenceRelationshipType(inner.first->GetType())) return true;
  std::vector<EquivalenceClass*> classes;
  // The cast relies on an equivalence relationship type and its class type having the same numeric
  // value. The two enumerations must be kept in step, here and wherever a class type is derived
  // this way.
  EquivalenceClass::FindExistingEquivalenceClasses(
      below, static_cast<EquivalenceClassType>(inner.first->GetType()), classes);
  const NonPersistentObjectManager& manager = interaction_->GetNonPersistentObjectManager();
  for (EquivalenceClass* equivalenceClass : classes) {
    if (!inner.second) {
      objects.push_back(equivalenceClass);
      continue;
    }
    // Only a class reference that stands already: looking must make nothing.
    std::vector<EquivalenceClassReference*> placed;
    interaction_->FindInEquivalenceClassReferenceMap(equivalenceClass, inner.second, placed);
    // A class reference counts only when the manager has it mapped, and only the first one listed
    // for the class and instance is looked at.
    if (!placed.empty() && manager.FindMappedObject(placed.front())) {
      objects.push_back(placed.front());
    }
  }
  return true;
}

// Gives the one reference by which a relation can take hold of a member: the head of its class or
// the reference of its coplaxis plane, placed by the member's instance. Only relationship members
// are accepted, and a plain entity is a failure. References made on the way are appended to
// `created`.
Reference* RelationshipFinder::GetMemberReference(const FoundRelationshipMember& member,
                                                  std::vector<Object*>& created,
                                                  ResultType& result) {
  std::pair<FoundRelationship*, Instance*> inner;
  if (!member.GetMemberData(inner)) {
    result = ResultTypeFailure;
    return nullptr;
  }
  FoundRelationship* relationship = inner.first;
  if (!MakeMemberRelationshipObjects(relationship, result)) return nullptr;
  const auto& objects = relationship->GetFrameworkObjects();
  // No objects means that the inner relationship says nothing by itself, for example because it is
  // redundant. The null comes back without an error code, so a caller can tell it from a failure.
  if (objects.empty()) return nullptr;
  Reference* head = nullptr;
  if (objects.front()->GetObjectType() == ObjectTypeEquivalenceClass) {
    if (objects.size() > 1) {
      result = ResultTypeNotSupported;
      return nullptr;
    }
    auto* equivalenceClass = static_cast<EquivalenceClass*>(objects.front());
    // The head is asked for twice: first without making one, to learn whether it stood before,
    // then with making allowed. Asked only the second way, an old head could not be told from a
    // new one and would be listed as created.
    const bool had = equivalenceClass->GetOrMakeHeadReference(false) != nullptr;
    head = equivalenceClass->GetOrMakeHeadReference(true);
    if (head && !had) created.push_back(head);
  } else if (objects.front()->GetObjectType() == ObjectTypeCoplaxisPlane) {
    head = static_cast<CoplaxisPlane*>(objects.front())->GetPlaneReference();
  }
  if (!head || !inner.second) return head;
  bool existed = false;
  // The head belongs to the class where its part has it. For a head with entity H and a member
  // placed by instance I, the result is the reference of H in I, and both can be new and listed.
  Reference* placed = Reference::Create(interaction_, head->GetRefDefPair().entity, inner.second,
                                        &result, &existed);
  if (placed && !existed) created.push_back(placed);
  return placed;
}

// What building a class for a found relationship collects as the class grows.
struct RelationshipFinder::ClassGathering {
  // Every relationship here receives the finished class as its framework object. The first is the
  // one asked for, and the others join as the class grows.
  std::vector<FoundRelationship*> contributors;
  std::vector<FoundRelationshipMember> pending;
  // Each member ever queued. A member enters `pending` only when it is new here, so none is taken
  // twice and the passes come to an end.
  std::set<FoundRelationshipMember, FoundRelationshipMemberLessThan> met;
  std::vector<Object*> memberObjects;
  // The references made for members, kept so that they can be destroyed when no class results.
  std::vector<Object*> createdForMembers;
  // The entities the class already covers. Growing skips them as seeds, so each is completed at
  // most once for this class.
  std::set<RefDefPair, RefDefPairLessThan> pairs;
  // The classes found to hold the members, each once. The order matters: the first survives and
  // takes in the rest.
  std::vector<EquivalenceClass*> existing;
};

// Gathers the members, then either makes a class, when none holds them yet, or merges the classes
// that do. A redundant relationship may use a class that exists but never makes one. True can
// therefore leave the relationship without objects, and callers must check.
bool RelationshipFinder::CreateOrGetEquivalenceClassObjects(FoundRelationship* relationship,
                                                            ResultType& result) {
  const Type type = relationship->GetType();
  if (!FoundRelationship::IsEquivalenceRelationshipType(type)) return false;
  if (!relationship->GetFrameworkObjects().empty()) return true;
  const auto classType = static_cast<EquivalenceClassType>(type);
  const bool redundant = relationship->IsRedundant();

  ClassGathering gathering;
  gathering.contributors.push_back(relationship);
  gathering.pending = relationship->GetMembers();
  // The starting members count as met from the outset; otherwise a relationship found later that
  // shares one of them would queue it again.
  gathering.met.insert(gathering.pending.begin(), gathering.pending.end());
  GatherEquivalenceClassMembers(type, redundant, gathering, result);

  EquivalenceClass* made = nullptr;
  bool createdClass = false;
  if (gathering.existing.empty()) {
    if (!redundant && !gathering.memberObjects.empty()) {
      made = EquivalenceClass::Create(interaction_, classType, gathering.memberObjects, result);
      createdClass = made != nullptr;
    }
    if (!made) {
      // Ending without a class is no error: the references made for it are destroyed, any code
      // left by the gathering or by Create is reset, and the relationship stays without objects.
      DestroyMemberReferences(gathering.createdForMembers);
      result = ResultTypeOk;
      return true;
    }
  } else {
    made = MergeExistingEquivalenceClasses(gathering, result);
    if (!made) return false;
  }

  SetClassOwnership(made, type, *relationship);
  // A class that was reused or merged into stood before this call and is not recorded as created.
  if (createdClass) interaction_->GetNonPersistentObjectManager().AddCreatedObject(made);
  // Contributors get the same class as the relationship asked for. When the list reaches one of
  // them later, it already has objects and no second class is built from it.
  for (FoundRelationship* contributor : gathering.contributors) {
    contributor->SetFrameworkObjects({made});
  }
  return true;
}

// Takes the pending members pass by pass; with a configure running, the class grows to all
// that its classes are equivalent to.
void RelationshipFinder::GatherEquivalenceClassMembers(Type type, bool redundant,
                                                       ClassGathering& gathering,
                                                       ResultType& result) {
  const auto classType = static_cast<EquivalenceClassType>(type);
  while (!gathering.pending.empty()) {
    std::vector<FoundRelationshipMember> pass;
    // The swap empties `pending` before the pass starts, so that growing the class can queue
    // members for the next pass without touching the list being read.
    pass.swap(gathering.pending);
    for (const FoundRelationshipMember& member : pass) {
      if (!DoesClassMemberCount(member, classType, redundant, result)) continue;
      bool created = false;
      Object* object = GetOrCreateMemberObject(member, created, result);
      // A member without an object is passed over and does not stop the class from being built of
      // the others.
      if (!object) continue;
      if (std::ranges::find(gathering.memberObjects, object) == gathering.memberObjects.end()) {
        gathering.memberObjects.push_back(object);
      }
      if (created) gathering.createdForMembers.push_back(object);
      std::vector<RefDefPair> entities;
      member.GetRefDefPairs(entities);
      gathering.pairs.insert(entities.begin(), entities.end());
    }
    std::vector<EquivalenceClass*> holding;
    // The search uses all objects gathered so far, not just those of this pass, so classes already
    // seen come back and are filtered out below.
    EquivalenceClass::FindExistingEquivalenceClasses(gathering.memberObjects, classType, holding);
    for (EquivalenceClass* c : holding) {
      if (std::ranges::find(gathering.existing, c) == gathering.existing.end()) {
        gathering.existing.push_back(c);
      }
    }
    // Without a configure, one pass over the relationship's own members is enough. With one, take
    // members A and B held by a class that also holds C: C is completed as a seed, a relationship
    // of B and C found there joins, and only C, not yet met, is pending for the second pass.
    if (!GetConfigureManager()) break;
    for (EquivalenceClass* c : holding) GrowClassThroughEquivalents(c, type, gathering);
  }
}

// A member counts when it is effective in a relationship that says something, or when an
// existing class of the type that the find may reuse already holds it.
bool RelationshipFinder::DoesClassMemberCount(const FoundRelationshipMember& member,
                                              EquivalenceClassType classType, bool redundant,
                                              ResultType& result) {
  // In a redundant relationship even an effective member must pass the test below, since such a
  // relationship may only lead to a class that stands already.
  if (member.IsEffective() && !redundant) return true;
  std::vector<Object*> objects;
  if (!FindExistingMemberObjects(member, objects, result)) return false;
  std::vector<EquivalenceClass*> holding;
  EquivalenceClass::FindExistingEquivalenceClasses(objects, classType, holding);
  NonPersistentObjectManager& manager = interaction_->GetNonPersistentObjectManager();
  return std::ranges::any_of(holding, [&](EquivalenceClass* c) {
    // A class counts when the manager has it mapped, or when it has a single member. A larger
    // class that is not mapped does not make the member count.
    return manager.FindMappedObject(c) || c->GetMembers().size() == 1;
  });
}

// Each new pair of the class is completed as a seed; the relationships found on it that say
// something join the class, and their members not yet met are pending.
void RelationshipFinder::GrowClassThroughEquivalents(EquivalenceClass* equivalenceClass, Type type,
                                                     ClassGathering& gathering) {
  std::vector<RefDefPair> references;
  equivalenceClass->GetAllReferences(references, false);
  for (const RefDefPair& pair : references) {
    // The insert is both test and mark: an entity that came in with a member, or from another
    // class, is not completed again.
    if (!gathering.pairs.insert(pair).second) continue;
    geometricFinder_->CompleteSeed(pair, false, nullptr);
    // Completing a seed can add relationships, so the redundancy data is brought up to date before
    // IsRedundant is read below.
    redundantDataManager_->UpdateRedundantData();
    std::vector<FoundRelationship*> more;
    geometricFinder_->GetFoundData().GetFoundRelationships(pair, type, more);
    for (FoundRelationship* other : more) {
      if (other->IsRedundant() ||
          std::ranges::find(gathering.contributors, other) != gathering.contributors.end()) {
        continue;
      }
      gathering.contributors.push_back(other);
      for (const FoundRelationshipMember& member : other->GetMembers()) {
        if (gathering.met.insert(member).second) gathering.pending.push_back(member);
      }
    }
  }
}

// The first existing class takes in the others and every member object; null, with the result
// set, when two of them cannot merge.
EquivalenceClass* RelationshipFinder::MergeExistingEquivalenceClasses(
    const ClassGathering& gathering, ResultType& result) {
  EquivalenceClass* made = gathering.existing.front();
  for (std::size_t i = 1; i < gathering.existing.size(); ++i) {
    if (!made->Merge(gathering.existing[i], &result)) {
      // Whatever code Merge gave is replaced, so callers see one code for classes that cannot
      // become one.
      result = ResultTypeIncompatibleGeometry;
      return nullptr;
    }
  }
  const auto& held = made->GetMembers();
  for (Object* object : gathering.memberObjects) {
    // Objects that came in with a merged class are skipped. The list being added holds each object
    // once, so no object is added twice by this loop.
    if (std::ranges::find(held, object) == held.end()) made->AddMember(object);
  }
  return made;
}

// The redundancy analysis groups members of a relationship that say the same: a class of one part
// keeps under the member that stands for such a group the entities of the others, and each other
// member stands alone. An identical class owns its entities.
void RelationshipFinder::SetClassOwnership(EquivalenceClass* made, Type type,
                                           const FoundRelationship& relationship) {
  // A class without a part gets no groups and enters no entity in `owningClasses_`.
  if (made->GetPart().IsNull()) return;
  // The class may have been reused and carry groups from an earlier find, so they are dropped
  // before the current ones are added.
  made->ClearRedundantGroups();
  std::vector<const RedundantGroup*> groups;
  for (const FoundRelationshipMember& member : relationship.GetMembers()) {
    const RedundantGroup* group = member.GetRedundantGroup();
    // Members that say the same share one group object, so comparing pointers is enough to list
    // each group once.
    if (group && std::ranges::find(groups, group) == groups.end()) groups.push_back(group);
  }
  const auto pairsOf = [](const RedundantGroup& group) {
    std::vector<RefDefPair> pairs;
    FoundRelationshipMember::AppendMemberRefDefPairs(group.GetMembers(), pairs);
    return pairs;
  };

  // In an identical class a plain reference is matched to a group through the group's
  // representative, which must be the same entity in the same instance. Members without such a
  // group are added with an empty list, so each member has an entry.
  if (type == GeometricFindRelationshipTypeIdentical) {
    for (Object* member : made->GetMembers()) {
      std::vector<RefDefPair> grouped;
      if (member->GetObjectType() == ObjectTypeReference) {
        const RefDefPair own = static_cast<Reference*>(member)->GetRefDefPair();
        for (const RedundantGroup* group : groups) {
          FoundRelationshipMember representative;
          RefDefPair entity;
          if (group->GetRepresentative(representative) && representative.GetMemberData(entity) &&
              entity == own) {
            const std::vector<RefDefPair> pairs = pairsOf(*group);
            grouped.insert(grouped.end(), pairs.begin(), pairs.end());
          }
        }
      }
      made->AddRedundantGroup(member, grouped);
    }
    std::vector<RefDefPair> held;
    made->GetMembersIncludingRedundantForIdenticalECOnly(held);
    // Entities grouped under a member are entered too, not only the members. An entry left by
    // another class for the same entity is replaced.
    for (const RefDefPair& pair : held) owningClasses_[pair] = made;
    return;
  }

  std::set<const Object*> handled;
  for (const RedundantGroup* group : groups) {
    const std::vector<RefDefPair> pairs = pairsOf(*group);
    Object* member = FindMemberOfRedundantGroupInClass(made, pairs);
    // A member takes one group. When two groups lead to the same member, the first in the order of
    // the relationship's members is kept.
    if (!member || !handled.insert(member).second) continue;
    std::vector<RefDefPair> grouped = pairs;
    if (const EquivalenceClass* memberClass = ClassOfMember(member)) {
      memberClass->GetRedundantMembers(grouped);
    }
    made->AddRedundantGroup(member, grouped);
  }
  // The members that no group claimed are added alone, except that a nested class brings along the
  // redundant members it already keeps.
  for (Object* member : made->GetMembers()) {
    if (handled.contains(member)) continue;
    if (member->GetObjectType() == ObjectTypeEquivalenceClass) {
      std::vector<RefDefPair> redundant;
      static_cast<EquivalenceClass*>(member)->GetRedundantMembers(redundant);
      made->AddRedundantGroup(member, redundant);
    } else {
      made->AddRedundantGroup(member);
    }
  }
}

// Looks through a class reference to its class, so callers that also need the placement must read
// the instance from the member itself. A plain reference has no class here and gives null.
const EquivalenceClass* RelationshipFinder::ClassOfMember(const Object* member) {
  if (member->GetObjectType() == ObjectTypeEquivalenceClass) {
    return static_cast<const EquivalenceClass*>(member);
  }
  if (member->GetObjectType() == ObjectTypeEquivalenceClassReference) {
    return static_cast<const EquivalenceClassReference*>(member)->GetEquivalenceClass();
  }
  return nullptr;
}

// The member class of the class whose representative, where its instance places it, is one of the
// pairs; null for none.
Object* RelationshipFinder::FindMemberOfRedundantGroupInClass(
    const EquivalenceClass* equivalenceClass, const std::vector<RefDefPair>& pairs) {
  for (Object* member : equivalenceClass->GetMembers()) {
    const EquivalenceClass* memberClass = ClassOfMember(member);
    if (!memberClass) continue;
    RefDefPair representative;
    ReferenceBehaviour behaviour;
    GeometrySubtype subtype;
    // The representative is asked for without the head, because the pairs of a group are compared
    // with the entities found and not with a reference made for the class.
    memberClass->GetRepresentativeRefDef(representative, behaviour, subtype, /*useHead=*/false);
    if (member->GetObjectType() == ObjectTypeEquivalenceClassReference) {
      representative.instance = static_cast<const EquivalenceClassReference*>(member)->GetInstance();
    }
    if (std::ranges::find(pairs, representative) != pairs.end()) return member;
  }
  return nullptr;
}

namespace {

// The plane of a symmetric relationship joins its references.
bool AppendSymmetryPlane(Interaction* interaction, const FoundRelationship& relationship,
                         std::vector<Reference*>& references, std::vector<Object*>& created,
                         ResultType& result) {
  const RefDefPair plane = relationship.GetAuxiliarRefDefPair(0);
  bool existed = false;
  Reference* planeReference =
      Reference::Create(interaction, plane.entity, plane.instance, &result, &existed);
  if (!planeReference) return false;
  if (!existed) created.push_back(planeReference);
  // The plane goes last, which leaves the mirrored references in places 0 and 1, where
  // UnplacedPair reads them.
  references.push_back(planeReference);
  return true;
}

// The references as the relation takes them: references that all lie in one instance are taken
// where their part has them, so that the relation holds in every instance of the part.
bool SubtypedForRelation(Interaction* interaction, const std::vector<Reference*>& references,
                         std::vector<Object*>& created, std::vector<ReferenceAndSubtype>& subtyped,
                         ResultType& result) {
  const Instance* instance = references.front()->GetInstance();
  const bool oneInstance = std::ranges::all_of(
      references, [instance](const Reference* r) { return r->GetInstance() == instance; });
  for (Reference* reference : references) {
    Reference* used = reference;
    if (oneInstance && instance) {
      bool existed = false;
      used = Reference::Create(interaction, reference->GetRefDefPair().entity, nullptr, &result,
                               &existed);
      if (!used) return false;
      if (!existed) created.push_back(used);
    }
    subtyped.emplace_back(used, RelationSubtypeBoundary);
  }
  return true;
}

// Whether the relation check lets one relation of the type join the references. The plane of a
// symmetry is the application's and may lie where no relation reaches: a plane on no body cannot
// be related to the faces of a body that no instance places. Such a symmetry stays a finding that
// no relation holds, as one with too few references does, rather than failing the whole find.
bool CanOneRelationJoin(Interaction* interaction, RelationType type,
                        const std::vector<ReferenceAndSubtype>& subtyped) {
  std::vector<ReferenceBase*> references;
  for (const auto& [reference, subtype] : subtyped) references.push_back(reference);
  return Relation::IsReferenceCombinationValid(interaction, references, type, nullptr);
}

// ---- Where on a curve the relation holds

using HelpByReference = std::vector<std::pair<ReferenceBase*, HelpData>>;

HelpData PositionHelp(const Vec& point) {
  HelpData help;
  help.SetType(ReferenceHelpDataTypePosition);
  help.SetValues({point.x, point.y, point.z});
  return help;
}

HelpData ParameterHelp(double parameter, ReferenceHelpDataType type) {
  HelpData help;
  help.SetType(type);
  help.SetValues({parameter});
  return help;
}

// The point of a vertex or of point geometry, where the reference's instance places it.
std::optional<Vec> PlacedPointOf(const SLBUtils& utils, const ReferenceBase& reference) {
  const Tag entity = reference.GetRefDefPair().entity;
  Vec point;
  // A vertex carries its point through its own query and point geometry through another. Anything
  // else, such as a curve or a face, has no single point and gives nothing.
  if (utils.IsVertex(entity)) {
    point = utils.VertexGetPoint(entity);
  } else if (utils.GetEntityClass(entity) != EntityClass::kPoint ||
             !utils.PointGetData(entity, {.position = &point})) {
    return std::nullopt;
  }
  return GetPlacement(reference.GetInstance()).TransformedPoint(point);
}

// A point on the curve of a reference, given in the curve's own coordinates: a line or a circle
// takes the point itself, an ellipse, a B-curve or a conic its parameter there. A B-curve whose end
// it is holds the parameter fixed, when `fixEnds` is set.
std::optional<HelpData> CurveHelpAt(const SLBUtils& utils, Tag curve, const Vec& point,
                                    bool fixEnds) {
  switch (utils.GetEntityClass(curve)) {
    case EntityClass::kLine:
    case EntityClass::kCircle:
      return PositionHelp(point);
    case EntityClass::kEllipse:
    case EntityClass::kBCurve:
    case EntityClass::kConic: {
      double parameter = 0.0;
      // Where the kernel gives no parameter for the point, there is no help. The relation is still
      // made, only without it.
      if (!utils.CurveParameteriseVector(curve, point, &parameter)) return std::nullopt;
      // Three things must hold for a fixed parameter: the caller asks for it, the curve is a
      // B-curve, and the parameter lies at one of its ends. An ellipse or a conic always gets the
      // free kind.
      const bool fixed = fixEnds && utils.GetEntityClass(curve) == EntityClass::kBCurve &&
                         utils.CurveParameterIsAtEnd(parameter, curve);
      return ParameterHelp(parameter, fixed ? ReferenceHelpDataTypeFixedParameter
                                            : ReferenceHelpDataTypeParameter);
    }
    default:
      return std::nullopt;
  }
}

// An edge stands for the curve beneath it and a curve for itself. The null tag for all else
// doubles as the test for whether a reference is a curve at all.
Tag CurveOf(const SLBUtils& utils, const ReferenceBase& reference) {
  const Tag entity = reference.GetRefDefPair().entity;
  if (utils.IsEdge(entity)) return utils.GetGeometry(entity);
  return utils.IsCurve(entity) ? entity : kNullTag;
}

// A point coincident with a curve tells the solver where on the curve it lies.
HelpByReference CoincidenceHelp(const SLBUtils& utils,
                                const std::vector<ReferenceAndSubtype>& subtyped) {
  ReferenceBase* curveReference = nullptr;
  std::optional<Vec> point;
  for (const auto& [reference, subtype] : subtyped) {
    // The references may come in either order. The first that has a curve is the curve, and the
    // others are tried until one yields a point. If either is lacking, as for a point on a plane,
    // no help is given.
    if (!curveReference && CurveOf(utils, *reference) != kNullTag) {
      curveReference = reference;
    } else if (!point) {
      point = PlacedPointOf(utils, *reference);
    }
  }
  if (!curveReference || !point) return {};
  // The point was placed by its own instance and must be brought back into the coordinates of the
  // curve. If the curve's instance only shifts by (10, 0, 0), a placed point (12, 0, 0) becomes
  // (2, 0, 0).
  const Vec own =
      GetPlacement(curveReference->GetInstance()).Inverse().TransformedPoint(*point);
  const auto help = CurveHelpAt(utils, CurveOf(utils, *curveReference), own, false);
  if (!help) return {};
  return {{curveReference, *help}};
}

// Two curves tangent at the one point where the finder saw them touch. A line needs no help: it
// touches a curve in one place only.
HelpByReference TangencyHelp(const SLBUtils& utils, const FoundRelationship& relationship,
                             const std::vector<ReferenceAndSubtype>& subtyped) {
  // With two or more touching points there is no telling here which one is meant, and with none
  // there is nothing to pass on. A tangency at an edge is a type of its own and gets no help
  // either.
  if (relationship.GetType() != GeometricFindRelationshipTypeTangent ||
      relationship.GetTangencyPoints().size() != 1) {
    return {};
  }
  const Vec& point = relationship.GetTangencyPoints().front();
  HelpByReference found;
  // Each curve gets its own entry, so two tangent circles give two. A tangency of a curve and a
  // face gives one, since the face has no curve.
  for (const auto& [reference, subtype] : subtyped) {
    const Tag curve = CurveOf(utils, *reference);
    if (curve == kNullTag || utils.GetEntityClass(curve) == EntityClass::kLine) continue;
    if (const auto help = CurveHelpAt(utils, curve, point, true)) {
      found.emplace_back(reference, *help);
    }
  }
  return found;
}

// The relation over the references, found whatever its alignment and value, else made; a made one
// joins `created`. Empty when none can be made.
std::vector<Relation*> FindOrCreateFoundRelation(Interaction* interaction,
                                                 RelationType relationType, double value,
                                                 const std::vector<ReferenceAndSubtype>& subtyped,
                                                 const HelpByReference& help,
                                                 std::vector<Object*>& created) {
  RelationDefData definition(relationType, value);
  definition.SetReferencesAndSubtypes(subtyped);
  for (const auto& [reference, data] : help) definition.SetReferenceHelpData(reference, data);
  // The value and alignment serve only to make a new relation. An existing relation of the type
  // over the same references is accepted with another value, so that an offset of 5 is found even
  // if this one says 7.
  definition.SetCompareAlignment(false);
  definition.SetCompareValue(false);
  std::vector<Relation*> relations;
  bool madeRelation = false;
  Relation::FindOrCreate(interaction, definition, relations, &madeRelation);
  if (madeRelation && !relations.empty()) created.push_back(relations.front());
  return relations;
}

// The entities of two of a symmetric relation's references, where their part has them.
std::optional<std::pair<RefDefPair, RefDefPair>> UnplacedPair(const Relation& relation) {
  const ReferenceBase* first = relation.GetReference(0);
  const ReferenceBase* second = relation.GetReference(1);
  // When the two lie in different instances, dropping the instance would lose how they stand to
  // each other, so there is no pair.
  if (!first || !second || first->GetInstance() != second->GetInstance()) return std::nullopt;
  return std::pair(RefDefPair{first->GetRefDefPair().entity, nullptr},
                   RefDefPair{second->GetRefDefPair().entity, nullptr});
}

}  // namespace

// Two entities that a symmetry maps onto each other and that must stay together while the rest
// moves about the plane: the two sides of one identical geometry, or else the first two mirrored
// thickness faces of one geometry.
std::optional<std::pair<RefDefPair, RefDefPair>> RelationshipFinder::GetSymmetricRulePair(
    const FoundRelationship& relationship, const Relation& relation) const {
  const auto& members = relationship.GetMembers();
  // Three references are the two mirrored ones and the plane. The members must also share an
  // identical relationship, as the two sides of one geometry do. If the pair cannot be read from
  // the relation, the search goes on with the thickness faces.
  if (relation.GetNumReferences() == 3 && members.size() >= 2 &&
      geometricFinder_->HaveCommonFoundRelationshipOfType(
          members[0], members[1], GeometricFindRelationshipTypeIdentical)) {
    if (auto pair = UnplacedPair(relation)) return pair;
  }
  std::vector<RefDefPair> first;
  std::vector<RefDefPair> second;
  if (!relationship.GetPairsThatSatisfyRelationship(first, second)) return std::nullopt;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // The lists run in parallel, entry i of one mirrored onto entry i of the other. The first pair
  // that passes every test is taken and the rest are not looked at.
  for (std::size_t i = 0; i < first.size() && i < second.size(); ++i) {
    if (!utils.IsFace(first[i].entity) || !utils.IsFace(second[i].entity) ||
        !interaction_->FaceIsThicknessFace(first[i].entity) ||
        !interaction_->FaceIsThicknessFace(second[i].entity)) {
      continue;
    }
    GeometryData a;
    GeometryData b;
    // Both faces must yield geometry before it is compared. A pair for which either does not is
    // passed over.
    if (a.SetGeometryData(first[i]) && b.SetGeometryData(second[i]) && CompareGeometryData(a, b)) {
      return std::pair(first[i], second[i]);
    }
  }
  return std::nullopt;
}

// Makes the relation for a relationship that is not an equivalence, handing coplaxis and
// self-symmetry to their own builders. Success does not imply a relation: a redundant
// relationship, one in a symmetry chain, one with an unsuitable number of references and a
// symmetry that cannot be joined all return true without objects.
bool RelationshipFinder::CreateOrGetRelationObjects(FoundRelationship* relationship,
                                                    ResultType& result) {
  // Rules count as well as objects, because a relationship may be expressed by clusters alone and
  // must not be built a second time.
  if (!relationship->GetFrameworkObjects().empty() ||
      !relationship->GetConfigureRuleClusters().empty()) {
    return true;
  }
  result = ResultTypeOk;
  const Type type = relationship->GetType();
  std::vector<ConfigureRuleCluster> clusters;
  // Coplaxis has to branch off before the type is translated, since RelationTypeOf knows no
  // relation for it and would end the call with false.
  if (type == GeometricFindRelationshipTypeCoplaxis) {
    if (!CreateOrGetCoplaxisObjects(relationship, clusters, result)) return false;
    if (!clusters.empty()) relationship->SetConfigureRuleClusters(clusters);
    return true;
  }
  if (type == GeometricFindRelationshipTypeSymmetric && relationship->IsSelfSymmetry()) {
    std::vector<Object*> objects;
    std::vector<Object*> created;
    if (!CreateSelfSymmetryRelationObjects(relationship, objects, created, clusters, result)) {
      return false;
    }
    if (!clusters.empty()) relationship->SetConfigureRuleClusters(clusters);
    return true;
  }
  RelationType relationType;
  if (!RelationTypeOf(type, relationType)) return false;
  if (relationship->IsRedundant() || relationship->GetSymmetryChain()) return true;

  // The references of the effective members, each once, up to the first that has none.
  std::vector<Object*> created;
  std::vector<Reference*> references;
  std::set<RefDefPair, RefDefPairLessThan> collected;
  std::vector<FoundRelationshipMember> effective;
  relationship->GetEffectiveMembers(effective);
  for (const FoundRelationshipMember& member : effective) {
    // A fresh code for each member separates a failure, which ends the call, from a member that
    // merely has no reference.
    ResultType code = ResultTypeOk;
    Reference* reference = GetMemberReference(member, created, code);
    if (code != ResultTypeOk) {
      result = code;
      return false;
    }
    if (!reference) break;
    // Two members can lead to the same reference, for instance through one merged class. It is
    // counted once, so that the check below sees how many different references there are.
    if (collected.insert(reference->GetRefDefPair()).second) references.push_back(reference);
  }
  if (!FoundRelationship::ValidateMemberCount(type, static_cast<int>(references.size()), false)) {
    return true;
  }
  // The plane is added only after the count is checked, so it cannot make up for a missing
  // mirrored member.
  if (relationType == RelationTypeSymmetric &&
      !AppendSymmetryPlane(interaction_, *relationship, references, created, result)) {
    return false;
  }
  std::vector<ReferenceAndSubtype> subtyped;
  if (!SubtypedForRelation(interaction_, references, created, subtyped, result)) return false;
  NonPersistentObjectManager& manager = interaction_->GetNonPersistentObjectManager();
  if (relationType == RelationTypeSymmetric &&
      !CanOneRelationJoin(interaction_, relationType, subtyped)) {
    // The references made so far stay although no relation joins them, and are therefore recorded
    // as created.
    for (Object* object : created) manager.AddCreatedObject(object);
    return true;
  }
  // An offset relation takes the distance without its sign, so a found value of -5 becomes 5. The
  // other types take the value as found.
  const double value = relationType == RelationTypeOffset ? std::abs(relationship->GetValue())
                                                          : relationship->GetValue();
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const HelpByReference help =
      relationType == RelationTypeCoincident ? CoincidenceHelp(utils, subtyped)
      : relationType == RelationTypeTangent  ? TangencyHelp(utils, *relationship, subtyped)
                                             : HelpByReference();
  const std::vector<Relation*> relations =
      FindOrCreateFoundRelation(interaction_, relationType, value, subtyped, help, created);
  if (relations.empty()) {
    result = ResultTypeFailure;
    return false;
  }
  // More than one existing relation can match, and all of them then stand for the relationship.
  // The rule below reads only the first.
  relationship->SetFrameworkObjects(std::vector<Object*>(relations.begin(), relations.end()));
  for (Object* object : created) manager.AddCreatedObject(object);
  // The rule is left out only when a configure is running and the relation is relaxed. Without a
  // configure, relaxation is not asked about.
  if (relationType == RelationTypeSymmetric &&
      !(GetConfigureManager() && relations.front()->IsRelaxed())) {
    if (const auto pair = GetSymmetricRulePair(*relationship, *relations.front())) {
      ConfigureRule rule({pair->first, pair->second}, RuleTypeKeepCoincident, Vec(),
                         /*foundLevel=*/-1);
      // The rule is marked as coming from a found relationship and hidden from the outside, as it
      // accompanies the relation and was not asked for by the caller.
      rule.SetExternallyVisible(false);
      rule.SetIsFromFoundRelationship(true);
      relationship->SetConfigureRuleClusters(
          {ConfigureRuleCluster(ClusterBehaviourClassKeepCoiAcrossSymmetryPlane, rule)});
    }
  }
  return true;
}

bool FoundRelationship::TestGetOrCreateFrameworkObjects(
    Interaction* interaction, std::vector<Object*>& created, std::vector<Object*>& objects,
    ResultType& result, std::vector<ConfigureRuleCluster>* clusters) {
  // Takes the clusters when the caller passes no list, as the finder always needs one to write to.
  std::vector<ConfigureRuleCluster> local;
  return interaction->GetRelationshipFinder().CreateOrGetFrameworkObjects(
      this, created, objects, clusters ? *clusters : local, result);
}

}  // namespace ZELMOUNIT017
