// Finding references, and what the session knows through them: the selection and the relations of
// an entity.

#include <algorithm>

#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/equivalence/found_data_manager.h"
#include "model/references/instance.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "options/geometric_find_options.h"
#include "session/interaction_state.h"
#include "zelmo/interface_manager.h"

namespace ZELMOUNIT017 {
namespace {

// The place of the plane or the direction in a relation or a rule of three references.
constexpr int kThirdReference = 2;

// The list must hold exactly three references. The size is tested first, so index 2 is never read
// from a shorter list. For a relation on a, b and a plane p, only p gives true, and a relation on
// a and b alone gives false.
template <typename T>
bool HasThirdReference(const T& user, const ReferenceBase* reference) {
  return user.GetReferences().size() == kThirdReference + 1 &&
         user.GetReferences()[kThirdReference] == reference;
}

// What counts depends on the kind of user. A relation must be of one of the four listed types and
// name the reference third, a rule need only name it third, and any other object counts if it is a
// coplaxis plane. A relation of another type returns false here and does not go on to the later
// tests.
bool UsesAsReferenceGeometry(const Object& user, const Reference* reference) {
  if (const auto* relation = dynamic_cast<const Relation*>(&user)) {
    const RelationType type = relation->GetType();
    return HasThirdReference(*relation, reference) &&
           (type == RelationTypeDirectedDistance || type == RelationTypePlanarAngle ||
            type == RelationTypeSymmetric || type == RelationTypeCoPlaxis);
  }
  if (const auto* rule = dynamic_cast<const Rule*>(&user)) {
    return HasThirdReference(*rule, reference);
  }
  return user.GetObjectType() == ObjectTypeCoplaxisPlane;
}

bool NamesEntity(const std::vector<Reference*>& references, Tag entity) {
  return std::ranges::any_of(references, [entity](const Reference* reference) {
    // Entries may be null and are passed over. The match is by entity, so a different reference to
    // the same entity counts.
    return reference && reference->GetEntityTag() == entity;
  });
}

// In every instance, and for free geometry too, which has no kernel record to lead to them.
std::vector<Reference*> ReferencesTo(const Interaction::State& state, Tag entity) {
  return state.undo.references.InEveryInstance(entity);
}

// Free means named without an instance, still a living entity, and owned by no body. The entity
// test comes before the question about its body, so a tag that has gone is not asked for its
// owner.
bool NamesFreeEntity(const SLBUtils& utils, const Reference& reference) {
  const Tag entity = reference.GetEntityTag();
  return !reference.GetInstance() && utils.IsEntity(entity) && GetOwningBody(entity).IsNull();
}

bool NamesUnusedGeometry(const SLBUtils& utils, const Reference& reference) {
  return utils.IsUnusedGeom(reference.GetEntityTag(), /*mustBeUnused=*/true);
}

// In order of registration, each once for every one of its references to the entity.
std::vector<Relation*> RelationsOf(const Interaction::State& state, Tag entity) {
  // The set merges relations reached through several references, and its comparator gives an order
  // that does not hang on memory addresses.
  std::set<Relation*, RollableEntityPtrLessThan> users;
  for (const Reference* reference : ReferencesTo(state, entity)) {
    for (Relation* relation : reference->GetUsers<Relation>()) users.insert(relation);
  }
  std::vector<Relation*> relations;
  for (Relation* relation : users) {
    // A relation that names the entity in two of its references is put in twice, so the counts
    // built on this list count uses and not distinct relations.
    const auto uses =
        std::ranges::count(relation->GetReferences(), entity, &ReferenceBase::GetEntityTag);
    relations.insert(relations.end(), uses, relation);
  }
  return relations;
}

// With a null list this only counts. Otherwise the relations go after what the list already holds,
// and the result still counts just the ones found now.
int AppendAndCount(const std::vector<Relation*>& found, std::vector<Relation*>* relations) {
  if (relations) relations->insert(relations->end(), found.begin(), found.end());
  return static_cast<int>(found.size());
}

}  // namespace

// ---- The maps ----

std::vector<Reference*> Interaction::GetReferencesInMapOrder() const {
  return state_->undo.references.All();
}

void Interaction::AddToReferenceMap(Tag entity, Instance* instance, Reference* reference) {
  // Adding the same entry twice has no effect, and Modify() is called only when something will
  // really change.
  if (state_->undo.references.Contains(entity, TagOrNull(instance), reference)) return;
  state_->Modify().references.Add(entity, TagOrNull(instance), reference);
}

void Interaction::RemoveFromReferenceMap(Tag entity, Instance* instance, Reference* reference) {
  // Removing an entry that is not there is allowed and leaves the state unmodified.
  if (!state_->undo.references.Contains(entity, TagOrNull(instance), reference)) return;
  state_->Modify().references.Remove(entity, TagOrNull(instance), reference);
}

void Interaction::FindInReferenceMap(Tag entity, Instance* instance,
                                     std::vector<Reference*>& references) const {
  // Appends to the list and does not clear it, so results of several lookups can be gathered in
  // one.
  state_->undo.references.Append(entity, TagOrNull(instance), references);
}

Reference* Interaction::FindInReferenceMap(Tag entity, Instance* instance) const {
  return state_->undo.references.FindOnly(entity, TagOrNull(instance));
}

// Gives a reference only when the pair names exactly one. The fallback to the entity alone is for
// a pair with no match. If two references match, the answer is null even when the fallback is
// allowed, because the choice would be ambiguous.
Reference* Interaction::FindInReferenceMap(const RefDefPair& key, bool fallBackToNoInstance) const {
  std::vector<Reference*> references;
  FindInReferenceMap(key.entity, key.instance, references);
  if (references.empty() && fallBackToNoInstance) return FindInReferenceMap(key.entity);
  return references.size() == 1 ? references.front() : nullptr;
}

void Interaction::GetAllReferences(TaggedSet<Reference>& references) const {
  for (Reference* reference : GetReferencesInMapOrder()) references.insert(reference);
}

void Interaction::FindInEquivalenceClassReferenceMap(
    EquivalenceClass* equivalenceClass, Instance* instance,
    std::vector<EquivalenceClassReference*>& references) const {
  state_->undo.classReferences.Append(TagOrNull(equivalenceClass), TagOrNull(instance), references);
}

EquivalenceClassReference* Interaction::FindInEquivalenceClassReferenceMap(
    EquivalenceClass* equivalenceClass, Instance* instance) const {
  return state_->undo.classReferences.FindOnly(TagOrNull(equivalenceClass), TagOrNull(instance));
}

void Interaction::GetAllEquivalenceClassReferences(
    std::vector<EquivalenceClassReference*>& references) const {
  std::ranges::copy(state_->undo.classReferences.All(), std::back_inserter(references));
}

LoopReference* Interaction::FindInRefDefPairMap(Loop* loop, Instance* instance) const {
  return state_->undo.loopReferences.FindOnly(TagOrNull(loop), TagOrNull(instance));
}

// Null when no equivalence class owns the pair, and also when the true member is some other kind
// of object than a Reference.
Reference* Interaction::TrueMemberOfRedundantRefDefPair(const RefDefPair& pair) const {
  const EquivalenceClass* owner = GetRelationshipFinder().RedundantRefDefPairGetOwningEC(pair);
  return owner ? dynamic_cast<Reference*>(owner->GetTrueMember(pair)) : nullptr;
}

void Interaction::AddUnreferenceableEntity(Tag entity) {
  state_->Modify().unreferenceableEntities.insert(entity);
}

void Interaction::RemoveUnreferenceableEntity(Tag entity) {
  // Tested first so that an entity not in the list causes no call to Modify().
  if (FindInUnreferenceableEntityList(entity))
    state_->Modify().unreferenceableEntities.erase(entity);
}

bool Interaction::FindInUnreferenceableEntityList(Tag entity) const {
  return state_->undo.unreferenceableEntities.contains(entity);
}

// ---- Kernel records ----

void Interaction::AttachInterfaceToReferences() {
  // The interface is looked up by the tag of this session. If there is none, the references keep
  // the pointers they have.
  ZELMO::Interface* interface = ZELMO::InterfaceManager::FindInterface(GetTag());
  if (!interface) return;
  for (Reference* reference : GetReferencesInMapOrder()) reference->SetZELMOPointers(interface);
}

void Interaction::DeleteReferenceGroupsFromBody(const ZELMOBody& body) {
  if (!body.IsBody()) return;
  std::vector<Tag> groups;
  Reference::FindInteractionReferencesGroupsForParentBodyOnly(this, body, groups);
  // The groups are gathered first and deleted in one call, which is skipped when there are none.
  if (!groups.empty()) state_->utils.EntitiesDelete(groups);
}

bool Interaction::IsBodyReferenced(const ZELMOBody& body) {
  std::vector<Reference*> references;
  Reference::FindInteractionReferencesForBody(this, body, references);
  return !references.empty();
}

bool Interaction::IsParentBodyWithConstructionBodyEntitiesReferenced(
    const ZELMOBody& body, std::vector<Reference*>& references) {
  Reference::FindInteractionReferencesForConstructionBodiesOnly(this, body, references);
  return !references.empty();
}

// ---- References to free geometry ----

int Interaction::GetReferencedFreeEntities(std::vector<Tag>& unusedGeometries,
                                           std::vector<Tag>& freeEntities) const {
  TaggedSet<Reference> references;
  GetAllReferences(references);
  for (const Reference* reference : references) {
    // Being free is tested first, so geometry that is both free and unused is listed once, among
    // the free entities.
    if (NamesFreeEntity(state_->utils, *reference)) {
      freeEntities.push_back(reference->GetEntityTag());
    } else if (NamesUnusedGeometry(state_->utils, *reference)) {
      unusedGeometries.push_back(reference->GetEntityTag());
    }
  }
  // Counts the full lists, including anything the caller had in them before the call.
  return static_cast<int>(unusedGeometries.size() + freeEntities.size());
}

int Interaction::GetReferencesForRelationFinding(std::vector<Reference*>& inBodies,
                                                 std::vector<Reference*>& inNoBody) const {
  TaggedSet<Reference> references;
  GetAllReferences(references);
  for (Reference* reference : references) {
    // Only unused geometry gets further, and it is then split by whether it is free.
    // GetReferencedFreeEntities differs here, since it also takes free entities that are not
    // unused geometry.
    if (!NamesUnusedGeometry(state_->utils, *reference)) continue;
    (NamesFreeEntity(state_->utils, *reference) ? inNoBody : inBodies).push_back(reference);
  }
  return static_cast<int>(inBodies.size() + inNoBody.size());
}

// A null body stands for the whole session: the geometry of every partition is searched in place
// of that of one body. References are appended, in every instance of each geometry.
void Interaction::GetGeometryReferences(const ZELMOBody& body,
                                        std::vector<Reference*>& references) {
  const auto addReferencesTo = [&](const std::vector<Tag>& geometries) {
    for (Tag geometry : geometries) {
      std::ranges::copy(ReferencesTo(*state_, geometry), std::back_inserter(references));
    }
  };
  if (body.IsNotNull()) {
    std::vector<Tag> geometries;
    body.GetGeoms(GetVersion(), geometries);
    return addReferencesTo(geometries);
  }
  std::vector<Tag> partitions;
  GetPartitions(partitions);
  for (Tag partition : partitions) {
    std::vector<Tag> geometries;
    state_->utils.PartitionGetGeoms(partition, geometries);
    addReferencesTo(geometries);
  }
}

bool Interaction::HasReferenceWithBehaviourTwo() const {
  return std::ranges::count(GetReferencesInMapOrder(), ReferenceBehaviourPositioning,
                            &Reference::GetBehaviour) > 0;
}

std::vector<RefDefPair>& Interaction::CollectInstancedRefDefPairs(
    const std::vector<RefDefPair>& pairs, std::vector<RefDefPair>& output) {
  // Turned round once, from instances with their bodies to bodies with their instances, so the
  // loop over the pairs need not search all instances each time.
  std::map<ZELMOBody, std::vector<Instance*>> instancesByBody;
  for (Instance* instance : GetInstances()) {
    for (const ZELMOBody& body : instance->GetZELMOPart().GetParentBodies()) {
      instancesByBody[body].push_back(instance);
    }
  }

  std::vector<RefDefPair> widened;
  std::set<RefDefPair> taken;
  // The set catches repeats while the vector keeps the order in which pairs first came up. A pair
  // given explicitly and also reached by widening appears once.
  const auto take = [&](const RefDefPair& pair) {
    if (taken.insert(pair).second) widened.push_back(pair);
  };
  for (const RefDefPair& pair : pairs) {
    take(pair);
    if (pair.instance || instancesByBody.empty()) continue;
    for (Instance* instance : instancesByBody[EntityGetParentBody(pair.entity)]) {
      take({pair.entity, instance});
    }
  }
  // The result is built apart and moved in last, so the caller may pass the same vector as input
  // and output.
  return output = std::move(widened);
}

// ---- Selection ----

bool Interaction::IsSelectionEmpty() const { return GetSelectionManager().IsSelectionEmpty(); }

void Interaction::ClearSelections(ResultType* result) {
  // The manager needs a real variable to write to, while our callers may pass null if they do not
  // want the code.
  ResultType code = ResultTypeOk;
  GetSelectionManager().ClearSelections(code);
  if (result) *result = code;
}

// ---- Relations of entities ----

int Interaction::GetRelationsForEntity(Tag entity, std::vector<Relation*>* relations) const {
  return AppendAndCount(RelationsOf(*state_, entity), relations);
}

int Interaction::GetRelationsOfTypeForEntity(Tag entity, RelationType type,
                                             std::vector<Relation*>* relations) const {
  std::vector<Relation*> found = RelationsOf(*state_, entity);
  // Filtering comes after the uses have been counted out, so a relation of this type that names
  // the entity twice still counts as two.
  std::erase_if(found, [type](const Relation* relation) { return relation->GetType() != type; });
  return AppendAndCount(found, relations);
}

bool Interaction::EntityHasAppliedRelationOfType(Tag entity, RelationType type,
                                                 const RelationSubtype* subtype) {
  std::vector<Tag> entities = {entity};
  // When the entity is the source of a section, a relation held by one of the section's entities
  // answers for it.
  if (IsASourceEntityForSection(entity)) GetSectionEntities(entity, entities);

  // A fixed or rigid relation may let go of one member and still hold the others.
  const bool relaxesByMember = type == RelationTypeFixed || type == RelationTypeRigid;
  const auto applies = [&](const Relation* relation, const Reference* reference) {
    if (relation->GetType() != type || relation->IsRelaxed()) return false;
    // For a rigid relation on faces a and b where only a has been let go, the answer is false when
    // a is asked about and true for b.
    if (relaxesByMember && GetFoundDataManager().IsMembershipRelaxed(reference, relation)) {
      return false;
    }
    // The subtype is asked for each reference, as one relation may answer differently for
    // different members. A null subtype accepts them all.
    return !subtype || relation->GetRelationSubtype(reference) == *subtype;
  };
  for (Tag each : entities) {
    for (const Reference* reference : ReferencesTo(*state_, each)) {
      for (const Relation* relation : reference->GetUsers<Relation>()) {
        if (applies(relation, reference)) return true;
      }
    }
  }
  return false;
}

bool Interaction::IsEntityReferencedAsEquivalenceClassHead(
    Tag entity, EquivalenceClass** equivalenceClass) const {
  const Reference* reference = FindInReferenceMap(entity);
  return reference && reference->IsEquivalenceClassHeadReference(equivalenceClass);
}

bool Interaction::IsEntityUsedAsRelationshipReferenceGeometry(Tag entity) {
  // The find options are tried first, as they need no walk through the references and their users.
  if (IsFindOptionsReferenceEntity(entity) ||
      NamesEntity(GetGeometricFindOptions()->GetCoplaxisReferences(), entity)) {
    return true;
  }
  for (const Reference* reference : ReferencesTo(*state_, entity)) {
    for (const Object* user : reference->GetUsers<Object>()) {
      if (UsesAsReferenceGeometry(*user, reference)) return true;
    }
  }
  return false;
}

// Looks at the symmetry planes only. The coplaxis references in the same options are not covered,
// and a caller that wants them must test them itself.
bool Interaction::IsFindOptionsReferenceEntity(Tag entity) const {
  return NamesEntity(GetGeometricFindOptions()->GetSymmetryPlanes(), entity);
}

// Compares the coplaxis references by pointer and not by entity, so another reference to the same
// entity does not match there. The reference must not be null.
bool Interaction::IsReferenceGeometryReference(Reference* reference) const {
  return std::ranges::count(GetGeometricFindOptions()->GetCoplaxisReferences(), reference) > 0 ||
         reference->IsSymmetricRelationPlaneReference();
}

bool Interaction::IsRelationTypeAllowedForValidation(RelationType type) {
  // Everything not listed is allowed, so a relation type added later passes until it is entered
  // here.
  constexpr RelationType kExcluded[] = {RelationTypePlanarAngle, RelationTypeHalfAngle,
                                        RelationTypeMinorRadius, RelationTypeCoPlaxis,
                                        RelationTypeFixed,       RelationTypeRigid};
  return std::ranges::count(kExcluded, type) == 0;
}

bool Interaction::IsSurfaceClass(EntityClass entityClass) {
  // Relies on the order of the enumerators. Both ends count as surfaces, and a new class placed
  // between them would count as one too unless it is excluded like kForeignSurface.
  return EntityClass::kSurface <= entityClass && entityClass <= EntityClass::kBlendSurface &&
         entityClass != EntityClass::kForeignSurface;
}

}  // namespace ZELMOUNIT017
