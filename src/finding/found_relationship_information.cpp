/*
 * Holds the candidate relationships that the application may regroup during its callback, and
 * works out which relationship indices the groupings earn. The finder fills it through
 * SetMemberDataBeforeCallback; a later SetMemberGroupings replaces the groupings, hands out
 * indices afresh and raises the modified flag. Setters of the model data write through Modify(),
 * while getters read fields_ directly; finder_, created_ and inCallback_ are plain members outside
 * those fields. The free functions at the end compute differences and intersections of int lists
 * through one shared helper.
 */
#include "finding/found_relationship_information.h"

#include <algorithm>

#include "finding/found_relationship.h"
#include "finding/geometric_finder.h"
#include "zelmo/found_records.h"

namespace ZELMOUNIT017 {

RelationshipMemberDataUnit::RelationshipMemberDataUnit(const ZELMO::RelationshipMemberData& data)
    : index_(data.GetIndex()), instance_(data.GetInstance()), type_(data.GetType()) {}

// The constructor itself takes a null interaction, because Undoable's detached copies need that,
// so null is refused here instead.
FoundRelationshipInformation* FoundRelationshipInformation::Create(Interaction* interaction) {
  if (!interaction) return nullptr;
  auto* information = new FoundRelationshipInformation(interaction);
  information->NotifyCreated();
  return information;
}

void FoundRelationshipInformation::Clear() {
  FoundRelationshipInformationFields& fields = Modify();
  const Vec point = fields.coplaxisPoint;
  const Dir direction = fields.coplaxisDirection;
  // Replacing the whole struct means that a field added later is cleared too, unless it is saved
  // above and put back below. The type returns to Max and the max index to 0.
  fields = FoundRelationshipInformationFields{};
  fields.coplaxisPoint = point;
  fields.coplaxisDirection = direction;
  // Not part of the fields, so the assignment above does not reset it.
  created_ = false;
}

void FoundRelationshipInformation::SetMemberDataBeforeCallback(
    GeometricFinder* finder, const MemberGroupings& groupings, int count,
    GeometricFindRelationshipType type, const std::vector<SymmetricMembersInfo>& symmetries) {
  finder_ = finder;
  // The type has to be in place before the groupings, since SetMemberGroupings checks each group's
  // size against the stored type. The max index is not set here; the indices start from whatever
  // it holds at this point.
  SetFoundRelationshipType(type);
  SetSymmetryInfoData(symmetries);
  SetMemberGroupings(groupings, count);
  // Must come last: SetMemberGroupings has just raised the flag, and left so, the finder's own
  // filling would pass for a change by the application.
  SetModified(false);
}

GeometricFindRelationshipType FoundRelationshipInformation::GetFoundRelationshipType() const {
  return fields_.type;
}

void FoundRelationshipInformation::SetFoundRelationshipType(GeometricFindRelationshipType type) {
  Modify().type = type;
}

bool FoundRelationshipInformation::GetIsPreConfigureFind() const {
  return finder_ && finder_->GetIsPreConfigureFind();
}

void FoundRelationshipInformation::GetRelationshipIndices(std::vector<int>& indices) const {
  indices = fields_.relationshipIndices;
}

void FoundRelationshipInformation::SetRelationshipIndices(const std::vector<int>& indices) {
  Modify().relationshipIndices = indices;
}

void FoundRelationshipInformation::SetMaxIndex(int index) { Modify().maxIndex = index; }

const std::set<RefDefPair, RefDefPairLessThan>& FoundRelationshipInformation::GetAuxiliaryInfo()
    const {
  return fields_.auxiliary;
}

void FoundRelationshipInformation::SetAuxiliaryInfo(
    const std::set<RefDefPair, RefDefPairLessThan>& pairs) {
  Modify().auxiliary = pairs;
}

void FoundRelationshipInformation::GetCoplaxisPlaneData(Vec& point, Dir& direction) const {
  point = fields_.coplaxisPoint;
  direction = fields_.coplaxisDirection;
}

void FoundRelationshipInformation::SetCoplaxisPlaneData(const Vec& point, const Dir& direction) {
  FoundRelationshipInformationFields& fields = Modify();
  fields.coplaxisPoint = point;
  fields.coplaxisDirection = direction;
}

void FoundRelationshipInformation::GetMemberGroupings(MemberGroupings& groupings) const {
  groupings = fields_.groupings;
}

// Example: with a max index of 5 and groups of 2, 1 and 3 members, where the type does not accept
// a single member, the indices are 5 and 6. The refused group leaves no gap, so the position of an
// index need not be the position of its group. The max index is still 5 afterwards, and another
// call starts from 5 again unless SetMaxIndex moves it on.
void FoundRelationshipInformation::SetMemberGroupings(const MemberGroupings& groupings, int count) {
  FoundRelationshipInformationFields& fields = Modify();
  const auto makesRelationship = [&](int size) {
    return FoundRelationship::ValidateMemberCount(fields.type, size, false);
  };
  std::vector<int> indices;
  int next = fields.maxIndex;
  if (count >= 1) {
    for (const std::vector<RelationshipMemberDataUnit>& grouping : groupings) {
      if (makesRelationship(static_cast<int>(grouping.size()))) indices.push_back(next++);
    }
  } else {
    // Without a count the application leaves every member record on its own.
    for (int member = 0; member < fields.memberDataCount; ++member) {
      if (makesRelationship(1)) indices.push_back(next++);
    }
  }
  fields.relationshipIndices = std::move(indices);
  fields.groupings = groupings;
  fields.memberDataCount = count;
  fields.modified = true;
  created_ = !fields.relationshipIndices.empty();
}

void FoundRelationshipInformation::SetModified(bool modified) { Modify().modified = modified; }

void FoundRelationshipInformation::GetSymmetryInfoData(
    std::vector<SymmetricMembersInfo>& symmetries) const {
  symmetries = fields_.symmetries;
}

void FoundRelationshipInformation::SetSymmetryInfoData(
    const std::vector<SymmetricMembersInfo>& symmetries) {
  Modify().symmetries = symmetries;
}

bool FoundRelationshipInformation::GetIsInCallback() const { return inCallback_; }

bool FoundRelationshipInformation::GetIsSelfSymmetry() const { return fields_.selfSymmetry; }

void FoundRelationshipInformation::SetIsSelfSymmetry(bool selfSymmetry) {
  Modify().selfSymmetry = selfSymmetry;
}

int FoundRelationshipInformation::GetNumberOfMemberData() const { return fields_.memberDataCount; }

bool FoundRelationshipInformation::AreMemberDataIdenticalWith(
    const RelationshipMemberDataUnitSet& members, ResultType* result) const {
  const auto answer = [result](bool identical, ResultType code) {
    if (result) *result = code;
    return identical;
  };
  // The set drops repeats: a member that stands in two groupings counts once, as it does in the
  // set passed in.
  RelationshipMemberDataUnitSet held;
  for (const std::vector<RelationshipMemberDataUnit>& grouping : fields_.groupings) {
    held.insert(grouping.begin(), grouping.end());
  }
  if (held.size() != members.size()) return answer(false, ResultTypeFailure);
  // Both sets use the same order, so equal contents line up pair by pair, and the equal sizes keep
  // `theirs` within range. The order ignores the type but == does not: the same index and instance
  // with another type ends here as ResultTypeMembersDoNotMatch.
  for (auto mine = held.begin(), theirs = members.begin(); mine != held.end(); ++mine, ++theirs) {
    if (!(*mine == *theirs)) return answer(false, ResultTypeMembersDoNotMatch);
  }
  return answer(true, ResultTypeOk);
}

GeometricFinder* FoundRelationshipInformation::GetGeometricFinder() const { return finder_; }

namespace {

// Runs the set operation on the lists, sorted first unless they are; the output is sized for the
// largest result and then cut to what was written.
template <typename Operation>
void RunOnSorted(const std::vector<int>& first, const std::vector<int>& second,
                 std::vector<int>& output, bool sorted, std::size_t largest, Operation operation) {
  std::vector<int> ownFirst;
  std::vector<int> ownSecond;
  const std::vector<int>* a = &first;
  const std::vector<int>* b = &second;
  // The inputs are const and belong to the caller, so sorting works on copies; lists that are
  // sorted already are read in place.
  if (!sorted) {
    ownFirst = first;
    ownSecond = second;
    std::ranges::sort(ownFirst);
    std::ranges::sort(ownSecond);
    a = &ownFirst;
    b = &ownSecond;
  }
  // The algorithms write through a plain iterator and do not grow the vector, so the room must
  // exist first. With `sorted` true the output must not be one of the inputs, because this line
  // would overwrite it before it is read.
  output.assign(largest, 0);
  const auto end = operation(*a, *b, output.begin());
  output.erase(end, output.end());
}

}  // namespace

// A difference never holds more than the first list, hence its size as the room needed. Example:
// {3, 1, 3} without {3} sorts to {1, 3, 3} and gives {1, 3}, since one 3 cancels only one 3.
void VectorSetDifference(const std::vector<int>& first, const std::vector<int>& second,
                         std::vector<int>& difference, bool sorted) {
  RunOnSorted(first, second, difference, sorted, first.size(),
              [](const std::vector<int>& a, const std::vector<int>& b, auto out) {
                return std::ranges::set_difference(a, b, out).out;
              });
}

// Example: {3, 3, 1} and {3, 3, 3} get room for three values, two are written, and the result is
// cut to {3, 3}.
void VectorSetIntersection(const std::vector<int>& first, const std::vector<int>& second,
                           std::vector<int>& intersection, bool sorted) {
  RunOnSorted(first, second, intersection, sorted, std::min(first.size(), second.size()),
              [](const std::vector<int>& a, const std::vector<int>& b, auto out) {
                return std::ranges::set_intersection(a, b, out).out;
              });
}

}  // namespace ZELMOUNIT017
