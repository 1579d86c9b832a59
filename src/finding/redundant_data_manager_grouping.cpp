// Grouping the members of a found relationship by the conditions that tie them, the condition that
// records the groups for later relationships of the same type, and the seed pre-filter.
//
// Conditions are always taken in the order in which the registry lists them for a pair, the
// highest type first, so that which condition ties two pairs never hangs on an address.

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <ranges>
#include <set>
#include <utility>

#include "finding/found_relationship.h"
#include "finding/geometric_finder.h"
#include "finding/geometry_comparisons.h"
#include "finding/redundant_data_manager.h"
#include "kernel/slb_utils.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"

namespace ZELMOUNIT017 {

// What one grouping works on, from the members' pairs to the groups of pairs.
struct RedundantDataManager::Grouping {
  const FoundRelationship& relationship;
  // The pairs that define a coplaxis plane, or the plane of a symmetry between two sides.
  std::vector<RefDefPair> auxiliary;
  // The members' effective pairs in member order, those preferred by a condition first.
  std::vector<RefDefPair> pairList;
  // The members under which each pair occurs; -1 for an auxiliary pair.
  std::map<RefDefPair, std::vector<int>, RefDefPairLessThan> memberIndices;
  // The conditions that may tie each pair, each once, in the registry's order.
  std::map<RefDefPair, Conditions, RefDefPairLessThan> relevant;
  // Numbered by position; a group merged into another stays, empty, to keep the numbers.
  std::vector<std::vector<RefDefPair>> pairGroups;
  // The conditions that joined some pair to a group.
  std::set<const RedundantCondition*> used;

