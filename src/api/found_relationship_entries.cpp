// The relationships that finding is about to make, as its information object shows them to the
// application's callback, and the application's changes to their grouping.

#include <algorithm>

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "finding/found_relationship.h"
#include "finding/found_relationship_information.h"
#include "finding/geometric_finder.h"
#include "foundation/tag_manager.h"
#include "model/references/instance.h"
#include "model/references/reference.h"

namespace ZELMOUNIT017 {

using ZELMO::Direction;
using ZELMO::Position;
using ZELMO::RelationshipMemberData;
using ZELMO::RelationshipSymmetryData;

namespace {

// The relationship at the position among those of the information's finder. What lies outside
// the list is no relationship.
const FoundRelationship* FindAtPosition(EntryFrame& frame, int position) {
  // Each step guards the next: a failed frame gives no information, and no information gives no
  // finder. These cases all reach the Require at the end and look to the caller like a bad
  // position.
  const FoundRelationshipInformation* information =
      frame ? frame->GetFoundRelationshipInformation() : nullptr;
  const GeometricFinder* finder = information ? information->GetGeometricFinder() : nullptr;
  const FoundRelationship* found = nullptr;
  // Positions count from 0. With 3 relationships, 0 to 2 are accepted, while -1 and 3 leave the
  // pointer null. The negative test has to come first, because the position is then used as an
  // index.
  if (finder && position >= 0 &&
      position < static_cast<int>(finder->GetFoundRelationships().size())) {
    found = finder->GetFoundRelationships()[position];
  }
  // A null entry within the list is refused just like a position outside it.
  return frame.Require(found != nullptr, ResultTypeBadInput) ? found : nullptr;
}

// Used by the entries that are given the information's tag. FindAtPosition takes no tag and uses
// the information that the interaction holds.
FoundRelationshipInformation* FindInformation(EntryFrame& frame, Tag tag) {
  return frame.Find<FoundRelationshipInformation>(tag, ResultTypeFailure);
}

// The one reference of the pair; null when there is none or more than one.
Reference* OnlyReferenceOf(const Interaction& interaction, const RefDefPair& pair) {
  std::vector<Reference*> references;
  // The map can give several references for one entity and instance. Callers treat null as an
  // error, so an ambiguous pair is refused and not settled by whichever reference comes first.
  interaction.FindInReferenceMap(pair.entity, pair.instance, references);
  return references.size() == 1 ? references.front() : nullptr;
}

// The opposite conversion is written out in FoundRelationshipInformationSetMemberGroupings. Both
// take index, instance and type in this order and have to change together.
RelationshipMemberData ToApi(const RelationshipMemberDataUnit& member) {
  return {member.GetIndex(), member.GetInstance(), member.GetType()};
}

}  // namespace

GeometricFindRelationshipType Implementation::FoundRelationshipGetType(const Handle& handle,
                                                                       int position,
                                                                       ResultType& result) {
  EntryFrame frame(handle, result);
  const FoundRelationship* found = FindAtPosition(frame, position);
  // The Max value is the answer when there is no relationship at the position.
  return found ? found->GetType() : GeometricFindRelationshipTypeMax;
}

void Implementation::FoundRelationshipGetMembers(const Handle& handle, int position,
                                                 Array<RelationshipMemberData>& members,
                                                 ResultType& result) {
  EntryFrame frame(handle, result);
  const FoundRelationship* found = FindAtPosition(frame, position);
  if (!found) return;
  // Members are appended and the caller's records stay. With 2 records in the array and 3 members,
  // room is made for 5.
  members.Reserve(members.GetSize() + static_cast<int>(found->GetMembers().size()));
  for (const FoundRelationshipMember& member : found->GetMembers()) {
    RefDefPair entity;
    std::pair<FoundRelationship*, Instance*> relationship;
    // The two overloads of GetMemberData ask whether the member is an entity or another
    // relationship, and the local of the matching kind is filled. A member that is neither is left
    // out, so the array may grow by less than was reserved.
    if (member.GetMemberData(entity)) {
      members.Add({entity.entity, TagOf(entity.instance), RelationshipMemberTypeEntity});
    } else if (member.GetMemberData(relationship)) {
      // A nested relationship is given by its identifier, not by a tag. The member type in the
      // third field tells the application how to read the first.
      members.Add({relationship.first->GetIdentifier(), TagOf(relationship.second),
                   RelationshipMemberTypeFoundRelationship});
    }
  }
}

GeometricFindRelationshipType Implementation::FoundRelationshipInformationGetType(
    const Handle& handle, int information, ResultType& result) {
  EntryFrame frame(handle, result);
  const FoundRelationshipInformation* found = FindInformation(frame, information);
  return found ? found->GetFoundRelationshipType() : GeometricFindRelationshipTypeMax;
}

bool Implementation::FoundRelationshipInformationGetIsPreConfigureFind(const Handle& handle,
                                                                       int information,
                                                                       ResultType& result) {
  EntryFrame frame(handle, result);
  const FoundRelationshipInformation* found = FindInformation(frame, information);
  // False is also the answer for an unknown tag; only the result shows the difference.
  return found && found->GetIsPreConfigureFind();
}

void Implementation::FoundRelationshipInformationGetIndices(const Handle& handle, int information,
                                                            Array<int>& indices,
                                                            ResultType& result) {
  EntryFrame frame(handle, result);
  const FoundRelationshipInformation* found = FindInformation(frame, information);
  if (!found) return;
  // The clearing waits until the information is found, so a refused call leaves the caller's
  // indices as they were.
  indices.RemoveAll();
  found->GetRelationshipIndices(indices.AsVector());
}

void Implementation::FoundRelationshipInformationGetAuxiliaryInfo(const Handle& handle,
                                                                  int information,
                                                                  Array<int>& references,
                                                                  ResultType& result) {
  EntryFrame frame(handle, result);
  const FoundRelationshipInformation* found = FindInformation(frame, information);
  if (!found) return;
  references.RemoveAll();
  for (const RefDefPair& pair : found->GetAuxiliaryInfo()) {
    const Reference* reference = OnlyReferenceOf(*frame.Get(), pair);
    // The walk stops at the first pair without a single reference, and the tags already added
    // remain. If the third of four pairs cannot be resolved, the array holds two tags and the
    // result is ResultTypeBadInput.
    if (!frame.Require(reference != nullptr, ResultTypeBadInput)) return;
    references.Add(TagOf(reference));
  }
}

void Implementation::FoundRelationshipInformationGetCoplaxisPlaneData(const Handle& handle,
                                                                      int information,
                                                                      Position& point,
                                                                      Direction& direction,
                                                                      ResultType& result) {
  EntryFrame frame(handle, result);
  const FoundRelationshipInformation* found = FindInformation(frame, information);
  // The plane is read only for a coplaxis relationship. For another type the call is bad input,
  // and point and direction keep their values.
  if (!found ||
      !frame.Require(found->GetFoundRelationshipType() == GeometricFindRelationshipTypeCoplaxis,
                     ResultTypeBadInput)) {
    return;
  }
  Vec planePoint;
  Dir planeDirection;
  found->GetCoplaxisPlaneData(planePoint, planeDirection);
  point = {planePoint.x, planePoint.y, planePoint.z};
  direction = {planeDirection.x, planeDirection.y, planeDirection.z};
  // Reached only after the plane has been handed over, and it replaces whatever the result held
  // before.
  result = ResultTypeOk;
}

void Implementation::FoundRelationshipInformationGetMemberGroupings(
    const Handle& handle, int information, Array<Array<RelationshipMemberData>>& groups,
    ResultType& result) {
  EntryFrame frame(handle, result);
  const FoundRelationshipInformation* found = FindInformation(frame, information);
  if (!found) return;
  FoundRelationshipInformation::MemberGroupings groupings;
  found->GetMemberGroupings(groupings);
  // The caller's groups are replaced, not extended, and only after the information has been read
  // into the local.
  groups.RemoveAll();
  groups.Reserve(static_cast<int>(groupings.size()));
  for (const auto& grouping : groupings) {
    // A grouping without members still becomes an empty array, so the position of a group is the
    // same on both sides.
    Array<RelationshipMemberData> records;
    records.Reserve(static_cast<int>(grouping.size()));
    for (const RelationshipMemberDataUnit& member : grouping) records.Add(ToApi(member));
    groups.Add(std::move(records));
  }
}

void Implementation::FoundRelationshipInformationSetMemberGroupings(
    const Handle& handle, int information, const Array<Array<RelationshipMemberData>>& groups,
    ResultType& result) {
  EntryFrame frame(handle, result);
  FoundRelationshipInformation* found = FindInformation(frame, information);
  if (!found) return;
  FoundRelationshipInformation::MemberGroupings groupings;
  // Counts the members over all groups, not the groups: groups of 2 and 3 members give 5.
  int count = 0;
  for (const Array<RelationshipMemberData>& group : groups) {
    // Made before the members are walked, so an empty group keeps its place among the groupings.
    auto& grouping = groupings.emplace_back();
    for (const RelationshipMemberData& member : group) {
      grouping.emplace_back(member.GetIndex(), member.GetInstance(), member.GetType());
      ++count;
    }
  }
  found->SetMemberGroupings(groupings, count);
}

void Implementation::FoundRelationshipInformationGetSymmetryInfoData(
    const Handle& handle, int information, Array<RelationshipSymmetryData>& symmetries,
    ResultType& result) {
  EntryFrame frame(handle, result);
  const FoundRelationshipInformation* found = FindInformation(frame, information);
  if (!found) return;
  std::vector<SymmetricMembersInfo> records;
  found->GetSymmetryInfoData(records);
  // With no records the entry returns before the clearing below, so the caller's array keeps its
  // contents. An empty answer therefore does not empty the array.
  if (records.empty()) return;
  symmetries.RemoveAll();
  symmetries.Reserve(static_cast<int>(records.size()));
  for (const SymmetricMembersInfo& record : records) {
    const Reference* plane = OnlyReferenceOf(*frame.Get(), record.plane);
    // A plane without a single reference ends the walk with a failure. The symmetries converted
    // before it stay in the array.
    if (!frame.Require(plane != nullptr, ResultTypeFailure)) return;
    symmetries.Add(
        {{TagOf(plane), TagOf(record.planeInstance)}, record.firstMember, record.secondMember});
  }
}

void Implementation::FoundRelationshipInformationSetSymmetryInfoData(
    const Handle& handle, int information, const Array<RelationshipSymmetryData>& symmetries,
    ResultType& result) {
  // Set before the frame is built on it, so that a code left from an earlier call is not carried
  // into this one.
  result = ResultTypeOk;
  EntryFrame frame(handle, result);
  FoundRelationshipInformation* found = FindInformation(frame, information);
  if (!found) return;
  const TagManager& tags = *frame->GetTagManager();
  // The records are converted into this local first. One bad plane returns from the loop with
  // nothing handed to the information.
  std::vector<SymmetricMembersInfo> given;
  for (const RelationshipSymmetryData& record : symmetries) {
    const RelationshipSymmetryData::Plane& plane = record.GetSymmetryPlane();
    // A tag that names no reference names no plane.
    const Reference* reference = tags.FindReferenceFromTag(plane.reference);
    if (!frame.Require(reference != nullptr, ResultTypeBadInput)) return;
    // A zero tag means that the plane has no instance: the lookup is skipped and the pointer stays
    // null.
    Instance* instance = plane.instance ? tags.FindInstanceFromTag(plane.instance) : nullptr;
    // The values go in by position: both member groups, then the plane, then its instance. A
    // change to the order in which SymmetricMembersInfo takes them must be followed here.
    given.push_back({record.GetMemberGroupIdSideOne(), record.GetMemberGroupIdSideTwo(),
                     reference->GetRefDefPair(), instance});
  }
  // The sides may be swapped, and records of a group with itself left out; nothing else.
  std::vector<SymmetricMembersInfo> present;
  found->GetSymmetryInfoData(present);
  // Records are compared by the equality of SymmetricMembersInfo itself. Whether two records with
  // their sides swapped count as the same is decided there, not in this function.
  const auto isGiven = [&](const SymmetricMembersInfo& record) {
    return std::ranges::find(given, record) != given.end();
  };
  const auto isPresent = [&](const SymmetricMembersInfo& record) {
    return std::ranges::find(present, record) != present.end();
  };
  // Looks for records that the application dropped. If the information holds groups 1 and 2 and
  // groups 3 and 3, giving back only the first record passes, while giving back only the second
  // fails, because 1 and 2 are missing.
  const bool keepsPresent = std::ranges::all_of(present, [&](const SymmetricMembersInfo& record) {
    return record.firstMember == record.secondMember || isGiven(record);
  });
  // The second half looks the other way, for records that the application invented: adding groups
  // 1 and 4 to that example is refused. Both halves are settled before the set, so a refusal
  // leaves the present records in place.
  if (frame.Require(keepsPresent && std::ranges::all_of(given, isPresent), ResultTypeBadInput)) {
    found->SetSymmetryInfoData(given);
  }
}

}  // namespace ZELMOUNIT017
