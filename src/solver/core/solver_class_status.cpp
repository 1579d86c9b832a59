// What a solved equivalence class and a solved relation answer: their solve status, whether they
// were configured, how they are represented, and their labels in the solver journal.

#include <set>
#include <string>
#include <vector>

#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/core/solver_equivalence_class.h"
#include "solver/core/solver_relation.h"
#include "solver/graph/bond.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/dim_sys_utils.h"
#include "solver/graph/equal_distance.h"
#include "solver/graph/equations.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {

namespace {

// The fold of the solve status: 1 means a problem was met, and stays.
constexpr SolveStatus kProblem = static_cast<SolveStatus>(1);
// Start value for the folds below. Because a folded problem stays, status must be set back to this
// before a fold; starting from kProblem would report a problem whatever the bonds say.
constexpr SolveStatus kNothingFolded = static_cast<SolveStatus>(0);
constexpr SolveStatus kSound = static_cast<SolveStatus>(2);

}  // namespace

// ---- Equivalence classes

EquivalenceClassDefinition EquivalenceClassDefinition::FromRefDefPair(const RefDefPair& pair,
                                                                      GeometrySubtype subtype) {
  // The kind is not set here, so it keeps the value that a newly made definition has.
  EquivalenceClassDefinition definition;
  definition.entity = pair.entity;
  definition.instance = pair.instance;
  definition.subtype = subtype;
  return definition;
}

// The result tells whether status is an answer; status itself tells what the answer is. Without
// bonds, only a class with exactly one geometry can answer, and then either the class has a single
// member or that geometry's node must exist. Two geometries and no bond give false with kProblem.
bool SolverEquivalenceClass::ComputeSolveStatus(SolveStatus& status) const {
  status = kProblem;
  bool answer = false;
  if (bonds_.empty()) {
    if (memberGeometries_.size() == 1 &&
        (class_->GetMemberCount() == 1 || memberGeometries_.front()->DoesGaltorNodeExist())) {
      status = kNothingFolded;
      answer = true;
    }
  } else {
    status = kNothingFolded;
    answer = solver_->FoldSolveStatus(bonds_, {}, status);
  }
  // Runs last on purpose: fixed members overrule what the bonds gave, even a problem or a fold
  // that failed.
  if (solver_->AreAllMembersFixedByRelation(class_)) {
    status = kSound;
    answer = true;
  }
  return answer;
}

// The result says whether the question could be answered, and configured holds the answer. Without
// bonds, no geometry means a definite no, one geometry answers for itself, and several leave the
// question open.
bool SolverEquivalenceClass::IsConfigured(bool& configured) const {
  configured = false;
  if (bonds_.empty()) {
    if (memberGeometries_.empty()) return true;
    if (memberGeometries_.size() > 1) return false;
    configured = memberGeometries_.front()->IsConfigured();
    return true;
  }
  bool found = false;
  if (!solver_->AnyBondConfigured(bonds_, found, /*emptyIsFine=*/false)) return false;
  configured = found;
  // Geometries are asked only while no configured bond was found, and the first one whose input
  // status is a problem settles it. The status starts afresh for each geometry, so nothing carries
  // over from the one before.
  for (const GeometryBase* geometry : memberGeometries_) {
    if (configured) break;
    SolveStatus input = kNothingFolded;
    configured = geometry->UpdateInputStatus(input) && input == kProblem;
  }
  return true;
}

// The definition is copied out even when the result is false, so a caller must test the result
// before using it. An entity counts only with a tag that is not null; a proxy counts as it is.
bool SolverEquivalenceClass::GetRepresentative(EquivalenceClassDefinition& representative) const {
  representative = representative_;
  switch (representative_.kind) {
    case EquivalenceClassDefinition::KindProxy:
      return true;
    case EquivalenceClassDefinition::KindEntity:
      return representative_.entity != kNullTag;
  }
  return false;
}

// Clearing first means that a representative of any other kind leaves an empty pair. A proxy is
// named by its own tag and has no instance.
void SolverEquivalenceClass::GetRepresentativeRefDef(RefDefPair& pair) const {
  pair = {};
  if (representative_.kind == EquivalenceClassDefinition::KindEntity) {
    pair = representative_.GetRefDefPair();
  } else if (representative_.kind == EquivalenceClassDefinition::KindProxy) {
    pair = {representative_.proxyTag, nullptr};
  }
}

