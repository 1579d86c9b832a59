/*
 * Judges proposed members of a class one at a time and walks upward from an object to the classes
 * and relations that contain it. AddMember sorts its argument into a reference, a part-level class
 * or a class placed by an instance, and the first accepted member fixes the part and geometry that
 * later ones must match. The accepted members and the instances they take up are the state carried
 * from call to call, so the order of calls can change a verdict. The static queries use none of
 * that state; they share one helper that finds the classes directly above an object.
 */
#include "model/equivalence/member_analyser.h"

#include <algorithm>

#include "foundation/tag_manager.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// Agreement means that both parts have a profile or both lack one; which profile it is does not
// matter.
bool AgreeOnProfile(const ZELMOPart& a, const ZELMOPart& b) {
  return (a.GetProfile() == nullptr) == (b.GetProfile() == nullptr);
}

bool AgreeOnSketch(const ZELMOPart& a, const ZELMOPart& b) {
  return (a.GetSketch() == nullptr) == (b.GetSketch() == nullptr);
}

bool HasParentOfType(const EquivalenceClass& member, const Instance* instance,
                     EquivalenceClassType type) {
  std::vector<EquivalenceClass*> parents;
  std::vector<Instance*> instances;
  member.GetParents(parents, instances);
  // The two lists run in parallel: entry i of the instances says how the class sits in parent i,
  // null being a direct membership. A class placed in an Identical class through one instance can
  // therefore still join another through a second instance.
  for (std::size_t i = 0; i < parents.size(); ++i) {
    if (instances[i] == instance && parents[i]->GetType() == type) return true;
  }
  return false;
}

std::vector<EquivalenceClass*> ParentClassesOf(const Object* object) {
  std::vector<EquivalenceClass*> parents;
  if (const auto* reference = dynamic_cast<const Reference*>(object)) {
    // A head reference yields no classes. Kinds of object not handled here also yield none, which
    // ends the upward walks.
    if (!reference->IsEquivalenceClassHeadReference()) reference->GetEquivalenceClasses(parents);
  } else if (const auto* placed = dynamic_cast<const EquivalenceClassReference*>(object)) {
    if (EquivalenceClass* parent = placed->GetParentEquivalenceClass()) parents.push_back(parent);
  } else if (const auto* member = dynamic_cast<const EquivalenceClass*>(object)) {
    for (Object* user : member->GetUsingObjects()) {
      // Users that are not classes are dropped by the cast, so relations and class references do
      // not show up as parents.
      if (auto* parent = dynamic_cast<EquivalenceClass*>(user)) parents.push_back(parent);
    }
  }
  return parents;
}

// The object whose classes count as the reference's.
const Object* TrueMemberOf(const Reference& reference) {
  // Falls back to the reference itself when it has no interaction or is not redundant, so the
  // result is never null.
  const Interaction* interaction = reference.GetInteraction();
  const Reference* trueMember =
      interaction ? interaction->TrueMemberOfRedundantRefDefPair(reference.GetRefDefPair())
                  : nullptr;
  return trueMember ? trueMember : &reference;
}

}  // namespace

EquivalenceClassMemberAnalyser::EquivalenceClassMemberAnalyser(const EquivalenceClass* existing)
    : type_(EquivalenceClassTypeIdentical) {
  // The type in the initialiser is overwritten here from the class. The class must not be null, as
  // it is dereferenced at once.
  GetMembershipsFromClass(*existing);
}

void EquivalenceClassMemberAnalyser::GetMembershipsFromClass(const EquivalenceClass& existing) {
  type_ = existing.GetType();
  partLevelMembers_.clear();
  instances_.clear();
  ignoreSameTypeParent_ = false;
  // A head counts as something accepted even if the class has no members, so the part and geometry
  // read below bind the first member added.
  hasHeadReference_ = existing.GetHeadReference() != nullptr;
  for (Object* member : existing.GetMembers()) {
    if (const auto* placed = dynamic_cast<EquivalenceClassReference*>(member)) {
      // A placed class is remembered by its instance alone. Part-level classes are remembered
      // themselves, and also take up the instances that their own members spread over.
      instances_.insert(placed->GetInstance());
      continue;
    }
    partLevelMembers_.insert(member);
    if (const auto* memberClass = dynamic_cast<EquivalenceClass*>(member)) {
      EnterInstancesOf(*memberClass);
    }
  }
  part_ = existing.GetPart();
  geometryClass_ = existing.GetGeometryDefinition();
}