  bool IsAuxiliary(const RefDefPair& pair) const {
    return std::ranges::find(auxiliary, pair) != auxiliary.end();
  }
  bool UsedPattern() const {
    return std::ranges::any_of(used, [](const RedundantCondition* condition) {
      return condition->GetType() == RedundantConditionTypePattern;
    });
  }
};

namespace {

std::vector<RefDefPair> AuxiliaryPairsOf(const FoundRelationship& relationship) {
  switch (relationship.GetType()) {
    case GeometricFindRelationshipTypeCoplaxis:
      return relationship.GetAuxiliarRefDefPairArray();
    case GeometricFindRelationshipTypeSymmetric:
      if (relationship.IsSelfSymmetry() || relationship.GetAuxiliarRefDefPairArray().empty()) {
        return {};
      }
      return {relationship.GetAuxiliarRefDefPairArray().front()};
    default:
      return {};
  }
}

// The conditions of the registry that may tie members of this relationship.
bool MayTie(const RedundantCondition& condition, const FoundRelationship& relationship) {
  const GeometricFindRelationshipType type = relationship.GetType();
  if (!condition.IsValidForRelationshipType(type) ||
      condition.GetType() == RedundantConditionTypeSymmetricSides) {
    return false;
  }
  return type != GeometricFindRelationshipTypeCoplaxis || !condition.GetConditionGeometry() ||
         CompareGeometryData(*condition.GetConditionGeometry(), relationship.GetAuxiliaryGeomery());
}

// Rigid kinds tie a member pair to an auxiliary one only within the group that the auxiliary
// pairs started, if any.
bool IsRigidKind(RedundantConditionType type) {
  return type == RedundantConditionTypeRigidFeature ||
         type == RedundantConditionTypeRigidRelation ||
         type == RedundantConditionTypeCoordinateSystemRigidSet;
}

// Drops the later copies of a condition listed twice, keeping the order. A face may be held by
// thousands of conditions, so a long list is sorted rather than searched.
void KeepFirstOfEach(std::vector<RedundantCondition*>& conditions) {
  constexpr std::size_t kShortList = 16;
  std::size_t kept = 0;
  if (conditions.size() <= kShortList) {
    for (RedundantCondition* condition : conditions) {
      const auto end = conditions.begin() + static_cast<std::ptrdiff_t>(kept);
      if (std::find(conditions.begin(), end, condition) == end) conditions[kept++] = condition;
    }
  } else {
    std::vector<std::pair<const RedundantCondition*, std::size_t>> byAddress;
    for (std::size_t k = 0; k < conditions.size(); ++k) byAddress.emplace_back(conditions[k], k);
    std::ranges::sort(byAddress);
    std::vector<bool> repeated(conditions.size(), false);
    for (std::size_t k = 1; k < byAddress.size(); ++k) {
      if (byAddress[k].first == byAddress[k - 1].first) repeated[byAddress[k].second] = true;
    }
    for (std::size_t k = 0; k < conditions.size(); ++k) {
      if (!repeated[k]) conditions[kept++] = conditions[k];
    }
  }
  conditions.resize(kept);
}

}  // namespace

// ---- Grouping ----

void RedundantDataManager::CreateRedundantGroups(FoundRelationship* relationship) {
  if (relationship->GetMembers().size() < 2) return;
  Grouping grouping{.relationship = *relationship, .auxiliary = AuxiliaryPairsOf(*relationship)};
  if (!CollectRelevantConditions(grouping)) return;

  for (const RefDefPair& pair : grouping.auxiliary) AddRefDefPairToGroups(pair, -1, grouping);
  const bool auxiliaryAlone =
      grouping.pairGroups.size() == 1 && grouping.pairGroups[0].size() == grouping.auxiliary.size();
  const int exempt = auxiliaryAlone ? 0 : -1;
  for (const RefDefPair& pair : grouping.pairList) AddRefDefPairToGroups(pair, exempt, grouping);

  std::map<int, std::vector<int>> memberGroups = GroupMembers(grouping);
  if (memberGroups.empty() || !IsGroupingAccepted(grouping, memberGroups)) return;
  for (std::unique_ptr<RedundantGroup>& group : relationship->SetRedundantGroups(memberGroups)) {
    groups_.push_back(std::move(group));
  }
}

bool RedundantDataManager::CollectRelevantConditions(Grouping& grouping) const {
  const std::vector<FoundRelationshipMember>& members = grouping.relationship.GetMembers();
  std::map<const RedundantCondition*, int> recorded;  // Member indices, repeats included.
  Conditions own;
  const auto consider = [&](const RefDefPair& pair, int index) {
    own.clear();
    // The registry's order, the highest type first; a condition is taken once.
    if (const RegistryEntry* entry = FindRegistryEntry(pair)) {
      for (const auto& [type, ofType] : std::views::reverse(entry->held)) {
        for (RedundantCondition* condition : ofType) {
          if (MayTie(*condition, grouping.relationship)) own.push_back(condition);
        }
      }
    }
    KeepFirstOfEach(own);
    if (own.empty()) return;
    grouping.memberIndices[pair].push_back(index);
    for (RedundantCondition* condition : own) {
      if (index >= 0) ++recorded[condition];
    }
    Conditions& held = grouping.relevant[pair];
    for (RedundantCondition* condition : own) {
      if (std::ranges::find(held, condition) == held.end()) held.push_back(condition);
    }
  };
  std::vector<RefDefPair> effective;
  for (int i = 0; i < static_cast<int>(members.size()); ++i) {
    effective.clear();
    members[i].GetEffectiveRefDefPairs(effective);
    for (const RefDefPair& pair : effective) {
      grouping.pairList.push_back(pair);
      consider(pair, i);
    }
  }
  for (const RefDefPair& pair : grouping.auxiliary) consider(pair, -1);

  // A condition ties something only where it holds two members, or one member twice.
  for (auto it = grouping.relevant.begin(); it != grouping.relevant.end();) {
    std::erase_if(it->second, [&](RedundantCondition* c) { return recorded[c] < 2; });
    it = it->second.empty() ? grouping.relevant.erase(it) : std::next(it);
  }
  std::ranges::stable_partition(grouping.pairList, [&](const RefDefPair& pair) {
    const auto found = grouping.relevant.find(pair);
    return found != grouping.relevant.end() &&
           std::ranges::any_of(found->second, [&](const RedundantCondition* c) {
             return c->IsRefDefPairInPreferredSubset(pair);
           });
  });
  return !grouping.relevant.empty();
}

void RedundantDataManager::AddRefDefPairToGroups(const RefDefPair& pair, int exempt,
                                                 Grouping& grouping) const {
  const auto own = grouping.relevant.find(pair);
  if (own == grouping.relevant.end()) return;
  const bool checkRigidKinds = !grouping.auxiliary.empty() && !grouping.IsAuxiliary(pair);
  std::set<const RedundantCondition*> joined;  // Those that joined the pair to an earlier group.
  // Whether a condition ties the pair to the other from a different subset.
  const auto ties = [&](const RefDefPair& other, int group) {
    const auto theirs = grouping.relevant.find(other);
    if (theirs == grouping.relevant.end()) return false;
    for (RedundantCondition* condition : own->second) {
      if (joined.contains(condition) ||
          std::ranges::find(theirs->second, condition) == theirs->second.end() ||
          (checkRigidKinds && group != exempt && IsRigidKind(condition->GetType()))) {
        continue;
      }
      int mine = -1;
      int yours = -1;
      if (condition->IsRefDefPairInRedundantCondition(pair, mine) &&
          condition->IsRefDefPairInRedundantCondition(other, yours) && mine != yours) {
        joined.insert(condition);
        grouping.used.insert(condition);
        return true;
      }
    }
    return false;
  };

  std::vector<int> matched;
  for (int g = 0; g < static_cast<int>(grouping.pairGroups.size()); ++g) {
    for (const RefDefPair& other : grouping.pairGroups[g]) {
      if (other == pair || ties(other, g)) {
        matched.push_back(g);
        break;
      }
    }
  }
  if (matched.empty()) {
    grouping.pairGroups.push_back({pair});
    return;
  }
  std::vector<RefDefPair>& first = grouping.pairGroups[matched.front()];
  for (std::size_t k = 1; k < matched.size(); ++k) {
    std::vector<RefDefPair>& merged = grouping.pairGroups[matched[k]];
    first.insert(first.end(), merged.begin(), merged.end());
    merged.clear();
  }
  if (std::ranges::find(first, pair) == first.end()) first.push_back(pair);
}

std::map<int, std::vector<int>> RedundantDataManager::GroupMembers(const Grouping& grouping) const {
  std::map<RefDefPair, int, RefDefPairLessThan> groupOfPair;
  for (int g = 0; g < static_cast<int>(grouping.pairGroups.size()); ++g) {
    for (const RefDefPair& pair : grouping.pairGroups[g]) groupOfPair[pair] = g;
  }
  // Groups made one answer for each other: a group number leads to the group that holds it now.
  std::vector<int> mergedInto(grouping.pairGroups.size());
  std::iota(mergedInto.begin(), mergedInto.end(), 0);
  const auto holder = [&](int group) {
    while (mergedInto[group] != group) group = mergedInto[group] = mergedInto[mergedInto[group]];
    return group;
  };
  // Members follow their pairs; a member met in a second group makes the two one, and the group
  // that the member was in already survives. Each member is in one list at a time.
  std::map<int, std::vector<int>> memberGroups;
  std::map<int, int> groupOfMember;
  for (const RefDefPair& pair : grouping.pairList) {
    const auto placed = groupOfPair.find(pair);
    if (placed == groupOfPair.end()) continue;
    for (const int index : grouping.memberIndices.at(pair)) {
      if (index < 0) continue;
      const int target = holder(placed->second);
      const auto current = groupOfMember.find(index);
      if (current == groupOfMember.end()) {
        groupOfMember[index] = target;
        memberGroups[target].push_back(index);
        continue;
      }
      const int survivor = holder(current->second);
      if (survivor == target) continue;
      std::vector<int>& kept = memberGroups[survivor];
      const auto dropped = memberGroups.find(target);
      if (dropped != memberGroups.end()) {
        kept.insert(kept.end(), dropped->second.begin(), dropped->second.end());
        memberGroups.erase(dropped);
      }
      mergedInto[target] = survivor;
    }
  }
  // A self symmetry is grouped only through its first member, the relationship that it mirrors.
  if (grouping.relationship.GetType() == GeometricFindRelationshipTypeSymmetric &&
      grouping.relationship.IsSelfSymmetry() && !groupOfMember.contains(0)) {
    memberGroups.clear();
  }
  return memberGroups;
}

bool RedundantDataManager::IsGroupingAccepted(
    const Grouping& grouping, const std::map<int, std::vector<int>>& memberGroups) const {
  std::set<int> grouped;
  for (const auto& [g, list] : memberGroups) grouped.insert(list.begin(), list.end());
  if (static_cast<int>(grouped.size()) == grouping.relationship.GetMemberCount()) return true;
  // A pattern ties its occurrences only where it ties every member of an equivalence.
  const GeometricFindRelationshipType type = grouping.relationship.GetType();
  const bool equivalence = FoundRelationship::IsEquivalenceRelationshipType(type) ||
                           type == GeometricFindRelationshipTypeCoplaxis;
  return !equivalence || !grouping.UsedPattern();
}

void RedundantDataManager::CreateBetweenGroupConditions(FoundRelationship* relationship) {
  const std::vector<FoundRelationshipMember>& members = relationship->GetMembers();
  if (members.size() < 2 || relationship->IsSelfSymmetry() ||
      relationship->IsSymmetryBetweenRigidGroups()) {
    return;
  }
  const GeometricFindRelationshipType type = relationship->GetType();
  std::vector<std::vector<FoundRelationshipMember>> groups;
  for (RedundantGroup* group : relationship->GetRedundantGroups()) {
    if (group) groups.push_back(group->GetMembers());
  }
  if (groups.empty()) groups.push_back(members);

  Conditions main;
  Conditions offsets;
  Conditions driven;
  std::set<const RedundantCondition*> seen;  // Only asks whether a condition was met.
  int covered = 0;
  std::vector<RefDefPair> pairs;
  for (const std::vector<FoundRelationshipMember>& group : groups) {
    for (const FoundRelationshipMember& member : group) {
      pairs.clear();
      member.GetEffectiveRefDefPairs(pairs);
      bool coveredMember = false;
      for (const RefDefPair& pair : pairs) {
        Conditions all;
        GetRedundantConditionsForRefDefPair(pair, all);
        for (RedundantCondition* condition : all) {
          if (!condition->IsSuitableForBetweenGroupCondition(type) ||
              IsOffsetSidesOfChangedRelation(*condition)) {
            continue;
          }
          const RedundantConditionType kind = condition->GetType();
          if (kind == RedundantConditionTypeBetweenGroups) {
            coveredMember = true;
          } else if (!seen.insert(condition).second) {
            continue;
          } else if (kind == RedundantConditionTypeOffsetFaces ||
                     kind == RedundantConditionTypeOffsetSides) {
            offsets.push_back(condition);
            if (IsOffsetConditionDriven(*condition)) driven.push_back(condition);
          } else {
            main.push_back(condition);
          }
        }
      }
      if (coveredMember) ++covered;
    }
  }
  // Offset conditions take part only when the operation drives them all, or none is.
  if (driven.size() == offsets.size()) main.insert(main.end(), driven.begin(), driven.end());
  if ((relationship->GetRedundantGroups().size() == 1 && main.size() == 1) ||
      covered == static_cast<int>(groups.back().size())) {
    return;
  }
  const RedundantCondition::Subsets subsets = BetweenGroupSubsets(*relationship, main);
  if (subsets.size() < 2) return;
  auto condition =
      std::make_unique<RedundantCondition>(RedundantConditionTypeBetweenGroups, subsets, -1);
  condition->SetValidForType(type);
  AddRedundantCondition(std::move(condition));
}

bool RedundantDataManager::IsOffsetSidesOfChangedRelation(
    const RedundantCondition& condition) const {
  if (condition.GetType() != RedundantConditionTypeOffsetSides) return false;
  std::vector<RefDefPair> pairs;
  condition.GetAllRefDefPairs(pairs);
  Conditions changed;
  return std::ranges::any_of(pairs, [&](const RefDefPair& pair) {
    GetRedundantConditionsOfTypeForRefDefPair(pair, RedundantConditionTypeChangedOffsetRelations,
                                              changed);
    return !changed.empty();
  });
}

RedundantCondition::Subsets RedundantDataManager::BetweenGroupSubsets(
    const FoundRelationship& relationship, const Conditions& conditions) const {
  std::vector<RefDefPair> memberList;
  FoundRelationshipMember::AppendMemberRefDefPairs(relationship.GetMembers(), memberList);
  const PairSet memberPairs(memberList.begin(), memberList.end());
  const std::vector<RefDefPair> auxiliary = AuxiliaryPairsOf(relationship);
  const bool symmetric = relationship.GetType() == GeometricFindRelationshipTypeSymmetric;
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  // A profile edge with a free end may slide along its mirror image: it bounds no group.
  const auto isLooseProfileEdge = [&](const RefDefPair& pair) {
    return interaction_->EntityIsProfileEdge(pair.entity) && kernel.EdgeHasFreeEnd(pair.entity);
  };
  PairSet taken;
  RedundantCondition::Subsets subsets;
  const auto take = [&](const RefDefPair& pair) {
    if (taken.insert(pair).second) subsets.push_back({pair});
  };
  for (const RedundantCondition* condition : conditions) {
    for (const std::vector<RefDefPair>& subset : condition->GetRefDefPairSubsets()) {
      for (const RefDefPair& pair : subset) {
        if (taken.contains(pair) || (symmetric && isLooseProfileEdge(pair))) continue;
        if (condition->GetType() != RedundantConditionTypePattern && !memberPairs.contains(pair)) {
          continue;
        }
        take(pair);
      }
    }
    for (const RefDefPair& pair : auxiliary) take(pair);
  }
  return subsets;
}

bool RedundantDataManager::IsOffsetConditionDriven(const RedundantCondition& condition) const {
  if (condition.GetType() == RedundantConditionTypeOffsetSides) {
    return IsOffsetSidesConditionDriven(condition);
  }
  if (condition.GetType() != RedundantConditionTypeOffsetFaces) return false;
  const OperationType operation = interaction_->GetOperationType();
  OperationsManager* operations = interaction_->GetOperationsManager();
  if (!operations || (operation != OperationTypeDragShellThickness &&
                      operation != OperationTypeChangeSheetMetalThickness)) {
    return false;
  }
  std::vector<RefDefPair> faces;
  condition.GetAllRefDefPairs(faces);
  return std::ranges::any_of(
      faces, [&](const RefDefPair& face) { return operations->HasOffsetDataForFace(face.entity); });
}

// ---- Pre-filter ----

bool RedundantDataManager::PreFilterSeed(const RefDefPair& seed) {
  if (seed.instance) return true;
  if (!preFiltered_.insert(seed).second) return true;
  PairSet pairs;
  PairSet vertices;
  PreFilterCollectRefDefPairsFromRedundantConditions(seed, pairs, vertices);
  if (pairs.size() <= 1 || !finder_) return true;
  preFiltered_.insert(pairs.begin(), pairs.end());
  return finder_->PreFilterRefDefPairs(pairs, vertices);
}

void RedundantDataManager::PreFilterCollectRefDefPairsFromRedundantConditions(
    const RefDefPair& seed, PairSet& pairs, PairSet& vertices) {
  std::vector<Pattern*> patterns;
  if (interaction_->FindPatternsContainingEntity(seed.entity, patterns) > 0) {
    CollectRigidPatternFaces(seed, pairs);
  }
  Conditions tied;
  Conditions ofType;
  for (RedundantConditionType type :
       {RedundantConditionTypeRigidFeature, RedundantConditionTypeRigidSet,
        RedundantConditionTypeCoordinateSystemRigidSet}) {
    FindRedundantConditionsOfType(seed, type, &ofType);
    tied.insert(tied.end(), ofType.begin(), ofType.end());
  }
  GetRedundantConditionsOfTypeForRefDefPair(seed, RedundantConditionTypeMirrorRigidGroups, ofType);
  tied.insert(tied.end(), ofType.begin(), ofType.end());
  if (!interaction_->GetContourFlanges().empty() && GetConfigureManager() &&
      interaction_->GetSLBUtils().IsFace(seed.entity) && interaction_->FaceGetPlate(seed.entity)) {
    CollectContourFlangeColumnRefDefPairs(seed, pairs);
  }
  std::vector<RefDefPair> all;
  for (RedundantCondition* condition : tied) {
    condition->GetAllRefDefPairs(all);
    pairs.insert(all.begin(), all.end());
    vertices.insert(condition->GetEffectivelyRigidVertices().begin(),
                    condition->GetEffectivelyRigidVertices().end());
  }
}

}  // namespace ZELMOUNIT017
