// What the last solve did to one object, as the API's solve status: 1 when it takes part in the
// solve, 2 when all its dimensions lie within one rigid set or between fixed geometry.

#include "configure/framework/configure_options.h"
#include "configure/framework/configure_rule.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/core/satisfaction.h"
#include "solver/core/solver.h"
#include "solver/core/solver_kernel.h"
#include "solver/graph/bond.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/rule_node.h"

namespace ZELMOUNIT017 {

namespace {

// Used for rigid nodes only. Dimension nodes treat the two values differently, because one between
// fixed geometry may be excused when it is satisfied.
bool IsBetweenStatus(DimSysDNodeStatus status) {
  return status == DimSysDNodeStatusWithinSet || status == DimSysDNodeStatusBetweenFixed;
}

// Sorts out which nodes should be asked for a status. Only under configure algorithm 2 are
// unconfigured nodes dropped, and their bonds may then set the status directly. False means there
// was nothing to look at.
template <typename NodeType>
bool FilterNodes(const Solver& solver, const std::vector<Bond*>& bonds,
                 const std::vector<NodeType*>& geometries, std::vector<Bond*>& usedBonds,
                 std::vector<NodeType*>& usedGeometries, SolveStatus& status,
                 bool testSatisfaction) {
  if (bonds.empty() && geometries.empty()) return false;
  if (!solver.IsConfigureAlgorithm2()) {
    // Results are appended and the output lists are never cleared, so the caller decides whether
    // several calls add up.
    usedBonds.insert(usedBonds.end(), bonds.begin(), bonds.end());
    usedGeometries.insert(usedGeometries.end(), geometries.begin(), geometries.end());
    return true;
  }
  for (Bond* bond : bonds) {
    if (bond->IsConfigured()) {
      usedBonds.push_back(bond);
      continue;
    }
    const DimSysDNodeStatus dimensionStatus = bond->GetDStatus();
    switch (bond->GetDimSysNodeType()) {
      case DimSysNodeTypeRNode:
        // A rigid node overwrites whatever status was there, whereas a dimension node acts only
        // while the status is still undecided.
        if (IsBetweenStatus(dimensionStatus)) status = SolveStatusRigidOrFixed;
        break;
      case DimSysNodeTypeDNode:
        if (status != SolveStatusUndecided) break;
        // Within a set always counts. Between fixed geometry counts unless testing is on and the
        // bond is satisfied: such a bond leaves the status undecided, and the same bond
        // unsatisfied sets it. The satisfaction check runs only in that one case.
        if (dimensionStatus == DimSysDNodeStatusWithinSet ||
            (dimensionStatus == DimSysDNodeStatusBetweenFixed &&
             !(testSatisfaction && IsSatisfiedBySolver(*solver.GetDimSys(), bond)))) {
          status = SolveStatusRigidOrFixed;
        }
        break;
      default:
        break;
    }
  }
  for (NodeType* geometry : geometries) {
    // Unconfigured geometry is left out without affecting the status; only bonds can do that here.
    if (geometry->IsConfigured()) usedGeometries.push_back(geometry);
  }
  return true;
}

// Folds the bonds, then the geometry, into the status; one that gives no answer ends the fold.
template <typename NodeType>
bool FoldNodes(const Solver& solver, const std::vector<Bond*>& bonds,
               const std::vector<NodeType*>& geometries, SolveStatus& status,
               bool testSatisfaction) {
  // With no nodes, a status decided earlier stands and the answer is true. An undecided one
  // becomes solved and the answer is false.
  if (bonds.empty() && geometries.empty()) {
    if (status != SolveStatusUndecided) return true;
    status = SolveStatusSolved;
    return false;
  }
  bool answered = true;
  for (const Bond* bond : bonds) {
    // The bond writes to a copy so that its verdict can still be rejected. If it reports rigid or
    // fixed but is satisfied between fixed geometry, and testing is on, the status from before
    // this bond is kept.
    SolveStatus working = status;
    if (!bond->UpdateInputStatus(working)) {
      answered = false;
      break;
    }
    if (bond->GetDimSysNodeType() == DimSysNodeTypeDNode && testSatisfaction &&
        working == SolveStatusRigidOrFixed) {
      const bool satisfiedBetweenFixed =
          bond->GetDStatus() == DimSysDNodeStatusBetweenFixed &&
          IsSatisfiedBySolver(*solver.GetDimSys(), bond);
      if (!satisfiedBetweenFixed) status = SolveStatusRigidOrFixed;
    } else {
      status = working;
    }
  }
  if (answered) {
    for (const NodeType* geometry : geometries) {
      if (!geometry->UpdateInputStatus(status)) {
        answered = false;
        break;
      }
    }
  }
  // One node without an answer discards all that was folded so far. Geometry is not asked at all
  // once a bond has failed.
  if (!answered) status = SolveStatusSolved;
  return answered;
}

}  // namespace

// Both overloads run the same template, so a change to the rules reaches geometries and graph
// nodes alike. The lists filled here have the types that UpdateSolveStatusFromNodes takes.
bool Solver::FilterNodesForSolveStatus(const std::vector<Bond*>& bonds,
                                       const std::vector<GeometryBase*>& geometries,
                                       std::vector<Bond*>& bondsToUse,
                                       std::vector<GeometryBase*>& geometriesToUse,
                                       SolveStatus& status, bool testSatisfaction) {
  return FilterNodes(*this, bonds, geometries, bondsToUse, geometriesToUse, status,
                     testSatisfaction);
}

bool Solver::FilterNodesForSolveStatus(const std::vector<Bond*>& bonds,
                                       const std::vector<GNode*>& nodes,
                                       std::vector<Bond*>& bondsToUse,
                                       std::vector<GNode*>& nodesToUse, SolveStatus& status,
                                       bool testSatisfaction) {
  return FilterNodes(*this, bonds, nodes, bondsToUse, nodesToUse, status, testSatisfaction);
}

bool Solver::UpdateSolveStatusFromNodes(const std::vector<Bond*>& bonds,
                                        const std::vector<GeometryBase*>& geometries,
                                        SolveStatus& status, bool testSatisfaction) {
  return FoldNodes(*this, bonds, geometries, status, testSatisfaction);
}

bool Solver::UpdateSolveStatusFromNodes(const std::vector<Bond*>& bonds,
                                        const std::vector<GNode*>& nodes, SolveStatus& status,
                                        bool testSatisfaction) {
  return FoldNodes(*this, bonds, nodes, status, testSatisfaction);
}

bool Solver::IsConfigureAlgorithm2() const {
  // Without an interaction or its options the answer is false, and the filter then passes every
  // node through.
  return interaction_ && interaction_->GetConfigureOptions() &&
         interaction_->GetConfigureOptions()->GetConfigureAlgorithm() == ConfigureAlgorithm2;
}

// ---- Rules

void Solver::MakeRuleData(RuleData& data, Rule* rule) { data = RuleData(*rule); }

// Reads the dimension status only; whether the bond really is unconfigured is not tested, and the
// bond must not be null. The same holds for the method below.
bool Solver::NonconfiguredBondIsBetweenFixed(Bond* bond) const {
  return bond->GetDStatus() == DimSysDNodeStatusBetweenFixed;
}

bool Solver::NonconfiguredBondIsBetweenSetMembers(Bond* bond) const {
  return bond->GetDStatus() == DimSysDNodeStatusWithinSet;
}

}  // namespace ZELMOUNIT017
