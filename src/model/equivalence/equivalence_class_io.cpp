// Equivalence classes in snapshots. A class may come before its members, so a member that is not
// there yet leaves a null place and a note with the reader; CompleteWaitingLinks fills it later.

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "foundation/enum_names.h"
#include "io/entity_io.h"
#include "io/object_io.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/equivalence/found_data.h"
#include "model/references/instance.h"
#include "model/references/reference.h"

namespace ZELMOUNIT017 {
namespace {

// Members pass through MemberName in both directions: writing turns each into a kind and ids, and
// reading looks the ids up among the objects present. A class reads its head, then its members,
// then both forms of groups, and last settles the links that other classes left waiting for it. A
// waiting link is noted under the id and instance id of what is missing, together with the id of
// the class that wants it.
constexpr char kElement[] = "EquivalenceClass";
constexpr char kGroupMap[] = "trueMemberToRedundantGroupsMap";
constexpr char kOldGroups[] = "RefDefPairArrayArray";

// The attribute that holds the id, for each kind of member.
constexpr std::array<std::pair<ObjectType, const char*>, 3> kIdAttributes = {{
    {ObjectTypeReference, "reference"},
    {ObjectTypeEquivalenceClass, "equivalenceClass"},
    {ObjectTypeEquivalenceClassReference, "equivalenceClassRef"},
}};

// How a snapshot names a member or a user.
struct MemberName {
  ObjectType kind = ObjectTypeUnknown;
  // Zero means no object, here and in instanceId. DoIOName relies on this to tell which attribute
  // was present.
  int id = 0;
  int instanceId = 0;

