// Reading the dimension system back after a solve: every node with its status, the solved status
// that they add up to, and the checks that a solve which looks clean must still pass.

#include <algorithm>

#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "session/interaction.h"
#include "solver/constructions/solver_scaled_entity.h"
#include "solver/core/satisfaction.h"
#include "solver/core/solver.h"
#include "solver/core/solver_equivalence_class.h"
#include "solver/core/solver_kernel.h"
#include "solver/graph/bond.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/equations.h"
#include "solver/graph/geometry.h"
#include "solver/graph/p_node.h"
#include "solver/graph/rule_node.h"
#include "solver/operations/operations_manager.h"

namespace ZELMOUNIT017 {

namespace {

// Highest status numbers that ReadBackResults accepts: 0 to 9 for geometry, variable and parameter
// nodes, and 0 to 10 for dimension, equation and rule nodes. The two families have separate
// numbering, so a 10 is in range for a bond but unexpected for a geometry.
constexpr int kLastGeometryStatus = 9;
constexpr int kLastDimensionStatus = 10;

// A status beyond the known range counts as unknown.
int Known(int status, int last) { return status < 0 || status > last ? 0 : status; }

// This and the similar functions below share one signature so that ReadNodeList can take any of
// them as a pointer. A node that is not of the expected class gives the unknown status of its
// family instead of failing, so the status list still gets an entry for it.
int GeometryStatusOf(const DimSys& dimSys, const Node* node) {
  if (const auto* geometry = dynamic_cast<const GNode*>(node)) return dimSys.GetStatus(geometry);
  return DimSysGNodeStatusUnknown;
}

int VariableStatusOf(const DimSys& dimSys, const Node* node) {
  if (const auto* variable = dynamic_cast<const VNode*>(node)) return dimSys.GetStatus(variable);
  return DimSysGNodeStatusUnknown;
}

int ParameterStatusOf(const DimSys& dimSys, const Node* node) {
  if (const auto* parameter = dynamic_cast<const PNode*>(node)) return dimSys.GetStatus(parameter);
  return DimSysGNodeStatusUnknown;
}

int DimensionStatusOf(const DimSys& dimSys, const Node* node) {
  if (const auto* bond = dynamic_cast<const Bond*>(node)) return dimSys.GetStatus(bond);
  return DimSysDNodeStatusUnknown;
}

int EquationStatusOf(const DimSys& dimSys, const Node* node) {
  if (const auto* equation = dynamic_cast<const LinearEquation*>(node)) {
    return dimSys.GetStatus(equation);
  }
  return DimSysDNodeStatusUnknown;
}

// A rule node holds its own status, so the dimension system is not asked; the parameter stays only
// to fit the signature that ReadNodeList expects.
int RuleStatusOf(const DimSys&, const Node* node) {
  if (const auto* rule = dynamic_cast<const RuleNode*>(node)) return rule->GetDStatus();
  return DimSysDNodeStatusUnknown;
}

bool IsBetweenStatus(int status) {
  return status == DimSysDNodeStatusWithinSet || status == DimSysDNodeStatusBetweenFixed;
}

// Fills the node list through the given enumerator of the dimension system, then rebuilds the
// statuses from it. Both vectors end with the same length and order, and callers rely on this when
// they use one index for a node and its status.
void ReadNodeList(const DimSys& dimSys, int (DimSys::*enumerate)(DimSys::Nodes*) const,
                  int (*statusOf)(const DimSys&, const Node*), std::vector<Node*>& nodes,
                  std::vector<int>& statuses) {
  (dimSys.*enumerate)(&nodes);
  statuses.clear();
  statuses.reserve(nodes.size());
  for (const Node* node : nodes) statuses.push_back(statusOf(dimSys, node));
}

}  // namespace

void Solver::ReadDNodeStatuses() {
  ReadNodeList(*GetDimSys(), &DimSys::ListDNodes, DimensionStatusOf, readBackDNodes_,
               readBackDStatuses_);
}

// R nodes are read with the same status function as D nodes, so those that are bonds report a
// dimension status and the others report unknown.
void Solver::ReadRNodeStatuses() {
  ReadNodeList(*GetDimSys(), &DimSys::ListRNodes, DimensionStatusOf, readBackRNodes_,
               readBackRStatuses_);
}

int Solver::CountStatus(int status, const std::vector<int>& statuses) {
  return static_cast<int>(std::count(statuses.begin(), statuses.end(), status));
}

// Reads all seven node lists first, then reduces their statuses to one solved status. The D and R
// lists must be filled before the verdict, because CheckBetweenStatus works on these stored lists
// and does not read them again.
void Solver::ReadBackResults() {
  const DimSys& dimSys = *GetDimSys();
  ReadNodeList(dimSys, &DimSys::ListGNodes, GeometryStatusOf, readBackGNodes_, readBackGStatuses_);
  ReadDNodeStatuses();
  ReadRNodeStatuses();
  ReadNodeList(dimSys, &DimSys::ListVNodes, VariableStatusOf, readBackVNodes_, readBackVStatuses_);
  ReadNodeList(dimSys, &DimSys::ListENodes, EquationStatusOf, readBackENodes_, readBackEStatuses_);
  ReadNodeList(dimSys, &DimSys::ListPNodes, ParameterStatusOf, readBackPNodes_, readBackPStatuses_);
  ReadNodeList(dimSys, &DimSys::ListRuleNodes, RuleStatusOf, readBackRuleNodes_,
               readBackRuleStatuses_);

  const std::vector<const std::vector<int>*> geometryLike = {
      &readBackGStatuses_, &readBackVStatuses_, &readBackPStatuses_};
  const std::vector<const std::vector<int>*> dimensionLike = {
      &readBackDStatuses_, &readBackRStatuses_, &readBackEStatuses_, &readBackRuleStatuses_};

  int unexpected = 0;
  for (const auto* statuses : geometryLike) {
    // Known turns a status outside the range into 0, so the comparison adds 1 for it and 0 for the
    // others. A geometry status of 12 becomes 0 and counts, while 9 stays 9 and does not.
    for (int status : *statuses) unexpected += Known(status, kLastGeometryStatus) != status;
  }
  for (const auto* statuses : dimensionLike) {
    for (int status : *statuses) unexpected += Known(status, kLastDimensionStatus) != status;
  }

  // Totals how often the given values occur across the lists. For the values 3, 4, 5, 6 and the
  // lists {1, 3, 3}, {5} and {}, the total is 3. The values must be distinct, since a repeated one
  // would be counted twice.
  const auto count = [](const std::vector<const std::vector<int>*>& lists,
                        std::initializer_list<int> values) {
    int total = 0;
    for (const auto* statuses : lists) {
      for (int value : values) total += CountStatus(value, *statuses);
    }
    return total;
  };
  const int overDefined = count(geometryLike, {DimSysGNodeStatusOverDefined}) +
                          count(dimensionLike, {DimSysDNodeStatusOverDefined});
  const int inconsistent = count(geometryLike, {3, 4, 5, 6}) + count(dimensionLike, {2, 3, 4, 5});
  const int geometryUnsolved = count(geometryLike, {DimSysGNodeStatusNoSolution});
  const int dimensionUnsolved = count(dimensionLike, {DimSysDNodeStatusNoSolution});

  // This value survives only when unexpected statuses are the sole problem, because none of the
  // branches below tests for them.
  solvedStatus_ = SolvedStatusUnknown;
  // None of the counts can be negative, so a sum of zero means that each of them is zero.
  // Otherwise the first matching branch wins: with one over-defined node and ten unsolved ones the
  // result is over-defined.
  if (overDefined + inconsistent + geometryUnsolved + dimensionUnsolved + unexpected == 0) {
    solvedStatus_ = CheckBetweenStatus() ? SolvedStatusSolved : SolvedStatusCheckFailed;
  } else if (overDefined) {
    solvedStatus_ = SolvedStatusOverDefined;
  } else if (inconsistent) {
    solvedStatus_ = SolvedStatusNotConsistent;
  } else if (geometryUnsolved) {
    solvedStatus_ = SolvedStatusGeometryNotSolved;
  } else if (dimensionUnsolved) {
    solvedStatus_ = SolvedStatusDimensionNotSolved;
  }

  // A class that a pending operation changes cannot change when every member of it is fixed.
  if (solvedStatus_ == SolvedStatusSolved) {
    for (const auto& [equivalenceClass, solverClass] : solverEquivalenceClasses_) {
      // Classes without a solver record, or whose record has no bonds to check, have no say here.
      // One class with all its members fixed is enough to turn the solved status into a failed
      // check.
      if (!solverClass || !solverClass->HasBondsToCheck()) continue;
      if (AreAllMembersFixedByRelation(equivalenceClass)) {
        solvedStatus_ = SolvedStatusCheckFailed;
        break;
      }
    }
  }

  if (interaction_) {
    SolveStatus claimed = SolveStatusUndecided;
    if (OperationsManager* operations = interaction_->GetOperationsManager();
        operations && operations->ComputeSolveStatus(this, claimed, nullptr) &&
        claimed == SolveStatusSolved) {
      solvedStatus_ = SolvedStatusOverDefined;
    }
  }
}

// Answers false when a registered bond came back with a between status that its registry does not
// tolerate. Bonds in betweenStatusBonds_ fail on either between status; class bonds get a second
// chance through IsSatisfiedBySolver. Nodes in neither registry are ignored.
bool Solver::CheckBetweenStatus() {
  if (betweenStatusBonds_.empty() && betweenStatusClassBonds_.empty()) return true;

  const auto isRegistered = [](const auto& registered, const Node* node) {
    const auto* bond = dynamic_cast<const Bond*>(node);
    // The registries are keyed by non-const pointers, so the const is cast away for the lookup
    // alone; the bond is not changed.
    return bond && registered.contains(const_cast<Bond*>(bond));
  };
  const DimSys& dimSys = *GetDimSys();
  for (std::size_t i = 0; i < readBackDNodes_.size(); ++i) {
    const int status = readBackDStatuses_[i];
    if (!IsBetweenStatus(status)) continue;
    const Node* node = readBackDNodes_[i];
    if (isRegistered(betweenStatusBonds_, node)) return false;
    if (!isRegistered(betweenStatusClassBonds_, node)) continue;
    // For a class bond among the D nodes, within-set fails outright, and between-fixed fails only
    // if the solver does not find the bond satisfied. The R node loop below makes no such
    // distinction and asks about satisfaction for both statuses.
    if (status == DimSysDNodeStatusWithinSet || !IsSatisfiedBySolver(dimSys, node)) return false;
  }
  for (std::size_t i = 0; i < readBackRNodes_.size(); ++i) {
    if (!IsBetweenStatus(readBackRStatuses_[i])) continue;
    const Node* node = readBackRNodes_[i];
    if (isRegistered(betweenStatusBonds_, node)) return false;
    if (isRegistered(betweenStatusClassBonds_, node) && !IsSatisfiedBySolver(dimSys, node)) {
      return false;
    }
  }
  return true;
}

void Solver::AddBondForBetweenStatusCheck(Bond* bond) {
  // The bond must already have its Galtor node when it is registered; one that gets its node later
  // has to be passed in again. Null is ignored.
  if (bond && bond->DoesGaltorNodeExist()) betweenStatusBonds_.insert(bond);
}

SolverRelation* Solver::AddRelationBondsForBetweenStatusCheck(Relation* relation) {
  SolverRelation* solverRelation = GetSolverRelation(relation);
  if (const std::vector<Bond*>* bonds = GetRelationBonds(relation)) {
    for (Bond* bond : *bonds) AddBondForBetweenStatusCheck(bond);
  }
  // The record is returned whether or not any bond was registered.
  return solverRelation;
}

void Solver::AddEquivalenceClassBondsForBetweenStatusCheck(EquivalenceClass* equivalenceClass) {
  SolverEquivalenceClass* solverClass = FindSolverEquivalenceClass(equivalenceClass);
  if (!solverClass) return;
  std::vector<Bond*> bonds;
  solverClass->CollectBondsToCheck(bonds);
  for (Bond* bond : bonds) {
    // Class bonds go into a registry of their own because CheckBetweenStatus judges them less
    // strictly than the bonds of relations.
    if (bond->DoesGaltorNodeExist()) betweenStatusClassBonds_.insert(bond);
  }
}

// Gathers the geometry nodes at the ends of registered bonds that have a between status. It does
// nothing unless the interaction has between-status checking on and something is registered. New
// ends join those already in the set, which is not cleared here.
void Solver::CollectEndsOfBetweenFixedDNodes() {
  if (!interaction_ || !interaction_->GetBetweenStatusChecking()) return;
  if (betweenStatusBonds_.empty() && betweenStatusClassBonds_.empty()) return;

  const auto isRegistered = [&](const Node* node) {
    auto* bond = const_cast<Bond*>(dynamic_cast<const Bond*>(node));
    return bond && (betweenStatusBonds_.contains(bond) || betweenStatusClassBonds_.contains(bond));
  };
  const DimSys& dimSys = *GetDimSys();

  // The statuses are read afresh, which replaces the stored D list and, further down, the stored R
  // list.
  ReadDNodeStatuses();
  for (std::size_t i = 0; i < readBackDNodes_.size(); ++i) {
    Node* node = readBackDNodes_[i];
    if (!IsBetweenStatus(readBackDStatuses_[i]) || !isRegistered(node)) continue;
    DimSys::Nodes geometries;
    dimSys.GetGeometriesOfDimension(node, &geometries);
    for (Node* geometry : geometries) {
      if (auto* end = dynamic_cast<GNode*>(geometry)) endsOfBetweenFixedDNodes_.insert(end);
    }
  }

  ReadRNodeStatuses();
  for (std::size_t i = 0; i < readBackRNodes_.size(); ++i) {
    Node* node = readBackRNodes_[i];
    if (!IsBetweenStatus(readBackRStatuses_[i]) || !isRegistered(node)) continue;
    Node* geometry = nullptr;
    // An R node yields a single geometry, unlike a D node with its list, and the output pointer is
    // used only when the call returns a positive number.
    if (dimSys.GetGeometryOfRNode(node, &geometry) > 0) {
      if (auto* end = dynamic_cast<GNode*>(geometry)) endsOfBetweenFixedDNodes_.insert(end);
    }
  }
}

bool Solver::AreSeedDimensionsSatisfied(const std::vector<RefDefPair>& seeds) {
  const DimSys& dimSys = *GetDimSys();
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  for (const RefDefPair& seed : seeds) {
    Geometry* geometry = FindGeometry(seed, /*acceptShared=*/true);
    if (!geometry) continue;
    // The lookup accepts shared geometry, so the node found may belong to another entity. Such a
    // node is passed over, except when the seed is a vertex.
    if (geometry->GetEntityTag() != seed.entity && !kernel.IsVertex(seed.entity)) continue;
    DimSys::Nodes dimensions;
    dimSys.GetDimensionsOfGeometry(geometry, &dimensions);
    for (const Node* dimension : dimensions) {
      // Only dimensions with a between status are put to the solver; one with any other status
      // cannot make the answer false here.
      if (IsBetweenStatus(DimensionStatusOf(dimSys, dimension)) &&
          !IsSatisfiedBySolver(dimSys, dimension)) {
        return false;
      }
    }
  }
  return true;
}

bool Solver::CheckScaledEntityBonds() {
  for (const auto& [entity, construction] : scaledEntities_) {
    if (!construction) continue;
    std::vector<Bond*> bonds;
    construction->GetScaledBonds(bonds);
    for (const Bond* bond : bonds) {
      // Only between-fixed fails a scaled bond; within-set, which IsBetweenStatus also covers,
      // passes here.
      if (bond && bond->GetDStatus() == DimSysDNodeStatusBetweenFixed) return false;
    }
  }
  return true;
}

bool Solver::AreAllDimensionsSatisfied() {
  const DimSys& dimSys = *GetDimSys();
  // Collects the distinct answers only, so forty satisfied nodes leave one element. One differing
  // answer makes the set larger or its sole element something else, and the result is false. With
  // no nodes at all the result is true.
  std::set<DimSysSatisfiedStatus> answers;
  DimSys::Nodes nodes;
  for (auto list : {&DimSys::ListDNodes, &DimSys::ListRNodes, &DimSys::ListENodes}) {
    (dimSys.*list)(&nodes);
    for (const Node* node : nodes) {
      answers.insert(dimSys.IsSatisfied(node, LinearTolerance, kSatisfactionToleranceRatio));
    }
  }
  return answers.empty() ||
         (answers.size() == 1 && *answers.begin() == DimSysSatisfiedStatusSatisfied);
}

// Updates the geometry nodes first and the D nodes after them; nodes of the other lists are not
// touched here.
void Solver::UpdateDimSysNodes() {
  DimSys::Nodes nodes;
  GetDimSys()->ListGNodes(&nodes);
  for (Node* node : nodes) node->UpdateFromGaltor();
  GetDimSys()->ListDNodes(&nodes);
  for (Node* node : nodes) node->UpdateFromGaltor();
}

}  // namespace ZELMOUNIT017