// ---- Judging members

bool EquivalenceClassMemberAnalyser::AddMember(Object* object, Instance* instance,
                                               ResultType* result) {
  // BadInput remains for a null object, for a kind that cannot be judged, for a class reference
  // without a class, and for a class reference given together with a separate instance.
  ResultType verdict = ResultTypeBadInput;
  const auto* placed = dynamic_cast<EquivalenceClassReference*>(object);
  if (auto* reference = dynamic_cast<Reference*>(object)) {
    verdict = AddReferenceMember(reference);
  } else if (auto* member = dynamic_cast<EquivalenceClass*>(object)) {
    verdict = AddEquivalenceClassMember(member, instance);
  } else if (placed && placed->GetEquivalenceClass() && !instance) {
    verdict = AddEquivalenceClassMember(placed->GetEquivalenceClass(), placed->GetInstance());
  }
  if (result) *result = verdict;
  return verdict == ResultTypeOk;
}

bool EquivalenceClassMemberAnalyser::HasAcceptedNothing() const {
  return !hasHeadReference_ && partLevelMembers_.empty() && instances_.empty();
}

ResultType EquivalenceClassMemberAnalyser::AddReferenceMember(Reference* reference) {
  // Comes first so that a repeated reference is reported as AlreadyMember and not by one of the
  // later checks. After that, only an Identical class can take references, and only those without
  // an instance.
  if (partLevelMembers_.contains(reference)) return ResultTypeAlreadyMember;
  if (type_ != EquivalenceClassTypeIdentical) return ResultTypeMemberDoesNotSuitClass;
  if (reference->GetInstance()) return ResultTypeMemberInstanceConflict;
  if (reference->GetIsDangling()) return ResultTypeBadInput;

  Interaction* interaction = reference->GetInteraction();
  const ZELMOPart part(interaction, reference->GetEntityTag());
  const EntityClass geometry =
      interaction->GetSLBUtils().GetGeometricClass(reference->GetEntityTag());
  // The first reference sets the standard for the rest. If its geometry does not suit the type,
  // nothing is inserted, so the next reference is again treated as the first and overwrites the
  // part.
  if (!hasHeadReference_ && partLevelMembers_.empty()) {
    part_ = part;
    if (!EquivalenceClass::IsCompatibleEntityClass(type_, geometry)) {
      return ResultTypeMemberDoesNotSuitClass;
    }
    geometryClass_ = geometry;
  } else if (part != part_ || !AgreeOnProfile(part, part_) || !AgreeOnSketch(part, part_)) {
    return ResultTypeMemberInstanceConflict;
  } else if (geometry != geometryClass_) {
    return ResultTypeMemberDoesNotSuitClass;
  } else if (geometry == EntityClass::kBCurve && !partLevelMembers_.empty()) {
    return ResultTypeNotSupported;
  }

  const std::size_t holders = reference->GetUsers<EquivalenceClass>().size();
  if (!ignoreSameTypeParent_ && holders > 0) return ResultTypeAlreadyInClassOfType;
  // When checking members that a class already has, the reference must have exactly one class as
  // user and must not be its head. Zero or two users both give BadParentClass.
  if (ignoreSameTypeParent_ && (holders != 1 || reference->IsEquivalenceClassHeadReference())) {
    return ResultTypeBadParentClass;
  }
  partLevelMembers_.insert(reference);
  return ResultTypeOk;
}