  // The instance id keeps a class and its placed uses apart: class 5 itself has the key 5, 0, and
  // class 5 placed by instance 8 has 5, 8.
  SnapshotXMLIO::LinkKey GetKey() const { return {id, instanceId}; }
};

int IdOf(const TaggedEntity* object) { return object ? object->GetId() : 0; }

MemberName NameByOwnId(const Object* object) {
  return object ? MemberName{object->GetObjectType(), object->GetId()} : MemberName{};
}

// A class reference goes by its class and its instance.
MemberName NameByPlace(const Object* object) {
  const auto* placed = dynamic_cast<const EquivalenceClassReference*>(object);
  if (!placed) return NameByOwnId(object);
  return {placed->GetObjectType(), IdOf(placed->GetEquivalenceClass()),
          IdOf(placed->GetInstance())};
}

// On writing, the loop skips to the attribute that fits the kind. On reading, the kind is not
// known yet, so the attributes are tried in turn until one gives an id other than zero, and that
// one decides the kind.
bool DoIOName(SnapshotXMLIO& io, MemberName& name) {
  for (const auto& [kind, attribute] : kIdAttributes) {
    if (io.IsWriting() && name.kind != kind) continue;
    if (!io.DoIOIDReference(attribute, name.id)) return false;
    if (name.id == 0) continue;
    name.kind = kind;
    // An instance id of zero is not written, but reading still asks for the attribute.
    return (io.IsWriting() && name.instanceId == 0) ||
           io.DoIOIDReference("instance", name.instanceId);
  }
  // Reached when no attribute gave an id, and also when a null member is written, because its
  // unknown kind is not in the table.
  return false;
}

bool DoIOObjectIdList(SnapshotXMLIO& io, const char* arrayName, const char* itemName,
                      std::vector<MemberName>& names) {
  const XmlElement array(io, arrayName);
  return array &&
         DoIOChildren(io, itemName, names, [&](MemberName& name) { return DoIOName(io, name); });
}

// For a detached copy, all of whose objects exist. An unknown id gives a null entry.
bool DoIOUnlinkedObjects(const Interaction* interaction, SnapshotXMLIO& io, const char* arrayName,
                         const char* itemName, std::vector<Object*>& objects) {
  std::vector<MemberName> names;
  for (const Object* object : objects) names.push_back(NameByOwnId(object));
  if (!DoIOObjectIdList(io, arrayName, itemName, names)) return false;
  if (io.IsWriting()) return true;

  objects.clear();
  for (const MemberName& name : names) {
    objects.push_back(dynamic_cast<Object*>(FindObjectById(interaction, name.id)));
  }
  return true;
}

// Leaves `member` null when it is yet to be read. False for one that the class cannot hold.
bool Resolve(const EquivalenceClass& holder, const MemberName& name, Object*& member) {
  // Three outcomes are possible: a member, a null member that has to wait, or a refusal.
  TaggedEntity* found = FindObjectById(holder.GetInteraction(), name.id);
  if (auto* reference = dynamic_cast<Reference*>(found)) {
    member = reference;
    // Entities may be direct members of an Identical class only; other types hold classes.
    return holder.IsIdenticalClass();
  }
  // An instance id names a class reference, whose own id is not in the snapshot entry. It is
  // therefore left waiting even if the class it places has been read, and CompleteWaitingLinks
  // matches it by key. A class naming itself is refused.
  member = name.instanceId == 0 ? dynamic_cast<EquivalenceClass*>(found) : nullptr;
  return member != &holder;
}

struct GroupElement {
  std::vector<MemberName> trueMember;  // Exactly one.
  std::vector<RefDefPair> pairs;
};

bool DoIORedundantGroups(Interaction* interaction, SnapshotXMLIO& io,
                         std::vector<GroupElement>& groups) {
  const XmlElement map(io, kGroupMap);
  // A map element that cannot be opened gives false. DoIO does not fail on this when reading but
  // marks the groups as not known.
  return map && DoIOChildren(io, "mapElement", groups, [&](GroupElement& group) {
           return DoIOObjectIdList(io, "SingletonList", "TrueMember", group.trueMember) &&
                  group.trueMember.size() == 1 &&
                  DoIORefDefPairArray(interaction, io, "RedundantGroup", "RedundantRDP",
                                      group.pairs);
         });
}

// The reader keeps a waiting group as numbers: entity, instance id, entity, instance id...
std::vector<int> ToNumbers(const std::vector<RefDefPair>& pairs) {
  // Entity 40 placed by instance 7 and entity 41 without an instance become 40, 7, 41, 0.
  std::vector<int> numbers;
  for (const RefDefPair& pair : pairs) {
    numbers.insert(numbers.end(), {pair.entity, IdOf(pair.instance)});
  }
  return numbers;
}

std::vector<RefDefPair> ToPairs(const Interaction* interaction, const std::vector<int>& numbers) {
  std::vector<RefDefPair> pairs;
  // Steps over whole pairs, so a single number left at the end would be ignored. An instance id of
  // 0, or one that is not found, gives a pair without an instance.
  for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
    auto* instance = dynamic_cast<Instance*>(FindObjectById(interaction, numbers[i + 1]));
    pairs.push_back({numbers[i], instance});
  }
  return pairs;
}

}  // namespace

bool EquivalenceClass::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, kElement);
  // A local copy is passed so that reading does not write the field directly; the head is then set
  // through SetHeadReference.
  Reference* head = fields_.headReference;
  if (!element || !SerializableObject::DoIO(io) || !EnumAttributeIO(io, "type", fields_.type) ||
      !DoIOObjectPointer(GetInteraction(), io, "headReference", head)) {
    return false;
  }
  if (io.IsWriting()) return WriteMembersAndGroups(io);

  SetHeadReference(head);
  // The members must be there first, because the groups that follow look for their true members
  // among them.
  if (!ReadMembers(io) || !ReadOldRedundantGroups(io)) return false;
  // A false result does not fail the read. It clears the flag, and Compare then leaves the groups
  // out of account.
  redundantGroupsKnown_ = ReadRedundantGroups(io);
  // Comes last, when this class is filled, and puts it into the classes that were read earlier and
  // have a place waiting for it.
  return CompleteWaitingLinks(io, this);
}

EquivalenceClass* EquivalenceClass::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  return io.IsReading() ? ReadAndRegister(new EquivalenceClass(interaction), io) : nullptr;
}