// Appends one list per bond, in the order of bonds_. A null bond still gets an empty list, so that
// list i keeps matching bond i. The result does not speak of the lists: it tells whether the
// representative has a proxy geometry.
bool SolverEquivalenceClass::GetBondMemberLists(std::vector<std::vector<Object*>>& lists) const {
  for (const Bond* bond : bonds_) {
    std::vector<Object*>& members = lists.emplace_back();
    if (!bond) continue;
    for (GeometryBase* geometry : bond->GetGeoms()) {
      // Geometries that stand for no member of the class are left out, so a list can be shorter
      // than its bond's geometries.
      if (auto it = geometryToMember_.find(geometry); it != geometryToMember_.end()) {
        members.push_back(it->second);
      }
    }
  }
  return representative_.proxyGeometry != nullptr;
}

// Keeps the same one-list-per-bond order as GetBondMemberLists, but takes the geometries
// unfiltered. The result is true as soon as bonds_ has an entry, even a null one.
bool SolverEquivalenceClass::CollectBondGeometries(
    std::vector<std::vector<GeometryBase*>>& lists) const {
  for (const Bond* bond : bonds_) {
    std::vector<GeometryBase*>& geometries = lists.emplace_back();
    if (!bond) continue;
    for (GeometryBase* geometry : bond->GetGeoms()) geometries.push_back(geometry);
  }
  return !bonds_.empty();
}

// Unlike the two collectors above, this one empties the output first and drops null bonds, so
// positions need not match bonds_. It also records in hasBondsToCheck_ whether anything was left.
void SolverEquivalenceClass::CollectBondsToCheck(std::vector<Bond*>& bonds) {
  bonds.clear();
  for (Bond* bond : bonds_) {
    if (bond) bonds.push_back(bond);
  }
  hasBondsToCheck_ = !bonds.empty();
}

// Relaxed members count too, and fail: a relaxed reference is held by nothing.
bool Solver::AreAllMembersFixedByRelation(EquivalenceClass* equivalenceClass) const {
  // The first member that fails ends the walk. A class without members passes, while a missing
  // interaction fails any class that has members.
  for (Object* member : equivalenceClass->GetMembers()) {
    auto* reference = dynamic_cast<Reference*>(member);
    if (!reference || FoundDataMember::IsMembershipRelaxed(member, equivalenceClass) ||
        !interaction_ ||
        !interaction_->EntityHasAppliedRelationOfType(reference->GetEntityTag(),
                                                      RelationTypeFixed)) {
      return false;
    }
  }
  return true;
}

// ---- Relations

bool SolverRelation::ComputeSolveStatus(SolveStatus& status) const {
  // There are three routes: a fixed relation is judged by its geometries, a rigid one by its
  // groups, and the others by their bonds and equation.
  status = kProblem;
  if (relation_->GetType() == RelationTypeFixed) {
    status = kNothingFolded;
    std::vector<GeometryBase*> geometries;
    for (ReferenceBase* reference : relation_->GetReferences()) {
      if (FoundDataMember::IsMembershipRelaxed(reference, relation_)) continue;
      // A boundary reference is looked up directly; any other subtype, such as a centre or an
      // axis, would be a construction made from the reference's pair.
      const RelationSubtype subtype = relation_->GetRelationSubtype(reference);
      GeometryBase* geometry =
          subtype == RelationSubtypeBoundary
              ? solver_->FindGeometry(reference)
              : solver_->GetConstructionGeometry(reference->GetRefDefPair(),
                                                 Solver::RelationSubtypeToGeometrySubtype(subtype));
      if (!geometry || !geometry->DoesGaltorNodeExist()) {
        status = kProblem;
        return false;
      }
      geometries.push_back(geometry);
    }
    if (!solver_->FoldSolveStatus({}, geometries, status)) return false;
    // A clean fold is not enough for a fixed relation: each node must also have the status fixed,
    // otherwise the answer turns into a problem.
    for (const GeometryBase* geometry : geometries) {
      DimSysGNodeStatus node;
      if (!geometry->GetGStatus(node) || node != DimSysGNodeStatusFixed) {
        status = kProblem;
        return false;
      }
    }
    return true;
  }
  if (relation_->GetType() == RelationTypeRigid || asRigidGroups_) {
    if (rigidGroups_.empty()) return false;
    // The first group speaks for the relation. The others are looked at only if it gives no answer
    // and the configure ended without a driving dimension.
    if (rigidGroups_.front()->ComputeSolveStatus(solver_->GetInteraction(), status)) return true;
    if (solver_->GetQZHConfigureResult() != DimSysConfigureResultNoDrivingDimension) return false;
    for (RigidGroup* group : rigidGroups_) {
      std::set<GeometryBase*, NodePtrLessThan> geometries;
      group->CollectGeometries(geometries);
      for (GeometryBase* geometry : geometries) {
        // True together with kProblem means that the question is answered, and the answer is a
        // problem.
        if (solver_->IsEndOfBetweenFixedDNodes(geometry)) {
          status = kProblem;
          return true;
        }
      }
    }
    return false;
  }
  status = kNothingFolded;
  if (!solver_->FoldSolveStatus(bonds_, {}, status)) return false;
  // The equation is folded on top of the status that the bonds left, so it has to come after them.
  if (equation_) {
    return DimSysUtils::UpdateSolveStatusFromDStatus(solver_->GetDimSys()->GetStatus(equation_),
                                                     status);
  }
  return true;
}

