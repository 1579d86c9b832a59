// Shows each candidate relationship to the application's found-relationships callback before it is
// made. The candidate is described through the interaction's found-relationship information; the
// application may regroup its members, and what it leaves out of every grouping is recorded as
// rejected. Relationship indices handed out during the callback are the identifiers that the new
// relationships take in the cache, so that a later candidate can name them as members.

#include <algorithm>

#include "finding/found_relationship.h"
#include "finding/found_relationship_aux_info.h"
#include "finding/found_relationship_information.h"
#include "finding/geometric_finder.h"
#include "finding/geometric_finder_cache.h"
#include "io/info_collector.h"
#include "model/references/instance.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

Tag TagOfInstance(const Instance* instance) { return instance ? instance->GetTag() : kNullTag; }

// Describes a member by number for the application. The index is the entity's tag for an entity
// and the cache identifier for a relationship, or -1 if there is none; MemberFromRecord reads the
// two back by the member type.
RelationshipMemberDataUnit UnitOf(const FoundRelationshipMember& member) {
  RefDefPair entity;
  if (member.GetMemberData(entity)) {
    return {entity.entity, TagOfInstance(entity.instance), RelationshipMemberTypeEntity};
  }
  std::pair<FoundRelationship*, Instance*> relationship;
  member.GetMemberData(relationship);
  const int identifier = relationship.first ? relationship.first->GetIdentifier() : -1;
  return {identifier, TagOfInstance(relationship.second), RelationshipMemberTypeFoundRelationship};
}

// The pairs of members that a symmetry maps onto each other, by member number.
std::vector<SymmetricMembersInfo> SymmetriesOf(const FoundRelationshipAuxInfo& record,
                                               int memberCount) {
  if (record.GetType() != GeometricFindRelationshipTypeSymmetric) return {};
  if (!record.IsSelfSymmetry()) {
    // A symmetry between two members maps number 0 onto number 1, so any other count has no such
    // pair to give.
    if (memberCount != 2) return {};
    return {{.firstMember = 0, .secondMember = 1, .plane = record.auxiliaryPair}};
  }
  std::vector<SymmetricMembersInfo> symmetries;
  for (const std::vector<int>& group : record.indexGroups) {
    // A group of one gives the same number twice, a member mapped onto itself: {3} becomes 3 and
    // 3, while {1, 4} becomes 1 and 4. Larger or empty groups name no pair and are passed over.
    if (group.empty() || group.size() > 2) continue;
    symmetries.push_back({.firstMember = group.front(),
                          .secondMember = group.back(),
                          .plane = record.auxiliaryPair});
  }
  return symmetries;
}

}  // namespace

// The pointers are tested before the callback is asked for. CreateThroughApplication uses the
// interaction, the options and the callback directly, so it relies on this being true.
bool GeometricFinder::ShouldShowToApplication() const {
  return useCallback_ && interaction_ && options_ && options_->GetFoundRelationshipCallback();
}

FoundRelationshipInformation& GeometricFinder::FillInformation(
    const std::vector<FoundRelationshipMember>& members, GeometricFindRelationshipType type,
    const FoundRelationshipAuxInfo& record) {
  FoundRelationshipInformation& information = *interaction_->CreateFoundRelationshipInformation();
  information.Clear();
  // The next relationship made takes the cache's next identifier.
  information.SetMaxIndex(static_cast<int>(GetFoundRelationships().size()));
  if (type == GeometricFindRelationshipTypeCoplaxis) {
    information.SetAuxiliaryInfo(record.GetReferenceSet());
    // The plane's geometry may be absent; the reference set is then all that describes the
    // coplaxis.
    if (const GeometryData* plane = record.GetAuxiliaryGeometry()) {
      information.SetCoplaxisPlaneData(plane->position, plane->direction);
    }
  } else if (type == GeometricFindRelationshipTypeSymmetric) {
    information.SetAuxiliaryInfo({record.auxiliaryPair});
    information.SetIsSelfSymmetry(record.IsSelfSymmetry());
  }
  std::vector<RelationshipMemberDataUnit> grouping;
  for (const FoundRelationshipMember& member : members) grouping.push_back(UnitOf(member));
  // The whole candidate goes in as a single grouping, which the application may split or change.
  information.SetMemberDataBeforeCallback(this, {grouping}, static_cast<int>(grouping.size()), type,
                                          SymmetriesOf(record, static_cast<int>(members.size())));
  return information;
}

