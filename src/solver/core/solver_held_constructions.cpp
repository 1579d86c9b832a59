// The constructions that the solver makes on first demand for one entity and then keeps: height-
// locked B-curves, scaled edges and vertices, and slotdogs. A construction that could not be made
// is remembered as well, so that it is not tried again.

#include "features/slotdog.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/constructions/solver_height_locked_bcurve.h"
#include "solver/constructions/solver_scaled_entity.h"
#include "solver/constructions/solver_slotdog.h"
#include "solver/core/solver.h"
#include "solver/core/solver_kernel.h"
#include "solver/operations/edit_value_ops.h"
#include "solver/operations/solver_operation.h"

namespace ZELMOUNIT017 {

SolverHeightLockedBcurve* Solver::GetOrMakeSolverHeightLockedBcurve(Tag edge) {
  if (const auto at = heightLockedBcurves_.find(edge); at != heightLockedBcurves_.end()) {
    return at->second.get();
  }
  const SLBUtils own;
  std::vector<Tag> vertices;
  KernelOf(interaction_, own).GetEdgeVertices(edge, vertices);
  vertices.resize(2, kNullTag);
  auto& curve = heightLockedBcurves_[edge];
  curve.reset(SolverHeightLockedBcurve::Create(this, edge, vertices[0], vertices[1], 0, 0));
  return curve.get();
}

SolverScaledEntity* Solver::GetOrMakeSolverScaledEdgeOrVertex(Tag entity) {
  if (const auto at = scaledEntities_.find(entity); at != scaledEntities_.end()) {
    return at->second.get();
  }
  RecordScaleCentreFromOperation();
  auto& construction = scaledEntities_[entity];
  construction.reset(SolverScaledEntity::Create(this, entity, scaleCentrePosition_));
  return construction.get();
}

void Solver::RecordScaleCentreFromOperation() {
  if (scaleCentreFromOperation_ || !interaction_) return;
  SolverOperation* operation = interaction_->GetOperation();
  if (!operation || operation->GetType() != OperationTypeDragScaleValue) return;
  scaleCentrePosition_ = static_cast<SolverDragScaleValue*>(operation)->GetScaleCentre();
  scaleCentreFromOperation_ = true;
}

SolverSlotdog* Solver::GetOrMakeSolverSlotdog(const Slotdog& slotdog) {
  if (const auto at = slotdogs_.find(slotdog.GetId()); at != slotdogs_.end()) {
    return at->second.get();
  }
  auto& construction = slotdogs_[slotdog.GetId()];
  construction.reset(SolverSlotdog::Create(this, slotdog));
  return construction.get();
}

}  // namespace ZELMOUNIT017
