// The interaction's persistent rules indexed for reuse, the rule that stands for another one on
// the same geometry, and the publishing of the rules that the solver imposed.

#include <cmath>
#include <vector>

#include "configure/algorithm1/configure_manager.h"
#include "configure/framework/coincident_control_data.h"
#include "configure/framework/offset_data.h"
#include "finding/geometry_data.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/references/reference.h"
#include "model/relations/rule.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

// The tolerance within which two rule directions are the same.
constexpr double kDirectionTolerance = 1e-8;

// Compares component by component, so opposite directions differ: 0, 0, 1 and 0, 0, -1 are 2 apart
// in z. Axes that differ only in sign therefore do not match.
bool SameDirection(const Vec& a, const Vec& b) {
  return std::abs(a.x - b.x) < kDirectionTolerance && std::abs(a.y - b.y) < kDirectionTolerance &&
         std::abs(a.z - b.z) < kDirectionTolerance;
}

}  // namespace

// Must run before FindExistingRule or CreateInteractionRules can match anything persistent. Only
// the index is cleared here; rules_ keeps its content.
void ConfigureManager::MapUserDefinedRules() {
  existingRules_.clear();
  MapRules(GetInteraction()->GetRules(), false, kNoLevel);
}

void ConfigureManager::MapRules(const std::vector<Rule*>& rules, bool found, int level) {
  Interaction* interaction = GetInteraction();
  for (Rule* rule : rules) {
    // Set before the validity tests, so a rule that is skipped below has its flag reset as well.
    rule->SetFoundInLastConfigure(found);
    const std::vector<Reference*>& references = rule->GetReferences();
    bool complete = !rule->HasDanglingReference();
    // Null references are ruled out first, because the validity check and the pairs below work on
    // all of them.
    for (const Reference* reference : references) complete = complete && reference;
    if (!complete ||
        !Rule::AreReferencesValid(interaction, references, rule->GetType(),
                                  ReferenceSubtypeBoundary)) {
      continue;
    }
    std::vector<RefDefPair> pairs;
    for (const Reference* reference : references) pairs.push_back(reference->GetRefDefPair());
    ConfigureRule configureRule(pairs, rule->GetType(), rule->GetDirection(), level);
    for (const Reference* reference : references) {
      ReferenceSubtype subtype = ReferenceSubtypeBoundary;
      rule->GetReferenceSubtype(reference, subtype);
      // Only a centre or an axis is passed on; for other subtypes the configure rule keeps its own
      // default. The cast relies on the two enumerations giving these subtypes the same values.
      if (subtype == ReferenceSubtypeCentre || subtype == ReferenceSubtypeAxis) {
        configureRule.SetRefDefGeometrySubType(reference->GetRefDefPair(),
                                               static_cast<GeometrySubtype>(subtype));
      }
    }
    // An equal rule met before keeps its entry, which now stands for this one.
    existingRules_.insert_or_assign(configureRule, rule);
    // Every valid rule is in the index by now, but only an applied rule of the application joins
    // the rules to solve. The flags are set after the index took its copy, so its key does not
    // carry them.
    if (rule->GetIsApplicationDefined() && rule->GetState() == RuleStateApply) {
      configureRule.SetUserDefined(true);
      configureRule.SetFound(found);
      int position = -1;
      rules_.AddRule(configureRule, position);
    }
  }
}

Rule* ConfigureManager::FindExistingRule(const ConfigureRule& rule) {
  auto found = existingRules_.find(rule);
  return found == existingRules_.end() ? nullptr : found->second;
}

bool ConfigureManager::EquivalentRuleExists(const ConfigureRule& rule) {
  int position = -1;
  return rules_.GetRulePosition(rule, position);
}

// The pointer leads into the rule vector, so it holds only until a rule is next added or removed.
ConfigureRule* ConfigureManager::GetEquivalentRule(const ConfigureRule& rule) {
  int position = -1;
  if (!rules_.GetRulePosition(rule, position)) return nullptr;
  return &rules_.GetRuleVector()[position];
}

