// What else is rigid when a group is: the images of a rigid group are rigid groups too, and groups
// that share a member move as one.

#include <ranges>
#include <unordered_set>

#include "model/references/reference.h"
#include "model/structures/structure_analyser.h"

namespace ZELMOUNIT017 {
namespace {

using Group = StructureAnalyser::Group;

// For each list of the record, the places at which it holds a member of the group.
std::vector<std::vector<std::size_t>> PlacesOfGroup(const StructureRecord& record,
                                                    const Group& group) {
  const std::unordered_set<const Object*> wanted(group.begin(), group.end());
  std::vector<std::vector<std::size_t>> places;
  for (const Group& list : record.memberLists) {
    std::vector<std::size_t>& inList = places.emplace_back();
    for (std::size_t place = 0; place < list.size(); ++place) {
      // Nulls are padding and do not count, even if the group itself contains one. A member that
      // stands in two lists is noted in both.
      if (list[place] && wanted.contains(list[place])) inList.push_back(place);
    }
  }
  return places;
}

// The places usually come from another list of the same record. They are in range because all
// lists of a record are equally long.
void AppendMembersAt(const Group& list, const std::vector<std::size_t>& places, Group& group) {
  for (const std::size_t place : places) {
    if (list[place]) group.push_back(list[place]);
  }
}

// Indexes which groups hold each member, then floods from group to group over shared members. For
// {a, b}, {c}, {b, d} the flood from the first reaches the third through b, giving {a, b, d}. With
// {c} put first by size, the result is {c}, {a, b, d}.
template <typename T>
void MergeConnectedGroups(std::vector<std::vector<T*>>& groups) {
  if (groups.size() < 2) return;
  std::unordered_map<const T*, std::vector<std::size_t>> holders;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    for (const T* member : groups[i]) {
      // Nulls are not indexed, or two groups with nothing but a null in common would be united.
      if (member) holders[member].push_back(i);
    }
  }

  std::vector<std::vector<T*>> merged;
  std::vector<bool> taken(groups.size());
  for (std::size_t first = 0; first < groups.size(); ++first) {
    if (taken[first]) continue;
    std::vector<T*>& united = merged.emplace_back();
    for (std::vector pending = {first}; !pending.empty();) {
      const std::size_t next = pending.back();
      pending.pop_back();
      // A group can be waiting several times, once for each member that led to it.
      if (taken[next]) continue;
      taken[next] = true;
      for (T* member : groups[next]) {
        united.push_back(member);
        // Emptying the entry as it is read means that the groups of a member are queued only once,
        // however many of them hold it.
        for (const std::size_t other : std::exchange(holders[member], {})) pending.push_back(other);
      }
    }
    SortAndRemoveDuplicates(united);
  }
  std::ranges::stable_sort(merged, ObjectGroupLessThan());
  groups = std::move(merged);
}

}  // namespace

// ---- A group against one record

bool StructureAnalyser::GroupSpansOccurrences(const StructureRecord& record, const Group& group) {
  std::set<int> touched;
  for (const Object* member : group) {
    const auto entry = record.firstOccurrenceOf.find(member);
    // Looks at the first list of each member, so one that stands in two lists does not by itself
    // span them.
    if (entry != record.firstOccurrenceOf.end()) touched.insert(entry->second);
  }
  // A plane stands on neither side. A plane and one member of the first list therefore touch one
  // occurrence, not two.
  touched.erase(StructureObject::kNoOccurrence);
  return touched.size() > 1;
}

bool StructureAnalyser::IsStructureImpliedByGroup(const StructureRecord& record,
                                                  const Group& group) {
  const Mirror* mirror = AsMirror(record.object);
  // A structure object that is not a mirror counts as implied by any group. For a mirror the plane
  // alone is enough.
  return !mirror || std::ranges::count(group, mirror->GetMirrorPlaneReference()) > 0 ||
         GroupSpansOccurrences(record, group);
}

