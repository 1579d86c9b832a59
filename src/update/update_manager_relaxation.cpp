// Relaxing an over-defined configure: found relations and equivalence classes that the solve
// could not satisfy are set to relax, and configure runs again from scratch.

#include <algorithm>

#include "configure/framework/configure_manager_base.h"
#include "configure/framework/configure_options.h"
#include "io/unit_access_data.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "update/relaxation_record.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

bool IsSolved(Solver& solver, Relation* relation) {
  SolveStatus status = SolveStatusUndecided;
  return solver.ComputeSolveStatus(relation, status) && status == SolveStatusSolved;
}

bool IsSolved(Solver& solver, EquivalenceClass* equivalenceClass) {
  SolveStatus status = SolveStatusUndecided;
  return solver.ComputeSolveStatus(equivalenceClass, status) && status == SolveStatusSolved;
}

bool IsRelaxableRelationType(RelationType type) {
  return type == RelationTypePerpendicular || type == RelationTypeCoincident ||
         type == RelationTypeSymmetric;
}

}  // namespace

// ---- The record ----

bool RelaxationRecord::IsRelationPending(const Object* object) const {
  return relationSet_.contains(object) && !handled_.contains(object);
}

bool RelaxationRecord::IsEquivalenceClassPending(const Object* object) const {
  return classSet_.contains(object) && !handled_.contains(object);
}

bool RelaxationRecord::IsEquivalenceClassToRelax(const Object* object) const {
  return classSet_.contains(object);
}

void RelaxationRecord::AddRelation(Relation* relation) {
  if (relationSet_.insert(relation).second) relations_.push_back(relation);
}

void RelaxationRecord::AddEquivalenceClass(EquivalenceClass* equivalenceClass) {
  if (classSet_.insert(equivalenceClass).second) classes_.push_back(equivalenceClass);
}

void RelaxationRecord::GetUnsolvedEquivalenceClasses(
    Solver& solver, std::vector<EquivalenceClass*>& classes,
    std::vector<std::pair<EquivalenceClass*, Object*>>& members) const {
  for (EquivalenceClass* equivalenceClass : classes_) {
    if (IsSolved(solver, equivalenceClass)) continue;
    classes.push_back(equivalenceClass);
    for (Object* member : equivalenceClass->GetMembers()) {
      if (auto* inner = dynamic_cast<EquivalenceClass*>(member); inner && IsSolved(solver, inner)) {
        members.emplace_back(equivalenceClass, member);
      }
    }
  }
}

void RelaxationRecord::GetUnsolvedRelations(Solver& solver,
                                            std::vector<Relation*>& relations) const {
  for (Relation* relation : relations_) {
    if (!IsSolved(solver, relation)) relations.push_back(relation);
  }
}

// ---- Found data only ----

bool UpdateManager::DetermineFoundDataToRelax(RelaxationRecord& record) {
  record.Clear();
  const std::vector<FoundData*>& found = interaction_->GetFoundData();
  record.SetFoundData(std::set<FoundData*>(found.begin(), found.end()));
  const auto isFound = [&](FoundData* data) {
    return data && std::ranges::find(found, data) != found.end();
  };
  std::set<const Object*> noted;
  for (Relation* relation : interaction_->GetRelations()) {
    if (!isFound(relation->GetFoundData()) || !IsRelaxableRelationType(relation->GetType()) ||
        !IsSolved(*solver_, relation)) {
      continue;
    }
    record.AddRelation(relation);
    noted.insert(relation);
  }
  for (EquivalenceClass* equivalenceClass : interaction_->GetEquivalenceClasses()) {
    if (!isFound(equivalenceClass->GetFoundData()) || noted.contains(equivalenceClass)) continue;
    if (IsSolved(*solver_, equivalenceClass)) continue;
    const std::vector<EquivalenceClass*> parents = equivalenceClass->GetParents();
    if (std::ranges::any_of(parents,
                            [&](EquivalenceClass* parent) { return IsSolved(*solver_, parent); })) {
      record.AddEquivalenceClass(equivalenceClass);
    }
  }
  return record.HasRelaxations();
}

bool UpdateManager::RelaxFoundDataAndReconfigure(
    std::unique_ptr<ConfigureManagerBase>& configureManager, OperationsManager& operations) {
  if (!DetermineFoundDataToRelax(*relaxationRecord_)) return true;

  configureManager.reset();
  SetConfigureManager(nullptr);
  Clear();
  operations.ResetOperations();
  CreateSolver();
  if (configureMark_ == kNullTag) configureMark_ = interaction_->CreateMark();
  ResultType result = ResultTypeOk;
  const bool prepared = ConstructReplacementLookup(operations) && InitialiseProfileData(result);
  configureManager.reset(ConfigureManagerFactory::CreateConfigureManager(
      interaction_, this, &operations, interaction_->GetConfigureOptions()->GetConfigureAlgorithm(),
      &GetConfigureConnections()));
  SetConfigureManager(configureManager.get());
  state_ = UpdateManagerStateConfigureRunning;
  const bool configured = prepared && configureManager && configureManager->Configure();

  // What the new configure still cannot satisfy is relaxed for good.
  std::vector<Tag>& affected = interaction_->GetUnitAccessData().foundDataAffectedByAutoRelax;
  std::vector<EquivalenceClass*> classes;
  std::vector<std::pair<EquivalenceClass*, Object*>> members;
  relaxationRecord_->GetUnsolvedEquivalenceClasses(*solver_, classes, members);
  for (auto [equivalenceClass, member] : members) {
    if (FoundData* data = equivalenceClass->GetFoundData()) {
      data->SetMemberState(member, FoundDataStateRelax);
    }
    affected.push_back(equivalenceClass->GetId());
    affected.push_back(member->GetId());
  }
  for (EquivalenceClass* equivalenceClass : classes) {
    if (FoundData* data = equivalenceClass->GetFoundData()) data->SetState(FoundDataStateRelax);
    affected.push_back(equivalenceClass->GetId());
  }
  std::vector<Relation*> relations;
  relaxationRecord_->GetUnsolvedRelations(*solver_, relations);
  for (Relation* relation : relations) {
    if (FoundData* data = relation->GetFoundData()) data->SetState(FoundDataStateRelax);
    affected.push_back(relation->GetId());
  }
  return configured;
}

}  // namespace ZELMOUNIT017