// Looks for a rule on the same geometry in three places, in order: offset faces, coincident faces,
// then the shared equivalence class. Only rules on a single entity qualify. The out rule has a
// meaning only when the result is true.
bool ConfigureManager::FindEquivalentRule(const ConfigureRule& rule, ConfigureRule& out) {
  const Tag entity = rule.GetRefDefPairs().size() == 1 ? rule.GetSLBEntity() : kNullTag;
  if (entity == kNullTag) return false;

  std::vector<OffsetData*> offsets;
  connections_->GetOffsetDataArray().GetOffsetDataPointers(entity, &offsets);
  for (OffsetData* offset : offsets) {
    if (offset->FindExistingRule(this, rule, out) && AreRulesEquivalent(rule, out)) return true;
  }
  CoincidentControlData coincident;
  if (connections_->ContainsCoincidentControlFace(entity, coincident)) {
    // The answer for a coincident face is final: if no equivalent rule is found there, the
    // equivalence class is not tried.
    return coincident.FindExistingRule(this, rule, out) && AreRulesEquivalent(rule, out);
  }

  const ConfigureRule::InternalRuleType internal = rule.GetInternalRuleType();
  if (internal == ConfigureRule::InternalRuleTypeKeepThicknessFaceRigidToPlate ||
      internal == ConfigureRule::InternalRuleTypeKeepThicknessFaceRigidToConnector ||
      internal == ConfigureRule::InternalRuleTypeKeepWrapCutRigidToConnector) {
    return false;
  }
  EquivalenceClass* equivalenceClass = GetRuleSharingEquivalenceClass(entity);
  if (!equivalenceClass) return false;
  // The first rule of a type on a class stands for the later ones on its other members.
  std::map<RuleType, ConfigureRule>& stored = classRules_[equivalenceClass->GetTag()];
  auto standing = stored.find(rule.GetType());
  // Example: a rule on F1 is stored and gives false. A later one of the same type on F2 in that
  // class gets F1's rule, if the two are equivalent. If not, the stored rule stays and F2's is not
  // kept.
  if (standing == stored.end()) {
    stored.emplace(rule.GetType(), rule);
    return false;
  }
  out = standing->second;
  // The inequality keeps a rule from standing for itself when it is looked up again.
  return out != rule && AreRulesEquivalent(rule, out);
}

void ConfigureManager::FindEquivalentRules(const ConfigureRule& rule,
                                           std::vector<ConfigureRule*>& rules) {
  ConfigureRule standIn = rule;
  if (!FindEquivalentRule(rule, standIn)) return;
  if (ConfigureRule* stored = GetEquivalentRule(standIn)) rules.push_back(stored);
}

// The rule type is not compared here; the class lookup already separates types by its key.
// References are compared by position, and their entities may differ as long as the geometric
// class agrees.
bool ConfigureManager::AreRulesEquivalent(const ConfigureRule& first, const ConfigureRule& second) {
  if (first.GetIsForAsymmetricBond() != second.GetIsForAsymmetricBond() ||
      first.GetCSysRuleType() != second.GetCSysRuleType() ||
      !SameDirection(first.GetTranslateDirOrAxis(), second.GetTranslateDirOrAxis()) ||
      first.GetIsHardRule() != second.GetIsHardRule()) {
    return false;
  }
  const auto& a = first.GetRefDefPairs();
  const auto& b = second.GetRefDefPairs();
  if (a.size() != b.size()) return false;
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].second != b[i].second ||
        utils.GetGeometricClass(a[i].first.entity) != utils.GetGeometricClass(b[i].first.entity)) {
      return false;
    }
  }
  return true;
}

bool ConfigureManager::CreateInteractionRules() {
  Interaction* interaction = GetInteraction();
  Solver* solver = GetSolver();
  // Works on a copy, so the loop does not depend on changes to the rule container while persistent
  // rules are made.
  const std::vector<ConfigureRule> rules = rules_.GetRuleVector();
  for (const ConfigureRule& rule : rules) {
    if (!rule.IsExternallyVisible()) continue;
    const bool solved = rule.WasSolved(solver);
    if (Rule* persistent = FindExistingRule(rule)) {
      // A user-defined rule keeps the found flag it was mapped with; any other rule reached here
      // came out of this configure and counts as found.
      persistent->SetFoundInLastConfigure(rule.IsUserDefined() ? rule.GetFound() : true);
      persistent->SetAppliedInLastConfigure(solved);
    } else if (solved) {
      // A rule without a persistent counterpart is published only if it was solved, whereas an
      // existing one is updated either way.
      Rule::CreateFromConfigureRule(interaction, rule, solved);
    }
  }
  return true;
}

}  // namespace ZELMOUNIT017
