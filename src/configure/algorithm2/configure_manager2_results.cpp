// What the second configure algorithm writes back to the interaction after the solver's configure:
// the found data it configured, the rules the solver took, and the status of the hidden rules that
// stand for visible ones. Also the rules that only the driver makes: a conic's control point and a
// blend radius change. Found data and rules made here belong to the interaction and outlive the
// manager.

#include <set>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/behaviour_graph/tipping_rule_priority.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/offset_data.h"
#include "configure/framework/reblend_chain.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/found_data_manager.h"
#include "model/references/curve_point.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"

namespace ZELMOUNIT017 {

// ---- Found data ----

bool ConfigureManager2::CreateOrUpdateFoundDataAndRules() {
  // blendFaces gathers the blend faces that rest on found offsets, and deferred holds the offsets
  // that were not found. Both must be complete before the deferred offsets are judged, because a
  // found offset late in the array can vouch for one that came earlier.
  std::set<Tag> blendFaces;
  // These pointers aim into the record array itself, so although the loop goes by index, the array
  // must not grow until the deferred offsets have been handled.
  std::vector<const ConfigureFoundData*> deferred;
  // By index: nothing here adds records, but the array may move if something did.
  std::vector<ConfigureFoundData>& records = GetFoundData().GetDataVector();
  for (std::size_t i = 0; i < records.size(); ++i) {
    // A failure stops the whole write-back here. Found data recorded for earlier records stays
    // recorded, but no deferred offset, rule, relation or equivalence class is handled.
    if (!CreateOrUpdateFoundDataFromConfigureData(records[i], blendFaces, deferred)) return false;
  }
  CreateOrUpdateOffsetFoundData(deferred, blendFaces);
  if (!CreateInteractionRules()) return false;

  // Relations and equivalence classes come from two sources: what the operations manager added or
  // evaluated, and what this manager kept in its own foundData lists. Both are reported to the
  // same found data manager.
  FoundDataManager& manager = GetInteraction()->GetFoundDataManager();
  OperationsManager* operations = GetOperationsManager();
  for (Relation* relation : operations->GetRelationsAdded()) manager.RecordFoundRelation(relation);
  for (Object* object : operations->GetEvaluateOperationObjects()) {
    // The evaluated objects are of mixed kinds, so the cast picks out the equivalence classes and
    // passes over the rest.
    if (auto* equivalenceClass = dynamic_cast<EquivalenceClass*>(object)) {
      manager.RecordFoundEquivalenceClass(equivalenceClass);
    }
  }
  for (EquivalenceClass* equivalenceClass : foundDataClasses_) {
    manager.RecordFoundEquivalenceClass(equivalenceClass);
  }
  for (Relation* relation : foundDataRelations_) manager.RecordFoundRelation(relation);
  return true;
}

// Records one piece of found data if ShouldAddToSolver reports it as found. An offset that was not
// found goes to deferred instead. The return value is false only when ShouldAddToSolver fails; a
// type that cannot persist counts as success.
bool ConfigureManager2::CreateOrUpdateFoundDataFromConfigureData(
    ConfigureFoundData& record, std::set<Tag>& blendFaces,
    std::vector<const ConfigureFoundData*>& deferred) {
  const ConfigureFoundDataType type = record.GetType();
  if (!FoundDataTypeCanBecomePersistent(type)) return true;
  bool found = false;
  bool impure = true;
  const bool ok = ShouldAddToSolver(&record, found, impure);
  // The result of the check and the found flag are separate: a record can be left out while ok is
  // still true, and the caller then carries on with the next one.
  if (!found) {
    if (FoundDataTypeIsOffset(type)) deferred.push_back(&record);
    return ok;
  }
  GetInteraction()->GetFoundDataManager().RecordConfigureFoundData(record, impure);
  // For a found offset, collect the blend faces of the chains that have one of its faces
  // underneath. If face 10 is offset and a chain over it has blend faces 20 and 21, both go into
  // the set, and a deferred offset with faces 21 and 30 will then be accepted.
  if (FoundDataTypeIsOffset(type)) {
    const ReblendChainArray& chains = GetReblendChainData();
    std::vector<Tag> faces;
    record.GetOffsetData().GetAllFaces(faces);
    for (const Tag face : faces) {
      std::vector<ReblendChain*> under;
      if (!chains.ContainsTagAsBlendUnder(face, under)) continue;
      for (const ReblendChain* chain : under) {
        std::vector<Tag> blends;
        chain->GetBlendFaces(&blends);
        blendFaces.insert(blends.begin(), blends.end());
      }
    }
  }
  return ok;
}

// An offset that configure left out still becomes found data when a reblend chain of a found
// offset rests on one of its faces.
void ConfigureManager2::CreateOrUpdateOffsetFoundData(
    std::vector<const ConfigureFoundData*>& deferred, std::set<Tag>& blendFaces) {
  Interaction* interaction = GetInteraction();
  FoundDataManager& manager = interaction->GetFoundDataManager();
  for (const ConfigureFoundData* record : deferred) {
    std::vector<Tag> faces;
    record->GetOffsetData().GetAllFaces(faces);
    // One shared face is enough. The set is not extended here, so an offset accepted in this loop
    // does not bring in others through its own chains.
    const bool followed = std::any_of(faces.begin(), faces.end(),
                                      [&](Tag face) { return blendFaces.count(face) > 0; });
    if (!followed) continue;
    // Update the existing object rather than make a second one for the same data. Its level is
    // refreshed too, since it may differ from the previous configure.
    if (FoundData* existing = manager.FindFoundData(*record)) {
      existing->SetFoundInLastConfigure(true);
      existing->SetFoundLevel(record->GetFoundLevel());
    } else {
      FoundData::CreateFromConfigureFoundData(interaction, *record);
    }
  }
}

// ---- Rules ----

namespace {

// Tells the application's rule what configure made of it, or makes one when asked to.
void ReportRuleStatus(Interaction* interaction, Rule* rule, const ConfigureRule& configureRule,
                      bool configured, bool applied, bool create) {
  // A rule the interaction already has is updated whatever create says. With no rule and create
  // false, nothing happens.
  if (rule) {
    rule->SetFoundInLastConfigure(configured);
    rule->SetAppliedInLastConfigure(applied);
  } else if (create) {
    Rule::CreateFromConfigureRule(interaction, configureRule, applied);
  }
}

}  // namespace

bool ConfigureManager2::CreateInteractionRules() {
  // This is a copy of the rule array, and the helpers below get the same copy, so the member
  // positions of a composite are looked up in the array being walked.
  const ConfigureRuleArray rules = GetRules();
  Interaction* interaction = GetInteraction();
  bool result = true;
  for (const ConfigureRule& rule : rules.GetRuleVector()) {
    // Hidden rules never become interaction rules themselves. Two internal types pass their status
    // on to other rules, and the remaining hidden ones are skipped.
    if (!rule.IsExternallyVisible()) {
      if (rule.GetInternalRuleType() == RuleData::InternalRuleTypeDNMAxisLockingComposite) {
        result = ProcessConfiguredGeometryRuleStatus(rule, rules);
      } else if (rule.GetInternalRuleType() ==
                 RuleData::InternalRuleTypeDualConditionTippingComposite) {
        result = ProcessCompositeRuleStatus(rule, rules);
      }
      continue;
    }
    const bool configured = IsRuleConfigured(rule);
    Rule* existing = FindExistingRule(rule);
    if (!existing) {
      bool consider = false;
      // A new rule needs all three: it was configured, the status check succeeded, and the check
      // set consider. A rule that already exists skips this test and is updated either way.
      if (configured && ShouldConsiderRuleStatus(rule, configured, consider) && consider) {
        Rule::CreateFromConfigureRule(interaction, rule, HasRuleBeenSolved(rule, configured));
      }
      continue;
    }
    // A user-defined rule must also be marked found by its own record. If it is configured but
    // GetFound is false, it is reported as not found, while the applied status is still worked out
    // from configured.
    const bool found = rule.IsUserDefined() ? configured && rule.GetFound() : configured;
    existing->SetFoundInLastConfigure(found);
    existing->SetAppliedInLastConfigure(HasRuleBeenSolved(rule, configured));
  }
  return result;
}

// The visible do-not-move rules on the pairs of a hidden geometry rule learn its status.
bool ConfigureManager2::ProcessConfiguredGeometryRuleStatus(const ConfigureRule& rule,
                                                            const ConfigureRuleArray& rules) {
  Interaction* interaction = GetInteraction();
  const bool configured = IsRuleConfigured(rule);
  const bool applied = HasRuleBeenSolved(rule, configured);
  bool consider = false;
  ShouldConsiderRuleStatus(rule, configured, consider);
  // Only creation depends on this. Existing rules on the pairs are told the status even when the
  // hidden rule was not configured, so a found flag from an earlier configure is cleared.
  const bool create = configured && consider;
  for (const auto& [pair, subtype] : rule.GetRefDefPairs()) {
    for (const ConfigureRule& other : rules.GetRuleVector()) {
      // Only the first pair of the other rule is compared. The internal type test keeps the hidden
      // composite, and others of its kind, from matching themselves.
      if (other.GetType() != RuleTypeDoNotMove ||
          other.GetInternalRuleType() == RuleData::InternalRuleTypeDNMAxisLockingComposite ||
          !(other.GetRefDefPair(0) == pair)) {
        continue;
      }
      ReportRuleStatus(interaction, FindExistingRule(other), other, configured, applied, create);
    }
  }
  return true;
}

// Passes the status of a hidden composite to its member rules. Unlike the geometry case, members
// are left untouched unless the composite was configured and is to be considered, which is why
// create can simply be true below.
bool ConfigureManager2::ProcessCompositeRuleStatus(const ConfigureRule& rule,
                                                   const ConfigureRuleArray& rules) {
  const bool configured = IsRuleConfigured(rule);
  if (!configured) return true;
  bool consider = false;
  ShouldConsiderRuleStatus(rule, configured, consider);
  if (!consider) return true;
  const bool applied = HasRuleBeenSolved(rule, configured);
  const std::vector<ConfigureRule>& vector = rules.GetRuleVector();
  for (const int position : rule.GetCompositeRuleMemeberPositions()) {
    // Positions are indexes into the rule vector. With five rules, 0 to 4 are valid, and -1 or 5
    // is skipped.
    if (position < 0 || position >= static_cast<int>(vector.size())) continue;
    const ConfigureRule& member = vector[position];
    ReportRuleStatus(GetInteraction(), FindExistingRule(member), member, configured, applied, true);
  }
  return true;
}

// ---- Rules that only the driver makes ----

void ConfigureManager2::ProcessConicControlPointRule(const RefDefPair& conic) {
  RuleData data(RuleTypeDoNotMove, {conic}, Vec(), RuleData::CSysRuleTypeNone,
                RuleData::PatternRuleTypeNone, nullptr);
  data.SetInternalRuleType(RuleData::InternalRuleTypeConicControlPoint);
  data.SetConicControlPointIndex(1);
  ConfigureRule rule(data);
  // Being hidden, with an internal type that passes on no status, this rule leaves no rule behind
  // in the interaction.
  rule.SetExternallyVisible(false);
  if (!AddRule(rule)) return;
  AddRuleToSolver(rule);
  // A relaxed rule has already gone to the solver but gets no tipping cluster or priority, so it
  // must be tested before those are defined.
  if (const Rule* existing = FindExistingRule(rule);
      existing && existing->GetState() == RuleStateRelax) {
    return;
  }
  DefineTippingRuleCluster(rule);
  // The position returned here identifies the rule in the priority object, so it has to be
  // obtained before any dependency or cluster type is registered.
  const int position = DefineTippingRulePriority(rule);
  TippingRulePriority* priority = GetTippingRulePriority();
  priority->RegisterDepthDependencyForRule(position, conic);
  priority->RegisterTippingClusterTypeForRule(
      position, TippingRulePriority::TippingConditionTypeConicControlPoint);
  Reference* reference = GetInteraction()->FindInReferenceMap(conic.entity, conic.instance);
  if (!reference) return;
  std::vector<ControlPoint*> points;
  reference->GetControlPoints(points);
  // Stays null if no control point has U index 1 and V index 0; the rule then depends on the conic
  // alone.
  Tag middle = kNullTag;
  for (const ControlPoint* point : points) {
    if (point->GetUIndex() == 1 && point->GetVIndex() == 0) middle = point->GetVirtualPointTag();
  }
  if (middle > kNullTag) priority->RegisterDepthDependencyForRule(position, {middle, nullptr});
}

void ConfigureManager2::ProcessBlendRadiusChangeRuleData(Tag entity) {
  // The record holds, in order: whether it has been turned into rules, the blends whose radius
  // change depends on the entity, the entity itself when it is a blend with a behaviour of its
  // own, and whether the entity is to be held hard.
  const auto found = blendRadiusChangeRuleData_.find(entity);
  // The flag makes repeated calls for the same entity harmless: once the record has produced
  // rules, later calls return here.
  if (found == blendRadiusChangeRuleData_.end() || found->second.flag) return;
  BlendRadiusChangeRuleData& record = found->second;
  const RefDefPair pair{entity, nullptr};
  if (!record.blends.empty()) {
    ConfigureRule rule(pair, RuleTypeDoNotMove, Vec(), kNoRuleIndex);
    // A mutual record gets one hard rule and no clusters. Otherwise a single rule that is not made
    // hard is shared by one cluster per blend, so blends 7 and 9 give one rule and two clusters.
    if (record.mutual) {
      rule.SetIsHardRule(true);
      if (AddRule(rule)) AddRuleToSolver(rule);
    } else {
      if (AddRule(rule)) AddRuleToSolver(rule);
      for (const Tag blend : record.blends) {
        DefineRuleCluster(new ConfigureRuleClusterBlendBehaviour(ClusterBehaviourClassBlendRadius,
                                                                 {rule}, blend));
      }
    }
    record.flag = true;
  }
  // This is not an alternative to the part above: a record with both blends and an entity of its
  // own gets both sets of rules in one call. The rule here differs in carrying the axis subtype on
  // its pair.
  if (record.entity != kNullTag) {
    ConfigureRule rule(pair, RuleTypeDoNotMove, Vec(), kNoRuleIndex);
    rule.SetRefDefGeometrySubType(pair, GeometrySubtype::kAxis);
    auto* cluster = new ConfigureRuleClusterBlendBehaviour(ClusterBehaviourClassBlendRadius, {rule},
                                                           record.entity);
    if (AddRule(rule)) AddRuleToSolver(rule);
    DefineRuleCluster(cluster);
    record.flag = true;
  }
}

}  // namespace ZELMOUNIT017