ResultType EquivalenceClassMemberAnalyser::AddEquivalenceClassMember(EquivalenceClass* member,
                                                                     Instance* instance) {
  // A class without members is still acceptable if it has a head reference.
  if (member->IsEmpty() && !member->GetHeadReference()) return ResultTypeEmptyClass;
  const ResultType verdict =
      instance ? CheckInstancedClass(*member, instance) : CheckPartLevelClass(*member);
  if (verdict != ResultTypeOk) return verdict;
  if (!ignoreSameTypeParent_ && HasParentOfType(*member, instance, type_)) {
    return ResultTypeAlreadyInClassOfType;
  }

  // An instanced class leaves only its instance behind, which is what a second class in the same
  // instance will clash with. For a part-level class, CheckPartLevelClass has already entered the
  // instances, so just the class is added.
  if (instance) {
    instances_.insert(instance);
  } else {
    partLevelMembers_.insert(member);
  }
  return ResultTypeOk;
}

ResultType EquivalenceClassMemberAnalyser::CheckInstancedClass(const EquivalenceClass& member,
                                                               Instance* instance) {
  if (member.GetType() != type_) return ResultTypeMemberDoesNotSuitClass;
  // The class has to lie in the very part that the instance places.
  if (member.GetPart() != instance->GetZELMOPart()) return ResultTypeMemberInstanceConflict;

  if (type_ == EquivalenceClassTypeIdentical || type_ == EquivalenceClassTypeSameShape) {
    const EntityClass geometry = member.GetGeometryDefinition();
    // The first member sets the geometry, so the comparison that follows cannot fail for it. Types
    // other than these two place no demand on geometry here.
    if (HasAcceptedNothing()) geometryClass_ = geometry;
    if (geometry != geometryClass_) return ResultTypeMemberDoesNotSuitClass;
  }
  if (HasAcceptedNothing()) part_ = ZELMOPart();
  // A part that is not null means the members so far lie in one part, and an instanced class
  // cannot join them. For example, after a part-level class in part P is accepted, any class with
  // an instance is a conflict.
  return instances_.contains(instance) || part_.IsNotNull() ? ResultTypeMemberInstanceConflict
                                                            : ResultTypeOk;
}

ResultType EquivalenceClassMemberAnalyser::CheckPartLevelClass(EquivalenceClass& member) {
  if (partLevelMembers_.contains(&member)) return ResultTypeAlreadyMember;
  if (!EquivalenceClass::IsCompatibleMemberClass(type_, member.GetType(),
                                                 member.GetGeometryDefinition())) {
    return ResultTypeMemberDoesNotSuitClass;
  }
  const ZELMOPart part = member.GetPart();
  // The first member's part becomes the standard, and it may be null. Part-level classes with a
  // null part can stand beside instanced ones, provided that no instance is taken up twice.
  if (HasAcceptedNothing()) part_ = part;
  // EnterInstancesOf must stay last: it changes the set of instances, and the short circuit keeps
  // a class from another part from entering any.
  const bool fits = part == part_ && AgreeOnProfile(part, part_) && EnterInstancesOf(member);
  return fits ? ResultTypeOk : ResultTypeMemberInstanceConflict;
}

// False at the first that is taken up already.
bool EquivalenceClassMemberAnalyser::EnterInstancesOf(const EquivalenceClass& member) {
  std::vector<Instance*> spanned;
  member.GetMemberInstances(spanned);
  // insert reports whether the instance was new. With I1 taken and a class spanning I3 and I1, I3
  // goes in, I1 is refused, and the answer is false.
  return std::ranges::all_of(spanned, [&](Instance* one) { return instances_.insert(one).second; });
}

// ---- What an object belongs to

int EquivalenceClassMemberAnalyser::GetAllParents(const Object* object,
                                                  std::vector<Object*>& parents) {
  const std::size_t before = parents.size();
  const std::vector<EquivalenceClass*> classes = ParentClassesOf(object);
  std::vector<Relation*> relations;
  if (const auto* member = dynamic_cast<const EquivalenceClass*>(object)) {
    member->GetHeadReferenceRelations(relations);
  }
  // If a reference is in class A, A is in class C and the head of A is in relation L, the
  // reference gets A, C, L and the count is 3. Only what this call appends is counted, not what
  // the list held before.
  parents.insert(parents.end(), classes.begin(), classes.end());
  parents.insert(parents.end(), relations.begin(), relations.end());
  // The loop runs over a local list of classes, so it is unaffected by the recursion growing the
  // output. Relations are not followed any further.
  for (const EquivalenceClass* parent : classes) GetAllParents(parent, parents);
  return static_cast<int>(parents.size() - before);
}

