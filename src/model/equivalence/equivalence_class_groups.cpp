// The entities that an equivalence class stands for beyond its members, and the one that can stand
// for the class.

#include <algorithm>
#include <iterator>
#include <tuple>

#include "finding/relationship_finder.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/equivalence/found_data.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "solver/graph/dim_sys_enums.h"

namespace ZELMOUNIT017 {
namespace {

// Each group belongs to a true member, its key, and lists further pairs of entity and instance
// that this member stands for. AddRedundantGroup and AppendToGroup fill the groups and enter the
// entities in groupedEntities. On the reading side LivePairsOf leaves out entities that no longer
// exist, and IsApplied passes over members whose membership is relaxed. The null result here means
// that the member has no group; an empty group gives a pointer to an empty list.
const std::vector<RefDefPair>* FindGroup(const RedundantGroups& groups, const Object* member) {
  const auto entry = groups.find(member);
  return entry == groups.end() ? nullptr : &entry->second;
}

// A class or class reference has no entity of its own and gives the null tag.
Tag EntityOf(const Object* member) {
  const auto* reference = dynamic_cast<const Reference*>(member);
  return reference ? reference->GetEntityTag() : kNullTag;
}

// The member's own pair, then its group.
std::vector<RefDefPair> LivePairsOf(const RedundantGroups& groups, const Reference& member) {
  std::vector<RefDefPair> pairs = {member.GetRefDefPair()};
  if (const auto* group = FindGroup(groups, &member)) {
    pairs.insert(pairs.end(), group->begin(), group->end());
  }
  // Entities can be deleted while their pairs stay in the group. The member's own pair is tested
  // too, so the result may be empty.
  std::erase_if(pairs, [](const RefDefPair& pair) { return !SLBUtils().IsEntity(pair.entity); });
  return pairs;
}

bool IsApplied(const Object* member, const EquivalenceClass& holder) {
  // A null member is a place still waiting to be filled by the snapshot reader, and it does not
  // count.
  return member && !FoundDataMember::IsMembershipRelaxed(member, &holder);
}

void AppendAppliedPairs(const EquivalenceClass& identical, std::vector<RefDefPair>& pairs) {
  // Loops over a copy of the member list, so the loop does not depend on the class's own list
  // staying unchanged during the calls.
  for (const Object* member : std::vector(identical.GetMembers())) {
    if (!IsApplied(member, identical)) continue;
    if (const auto* reference = dynamic_cast<const Reference*>(member)) {
      identical.GetRedundantMembersOfReference(reference, pairs);
    } else if (const auto* placed = dynamic_cast<const EquivalenceClassReference*>(member)) {
      const EquivalenceClass& behind = *placed->GetEquivalenceClass();
      // Members behind a class reference are given with the instance of that reference, which
      // places them where this class lies. Here just the members' own entities are added, not
      // their groups.
      for (const Reference* inner : behind.GetMemberReferences()) {
        if (IsApplied(inner, behind))
          pairs.push_back({inner->GetEntityTag(), placed->GetInstance()});
      }
    }
  }
}

}  // namespace

// ---- Keeping the groups

void EquivalenceClass::AddRedundantGroup(Object* trueMember) {
  RedundantGroups& groups = Modify().redundantGroups;
  const RefDefPair own{EntityOf(trueMember)};
  // In an Identical class an entity may not be a true member and redundant at once. If 12 stands
  // in the group of 10 and becomes a true member, it leaves that group. The set of grouped
  // entities spares the search through all groups when the entity was not entered in it; entries
  // are not taken out with the pair, so a hit can also find nothing.
  if (IsIdenticalClass() && fields_.groupedEntities.contains(own.entity)) {
    for (auto& [member, group] : groups) {
      const auto place = std::ranges::find(group, own);
      if (place != group.end()) group.erase(place);
    }
  }
  // A group that is already there keeps its pairs; otherwise an empty one is made.
  groups.try_emplace(trueMember);
}

void EquivalenceClass::AddRedundantGroup(Object* trueMember, const std::vector<RefDefPair>& pairs) {
  if (HasNoPart()) return;
  // Comes before the filtering, which asks the groups which references are true members.
  AddRedundantGroup(trueMember);

  const auto isTrueMember = [&](const RefDefPair& pair) {
    if (pair.entity == EntityOf(trueMember)) return true;
    const Reference* reference = GetInteraction()->FindInReferenceMap(pair);
    return reference && fields_.redundantGroups.contains(reference);
  };
  std::vector<RefDefPair> redundant = pairs;
  // With 10 as the true member and pairs for 10, 11 and 12, where 12 already has a group of its
  // own, only 11 is appended. Other types of class keep the pairs as given.
  if (IsIdenticalClass()) std::erase_if(redundant, isTrueMember);
  AppendToGroup(trueMember, redundant);
}

// Creates the group if there is none and appends without looking for duplicates or true members,
// so callers filter first. Both containers are written together because AddRedundantGroup trusts
// the set to know each grouped entity.
void EquivalenceClass::AppendToGroup(Object* trueMember, const std::vector<RefDefPair>& pairs) {
  std::vector<RefDefPair>& group = Modify().redundantGroups[trueMember];
  for (const RefDefPair& pair : pairs) {
    group.push_back(pair);
    fields_.groupedEntities.insert(pair.entity);
  }
}

void EquivalenceClass::ClearRedundantGroups() {
  Modify().redundantGroups.clear();
  fields_.groupedEntities.clear();
}

// ---- Reading the groups

int EquivalenceClass::GetRedundantMembers(std::vector<RefDefPair>& pairs) const {
  // Goes through the member list and not the map, so the pairs come in member order. The true
  // members are not among them, and the result counts just what was added.
  if (fields_.redundantGroups.empty() || HasNoPart()) return 0;
  const std::size_t before = pairs.size();
  for (const Object* member : fields_.members) {
    if (const auto* group = FindGroup(fields_.redundantGroups, member)) {
      pairs.insert(pairs.end(), group->begin(), group->end());
    }
  }
  return static_cast<int>(pairs.size() - before);
}

// The result is the full length of pairs, including what the caller had in it. A member without a
// group gives its own pair unconditionally, while one with a group gives its live pairs.
int EquivalenceClass::GetRedundantMembersOfReference(const Reference* member,
                                                     std::vector<RefDefPair>& pairs) const {
  if (fields_.redundantGroups.contains(member)) {
    std::ranges::copy(LivePairsOf(fields_.redundantGroups, *member), std::back_inserter(pairs));
  } else {
    pairs.push_back(member->GetRefDefPair());
  }
  return static_cast<int>(pairs.size());
}

int EquivalenceClass::GetMembersIncludingRedundantForIdenticalECOnly(
    std::vector<RefDefPair>& pairs) const {
  if (!IsIdenticalClass()) return 0;
  std::vector<Object*> members;
  std::vector<std::pair<RefDefPair, Reference*>> withTrueMembers;
  // The plain member list is required by the call but not used; the pairs already hold both
  // members and redundant entities.
  GetMembers(members, &withTrueMembers);
  for (const auto& [pair, trueMember] : withTrueMembers) pairs.push_back(pair);
  return static_cast<int>(withTrueMembers.size());
}

int EquivalenceClass::GetMembers(std::vector<Object*>& members,
                                 std::vector<std::pair<RefDefPair, Reference*>>* pairs) const {
  members = fields_.members;
  if (!pairs) return GetMemberCount();

  // Both outputs are replaced, not extended. The result counts members and not pairs: two
  // references, one of them with a group of three live entities, give five pairs and the result 2.
  pairs->clear();
  const bool hasGroups = IsIdenticalClass() && !fields_.redundantGroups.empty();
  for (Reference* member : GetMemberReferences()) {
    if (!hasGroups) {
      pairs->emplace_back(member->GetRefDefPair(), member);
      continue;
    }
    for (const RefDefPair& pair : LivePairsOf(fields_.redundantGroups, *member)) {
      pairs->emplace_back(pair, member);
    }
  }
  return GetMemberCount();
}

Object* EquivalenceClass::GetTrueMember(const RefDefPair& pair) const {
  Reference* own = GetInteraction()->FindInReferenceMap(pair);
  // A reference used by an Identical class is a member in its own right, so it is preferred to a
  // group that may also list the pair.
  if (own && IsUsedByIdenticalClass(own)) return own;
  for (Object* member : fields_.members) {
    const auto* group = FindGroup(fields_.redundantGroups, member);
    if (group && std::ranges::count(*group, pair) > 0) return member;
  }
  return nullptr;
}

bool EquivalenceClass::IsUsedByIdenticalClass(const ReferenceBase* reference) {
  return std::ranges::any_of(reference->GetUsers<EquivalenceClass>(),
                             &EquivalenceClass::IsIdenticalClass);
}

// Finds the Identical class that a pair belongs to, as a redundant entity, a member or the head. A
// null result leaves isHead and pairs untouched; otherwise the pairs of the applied members are
// appended.
EquivalenceClass* EquivalenceClass::RefDefPairGetUsingIdenticalClass(
    Interaction* interaction, const RefDefPair& pair, bool* isHead,
    std::vector<RefDefPair>* pairs) {
  // The finder knows the pairs that are redundant in a class. Only when it has no owner is the
  // pair looked up as a reference that may itself be a member or head.
  EquivalenceClass* owner =
      interaction->GetRelationshipFinder().RedundantRefDefPairGetOwningEC(pair);
  const Object* member = nullptr;
  if (owner) {
    member = owner->GetTrueMember(pair);
  } else if (const Reference* reference = interaction->FindInReferenceMap(pair)) {
    member = reference;
    owner = reference->GetEquivalenceClass();
    if (owner && !owner->IsIdenticalClass()) return nullptr;
  }
  if (!owner || !member) return nullptr;

  // A head is accepted without the test for relaxed membership, which concerns members.
  const bool heads = member == owner->GetHeadReference();
  if (!heads && !IsApplied(member, *owner)) return nullptr;
  if (isHead) *isHead = heads;
  if (pairs) AppendAppliedPairs(*owner, *pairs);
  return owner;
}

// ---- Representatives

bool EquivalenceClass::GetRepresentativeMember(RefDefPair& pair) const {
  if (!IsIdenticalClass()) return false;
  const SLBUtils utils;
  for (const Reference* member : GetMemberReferences()) {
    const Tag entity = member->GetEntityTag();
    // Geometry that is not part of a body's topology is passed over as well as relaxed members and
    // deleted entities, so a class made up of these has no representative and pair stays as it
    // was.
    if (!IsApplied(member, *this) || !utils.IsEntity(entity) || utils.IsGeom(entity)) continue;
    pair = member->GetRefDefPair();
    return true;
  }
  return false;
}

bool EquivalenceClass::GetRepresentativeRefDef(RefDefPair& pair, ReferenceBehaviour& behaviour,
                                               GeometrySubtype& subtype, bool useHead) const {
  // Returns true so that it can serve as the last step of the search below.
  const auto take = [&](const Reference& reference) {
    std::tie(pair, behaviour) = reference.GetRefDefBehaviourPair();
    return true;
  };
  const auto takeFrom = [&](const Object* member) {
    if (!IsApplied(member, *this)) return false;
    if (const auto* reference = dynamic_cast<const Reference*>(member)) return take(*reference);

    const auto* placed = dynamic_cast<const EquivalenceClassReference*>(member);
    const EquivalenceClass* below =
        placed ? placed->GetEquivalenceClass() : dynamic_cast<const EquivalenceClass*>(member);
    if (!below || !below->GetRepresentativeRefDef(pair, behaviour, subtype, useHead)) return false;
    // The nested call has filled the pair from inside the placed class, so the instance is set
    // after it and not before.
    if (placed) pair.instance = placed->GetInstance();
    return true;
  };

  // With useHead an existing head settles the matter and no member is tried. Otherwise the first
  // member that yields a pair ends the search.
  const bool found = useHead && fields_.headReference
                         ? take(*fields_.headReference)
                         : std::ranges::any_of(fields_.members, takeFrom);
  if (!found) return false;

  // This can still fail after pair and behaviour have been written, so the outputs mean something
  // only when the result is true.
  const DimSysGType geometryType = SolverTypeOf(SLBUtils().GetGeometryData(pair.entity));
  if (geometryType == DimSysGTypeSet) return false;
  // Replaces the subtype left by a nested class. A circle is kWhole for its Identical class but
  // kPlane for the SamePlane class above it.
  subtype = GetGeometrySubtype(GetType(), geometryType);
  return true;
}

}  // namespace ZELMOUNIT017
