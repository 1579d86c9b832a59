// What the solver's relations, equivalence classes and rules say of themselves: their solve
// statuses, whether configure constrains them, and the values that an operation gives relations.

#include "configure/framework/configure_rule.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/constructions/entity_pattern_star.h"
#include "solver/core/solver.h"
#include "solver/core/solver_equivalence_class.h"
#include "solver/core/solver_kernel.h"
#include "solver/core/solver_relation.h"
#include "solver/graph/bond.h"
#include "solver/graph/geometry.h"
#include "solver/graph/rule_node.h"
#include "solver/graph/typed_bond.h"
#include "solver/operations/operations_manager.h"
#include "solver/rules/solver_rule.h"

namespace ZELMOUNIT017 {

namespace {

// A rule that the solver does not hold has no solver status.
constexpr int kNoRuleSolverStatus = 0;

// The pending operations may claim a status of their own for the object.
bool AskOperationsForSolveStatus(Solver& solver, Object* object, SolveStatus& status) {
  Interaction* interaction = solver.GetInteraction();
  if (!interaction) return false;
  OperationsManager* operations = interaction->GetOperationsManager();
  // The operations work on a copy, so a call that ends in false cannot leave a half-written status
  // with the caller.
  SolveStatus claimed = status;
  if (!operations || !operations->ComputeSolveStatus(&solver, claimed, object)) return false;
  status = claimed;
  return true;
}

}  // namespace

// The solver relation is asked first, and the pending operations only if it is missing, fails or
// says undecided. The result tells whether the solver relation answered: if only the operations
// claim a status, that status is written but the result is still false.
bool Solver::ComputeSolveStatus(Relation* relation, SolveStatus& status) {
  status = SolveStatusSolved;
  bool answered = false;
  if (SolverRelation* solverRelation = GetSolverRelation(relation)) {
    answered = solverRelation->ComputeSolveStatus(status);
    if (answered && status != SolveStatusUndecided) return answered;
  }
  AskOperationsForSolveStatus(*this, relation, status);
  return answered;
}

// Unlike the overloads for relations, rules and patterns, this one gives status no starting value,
// so the caller must set it before the call.
bool Solver::ComputeSolveStatus(EquivalenceClass* equivalenceClass, SolveStatus& status) {
  bool answered = false;
  if (SolverEquivalenceClass* solverClass = FindSolverEquivalenceClass(equivalenceClass)) {
    answered = solverClass->ComputeSolveStatus(status);
    if (answered && status != SolveStatusUndecided) return answered;
  }
  // From here on the solver class has given no decided answer. Only a head with fixed geometry can
  // still change that; every early exit hands back the result so far.
  Reference* head = equivalenceClass->GetHeadReference();
  if (!head) return answered;
  const RefDefPair pair = head->GetRefDefPair();
  Geometry* geometry = FindGeometry(pair, /*acceptShared=*/true);
  if (!geometry || !geometry->IsFixed()) return answered;
  // The geometry found may be a shared one that carries another entity's tag. That is accepted
  // only when the head's own entity is a vertex. The temporary SLBUtils lives until the end of the
  // full expression, so the reference KernelOf may return to it is still valid for IsVertex.
  if (geometry->GetEntityTag() != pair.entity &&
      !KernelOf(interaction_, SLBUtils()).IsVertex(pair.entity)) {
    return answered;
  }

  // A class held by a fixed head still takes part when one of the head's relations does.
  std::vector<Relation*> relations;
  head->GetRelations(relations);
  for (Relation* relation : relations) {
    SolverRelation* solverRelation = GetSolverRelation(relation);
    if (!solverRelation) continue;
    SolveStatus relationStatus = SolveStatusSolved;
    if (!solverRelation->ComputeSolveStatus(relationStatus)) continue;
    // An undecided relation can still count, since the operations may turn its status into solved.
    if (relationStatus == SolveStatusUndecided) {
      AskOperationsForSolveStatus(*this, relation, relationStatus);
    }
    // One solved relation is enough and ends the search. Any other status is ignored and does not
    // reach the caller.
    if (relationStatus == SolveStatusSolved) {
      status = SolveStatusSolved;
      return true;
    }
  }
  return answered;
}

// Solver rules are keyed by rule data, so the data is first built from the model rule. Data
// without any pairs gives false before the lookup.
bool Solver::ComputeSolveStatus(Rule* rule, SolveStatus& status) {
  status = SolveStatusSolved;
  RuleData data;
  MakeRuleData(data, rule);
  if (data.GetRefDefPairs().empty()) return false;
  SolverRule* solverRule = FindSolverRule(data);
  return solverRule && solverRule->ComputeSolveStatus(status);
}

bool Solver::ComputeSolveStatus(Pattern* pattern, SolveStatus& status) {
  status = SolveStatusSolved;
  EntityPatternStarBase* star = GetEntityPatternStar(pattern);
  return star && star->ComputeSolveStatus(status);
}

int Solver::GetConfigureRuleStatus(const ConfigureRule& rule) const {
  SolverRule* solverRule = FindSolverRule(rule);
  return solverRule ? solverRule->GetSolverStatus() : kNoRuleSolverStatus;
}

// Does nothing for a rule the solver does not hold, and GetConfigureRuleStatus then goes on
// returning the default.
void Solver::SetConfigureRuleStatus(const ConfigureRule& rule, int status) {
  if (SolverRule* solverRule = FindSolverRule(rule)) solverRule->SetSolverStatus(status);
}

// Unknown covers both a rule the solver does not hold and one that has no node.
DimSysRuleStatus Solver::GetRuleImposedStatus(const ConfigureRule& rule) const {
  SolverRule* solverRule = FindSolverRule(rule);
  RuleNode* node = solverRule ? solverRule->GetRuleNode() : nullptr;
  return node ? node->GetImposedStatus() : DimSysRuleStatusUnknown;
}

bool Solver::IsHardRuleBondConfigured(const ConfigureRule& rule) const {
  SolverRule* solverRule = FindSolverRule(rule);
  Bond* bond = solverRule ? solverRule->GetHardRuleBond() : nullptr;
  return bond && bond->IsConfigured();
}

// A class the solver does not hold is answered as not configured, with a true result. False means
// that the solver class exists but could not tell. The overload for relations works the same way.
bool Solver::IsConfigured(EquivalenceClass* equivalenceClass, bool& configured) {
  configured = false;
  SolverEquivalenceClass* solverClass = FindSolverEquivalenceClass(equivalenceClass);
  return !solverClass || solverClass->IsConfigured(configured);
}

bool Solver::IsConfigured(Relation* relation, bool& configured) {
  configured = false;
  SolverRelation* solverRelation = GetSolverRelation(relation);
  return !solverRelation || solverRelation->IsConfigured(configured);
}

bool Solver::SetRelationValue(Relation* relation, double value) {
  SolverRelation* solverRelation = GetSolverRelation(relation);
  return solverRelation && solverRelation->SetValue(value);
}

bool Solver::SetRelationNonRigid(Relation* relation) {
  SolverRelation* solverRelation = GetSolverRelation(relation);
  return solverRelation && solverRelation->SetValueVariable();
}

RuleNode* Solver::FindRuleNode(const RuleData& rule) const {
  SolverRule* solverRule = FindSolverRule(rule);
  return solverRule ? solverRule->GetRuleNode() : nullptr;
}

// Points at the solver relation's own list, not a copy, so it must not be used after that relation
// is gone. Null means the relation is not held, which differs from an empty list.
const std::vector<Bond*>* Solver::GetRelationBonds(Relation* relation) const {
  SolverRelation* solverRelation = GetSolverRelation(relation);
  return solverRelation ? &solverRelation->GetBonds() : nullptr;
}

// Without a solver class the caller receives a default-constructed pair.
RefDefPair Solver::GetEquivalenceClassRepresentativePair(EquivalenceClass* equivalenceClass) const {
  RefDefPair pair;
  if (SolverEquivalenceClass* solverClass = FindSolverEquivalenceClass(equivalenceClass)) {
    solverClass->GetRepresentativeRefDef(pair);
  }
  return pair;
}

// Gives an entity that shares a geometry one of its own, and ties the two with a coincident bond
// so that they stay together. Returns the shared geometry unchanged when the entity is its main
// one or is not among its equivalents. The result is null if no new geometry could be made.
Geometry* Solver::DetachEntityFromGeometry(Tag entity, Geometry* shared, Bond** bondOut) {
  if (shared->GetEntityTag() == entity || !shared->GetEquivalentEntityTags().contains(entity)) {
    return shared;
  }
  shared->RemoveEquivalentEntityTag(entity);
  // The tag and the map entry must both go before the next call, so that the pair no longer leads
  // back to the shared geometry.
  geometries_.erase({entity, nullptr});

  Geometry* own = GetOrMakeGeometry({entity, nullptr}, /*addOffsetConstruction=*/true,
                                    /*acceptAnyClass=*/false);
  if (!own) return own;
  TypedBond* bond = TypedBond::Create(GetDimSys(), DimSysDTypeCoincident, {shared, own});
  if (!bond || !bond->AddToGaltor()) {
    // Keeps the first error, where SetStatus would overwrite it. The new geometry is still
    // returned, but without a bond, and bondOut is not written.
    if (solverResult_ == ResultTypeOk) solverResult_ = ResultTypeNotSupported;
    return own;
  }
  if (bondOut) *bondOut = bond;
  if (interaction_) {
    if (Reference* reference = interaction_->FindInReferenceMap(entity)) {
      std::vector<EquivalenceClass*> classes;
      reference->GetEquivalenceClasses(classes);
      // The bond is handed over only when the entity belongs to exactly one equivalence class;
      // with none or several, no class is told of it.
      if (classes.size() == 1) {
        if (SolverEquivalenceClass* solverClass = FindSolverEquivalenceClass(classes.front())) {
          solverClass->AddDetachedMember(bond, own);
        }
      }
    }
  }
  return own;
}

// Through the symmetry bond made for exactly that mirror and pair; false when none was made.
bool Solver::IsConfigured(Mirror* mirror, const std::pair<Reference*, Reference*>& references,
                          bool& configured) {
  // Stricter than IsMirrorSymmetryPairConfigured: the bond must also have a Galtor node, and
  // finding no entry gives false where that method gives true.
  configured = false;
  for (const auto& symmetry : mirrorSymmetryPairs_) {
    if (!symmetry->IsFor(mirror, references)) continue;
    Bond* bond = symmetry->GetBond();
    if (!bond || !bond->DoesGaltorNodeExist()) return false;
    configured = bond->IsConfigured();
    return true;
  }
  return false;
}

}  // namespace ZELMOUNIT017
