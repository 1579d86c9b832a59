// Configure by exhaustive propagation: the expansion of the second algorithm from given pairs,
// with the solver's configure emulated and no rule made. What it reaches, with how far, is left in
// the interaction for the propagation request to answer.

#include "configure/algorithm2/configure_exhaustive_propagation_manager.h"

#include <vector>

#include "configure/algorithm2/purity_manager.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/framework/configure_found_data.h"
#include "finding/redundant_condition.h"
#include "foundation/timer.h"
#include "io/info_collector.h"
#include "io/unit_access_data.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"
#include "solver/operations/operations_manager.h"

namespace ZELMOUNIT017 {

ConfigureExhaustivePropagationManager::ConfigureExhaustivePropagationManager(
    Interaction* interaction, UpdateManager* updateManager, OperationsManager* operations,
    const std::vector<RefDefPair>& seeds, ConfigureConnectionArray* connections)
    : ConfigureManager2(interaction, updateManager, operations, connections),
      propagationPairs_(seeds) {
  // The set drops the instances, so two pairs with the same entity in different instances leave
  // one entry.
  for (const RefDefPair& pair : seeds) propagationEntities_.insert(pair.entity);
}

ConfigureExhaustivePropagationManager::~ConfigureExhaustivePropagationManager() = default;

bool ConfigureExhaustivePropagationManager::ShouldIgnoreProfileVertexSymmetry() { return false; }

// The return value is true on each path; the answer lies in the two flags. Data already in the
// solver sets both. Otherwise the purity manager decides: if it asks for the data, impure is true
// and configured false; if not, configured tells whether the data is connected.
bool ConfigureExhaustivePropagationManager::ShouldAddToSolver(ConfigureFoundData* data,
                                                              bool& configured, bool& impure) {
  configured = impure = data->IsEffectivelyInSolver(GetSolver());
  if (impure) return true;
  bool connected = false;
  impure = GetPurityManager().ShouldAddFoundDataToSolver(data, connected);
  if (!impure) configured = connected;
  return true;
}

// Seeds of the operations win over the propagation pairs. When both exist, the result is set to
// incompatible input, yet the seeds of the operations are still handed back. With neither, the
// list is empty and the result says that no operation is set.
void ConfigureExhaustivePropagationManager::GetInitialSeeds(std::vector<RefDefPair>& seeds) {
  seeds.clear();
  GetOperationsManager()->GetSeedData(seeds);
  if (!seeds.empty()) {
    // A propagation asks from its own pairs or from the operations, never from both.
    if (!propagationPairs_.empty()) SetConfigureResult(ResultTypeIncompatibleInput);
    return;
  }
  if (propagationPairs_.empty()) {
    SetConfigureResult(ResultTypeNoOperationSet);
    return;
  }
  seeds = propagationPairs_;
}

// The order matters: preparation, geometries and graph nodes for the pairs, the emulated
// configure, then the depths, and last the found data.
bool ConfigureExhaustivePropagationManager::Configure() {
  Interaction* interaction = GetInteraction();
  InfoCollector& collector = interaction->GetInfoCollector();
  const ScopedTimer configureScope(collector, InfoCollectorType::kConfigure);
  Solver* solver = GetSolver();

  bool nothingToConfigure = false;
  bool prepared = false;
  {
    const Timer timer;
    prepared = ConfigurePreQZH(nothingToConfigure);
    collector.SetConfigurePreQZHTime(timer.GetElapsedSeconds());
  }
  if (prepared) {
    for (const RefDefPair& pair : propagationPairs_) {
      // A pair for which the solver yields no geometry is passed over here, but still gets its
      // graph node below.
      if (Geometry* geometry = solver->GetOrMakeGeometry(pair, true, false)) {
        geometry->AddToGaltor();
      }
    }
    // Every pair is a seed of the depths, with or without an instance, so each has its node.
    GetBehaviourGraph()->AddNodesForAllRefDefPairs(
        BehaviourGraph::RefDefPairs(propagationPairs_.begin(), propagationPairs_.end()));
  }
  // Having nothing to configure is a success, a failed preparation is not; prepared says which.
  // The nodes were added above, so the graph has them in the first case too.
  if (!prepared || nothingToConfigure) return prepared;

  // This object answers the solver's callbacks while the call runs.
  const DimSysConfigureResult result = solver->EmulateQZHConfigure(*this);
  bool written = false;
  {
    const ScopedTimer postModel(collector, InfoCollectorType::kPostConfigureModel);
    const ScopedTimer postQZH(collector, InfoCollectorType::kPostQZHConfigure);
    GetPurityManager().MarkConnectionsConnectedToActiveEntities();
    BehaviourGraph* graph = GetBehaviourGraph();
    bool aborted = false;
    const BehaviourGraph::RefDefPairs seeds(propagationPairs_.begin(), propagationPairs_.end());
    // The search starts from the propagation pairs, so the depths stored below count from them.
    graph->CompleteGraphDepthsWithBFS(aborted, &seeds);
    std::vector<BehaviourGraphEntityDepthStruct_s> depths;
    if (graph->DebugGetEntitiesDepth(depths)) {
      interaction->GetUnitAccessData().behaviourGraphEntityDepths = std::move(depths);
    }
    written = CreateOrUpdateFoundDataAndRules();
  }
  // Found data is written whatever the solver returned, but success needs both the writing and the
  // solver result.
  return written && Solver::QZHConfigureSucceeded(result);
}

bool ConfigureExhaustivePropagationManager::IsHandledByExhaustivePropagation(
    RedundantConditionType type) {
  // The propagation itself reaches what a condition of any kind that it has a code for would tie.
  int code = RedundantCondition::kPropagationCodeHeld;
  // The code is discarded; only whether the type has one counts.
  return RedundantCondition::GetPropagationCode(type, code);
}

void ConfigureExhaustivePropagationManager::GetActiveEntities(std::set<Tag>& entities) {
  // Replaces whatever the caller's set held.
  entities = propagationEntities_;
}

// Each rule is to be considered, so only solved varies. It stays false unless the rule is
// configured, a solver exists and its status there is decided or offered.
bool ConfigureExhaustivePropagationManager::ShouldConsiderRuleStatus(const ConfigureRule& rule,
                                                                     bool configured,
                                                                     bool& solved) {
  solved = false;
  Solver* solver = GetSolver();
  if (!configured || !solver) return true;
  const ConfigureRule::RuleSolverStatus status = rule.GetConfigureRuleStatus(solver);
  solved = status == kRuleStatusDecided || status == kRuleStatusOffered;
  return true;
}

bool ConfigureExhaustivePropagationManager::HasRuleBeenSolved(const ConfigureRule&, bool) {
  return false;
}

// Answers without asking the solver.
bool ConfigureExhaustivePropagationManager::IsRuleConfigured(const ConfigureRule&) { return true; }

bool ConfigureExhaustivePropagationManager::GenerateRulesDuringExpansion() { return false; }

bool ConfigureExhaustivePropagationManager::IsReachReported() { return true; }

}  // namespace ZELMOUNIT017
