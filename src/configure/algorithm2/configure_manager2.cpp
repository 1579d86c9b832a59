// Construction and destruction of the second configure algorithm, the records it owns, and its
// small answers to the framework: purity of blends, chamfers and lists, whether found data counts
// as configured, the outcome collectors and the test counts.

#include "configure/algorithm2/configure_manager2.h"

#include <array>
#include <string>

#include "configure/algorithm2/mirror_manager.h"
#include "configure/algorithm2/pattern_behaviour_analyser.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/algorithm2/vertex_pattern_cache.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/tipping_rule_priority.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/configure_options.h"
#include "model/datums/virtual_vertex.h"
#include "model/relations/relation.h"
#include "model/structures/pattern.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/equations.h"
#include "solver/operations/operations_manager.h"

namespace ZELMOUNIT017 {

namespace {

// The rule types that the rule-type counts report, one counter each.
constexpr int kCountedRuleTypes = 17;

std::string JoinCounts(const std::array<int, kCountedRuleTypes>& counts) {
  std::string text;
  for (int i = 0; i < kCountedRuleTypes; ++i) {
    if (i > 0) text += ',';
    text += std::to_string(counts[i]);
  }
  return text;
}

}  // namespace

// ---- Records ----

ConfigureOptionsRestorer::~ConfigureOptionsRestorer() {
  if (!changed || !interaction) return;
  interaction->GetGeometricFindOptions()->SetGeometricFindAlgorithm(findAlgorithm);
  interaction->GetConfigureOptions()->SetOrthoLockingMode(orthoLockingMode);
}

// ---- Construction ----

ConfigureManager2::ConfigureManager2(Interaction* interaction, UpdateManager* updateManager,
                                     OperationsManager* operations,
                                     ConfigureConnectionArray* connections)
    : ConfigureManagerBase(interaction, updateManager, operations, connections),
      optionsRestorer_(interaction) {
  patterns_.mirrorManager = std::make_unique<MirrorManager>(*interaction);
  patterns_.vertexPatternCache = std::make_unique<VertexPatternCache>(this);
  purity_ = std::make_unique<PurityManager>(this, connections);
  BuildModelCaches();
  graph_.graph = std::make_unique<BehaviourGraph>(this);
  if (Solver* solver = GetSolver()) solver->PrepareForConfigure();
  if (interaction->GetConfigureOptions()->GetPatternBehaviourType() ==
      PatternBehaviourTypeAutomatic) {
    patterns_.automaticPatternBehaviour = std::make_unique<PatternBehaviourAnalyser>(*this);
  }
  tipping_.priority = std::make_unique<TippingRulePriority>();
}

// The graph goes first: its objects and clusters point into the rest. The options go back only
// after the purity manager and the later state, which may still read them, have gone.
ConfigureManager2::~ConfigureManager2() {
  graph_.graph.reset();
  tipping_.relationEquationData.clear();
  patterns_.automaticPatternBehaviour.reset();
  locks_.planarAngleRotationPoints.clear();
  tipping_.priority.reset();
}

VertexPatternCache& ConfigureManager2::GetVertexPatternCache() {
  return *patterns_.vertexPatternCache;
}

PurityManager& ConfigureManager2::GetPurityManager() { return *purity_; }

MirrorManager* ConfigureManager2::GetMirrorManager() { return patterns_.mirrorManager.get(); }

// ---- Answers to the framework ----

bool ConfigureManager2::ShouldTreatAsFixed(const RefDefPair&, RelationSubtype) { return false; }

bool ConfigureManager2::ShouldIgnoreProfileVertexSymmetry() {
  return GetInteraction()->GetGeometricFindOptions()->GetIgnoreProfileVertexSymmetry();
}

bool ConfigureManager2::ShouldAddToSolver(ConfigureFoundData* record, bool& configured,
                                          bool& impure) {
  impure = true;
  if (record->GetIsAlwaysConfigured()) {
    configured = true;
    return true;
  }
  if (record->GetType() == ConfigureFoundDataTypeVirtualVertex) {
    auto* vertex = static_cast<VirtualVertex*>(record->GetZELMOObject());
    // A virtual vertex that a vertex tipping rule made stays out of the interaction's found data.
    if (!vertex || tipping_.foundData.count(vertex->GetVirtualPointEntityTag()) > 0) {
      configured = false;
      return true;
    }
  }
  Solver* solver = GetSolver();
  if (!solver->IsQZHConfigureStatusAvailable()) {
    configured = record->IsEffectivelyInSolver(solver);
    return true;
  }
  // A record whose connection is not impure takes its configured state from the connection.
  bool connected = false;
  impure = purity_->ShouldAddFoundDataToSolver(record, connected);
  if (!impure) {
    configured = connected;
    return true;
  }
  record->IsConfigured(*solver, configured);
  return true;
}

bool ConfigureManager2::ShouldAddRelations(std::set<int>& relations) {
  relations.clear();
  OperationsManager* operations = GetOperationsManager();
  if (!operations) return false;
  // Creation identifiers, which the scan of supporting references compares, not tags.
  for (Relation* relation : operations->GetRelationsAdded()) relations.insert(relation->GetId());
  return false;
}

bool ConfigureManager2::ConfigureFromOperations() { return false; }

bool ConfigureManager2::ShouldConsiderRuleStatus(const ConfigureRule& rule, bool configured,
                                                 bool& solved) {
  solved = configured && HasRuleBeenSolved(rule, configured);
  return true;
}

void ConfigureManager2::SetPureFacesAndConfiguredEntities(const std::set<Tag>& faces,
                                                          const std::set<Tag>& entities) {
  if (&faces != &driver_.allPureFaces) driver_.allPureFaces = faces;
  if (&entities != &driver_.configuredEntities) driver_.configuredEntities = entities;
}

void ConfigureManager2::StoreWrapCutBendPartnerData(
    const std::map<Tag, std::vector<Tag>>& partners) {
  for (const auto& [bend, list] : partners) {
    std::vector<Tag>& stored = wrapCutBendPartners_[bend];
    stored.insert(stored.end(), list.begin(), list.end());
  }
}

// ---- Outcome collectors ----

void ConfigureManager2::CollectConfiguredEntities(std::set<Tag>& entities) {
  entities.clear();
  for (const RefDefPair& pair : driver_.configuredRdps) entities.insert(pair.entity);
}

void ConfigureManager2::CollectRefDefPairsAbleToMove(RefDefPairSet& pairs) {
  CollectProcessedNotFixedRefDefPairs(pairs);
}

void ConfigureManager2::CollectProcessedNotFixedRefDefPairs(RefDefPairSet& pairs) {
  if (&pairs != &driver_.ableToMoveRdps) pairs = driver_.ableToMoveRdps;
}

void ConfigureManager2::CollectEntitiesAbleToMove(RefDefPairSet& pairs) {
  for (const RefDefPair& pair : driver_.ableToMoveRdps) {
    if (!pair.instance) pairs.insert(pair);
  }
}

void ConfigureManager2::CollectPatternRedundantData(const std::vector<Pattern*>& patterns) {
  Interaction* interaction = GetInteraction();
  for (Pattern* pattern : patterns) {
    pattern->InsertRedundantData(interaction->IsStructureSupportedForSparseSolving(pattern),
                                 redundantRuleFaces_, impliedNcsRpfs_, patternRedundantData_);
  }
}

// ---- Test counts ----

// Soft rules only, each counted at most once: a rule whose position finds another, equal rule is
// a stale copy.
std::vector<std::string> ConfigureManager2::TestGetRuleStatusSummary() {
  std::array<int, kCountedRuleTypes> all{};
  std::array<int, kCountedRuleTypes> active{};
  bool any = false;
  ConfigureRuleArray& rules = GetRules();
  const std::vector<ConfigureRule>& vector = rules.GetRuleVector();
  for (const ConfigureRule& rule : vector) {
    if (rule.GetIsHardRule()) continue;
    int position = -1;
    if (!rules.GetRulePosition(rule, position) || position < 0 ||
        position >= static_cast<int>(vector.size()) ||
        !(vector[position].GetRuleData() == rule.GetRuleData())) {
      continue;
    }
    const int type = rule.GetType();
    if (type < 0 || type >= kCountedRuleTypes) continue;
    any = true;
    ++all[type];
    if (rule.GetConfigureRuleStatus(GetSolver()) != kRuleStatusOffered) ++active[type];
  }
  if (!any) return {};
  return {JoinCounts(all), JoinCounts(active)};
}

int ConfigureManager2::TestGetUserDefinedRuleCount() {
  int count = 0;
  for (const ConfigureRule& rule : GetRules().GetRuleVector()) count += rule.IsUserDefined();
  return count;
}

int ConfigureManager2::TestGetFoundRuleCount() {
  int count = 0;
  for (const ConfigureRule& rule : GetRules().GetRuleVector()) count += !rule.IsUserDefined();
  return count;
}

}  // namespace ZELMOUNIT017