bool EquivalenceClassMemberAnalyser::GetParentClasses(const Object* object,
                                                      std::vector<EquivalenceClass*>* classes) {
  const std::vector<EquivalenceClass*> parents = ParentClassesOf(object);
  // The output is replaced even when there are no parents, which leaves it empty. Pass null to ask
  // only whether there are any.
  if (classes) *classes = parents;
  return !parents.empty();
}

ResultType EquivalenceClassMemberAnalyser::GetParentClass(const Object* object,
                                                          EquivalenceClass** parent) {
  const std::vector<EquivalenceClass*> parents = ParentClassesOf(object);
  if (parents.empty()) return ResultTypeBadInput;
  // On BadInput the output is left as it was, so check the result before using it.
  if (parent) *parent = parents.front();
  return ResultTypeOk;
}

void EquivalenceClassMemberAnalyser::CollectTopLevelClasses(Object* object,
                                                            TaggedSet<Object>& topLevel) {
  const std::vector<EquivalenceClass*> parents = ParentClassesOf(object);
  if (parents.empty()) topLevel.insert(object);
  // Climbs every branch. Two routes to the same top class add it once, because the result is a
  // set.
  for (EquivalenceClass* parent : parents) CollectTopLevelClasses(parent, topLevel);
}

bool EquivalenceClassMemberAnalyser::IsExistingMembership(const Object* parent,
                                                          const Object* object, bool directOnly) {
  if (!parent || !object) return false;

  const Object* classMember = object;
  std::vector<Relation*> relations;
  if (const auto* reference = dynamic_cast<const Reference*>(object)) {
    // The classes are taken from the true member but the relations from the reference itself, so a
    // redundant reference does not inherit the relations of its true member.
    classMember = TrueMemberOf(*reference);
    reference->GetRelations(relations);
  } else if (const auto* member = dynamic_cast<const EquivalenceClass*>(object)) {
    member->GetHeadReferenceRelations(relations);
  } else if (const auto* relation = dynamic_cast<const Relation*>(object)) {
    // A relation that is not a mirror frame belongs to nothing. For one that is, this call also
    // fills in the relations that contain it.
    if (!relation->IsRigidRelationForGeometricMirror(&relations)) return false;
  }

  const auto leadsToParent = [&](const Object* container) {
    // Only containers are compared with the parent, so an object does not count as a member of
    // itself merely by being equal to it. With a reference in A and A in B, asking about B
    // succeeds, but fails with directOnly because the search stops after A.
    return container == parent || (!directOnly && IsExistingMembership(parent, container, false));
  };
  return std::ranges::any_of(ParentClassesOf(classMember), leadsToParent) ||
         std::ranges::any_of(relations, leadsToParent);
}

Object* EquivalenceClassMemberAnalyser::FindMemberObject(Interaction* interaction, Tag objectTag,
                                                         Tag instanceTag) {
  const TagManager* tags = interaction ? interaction->GetTagManager() : nullptr;
  if (!tags) return nullptr;
  auto* found = dynamic_cast<Object*>(tags->FindTaggedEntityFromTag(objectTag));
  // Without an instance tag, the object itself must be one that can be a member. With one, the
  // object tag must name a class and the instance tag an instance, and the answer is the class
  // reference that joins them.
  if (instanceTag == kNullTag) return EquivalenceClass::CanBeMember(found) ? found : nullptr;

  auto* equivalenceClass = dynamic_cast<EquivalenceClass*>(found);
  Instance* instance = tags->FindInstanceFromTag(instanceTag);
  if (!equivalenceClass || !instance) return nullptr;
  return interaction->FindInEquivalenceClassReferenceMap(equivalenceClass, instance);
}

}  // namespace ZELMOUNIT017