// Turns a numbered description back into a member, the reverse of UnitOf. It fails if a given
// instance tag is not found or a relationship index is out of range; a null instance tag means no
// instance.
bool GeometricFinder::MemberFromRecord(const RelationshipMemberDataUnit& unit,
                                       FoundRelationshipMember& member) const {
  Instance* instance = nullptr;
  if (unit.GetInstance() != kNullTag) {
    instance = interaction_->FindInstanceFromTag(unit.GetInstance());
    if (!instance) return false;
  }
  if (unit.GetType() == RelationshipMemberTypeEntity) {
    member = FoundRelationshipMember(RefDefPair{unit.GetIndex(), instance});
    return true;
  }
  const std::vector<FoundRelationship*>& found = GetFoundRelationships();
  // With five relationships found, indices 0 to 4 are accepted. The -1 that UnitOf gives for no
  // relationship fails here.
  if (unit.GetIndex() < 0 || unit.GetIndex() >= static_cast<int>(found.size())) return false;
  member = FoundRelationshipMember({found[unit.GetIndex()], instance});
  return true;
}

// One member that can't be resolved fails the whole grouping, and the output is then only partly
// filled.
bool GeometricFinder::MembersFromRecords(const std::vector<RelationshipMemberDataUnit>& grouping,
                                         std::vector<FoundRelationshipMember>& members) const {
  members.assign(grouping.size(), FoundRelationshipMember());
  for (std::size_t i = 0; i < grouping.size(); ++i) {
    if (!MemberFromRecord(grouping[i], members[i])) return false;
  }
  return true;
}

bool GeometricFinder::CreateThroughApplication(const std::vector<FoundRelationshipMember>& members,
                                               GeometricFindRelationshipType type,
                                               FoundRelationshipAuxInfo& record,
                                               std::vector<FoundRelationship*>* created) {
  FoundRelationshipInformation& information = FillInformation(members, type, record);
  {
    // The inner block ends the timing straight after the callback, so the work of making
    // relationships is not counted in it.
    const ScopedTimer timer(interaction_->GetInfoCollector(),
                            InfoCollectorType::kFoundRelationshipsCallbacks);
    information.SetIsInCallback(true);
    // Only tags are passed, so the application reaches the candidate through the information's
    // tag.
    options_->GetFoundRelationshipCallback()(interaction_->GetTag(), information.GetTag());
    information.SetIsInCallback(false);
  }
  std::vector<int> indices;
  information.GetRelationshipIndices(indices);
  // The maximum of an empty range is undefined, hence the test. The new bound lies one past the
  // highest number in use: a maximum of 5 with indices 5 and 6 gives 7.
  if (!indices.empty()) {
    information.SetMaxIndex(std::max(information.GetMaxIndex(), std::ranges::max(indices)) + 1);
  }
  // An untouched candidate is recorded with its original members, without the trip through numbers
  // and back.
  if (!information.IsModified()) return RecordFoundRelationship(members, type, record, created);

  FoundRelationshipInformation::MemberGroupings groupings;
  information.GetMemberGroupings(groupings);
  bool made = false;
  for (const std::vector<RelationshipMemberDataUnit>& grouping : groupings) {
    std::vector<FoundRelationshipMember> regrouped;
    // Members are resolved before they are validated. A grouping that fails either step is
    // skipped, and the rest are still tried.
    if (!MembersFromRecords(grouping, regrouped) ||
        !FoundRelationship::ValidateMembers(type, regrouped, &record)) {
      continue;
    }
    // The call stands left of the || so that it runs for every grouping; the other way round, the
    // first success would stop later ones from being recorded.
    made = RecordFoundRelationship(regrouped, type, record, created) || made;
  }
  // When no grouping led to a relationship, the original candidate, not the regrouped members, is
  // stored as rejected, and the cache owns it from then on.
  if (!made)
    cache_->AddRejectedRelationship(FoundRelationship::CreateRejected(type, members, &record));
  return made;
}

}  // namespace ZELMOUNIT017
