// The bond of a hard ortho-locking rule: the rule's first node kept parallel (DoNotRotate) or
// perpendicular (RelativeAngle) to the fixed base line along the rule's direction.

#include "solver/constructions/hard_ortho_locking_construction.h"

#include "configure/framework/configure_rule.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry_base.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {

TypedBond* HardOrthoLockingConstruction::CreateRuleBond(const RuleData& rule,
                                                        const std::vector<GNode*>& nodes) {
  if (!solver_ || nodes.empty()) return nullptr;
  // A line matches a direction and its opposite alike.
  GeometryBase* line = nullptr;
  for (GeometryBase* candidate : lines_) {
    Dir direction;
    if (candidate->GetDirection(direction, /*inModelSpace=*/true) &&
        Vec(direction).IsParallelTo(rule.GetTranslateDirOrAxis())) {
      line = candidate;
      break;
    }
  }
  if (!line) return nullptr;

  DimSysDType type = DimSysDTypeParallel;
  switch (rule.GetType()) {
    case RuleTypeDoNotRotate:
      type = DimSysDTypeParallel;
      break;
    case RuleTypeRelativeAngle:
      type = DimSysDTypePerpendicular;
      break;
    default:
      return nullptr;
  }
  auto* first = dynamic_cast<GeometryBase*>(nodes.front());
  if (!first) return nullptr;
  TypedBond* bond = TypedBond::Create(solver_->GetDimSys(), type, {first, line}, 0.0);
  if (bond) solver_->AddBondToGLR(bond);
  return bond;
}

}  // namespace ZELMOUNIT017