bool EquivalenceClass::WriteMembersAndGroups(SnapshotXMLIO& io) {
  std::vector<MemberName> names;
  // Named by place, so that a class reference can be matched on reading through its class and
  // instance. Detached copies use its own id instead.
  for (const Object* member : fields_.members) names.push_back(NameByPlace(member));
  if (!DoIOObjectIdList(io, "MemberArray", "Member", names)) return false;

  std::vector<GroupElement> groups;
  for (const auto& [trueMember, pairs] : fields_.redundantGroups) {
    // The group is copied, so dropping the dead entities changes what is written but not the class
    // itself.
    groups.push_back({{NameByPlace(trueMember)}, pairs});
    // A group outlives the entities in it, and a dead one has no name.
    std::erase_if(groups.back().pairs,
                  [](const RefDefPair& pair) { return !SLBUtils().IsEntity(pair.entity); });
  }
  // Without groups the map element is not written at all.
  return groups.empty() || DoIORedundantGroups(GetInteraction(), io, groups);
}

bool EquivalenceClass::ReadMembers(SnapshotXMLIO& io) {
  std::vector<MemberName> names;
  if (!DoIOObjectIdList(io, "MemberArray", "Member", names)) return false;
  for (const MemberName& name : names) {
    Object* member = nullptr;
    if (!Resolve(*this, name, member)) return false;
    // Must come before the push_back, while the member count is still the index of the new place.
    // With two members read and the third missing, the note says index 2, and the null pushed
    // below holds that place.
    if (!member) io.AddIdMapEntry(GetId(), name.GetKey(), GetMemberCount());
    LinkMember(member);
    fields_.members.push_back(member);
  }
  return true;
}

// Each array starts with the pair of its true member.
bool EquivalenceClass::ReadOldRedundantGroups(SnapshotXMLIO& io) {
  if (io.GetChildElementCount(kOldGroups) == 0) return true;
  std::vector<std::vector<RefDefPair>> arrays;
  if (!DoIORefDefPairArrays(GetInteraction(), io, kOldGroups, "RefDefPairArray", "RefDefPair",
                            arrays)) {
    return false;
  }
  if (!arrays.empty() && !IsIdenticalClass()) return false;
  // Empty arrays go first because front() is called on each one from here on.
  std::erase(arrays, std::vector<RefDefPair>());

  std::set<RefDefPair> truePairs;
  // The true pairs of all arrays are gathered before a group is filled, since a true member may
  // also be listed in another array. Arrays of 10, 11, 20 and 20, 21 become a group of 11 for
  // member 10 and a group of 21 for member 20.
  for (const std::vector<RefDefPair>& pairs : arrays) truePairs.insert(pairs.front());
  std::map<Tag, Reference*> memberOfEntity;
  for (Reference* member : GetMemberReferences()) memberOfEntity[member->GetEntityTag()] = member;

  for (std::vector<RefDefPair>& pairs : arrays) {
    const auto member = memberOfEntity.find(pairs.front().entity);
    // An array whose first entity is no member, or no longer exists, is passed over without
    // failing the read.
    if (member == memberOfEntity.end() || !SLBUtils().IsEntity(member->first)) continue;
    // This also takes out the leading pair, which is the true member itself, so it must follow the
    // lookup by front().
    std::erase_if(pairs, [&](const RefDefPair& pair) { return truePairs.contains(pair); });
    AppendToGroup(member->second, pairs);
  }
  return true;
}

bool EquivalenceClass::ReadRedundantGroups(SnapshotXMLIO& io) {
  std::vector<GroupElement> groups;
  if (!DoIORedundantGroups(GetInteraction(), io, groups)) return false;

  // Reached once the map has been read, so its groups replace those taken from the older element
  // and do not add to them.
  ClearRedundantGroups();
  for (const GroupElement& group : groups) {
    const MemberName& name = group.trueMember.front();
    Object* trueMember = nullptr;
    if (!Resolve(*this, name, trueMember)) return false;
    if (trueMember) {
      AppendToGroup(trueMember, group.pairs);
    } else {
      // The group waits under the same key as the member's empty place, so both are completed when
      // that member arrives.
      io.AddIdListMapEntry(GetId(), name.GetKey(), ToNumbers(group.pairs));
    }
  }
  return true;
}

