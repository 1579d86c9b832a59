// A relation of the model reaches the solver as one record: the bonds, rigid groups or equation
// made for it. The record is entered in the solver only once it was built whole.

#include <algorithm>

#include "model/equivalence/found_data.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/core/solver_relation.h"
#include "solver/graph/bond.h"
#include "solver/graph/equations.h"
#include "solver/graph/geometry_base.h"

namespace ZELMOUNIT017 {

bool Solver::AddRelation(Relation* relation, bool asRigidGroups,
                         const std::vector<std::pair<RefDefPair, RefDefPair>>* symmetricPairs,
                         ResultType* result) {
  if (result) *result = ResultTypeOk;
  if (solverRelations_.contains(relation)) return true;

  SolverRelation* built = SolverRelation::Create(this, relation, asRigidGroups, symmetricPairs);
  if (!built) return false;
  std::unique_ptr<SolverRelation> record(built);
  if (symmetricPairs) record->SetAdditionalSymmetricEntityPairs(*symmetricPairs);

  const bool listedValue =
      std::any_of(newRelationValues_.begin(), newRelationValues_.end(),
                  [relation](const auto& entry) { return entry.first == relation; });
  if (variableRelations_.contains(relation) && listedValue) {
    // The new value is applied by the operation; the bonds start from the present one.
    if (!record->SetValue(relation->GetValue()) || !record->SetValueVariable()) {
      if (result) *result = ResultTypeFailure;
    }
  }
  solverRelations_.emplace(relation, std::move(record));
  return true;
}

SolverRelation::SolverRelation(Solver* solver, Relation* relation, bool asRigidGroups)
    : solver_(solver), relation_(relation), asRigidGroups_(asRigidGroups) {}

SolverRelation::~SolverRelation() = default;

SolverRelation* SolverRelation::Create(Solver* solver, Relation* relation, bool asRigidGroups,
                                       const SymmetricPairs* pairs) {
  auto record = std::unique_ptr<SolverRelation>(new SolverRelation(solver, relation, asRigidGroups));
  if (pairs) record->symmetricPairs_ = *pairs;
  if (!record->AddToSolver()) {
    if (solver && solver->GetSolverResult() == ResultTypeOk) {
      solver->SetStatus(ResultTypeNotSupported);
    }
    return nullptr;
  }
  return record.release();
}

std::vector<ReferenceBase*> SolverRelation::CollectUnrelaxedReferences() const {
  std::vector<ReferenceBase*> references;
  for (ReferenceBase* reference : relation_->GetReferences()) {
    if (!FoundDataMember::IsMembershipRelaxed(reference, relation_)) {
      references.push_back(reference);
    }
  }
  return references;
}

bool SolverRelation::AddToSolver() {
  if (!solver_ || !relation_) return false;
  if (relation_->GetReferences().empty()) return true;
  const RelationType type = relation_->GetType();
  if (type == RelationTypeRigid || asRigidGroups_) return AddAsRigidGroups();

  switch (type) {
    case RelationTypeDistance:
    case RelationTypeDirectedDistance:
    case RelationTypeAngle:
    case RelationTypePlanarAngle:
    case RelationTypeHalfAngle:
    case RelationTypeRadius:
    case RelationTypeMinorRadius:
    case RelationTypeEqualRadius:
    case RelationTypeParallel:
    case RelationTypePerpendicular:
    case RelationTypeCoincident:
    case RelationTypeConcentric:
    case RelationTypeSymmetric:
    case RelationTypeMidPoint:
    case RelationTypeOffset:
    case RelationTypeEqualDirection:
    case RelationTypeEqualCurvature:
      return AddGeneralRelation();
    case RelationTypeSimilar:
    case RelationTypeCoPlanar:
    case RelationTypeCoPlaxis:
      return AddRelationshipRelation();
    case RelationTypeTangent:
      return AddTangentAtEdge() || AddGeneralRelation();
    case RelationTypeFixed:
      return solver_->FixReferences(CollectUnrelaxedReferences(), relation_);
    case RelationTypeLength:
      return AddLength();
    default:
      return false;
  }
}

bool SolverRelation::AddAsRigidGroups() {
  ResultType code = ResultTypeOk;
  if (RigidGroup* group = solver_->MakeRigidGroup(CollectUnrelaxedReferences(), &code)) {
    rigidGroups_.push_back(group);
  }

  // Profile entities that satisfy the relation pairwise are also held to each other.
  std::vector<RefDefPair> first;
  std::vector<RefDefPair> second;
  const RelationType type = relation_->GetType();
  if (type == RelationTypeOffset && relation_->ContainsProfileEntities()) {
    int count = 0;
    relation_->GetPairsThatSatisfyRelation(count, first, second);
  } else if (type == RelationTypeCoincident && relation_->ContainsProfileEntities()) {
    relation_->IsLiesOnEdgeRelation(first, second);
  }
  Interaction* interaction = solver_->GetInteraction();
  const std::size_t pairCount = std::min(first.size(), second.size());
  for (std::size_t i = 0; i < pairCount; ++i) {
    Reference* one = interaction->FindInReferenceMap(first[i]);
    Reference* other = interaction->FindInReferenceMap(second[i]);
    if (!one || !other) continue;
    if (FoundDataMember::IsMembershipRelaxed(one, relation_) ||
        FoundDataMember::IsMembershipRelaxed(other, relation_)) {
      continue;
    }
    const std::vector<ReferenceBase*> both{one, other};
    if (RigidGroup* group = solver_->MakeRigidGroup(both, nullptr)) rigidGroups_.push_back(group);
  }

  if (code != ResultTypeOk) {
    solver_->SetStatus(code);
    return false;
  }
  return true;
}

double SolverRelation::GetValue() const {
  if (relation_->GetType() == RelationTypeLength) {
    return equation_ ? equation_->GetConstantValue() : 0.0;
  }
  double value = 0.0;
  if (!bonds_.empty()) bonds_.front()->GetValue(value);
  return value;
}

bool SolverRelation::IsConfigured(bool& configured) const {
  configured = false;
  const RelationType type = relation_->GetType();

  if (type == RelationTypeFixed) {
    for (ReferenceBase* reference : relation_->GetReferences()) {
      const RelationSubtype subtype = relation_->GetRelationSubtype(reference);
      GeometryBase* geometry =
          subtype == RelationSubtypeBoundary
              ? solver_->FindGeometry(reference, true)
              : solver_->GetConstructionGeometry(reference->GetRefDefPair(),
                                                 Solver::RelationSubtypeToGeometrySubtype(subtype));
      if (!geometry) return false;
      configured = geometry->IsConfigured() || solver_->IsEndOfBetweenFixedDNodes(geometry);
    }
    return true;
  }

  if (type == RelationTypeRigid || asRigidGroups_) {
    if (!rigidGroups_.empty()) {
      if (!rigidGroups_.front()->IsConfigured(configured)) return false;
      if (configured) return true;
    }
    for (RigidGroup* group : rigidGroups_) {
      if (configured) break;
      std::set<GeometryBase*, NodePtrLessThan> geometries;
      group->CollectGeometries(geometries);
      configured = std::any_of(geometries.begin(), geometries.end(), [this](GeometryBase* node) {
        return solver_->IsEndOfBetweenFixedDNodes(node);
      });
    }
    return true;
  }

  if (bonds_.empty()) return false;
  for (Bond* bond : bonds_) {
    if (!bond->DoesGaltorNodeExist()) return false;
    if (bond->IsConfigured()) {
      configured = true;
      break;
    }
  }
  return true;
}

}  // namespace ZELMOUNIT017
