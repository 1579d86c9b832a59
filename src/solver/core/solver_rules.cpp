// Configure rules in the solver: one solver rule per rule value, and the C1 autodefine that lets
// the constraint solver decide the rules of configure algorithm 1 by their priorities.

#include <memory>
#include <vector>

#include "configure/framework/configure_rule.h"
#include "solver/core/solver.h"
#include "solver/rules/solver_rule.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

// The solver status of a rule whose node was handed to the C1 autodefine.
constexpr int kRuleStatusHandedToAutodefine = 4;

}  // namespace

// A rule's priority is its position in the array, so that earlier rules win.
bool Solver::AddArrayOfRulesAndAttemptAutoDefineC1(ConfigureRuleArray& rules) {
  std::vector<RuleNode*> nodes;
  std::vector<ConfigureRule>& list = rules.GetRuleVector();
  for (size_t i = 0; i < list.size(); ++i) {
    if (RuleNode* node = AddC1Rule(&list[i], static_cast<double>(i))) {
      nodes.push_back(node);
      SetConfigureRuleStatus(list[i], kRuleStatusHandedToAutodefine);
    }
  }
  if (nodes.empty()) return true;
  if (ZELMO::StaticData::GetGaltorJournalling()) NameJournalNodes();
  return AttemptAutoDefine(nodes);
}

// A rule that the solver holds already has its node rebuilt with its new position, and goes to
// the autodefine again.
bool Solver::AddLateRulesAndAttemptC1AutoDefine(ConfigureRuleArray& rules) {
  std::vector<RuleNode*> nodes;
  std::vector<ConfigureRule>& list = rules.GetRuleVector();
  for (size_t i = 0; i < list.size(); ++i) {
    const double priority = static_cast<double>(i);
    RuleNode* node = nullptr;
    if (SolverRule* existing = FindSolverRule(list[i])) {
      if (existing->GetRuleNode()) existing->UpdateRule(RuleUpdateBehaviourRebuild, priority);
      node = existing->GetRuleNode();
    } else {
      node = AddC1Rule(&list[i], priority);
    }
    if (node) {
      nodes.push_back(node);
      SetConfigureRuleStatus(list[i], kRuleStatusHandedToAutodefine);
    }
  }
  if (nodes.empty()) return true;
  if (ZELMO::StaticData::GetGaltorJournalling()) NameJournalNodes();
  return AttemptAutoDefine(nodes);
}

RuleNode* Solver::AddOrUpdateRule(const RuleData& rule, double priority,
                                  RuleUpdateBehaviour behaviour) {
  if (SolverRule* existing = FindSolverRule(rule)) {
    existing->UpdateRule(behaviour, priority);
    return existing->GetRuleNode();
  }
  std::unique_ptr<SolverRule> made(SolverRule::Create(this, rule, priority));
  if (!made) return nullptr;
  RuleNode* node = made->GetRuleNode();
  rules_.emplace(rule, made.get());
  ownedRules_.push_back(std::move(made));
  return node;
}

// The rule stays in the map; only its node leaves the constraint graph.
void Solver::RemoveRule(const RuleData& rule) {
  if (SolverRule* existing = FindSolverRule(rule)) existing->RemoveRuleNode();
}

// A rule that replaces another takes over the replaced rule's solver rule, which then stands
// under both values.
RuleNode* Solver::AddOrUpdateConfigureRuleC2(ConfigureRule& rule, RuleUpdateBehaviour behaviour,
                                             ConfigureRule* replaced) {
  if (!rule.ShouldAddToSolver(*this) && behaviour != RuleUpdateBehaviourRebuild) return nullptr;
  if (!replaced) return AddOrUpdateRule(rule, 0.0, behaviour);
  RuleNode* node = AddOrUpdateRule(*replaced, 0.0, behaviour);
  if (node) {
    if (SolverRule* shared = FindSolverRule(*replaced)) {
      rules_.insert_or_assign(static_cast<const RuleData&>(rule), shared);
    }
  }
  return node;
}

}  // namespace ZELMOUNIT017
