// The questions that the solver's own configure asks through the constructions, passed on to the
// configure callback handler; the recording of new nodes for an emulated configure; and the one
// C1 rule.

#include <memory>
#include <set>

#include "configure/algorithm2/configure_callback_handler.h"
#include "configure/framework/configure_rule.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "solver/core/qzh_emulator.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"
#include "solver/graph/loop_nodes.h"
#include "solver/rules/solver_rule.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

// Every forwarding entry point but the direct conditions labels the graph in the solver journal
// afterwards, so that the journal shows what the handler added.
void NameNodesIfJournalling(Solver& solver) {
  if (ZELMO::StaticData::GetGaltorJournalling()) solver.NameJournalNodes();
}

bool IsVertex(Interaction* interaction, Tag entity) {
  return interaction ? interaction->GetSLBUtils().IsVertex(entity) : SLBUtils().IsVertex(entity);
}

}  // namespace

// Outside a configure there is no handler, and nothing to add: the questions answer true.
bool Solver::AddSupportsFromRefDefPair(const RefDefPair& pair) {
  if (!callbackHandler_) return true;
  bool answer = callbackHandler_->AddSupportsFromRefDefPair(pair);
  // The entities that share the pair's node are supported too, in the pair's instance.
  const Geometry* shared = nullptr;
  if (pair.instance) {
    shared = FindGeometry(RefDefPair{pair.entity, nullptr});
  } else if (auto it = geometries_.find(pair); it != geometries_.end()) {
    const Geometry* node = it->second;
    if (node->GetEntityTag() == pair.entity || IsVertex(interaction_, pair.entity)) shared = node;
  }
  if (answer && shared) {
    // A copy: the handler's expansion may detach entities from the node, or attach others, while
    // the walk goes on.
    const std::set<Tag> attachedTags = shared->GetEquivalentEntityTags();
    for (Tag attached : attachedTags) {
      if (attached == shared->GetEntityTag()) continue;
      answer = callbackHandler_->AddSupportsFromRefDefPair({attached, pair.instance});
      if (!answer) break;
    }
  }
  NameNodesIfJournalling(*this);
  return answer;
}

bool Solver::AddSupportsFromInstance(Instance* instance) {
  if (!callbackHandler_) return true;
  const bool answer = callbackHandler_->AddSupportsFromInstance(instance);
  NameNodesIfJournalling(*this);
  return answer;
}

bool Solver::AddSupportsFromConnector(Connector* connector) {
  if (!callbackHandler_) return true;
  const bool answer = callbackHandler_->AddSupportsFromConnector(connector);
  NameNodesIfJournalling(*this);
  return answer;
}

bool Solver::AddSupportsFromPlateDirectionGeometry(Plate2* plate) {
  if (!callbackHandler_) return true;
  const bool answer = callbackHandler_->AddSupportsFromPlateDirectionGeometry(plate);
  NameNodesIfJournalling(*this);
  return answer;
}

bool Solver::AddSupportsFromCFConstructionGeometry(Plate2* plate, ContourFlange* flange) {
  if (!callbackHandler_) return true;
  const bool answer = callbackHandler_->AddSupportsFromCFConstructionGeometry(plate, flange);
  NameNodesIfJournalling(*this);
  return answer;
}

bool Solver::AddSupportsFromConnectorWrapCuts(Plate2* plate, Tag joint) {
  if (!callbackHandler_) return true;
  const bool answer = callbackHandler_->AddSupportsFromPlateConnector(plate, joint);
  NameNodesIfJournalling(*this);
  return answer;
}

bool Solver::AddSupportsFromPatternOccurrence(Pattern* pattern, int occurrence) {
  if (!callbackHandler_) return true;
  const bool answer = callbackHandler_->AddSupportsFromFacePatternOccurrence(pattern, occurrence);
  NameNodesIfJournalling(*this);
  return answer;
}

// The loop is found through the reference of its first edge. The handler's answer is not passed
// on: a loop never fails the configure.
bool Solver::AddSupportsFromLoopNode(LoopGeometry* loop) {
  if (!callbackHandler_ || !loop || !loop->GetLoop()) return true;
  const auto& edges = loop->GetLoop()->GetEdgeNodes();
  const auto* edge = edges.empty() ? nullptr : dynamic_cast<Geometry*>(edges.front()->GetEdgeGeometry());
  if (!edge || !interaction_) return true;
  const Reference* reference = interaction_->FindInReferenceMap(edge->GetEntityTag());
  if (Loop* model = reference ? reference->GetLoop() : nullptr) {
    callbackHandler_->AddSupportsFromLoop(model);
  }
  NameNodesIfJournalling(*this);
  return true;
}

bool Solver::AddDirectConditions(const RefDefPair& pair) {
  return !callbackHandler_ || callbackHandler_->AddDirectConditionsFromRefDefPair(pair);
}

bool Solver::AddToQZHEmulator(GNode* node) {
  if (!emulator_) return false;
  emulator_->AddGNode(node);
  return true;
}

RuleNode* Solver::AddC1Rule(ConfigureRule* rule, double priority) {
  if (FindSolverRule(*rule) || !rule->ShouldAddToSolver(*this)) return nullptr;
  std::unique_ptr<SolverRule> made(SolverRule::Create(this, *rule, priority));
  if (!made) return nullptr;
  RuleNode* node = made->GetRuleNode();
  rules_.emplace(static_cast<const RuleData&>(*rule), made.get());
  ownedRules_.push_back(std::move(made));
  return node;
}

}  // namespace ZELMOUNIT017
