// What the configure result and the last solve did to the model, asked per entity, plate, rigid
// group or tipping vertex: whether it can move, and whether configure constrains it.
//
// A missing solver object is an answer (it cannot move, it is not configured), never a failure.

#include <algorithm>

#include "configure/framework/tipping_point_data.h"
#include "kernel/slb_utils.h"
#include "update/section.h"
#include "session/interaction.h"
#include "solver/constructions/plate.h"
#include "solver/constructions/rigid_group.h"
#include "solver/constructions/solver_height_locked_bcurve.h"
#include "solver/core/solver.h"
#include "solver/core/solver_kernel.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"

namespace ZELMOUNIT017 {


bool Solver::IsAbleToMove(const RefDefPair& pair, bool& able, bool* configured) {
  able = false;
  if (Geometry* geometry = FindGeometry(pair, /*acceptShared=*/false)) {
    able = geometry->IsAbleToMove(configured);
    return true;
  }
  if (const auto groups = rigidGroupsByPair_.find(pair); groups != rigidGroupsByPair_.end()) {
    const std::vector<RigidGroup*> copy = groups->second;
    return IsAnyRigidGroupAbleToMove(copy, able, configured);
  }
  if (const auto curve = heightLockedBcurves_.find(pair.entity);
      curve != heightLockedBcurves_.end() && curve->second) {
    return curve->second->IsAbleToMove(able);
  }
  if (const auto proxy = equivalenceClassGeometries_.find(pair.entity);
      proxy != equivalenceClassGeometries_.end() && proxy->second) {
    able = proxy->second->IsAbleToMove();
    return true;
  }
  able = false;
  if (configured) *configured = false;
  return true;
}

bool Solver::IsAnyRigidGroupAbleToMove(const std::vector<RigidGroup*>& groups, bool& able,
                                       bool* configured) {
  able = false;
  bool answered = true;
  bool groupAble = false, groupConfigured = false;
  for (RigidGroup* group : groups) {
    if (!group->IsAbleToMove(groupAble, &groupConfigured)) answered = false;
    if (groupAble) able = true;
    if (configured && groupConfigured) *configured = true;
    if (able && (!configured || *configured)) break;
  }
  return answered;
}

bool Solver::IsAbleToMove(Tag plate, bool& able, bool* configured) {
  able = false;
  const auto at = plates_.find(plate);
  if (at == plates_.end() || !at->second || !at->second->GetRigidGroup()) return false;
  return at->second->GetRigidGroup()->IsAbleToMove(able, configured);
}

bool Solver::IsRigidGroupAbleToMove(const RefDefPair& pair, bool& inRigidGroup, bool& able,
                                    bool* configured) {
  const auto groups = rigidGroupsByPair_.find(pair);
  if (groups == rigidGroupsByPair_.end()) {
    inRigidGroup = false;
    able = false;
    if (configured) *configured = false;
    return true;
  }
  inRigidGroup = true;
  const std::vector<RigidGroup*> copy = groups->second;
  return IsAnyRigidGroupAbleToMove(copy, able, configured);
}

bool Solver::IsVertexUnableToMoveDueToTippingPointData(Tag vertex) {
  const std::vector<TippingPointData>& records = GetTippingPointDataForVertex(vertex);
  if (records.empty()) return false;
  std::size_t held = 0;
  for (const TippingPointData& record : records) {
    if (!record.GetCreatedGeometry()) continue;
    bool configured = false;
    const bool able = record.GetCreatedGeometry()->IsAbleToMove(&configured);
    if (configured && !able) ++held;
  }
  return held == records.size();
}

bool Solver::IsTippingPointGeometryAbleToMove(const TippingPointData& record, bool& able) {
  if (!record.GetCreatedGeometry()) return false;
  able = record.GetCreatedGeometry()->IsAbleToMove();
  return true;
}

bool Solver::IsEffectivelyInSolver(const RefDefPair& pair) const {
  return geometries_.contains(pair) || rigidGroupsByPair_.contains(pair);
}

// ---- Configured

bool Solver::IsConfigured(const RefDefPair& pair, bool& configured) {
  configured = false;
  if (Geometry* geometry = FindGeometry(pair, /*acceptShared=*/false)) {
    configured = geometry->IsConfigured();
    return true;
  }
  if (const auto groups = rigidGroupsByPair_.find(pair); groups != rigidGroupsByPair_.end()) {
    for (RigidGroup* group : groups->second) {
      if (configured) break;
      if (!group->IsConfigured(configured)) return false;
    }
  }
  if (!configured) {
    if (const auto curve = heightLockedBcurves_.find(pair.entity);
        curve != heightLockedBcurves_.end() && curve->second &&
        !curve->second->IsConfigured(configured)) {
      return false;
    }
  }
  if (const auto proxy = equivalenceClassGeometries_.find(pair.entity);
      proxy != equivalenceClassGeometries_.end() && proxy->second) {
    configured = proxy->second->IsConfigured();
  }
  return true;
}

bool Solver::IsConfigured(const RefDefPair& pair) {
  if (Geometry* geometry = FindGeometry(pair, /*acceptShared=*/false); geometry && geometry->IsConfigured()) {
    return true;
  }
  const auto groups = rigidGroupsByPair_.find(pair);
  if (groups == rigidGroupsByPair_.end()) return false;
  for (RigidGroup* group : groups->second) {
    std::vector<Set*> sets;
    group->CollectSets(sets);
    for (const Set* set : sets) {
      if (set->IsConfigured()) return true;
    }
  }
  return false;
}

void Solver::SplitEntitiesByConfigured(std::set<RefDefPair>& configured,
                                       std::set<RefDefPair>& notConfigured) {
  for (const auto& [pair, geometry] : geometries_) {
    (geometry && geometry->IsConfigured() ? configured : notConfigured).insert(pair);
  }
  for (const auto& [pair, groups] : rigidGroupsByPair_) {
    for (RigidGroup* group : groups) {
      std::vector<Set*> sets;
      group->CollectSets(sets);
      const bool isConfigured =
          std::any_of(sets.begin(), sets.end(), [](const Set* set) { return set->IsConfigured(); });
      const RigidGroup::RefDefPairSet& members = group->GetRefDefPairs();
      (isConfigured ? configured : notConfigured).insert(members.begin(), members.end());
    }
  }
}

// ---- Registers

bool Solver::IsPlateChangingRadius(Tag plate) const { return platesChangingRadius_.contains(plate); }

bool Solver::IsPlateInSolver(Tag plate) const { return plates_.contains(plate); }

bool Solver::IsHeightLockedBcurveEdge(Tag edge) const {
  return heightLockedBcurveEdges_.contains(edge);
}

bool Solver::IsInUpdateEntityList(Tag entity) const {
  return std::find(updateEntityList_.begin(), updateEntityList_.end(), entity) !=
         updateEntityList_.end();
}

bool Solver::IsGeometryFixedOrInRigidSet(const RefDefPair& pair) const {
  Geometry* geometry = FindGeometry(pair, /*acceptShared=*/false);
  return geometry && (geometry->IsFixed() || geometry->GetSet());
}

bool Solver::IsOverdefinedRegionsUsingAPI() const {
  return !interaction_ || interaction_->IsSolverOverdefinedRegionsUsingAPI();
}

bool Solver::IsSectionPlane(const RefDefPair& pair) const {
  if (!interaction_) return false;
  for (const Section* section : interaction_->GetSections()) {
    if (section->IsASectionPlane(pair)) return true;
  }
  return false;
}

}  // namespace ZELMOUNIT017