bool StructureAnalyser::ExtendGroupOverOccurrences(const StructureRecord& record, Group& group) {
  // Sorted before counting so that repeats cannot hide growth: {a, a} growing to {a, b} would go
  // from 2 to 2, but from {a} it goes from 1 to 2.
  SortAndRemoveDuplicates(group);
  const std::size_t before = group.size();
  // The places are worked out once, before members are added. Each is read in every list, its own
  // included, and the repeats are removed below.
  for (const auto& places : PlacesOfGroup(record, group)) {
    for (const Group& list : record.memberLists) AppendMembersAt(list, places, group);
  }
  SortAndRemoveDuplicates(group);
  return group.size() > before;
}

void StructureAnalyser::GetGroupImagesInRecord(const StructureRecord& record, const Group& group,
                                               Groups& images) {
  if (std::ranges::none_of(group, [&record](Object* each) { return record.Holds(each); })) return;
  const auto places = PlacesOfGroup(record, group);
  const auto isTouched = [](const auto& inList) { return !inList.empty(); };
  // With no list touched there is nothing to map, and with two the group already lies on both
  // sides and has no separate image.
  if (std::ranges::count_if(places, isTouched) != 1) return;

  const auto& held = *std::ranges::find_if(places, isTouched);
  for (std::size_t i = 0; i < places.size(); ++i) {
    Group image;
    // Counterparts that are null are left out, so an image can be smaller than the group. With
    // lists {a, b, null} and {c, null, d}, the group {a, b} has the image {c}. The touched list
    // itself gives an empty image, which is not appended.
    if (!isTouched(places[i])) AppendMembersAt(record.memberLists[i], held, image);
    if (!image.empty()) images.push_back(std::move(image));
  }
}

// ---- Rigid groups

bool StructureAnalyser::GetImpliedRigidObjectGroups(const Groups& groups, Groups& implied,
                                                    bool keepMembers) const {
  Groups given = groups;
  implied.clear();
  for (Group& group : given) std::erase(group, nullptr);
  // Tested after the nulls are gone, so a first group of nulls alone also counts as empty. The
  // result has been cleared by then.
  if (given.empty() || given.front().empty()) return false;

  for (Group& group : given) {
    CompleteRigidGroup(group);
    FindMatchingRigidGroups(group, implied);
  }
  // Images of different groups may share members, and must be united before shrinking, since a
  // mirror may be covered only by the united group.
  MergeRigidGroups(implied);
  if (!keepMembers) ShrinkRigidGroupMembersToContainingStructureObjects(implied);
  return true;
}

void StructureAnalyser::GetImpliedRigidReferenceGroups(Groups groups, ReferenceGroups& implied,
                                                       bool keepMirrorPlanes) const {
  // Taken out before the groups are completed, because a plane would pull in the whole of its
  // mirror.
  if (!keepMirrorPlanes) std::ranges::for_each(groups, RemoveMirrorPlanes);
  Groups objectGroups;
  // The return value is not needed: on false there are no object groups, and the result ends up
  // empty.
  GetImpliedRigidObjectGroups(groups, objectGroups, /*keepMembers=*/true);
  implied.clear();
  for (Group& group : objectGroups) {
    // Mirrors are removed first, as the conversion to references would leave a null in place of
    // each.
    RemoveMirrors(group);
    // Completing a group brings in the planes of the structures it adds, so they have to be
    // removed again.
    if (!keepMirrorPlanes) RemoveMirrorPlanes(group);
    implied.push_back(ToReferenceListKeepingPlaces(group));
  }
}