// Called with an object that is now present. It first fills the null places that wait for it and
// then hands it the groups that wait for it. A false result means that a note does not fit the
// classes as they are.
bool EquivalenceClass::CompleteWaitingLinks(SnapshotXMLIO& io, Object* member) {
  const Interaction* interaction = member->GetInteraction();
  // Has to be formed in the same way as the keys stored by ReadMembers and ReadRedundantGroups, or
  // nothing would match.
  const SnapshotXMLIO::LinkKey key = NameByPlace(member).GetKey();
  const auto findOwner = [&](int id) {
    return dynamic_cast<EquivalenceClass*>(FindObjectById(interaction, id));
  };

  std::vector<int> ownerIds;
  std::vector<int> indices;
  io.GetIdMapEntries(key, ownerIds, indices);
  for (std::size_t i = 0; i < ownerIds.size(); ++i) {
    io.FindIdMapEntry(ownerIds[i], key);
    EquivalenceClass* owner = findOwner(ownerIds[i]);
    // The noted place must still be empty, so a member that is already there is not overwritten.
    if (!owner || owner->GetMember(indices[i])) return false;
    // A class that held one of its own ancestors would send every enquiry round for ever.
    const auto* placed = dynamic_cast<EquivalenceClassReference*>(member);
    // For a class reference the loop would run through the class it places, so that class is the
    // one to look for.
    const Object* below = placed ? placed->GetEquivalenceClass() : member;
    std::vector<EquivalenceClass*> ancestors;
    owner->GetAncestorClasses(ancestors);
    // If class 3 is a member of class 5, then 5 is an ancestor of 3, and putting 5 into a waiting
    // place of 3 is refused.
    if (std::ranges::count(ancestors, below) > 0) return false;
    if (!owner->SetMemberAt(indices[i], member)) return false;
  }

  std::vector<int> groupOwnerIds;
  std::vector<std::vector<int>> groups;
  io.GetIdListMapEntries(key, groupOwnerIds, groups);
  for (std::size_t i = 0; i < groupOwnerIds.size(); ++i) {
    // The note is removed before it is used, and the numbers have already been copied to groups.
    io.RemoveIdListMapEntry(groupOwnerIds[i], key);
    EquivalenceClass* owner = findOwner(groupOwnerIds[i]);
    // A true member has one group, so a second one for the same member is refused and not merged.
    if (!owner || owner->fields_.redundantGroups.contains(member)) return false;
    // The instance ids are looked up only now, when more of the instances may have been read.
    owner->AppendToGroup(member, ToPairs(interaction, groups[i]));
  }
  return true;
}

// ---- Detached copies

bool EquivalenceClass::DoIONonPersistent(Interaction* interaction, SnapshotXMLIO& io) {
  const XmlElement element(io, kElement);
  // Uses the interaction passed in, because the copy is constructed without one. The fields are
  // filled directly and not through SetHeadReference or LinkMember, and the users are therefore
  // stored in the element as well.
  return element && SerializableObject::DoIO(io) && EnumAttributeIO(io, "type", fields_.type) &&
         DoIOObjectPointer(interaction, io, "headReference", fields_.headReference) &&
         DoIOUnlinkedObjects(interaction, io, "MemberArray", "Member", fields_.members) &&
         DoIOUnlinkedObjects(interaction, io, "UsingObjectArray", "Object", fields_.users) &&
         DoIOObjectPointer(interaction, io, "foundData", fields_.foundData) &&
         DoIOObjectPointer(interaction, io, "foundDataMember", fields_.foundDataMember);
}

EquivalenceClass* EquivalenceClass::CreateNonPersistentFromXML(Interaction* interaction,
                                                               SnapshotXMLIO& io) {
  // Checked before the copy is allocated, so a call while writing creates nothing.
  if (!io.IsReading()) return nullptr;
  return ReadDetached(new EquivalenceClass(nullptr), &EquivalenceClass::DoIONonPersistent,
                      interaction, io);
}

}  // namespace ZELMOUNIT017
