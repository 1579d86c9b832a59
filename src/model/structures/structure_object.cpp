/*
 * Keeps the occurrence lists of a structure object in step with the links its members hold back to
 * it, and answers questions about the hierarchy by walking those lists. Edits of the members go
 * through ModifyOccurrences, which reports the change and drops derived data before the lists are
 * touched. Links are released afterwards, since Unlink looks at the lists to see whether a child
 * is still held. The leaf walks recurse through child objects and visit the occurrences in order,
 * so a child held twice is walked twice unless the walk keeps a visited set.
 */
#include "model/structures/structure_object.h"

#include <algorithm>
#include <ranges>

#include "model/references/reference.h"

namespace ZELMOUNIT017 {
namespace {

// Reads the type straight from the object, so null must be ruled out first.
bool IsMirrorObject(const Object* object) { return object->GetObjectType() == ObjectTypeMirror; }

bool CanBeGrouped(const StructureObject::Members& members, const std::vector<std::size_t>& places) {
  return std::ranges::all_of(places, [&members](std::size_t place) {
    // Tested for each occurrence by itself, as they may differ in length. An empty occurrence
    // therefore refuses every place.
    if (place >= members.size()) return false;
    return !members[place] || AsReference(members[place]) || IsMirrorObject(members[place]);
  });
}

// Nulls and child objects are skipped, so an index in the result need not be the place of the
// member.
std::vector<RefDefPair> PairsOf(const StructureObject::Members& members) {
  std::vector<RefDefPair> pairs;
  for (Object* member : members) {
    if (const Reference* leaf = AsReference(member)) pairs.push_back(leaf->GetRefDefPair());
  }
  return pairs;
}

}  // namespace

Reference* AsReference(Object* object) {
  const bool isReference = object && object->GetObjectType() == ObjectTypeReference;
  return isReference ? static_cast<Reference*>(object) : nullptr;
}

StructureObject* AsStructureObject(Object* object) {
  return AsReference(object) ? nullptr : dynamic_cast<StructureObject*>(object);
}

bool HoldsReferences(const StructureObject* object) {
  return object->GetMemberObjectType() == MemberObjectType::kReferenceMember;
}

bool IsRectangularPattern(const Object* object) {
  return object && object->GetObjectType() == ObjectTypeRectangularPattern;
}

// ---- Parents and behaviour

void StructureObject::AddStructureObjectParent(StructureObject* parent) {
  Modify().parents.push_back(parent);
}

void StructureObject::RemoveStructureObjectParent(StructureObject* parent) {
  std::erase(Modify().parents, parent);
}

// Climbs all parents, whatever their type, but keeps a top only if it is a mirror. The recursion
// ends only because no object is its own ancestor.
void StructureObject::GetTopLevelMirrorAncestors(std::vector<StructureObject*>& ancestors) const {
  for (StructureObject* parent : fields_.parents) {
    if (parent->fields_.parents.empty() && IsMirrorObject(parent)) ancestors.push_back(parent);
    parent->GetTopLevelMirrorAncestors(ancestors);
  }
}

void StructureObject::SetStructureObjectBehaviourType(StructureObjectBehaviourType type,
                                                      int level) {
  // Modify() reports the change, so it comes before both writes.
  Modify().behaviourType = type;
  fields_.changeSpacingLevel = level;
}

// ---- Members

void StructureObject::InsertAllObjects(TaggedSet<Object>& objects, bool includeMirrorPlane) const {
  Members members;
  GetAllObjects(members, includeMirrorPlane);
  objects.insert(members.begin(), members.end());
}

bool StructureObject::ContainsObject(const Object* object) const {
  return std::ranges::any_of(fields_.occurrences, [object](const Members& members) {
    return std::ranges::find(members, object) != members.end();
  });
}

bool StructureObject::ContainsStructureObject(const StructureObject* other) const {
  TaggedSet<Object> wanted;
  other->InsertAllObjects(wanted, /*includeMirrorPlane=*/false);
  // Both sets are ordered by tag comparison, as std::includes requires. Members spread over
  // occurrences do not add up: {a, b} is not contained in {a, c} and {b}.
  return std::ranges::any_of(fields_.occurrences, [&wanted](const Members& members) {
    const TaggedSet<Object> held(members.begin(), members.end());
    return std::ranges::includes(held, wanted, TaggedEntityPtrLessThan());
  });
}

bool StructureObject::IsCoveredBy(const TaggedSet<Object>& objects) const {
  if (objects.contains(this)) return true;
  Members members;
  GetAllObjects(members, /*includeMirrorPlane=*/true);
  // Missing members are passed over, so an object that has nothing but nulls counts as covered.
  return std::ranges::all_of(members,
                             [&](Object* member) { return !member || objects.contains(member); });
}

bool StructureObject::GroupMembersIntoChildren(std::vector<std::size_t>& places,
                                               const std::vector<StructureObject*>& children) {
  if (children.size() != fields_.occurrences.size()) return false;
  // Sorting brings equal places together for adjacent_find and sets the order for erasing below.
  // All checks come before the first change, so a refusal leaves the members as they were.
  std::ranges::sort(places);
  const auto canBeGrouped = [&places](const Members& each) { return CanBeGrouped(each, places); };
  if (std::ranges::adjacent_find(places) != places.end() ||
      !std::ranges::all_of(fields_.occurrences, canBeGrouped)) {
    return false;
  }

  Members removed;
  auto child = children.begin();
  for (Members& members : ModifyOccurrences()) {
    // Erasing from the highest place down keeps the lower ones valid. With places {1, 3} in a, b,
    // c, d, e, first d goes and then b, which leaves a, c, e and then the child.
    for (const std::size_t place : places | std::views::reverse) {
      removed.push_back(members[place]);
      members.erase(members.begin() + place);
    }
    members.push_back(*child);
    (*child++)->AddStructureObjectParent(this);
  }
  // A mirror is linked to a member once, however often it holds it.
  for (Object* member : removed) {
    if (!IsMirrorObject(this) || !ContainsObject(member)) Unlink(member);
  }
  return true;
}

StructureObject::Occurrences& StructureObject::ModifyOccurrences() {
  DropDerivedData();
  return Modify().occurrences;
}

void StructureObject::Unlink(Object* member) {
  // The member must be out of the lists already. A child drops all its entries for this parent at
  // once, so it is told only when no occurrence holds it any more. For a reference there is no
  // such test here, and the caller decides.
  if (Reference* reference = AsReference(member)) {
    reference->RemoveUsingObject(this);
  } else if (StructureObject* child = AsStructureObject(member); child && !ContainsObject(child)) {
    child->RemoveStructureObjectParent(this);
  }
}

// ---- Leaves

void StructureObject::GetAllLeafReferences(std::vector<Reference*>& references,
                                           bool includeMirrorPlanes) const {
  references.clear();
  AppendAllLeafReferences(references, includeMirrorPlanes);
}

void StructureObject::AppendAllLeafReferences(std::vector<Reference*>& references,
                                              bool includeMirrorPlanes) const {
  // Appends without clearing, since the recursion shares one list. The flag is only passed on
  // here; planes are left to overrides.
  for (Object* member : fields_.occurrences | std::views::join) {
    if (Reference* reference = AsReference(member)) {
      references.push_back(reference);
    } else if (const StructureObject* child = AsStructureObject(member)) {
      child->AppendAllLeafReferences(references, includeMirrorPlanes);
    }
  }
}

void StructureObject::GetAllLeafObjects(std::vector<Object*>& leaves, bool includeMissing) const {
  for (Object* member : fields_.occurrences | std::views::join) {
    if (const StructureObject* child = AsStructureObject(member)) {
      // A null counts only with `includeMissing`, and an empty occurrence adds nothing either way:
      // {a, null} and {} give a count of 2.
      child->GetAllLeafObjects(leaves, includeMissing);
    } else if (member ? AsReference(member) != nullptr : includeMissing) {
      leaves.push_back(member);
    }
  }
}

std::size_t StructureObject::GetLeafObjectCount() const {
  std::vector<Object*> leaves;
  GetAllLeafObjects(leaves, /*includeMissing=*/true);
  return leaves.size();
}

Reference* StructureObject::GetFirstLeafReference() const {
  for (Object* member : fields_.occurrences | std::views::join) {
    const StructureObject* child = AsStructureObject(member);
    // A child without a leaf does not end the search, which goes on with the next member.
    if (Reference* leaf = child ? child->GetFirstLeafReference() : AsReference(member)) return leaf;
  }
  return nullptr;
}

void StructureObject::CollectLeafReferencesAndStructureObjects(
    std::deque<Reference*>& references, TaggedSet<StructureObject>& visited) const {
  for (Object* member : fields_.occurrences | std::views::join) {
    if (Reference* reference = AsReference(member)) references.push_back(reference);
    StructureObject* child = AsStructureObject(member);
    // The child is marked before the descent, so one that is shared is entered once. References
    // are not checked and may repeat.
    if (child && visited.insert(child).second) {
      child->CollectLeafReferencesAndStructureObjects(references, visited);
    }
  }
}

// ---- Others

void StructureObject::BuildRefDefPairGroups(const Occurrences& occurrences, int master,
                                            std::vector<std::vector<RefDefPair>>& groups) {
  groups.clear();
  if (master == kNoOccurrence) {
    for (const Members& members : occurrences) groups.push_back(PairsOf(members));
    return;
  }
  // The master must be a valid index. With {a, b}, {c, d}, {e, f} and master 1, the groups are {c,
  // d}, {a}, {b}, {e}, {f}; without a master they are the three occurrences, an empty one
  // included.
  groups.push_back(PairsOf(occurrences[master]));
  for (int i = 0; i < std::ssize(occurrences); ++i) {
    if (i == master) continue;
    for (const RefDefPair& pair : PairsOf(occurrences[i])) groups.push_back({pair});
  }
}

bool StructureObject::IsPatternWithDirections(const Object* object) {
  return object && (object->GetObjectType() == ObjectTypeRectangularPattern ||
                    object->GetObjectType() == ObjectTypeCircularPattern);
}

void StructureObject::Destroy() {
  // The lists are emptied before unlinking, because Unlink keeps the parent link of a child that
  // an occurrence still holds.
  const Occurrences held = std::exchange(ModifyOccurrences(), {});
  for (Object* member : held | std::views::join) Unlink(member);
  for (StructureObject* parent : std::exchange(fields_.parents, {})) {
    if (!parent) continue;
    for (Members& members : parent->ModifyOccurrences()) {
      // A null instead of an erased entry keeps the later members at their places, on which the
      // match between occurrences rests.
      std::ranges::replace(members, static_cast<Object*>(this), static_cast<Object*>(nullptr));
    }
  }
  TaggedEntity::Destroy();
}

}  // namespace ZELMOUNIT017