void StructureAnalyser::FindMatchingRigidGroups(Group& group, Groups& matches) const {
  if (group.empty()) return;
  SortAndRemoveDuplicates(group);
  matches.push_back(group);
  // The comparison goes member by member, so a group must be sorted before it is looked up, or the
  // same set in another order would pass as new.
  std::set<Group, ObjectGroupLessThan> known = {group};
  for (Groups pending = {group}; !pending.empty();) {
    Groups images;
    // The images are taken before the pop, which destroys the group they come from.
    FindImagesOfGroup(pending.back(), images);
    pending.pop_back();
    for (Group& image : images) {
      AddMirrorMembersToGroup(image, /*keepMirrorPlanes=*/true);
      SortAndRemoveDuplicates(image);
      // Stops the search from going back and forth: across a mirror a|b, {a} gives {b}, whose
      // image {a} is known.
      if (!known.insert(image).second) continue;
      matches.push_back(image);
      pending.push_back(std::move(image));
    }
  }
}

void StructureAnalyser::MergeRigidGroups(Groups& groups) { MergeConnectedGroups(groups); }

void StructureAnalyser::MergeRigidGroups(ReferenceGroups& groups) { MergeConnectedGroups(groups); }

void StructureAnalyser::ShrinkRigidGroupMembersToContainingStructureObjects(Group& group) const {
  TaggedSet<Object> remaining(group.begin(), group.end());
  TaggedSet<StructureObject> done;
  // Each round can make room for the next: once an inner mirror stands for its members, the mirror
  // around it may be covered in turn.
  for (bool changed = true; changed;) {
    Group covered;
    TaggedSet<Object> absorbed;
    for (StructureObject* structure : structureObjects_) {
      // A structure is taken at most once, which bounds the number of rounds.
      if (done.contains(structure) || !structure->IsCoveredBy(remaining)) continue;
      done.insert(structure);
      covered.push_back(structure);
      // Members are gathered and erased only after the loop, so that two structures sharing a
      // member can both be covered in the same round.
      structure->InsertAllObjects(absorbed, /*includeMirrorPlane=*/true);
    }
    remaining.insert(covered.begin(), covered.end());
    // Follows the insertion, so a mirror covered in this round that is also nested in another one
    // covered now is removed again.
    for (Object* member : absorbed) remaining.erase(member);
    changed = !covered.empty();
  }
  group.assign(remaining.begin(), remaining.end());
}

void StructureAnalyser::ShrinkRigidGroupMembersToContainingStructureObjects(Groups& groups) const {
  for (Group& group : groups) ShrinkRigidGroupMembersToContainingStructureObjects(group);
}

void StructureAnalyser::AddMirrorMembersToGroup(Group& group, bool keepMirrorPlanes) const {
  // Collected apart, because inserting into the group would invalidate the loop over it. One pass
  // is enough, as a record also lists what its nested mirrors hold.
  Group added;
  for (Object* member : group) {
    const StructureRecord* record = AsMirror(member) ? GetStructureRecord(member) : nullptr;
    if (record) added.insert(added.end(), record->members.begin(), record->members.end());
  }
  // A group without recorded mirrors is left as it is, and is not sorted either.
  if (added.empty()) return;
  group.insert(group.end(), added.begin(), added.end());
  SortAndRemoveDuplicates(group);
  if (!keepMirrorPlanes) RemoveMirrorPlanes(group);
}

void StructureAnalyser::GetStructuresCoveredByGroups(const Groups& groups,
                                                     TaggedSet<StructureObject>& covered) const {
  std::unordered_set<const Object*> held;
  // The groups are pooled, so {a} and {b} together cover a mirror a|b that neither covers alone.
  for (const Group& group : groups) held.insert(group.begin(), group.end());
  const auto isCovered = [&held](Reference* reference) {
    // Padding and mirror planes do not stand in the way of being covered.
    return !reference || held.contains(reference) || IsMirrorPlane(reference);
  };
  for (const StructureRecord* record : records_) {
    if (std::ranges::all_of(record->referenceLists | std::views::join, isCovered)) {
      covered.insert(record->object);
    }
  }
}

}  // namespace ZELMOUNIT017
