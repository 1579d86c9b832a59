// Ambiguous tipping rules: those rigidly tied to each other that the tipping order cannot tell
// apart. Attempting one of them alone would let the solver choose at random, so a group is
// attempted as one composite rule, or not at all when all its seeds are fixed. A group none of
// whose rules may take part in a composite attempts each rule on its own.

#include <algorithm>

#include "configure/behaviour_graph/tipping_rule_priority.h"

namespace ZELMOUNIT017 {

bool TippingEquivilenceTippingWrapper::AreRulesCoDependent(int a, int b) {
  if (priority_->IsPreventedRule(a) || priority_->IsPreventedRule(b)) return false;
  const auto it = data_->coDependents.find(a);
  return it != data_->coDependents.end() && it->second.count(b) != 0;
}

bool TippingEquivilenceTippingWrapper::AreRulesEquivalent(int a, int b) {
  return priority_->IsEquivilentForCoDependence(a, b);
}

std::vector<std::vector<int>> TippingRuleAmbiguity::CalculateAndGroupAmbiguousRules(
    TippingEquivilenceInterface& equivalence, const std::set<int>& rules) {
  std::vector<std::vector<int>> groups;
  for (int rule : rules) {
    std::vector<std::size_t> matches;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      const bool linked = std::any_of(groups[g].begin(), groups[g].end(), [&](int member) {
        return equivalence.AreRulesCoDependent(rule, member) &&
               equivalence.AreRulesEquivalent(rule, member);
      });
      if (linked) matches.push_back(g);
    }
    if (matches.empty()) {
      groups.push_back({rule});
    } else if (matches.size() == 1) {
      groups[matches.front()].push_back(rule);
    } else {
      std::vector<int> merged{rule};
      for (std::size_t g : matches) {
        merged.insert(merged.end(), groups[g].begin(), groups[g].end());
        groups[g].clear();
      }
      groups.push_back(std::move(merged));
    }
  }
  std::erase_if(groups, [](const std::vector<int>& group) { return group.size() < 2; });
  return groups;
}

void TippingCompositeRules::SetAmbiguityGroups(const std::vector<std::set<int>>& groups,
                                               const std::map<int, bool>& seedsFixed) {
  ambiguityGroups_ = groups;
  seedsFixed_ = seedsFixed;
}

bool TippingCompositeRules::GetSeedsFixed(int rule) const {
  const auto it = seedsFixed_.find(rule);
  return it != seedsFixed_.end() && it->second;
}

TippingCompositeRuleDecision TippingCompositeRules::DecideWhatRuleShouldBeAttempted(
    int rule, CompositeRuleCreatorInterface& creator) {
  using Type = Decision::CompositeRuleDecisionType;
  const auto group =
      std::find_if(ambiguityGroups_.begin(), ambiguityGroups_.end(),
                   [rule](const std::set<int>& members) { return members.count(rule) != 0; });
  if (group == ambiguityGroups_.end()) return Decision(Type::kAttemptOwnRule);

  std::set<int> candidates;
  std::set_difference(group->begin(), group->end(), excludedRules_.begin(), excludedRules_.end(),
                      std::inserter(candidates, candidates.end()));
  // A group whose every rule is kept out of composites has no composite to give way to, so each
  // rule is attempted on its own, in the tipping order. Attempting none would leave a face that
  // nothing moves free to tip about a corner: the far wall of a slot whose near wall moves with a
  // face in its plane turned, and the slot's round end ran off along the slot.
  if (candidates.empty()) return Decision(Type::kAttemptOwnRule);
  if (candidates.size() < 2 || GetSeedsFixed(*candidates.begin())) {
    return Decision(Type::kAttemptNothing);
  }

  const auto made = compositesOfRule_.find(*candidates.begin());
  if (made != compositesOfRule_.end()) {
    for (int composite : made->second) {
      if (compositeComponents_[composite] == candidates) {
        return Decision(Type::kAttemptRuleAtIndex, composite);
      }
    }
  }

  bool created = false;
  int index = Decision::kNoRule;
  creator.CreateCompositeRule(std::vector<int>(candidates.begin(), candidates.end()), created,
                              index);
  if (!created) return Decision(Type::kAttemptNothing);
  compositeComponents_[index] = candidates;
  for (int candidate : candidates) compositesOfRule_[candidate].insert(index);
  return Decision(Type::kAttemptRuleAtIndex, index);
}

}  // namespace ZELMOUNIT017
