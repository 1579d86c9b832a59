#include "solver/operations/operations_manager.h"

#include <algorithm>

#include "model/relations/relation.h"

namespace ZELMOUNIT017 {

int OperationsData::Add(std::unique_ptr<SolverOperation> operation, Tag tag) {
  if (!operation) return kNoOperation;
  const int index = Count();
  operations_.push_back(std::move(operation));
  if (tag != kNullTag) indexByTag_.emplace(tag, index);
  return index;
}

void OperationsData::Clear() {
  for (const auto& operation : operations_) operation->CleanUp();
  operations_.clear();
  indexByTag_.clear();
}

SolverOperation* OperationsData::GetOperation(int index) const {
  return 0 <= index && index < Count() ? operations_[index].get() : nullptr;
}

bool OperationsData::HasOperationOfType(OperationType type) const {
  return std::ranges::any_of(
      operations_, [type](const auto& operation) { return operation->GetType() == type; });
}

OperationType OperationsManager::GetFirstOperationType() const {
  return operations_.empty() ? OperationTypeNone : operations_.front()->GetType();
}

void OperationsManager::AddVariableRelation(Relation* relation) {
  variableRelations_.insert(relation);
}

bool OperationsManager::Reset() {
  bool allReset = true;
  for (const auto& operation : operations_) allReset &= operation->Reset();
  variableRelations_.clear();
  return allReset;
}

void OperationsManager::ResetOperations() {
  for (const auto& operation : operations_) operation->ResetConfigure();
  variableRelations_.clear();
}

}  // namespace ZELMOUNIT017