bool SolverRelation::IsHelpDataFree() const {
  switch (relation_->GetType()) {
    case RelationTypeCoincident:
    case RelationTypeTangent:
    case RelationTypeEqualDirection:
    case RelationTypeEqualCurvature:
      return false;
    // Compares enum values, so the order of the declaration matters: a type placed after
    // RelationTypeLength answers false.
    default:
      return relation_->GetType() <= RelationTypeLength;
  }
}

// For a length, every typed bond is released but the result speaks for the last bond alone: typed
// then untyped gives false, untyped then typed gives true. Other relations release just their
// value bond.
bool SolverRelation::SetValueVariable() {
  if (relation_->GetType() == RelationTypeLength) {
    bool lastWasTyped = false;
    for (Bond* bond : bonds_) {
      auto* typed = dynamic_cast<TypedBond*>(bond);
      if (typed) typed->SetRigid(false);
      lastWasTyped = typed != nullptr;
    }
    return lastWasTyped;
  }
  Bond* bond = GetValueBond();
  if (!bond) return false;
  if (auto* typed = dynamic_cast<TypedBond*>(bond)) {
    typed->SetRigid(false);
    return true;
  }
  // An equal distance constraint counts as variable with no change made to it.
  return dynamic_cast<EqualDistanceConstraint*>(bond) != nullptr;
}

// A single bond takes the value whatever the relation's type. With several bonds, only planar
// angles and offsets pass it on, through the value bond; other types answer true and leave their
// bonds as they are.
bool SolverRelation::SetValue(double value) {
  if (relation_->GetType() == RelationTypeLength && equation_) equation_->SetConstantValue(value);
  if (bonds_.size() == 1) return bonds_.front()->SetValue(value);
  if (bonds_.empty()) return true;
  if (relation_->GetType() == RelationTypePlanarAngle) return GetValueBond()->SetValue(value);
  if (relation_->GetType() == RelationTypeOffset) {
    auto* typed = dynamic_cast<TypedBond*>(GetValueBond());
    return typed ? typed->SetValue(value) : true;
  }
  return true;
}

// Prefers the first bond that carries a value and falls back to the first of the list, so an empty
// list gives null.
Bond* SolverRelation::GetValueBond() const {
  if (Bond* bond = DimSysUtils::FirstValueBond(bonds_)) return bond;
  return bonds_.empty() ? nullptr : bonds_.front();
}

// The map is shared between relations, so a bond used by several gathers their ids in call order:
// relations 4 and 9 on one bond give "RelationID: 4,9".
void SolverRelation::CollectJournalLabels(
    std::map<Bond*, std::string, NodePtrLessThan>& labels) const {
  const std::string id = std::to_string(relation_->GetId());
  for (Bond* bond : bonds_) {
    auto [it, added] = labels.try_emplace(bond, "RelationID: " + id);
    if (!added) it->second += "," + id;
  }
}

}  // namespace ZELMOUNIT017
