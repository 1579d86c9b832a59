#pragma once

#include <vector>

#include "solver/graph/dim_sys.h"

namespace ZELMOUNIT017 {

class GNode;
class GeometryBase;
class RuleData;
class Solver;
class TypedBond;

// The model's fixed X, Y and Z direction lines of one solver, to which hard DoNotRotate and
// RelativeAngle rules are tied. The lines are the dimension system's; only the list is kept here.
class HardOrthoLockingConstruction {
 public:
  void SetSolver(Solver* solver) { solver_ = solver; }
  // Makes the three fixed lines, X, Y and Z in that order.
  void GenerateFixedBaseAxisLines(DimSys& dimSys) { dimSys.MakeHardOrthoLockingAxisLines(lines_); }
  const std::vector<GeometryBase*>& GetFixedBaseAxisLines() const { return lines_; }

  // Ties the rule's first node to the line along the rule's direction: parallel for DoNotRotate,
  // perpendicular for RelativeAngle. Null when no line matches or the rule is of another type.
  TypedBond* CreateRuleBond(const RuleData& rule, const std::vector<GNode*>& nodes);

 private:
  Solver* solver_ = nullptr;
  std::vector<GeometryBase*> lines_;
};

}  // namespace ZELMOUNIT017
