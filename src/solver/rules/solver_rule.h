#pragma once

// One configure rule in the solver: a hard rule becomes a bond, any other rule a rule node with a
// C1 priority. Owned by the Solver; the nodes and bonds belong to the dimension system.

#include <memory>
#include <vector>

#include "solver/core/solver.h"

namespace ZELMOUNIT017 {

class Bond;
class RuleData;
class RuleNode;

class SolverRule {
 public:
  // Null when the rule cannot be built; nothing is left behind then.
  static SolverRule* Create(Solver* solver, const RuleData& rule, double c1Priority);
  // Takes the rule node out of the dimension system first.
  ~SolverRule();

  // Null for a hard rule, or when none was built.
  RuleNode* GetRuleNode() const;
  Bond* GetHardRuleBond() const;
  // The configure rule's solver status, as configure sets it.
  int GetSolverStatus() const;
  void SetSolverStatus(int status);
  // What the last solve did to the rule's nodes. Whether that could be told.
  bool ComputeSolveStatus(SolveStatus& status);
  // Rebuilds the rule node, or sets its priority, as `behaviour` says.
  void UpdateRule(Solver::RuleUpdateBehaviour behaviour, double c1Priority);
};

}  // namespace ZELMOUNIT017
