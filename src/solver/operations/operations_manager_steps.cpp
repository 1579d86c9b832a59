// Preparing, solving and stepping the pending operations, and what the first one answers.

#include <algorithm>
#include <cmath>

#include "foundation/tolerance.h"
#include "model/relations/relation.h"
#include "model/structures/circular_pattern.h"
#include "model/structures/rectangular_pattern.h"
#include "options/create_offset.h"
#include "options/offset_faces.h"
#include "options/replace_options.h"
#include "options/taper_options.h"
#include "solver/core/solver.h"
#include "solver/operations/blend_radius_op.h"
#include "solver/operations/change_operations.h"
#include "solver/operations/drag_operations.h"
#include "solver/operations/edit_value_ops.h"
#include "solver/operations/offset_faces_op.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/pattern_spacing_ops.h"
#include "solver/operations/solver_create_offset.h"
#include "solver/operations/solver_replace.h"
#include "solver/operations/solver_taper.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

bool IsSpacingType(OperationType type) {
  return type == OperationTypeDragCircularFacePatternSpacing ||
         type == OperationTypeDragRectangularFacePatternXSpacing ||
         type == OperationTypeDragRectangularFacePatternYSpacing ||
         type == OperationTypeEditFacePattern;
}

bool IsOffsetType(OperationType type) {
  return type == OperationTypeDragOffsetFaces || type == OperationTypeDragShellThickness ||
         type == OperationTypeChangeSheetMetalThickness;
}

}  // namespace

// ---- Solving and preparing ----

void OperationsManager::AddSolverData(Solver* solver) {
  bool allSuitable = true;
  for (const auto& operation : operations_) {
    SolverOperation::ReferenceGroups scratch;
    if (!operation->IsSuitableForMultipleRigidGroups(scratch)) {
      allSuitable = false;
      break;
    }
  }
  for (const auto& operation : operations_) operation->AddSolverData(solver, allSuitable);
}

ResultType OperationsManager::DoOperations(Solver* solver) {
  for (const auto& operation : operations_) operation->SetupForSolve(solver);
  if (operations_.empty()) return ResultTypeFailure;
  return operations_.front()->SolveSystem(solver) ? ResultTypeOk : ResultTypeFailure;
}

void OperationsManager::UpdateRelationValues(Solver* solver) {
  for (SolverEvaluate* evaluate : GetEvaluates()) evaluate->ApplyRelationValues();
  if (!solver) return;
  for (Relation* relation : variableRelations_) {
    double value = 0.0;
    if (solver->GetVariableRelationValue(relation, value)) relation->SetValue(value);
  }
}

// ---- Stepping ----

ResultType OperationsManager::StepDragLinear(const Vec& position) {
  SolverOperation* first = GetFirstOperation();
  return first ? first->SetNewDragPosition(position) : ResultTypeFailure;
}

ResultType OperationsManager::StepDragByTransform(const TransformMatrix& transform) {
  SolverOperation* first = GetFirstOperation();
  return first ? first->SetNewDragTransform(transform) : ResultTypeFailure;
}

ResultType OperationsManager::StepDragValue(double value) {
  SolverOperation* first = GetFirstOperation();
  return first ? first->SetNewValue(value) : ResultTypeFailure;
}

ResultType OperationsManager::StepDragConicRho(const std::vector<double>& rhos) {
  SolverOperation* first = GetFirstOperation();
  return first ? first->SetNewValues(rhos) : ResultTypeFailure;
}

ResultType OperationsManager::StepDragScaleValue(double scale) {
  SolverOperation* first = GetFirstOperation();
  return first && first->GetType() == OperationTypeDragScaleValue ? first->SetNewValue(scale)
                                                                  : ResultTypeFailure;
}

ResultType OperationsManager::StepCurrentOperationValue(double value) {
  SolverOperation* current = GetOperation(currentIndex_);
  return current ? current->SetNewValue(value) : ResultTypeFailure;
}

ResultType OperationsManager::StepDragOffsetValues(const std::vector<double>& offsets) {
  auto* first = dynamic_cast<OffsetFacesOp*>(GetFirstOperation());
  if (!first || first->GetOffsetType() != OffsetFacesType::kOffset) {
    return ResultTypeNoOperationSet;
  }
  if (offsets.empty()) return ResultTypeBadInput;
  if (offsets.size() > 1) {
    if (offsets.size() != first->GetEntities().size()) return ResultTypeBadInput;
    const bool alike = std::ranges::all_of(
        offsets, [&](double offset) { return IsLinearEqual(offset, offsets.front()); });
    if (!alike) return ResultTypeBadInput;
  }
  first->SetNewValue(offsets.front());
  return ResultTypeOk;
}

ResultType OperationsManager::StepDragRelationValue(Relation* relation, double value) {
  auto* evaluate = relation ? dynamic_cast<SolverEvaluate*>(
                                  GetOperationByZELMOTag(relation->GetTag()))
                            : nullptr;
  if (!evaluate) return ResultTypeFailure;
  return evaluate->SetRelationValue(relation, value) ? ResultTypeOk : ResultTypeNoOperationSet;
}

SolverEditPatternSpacing* OperationsManager::GetSpacingOperationFor(const Pattern* pattern) const {
  return pattern ? dynamic_cast<SolverEditPatternSpacing*>(
                       GetOperationByZELMOTag(pattern->GetTag()))
                 : nullptr;
}

namespace {

ResultType StepSpacing(SolverEditPatternSpacing* operation, const Pattern* pattern,
                       PatternSpacingKind kind, double spacing, ResultType absent) {
  if (!operation) return absent;
  if (operation->GetPattern() != pattern || operation->GetKind() != kind) {
    return ResultTypeNoOperationSet;
  }
  return operation->SetNewValue(spacing);
}

}  // namespace

ResultType OperationsManager::StepDragCircularFacePatternSpacing(CircularPattern* pattern,
                                                                 double spacing) {
  return StepSpacing(GetSpacingOperationFor(pattern), pattern, PatternSpacingKind::kCircular,
                     spacing, ResultTypeFailure);
}

ResultType OperationsManager::StepDragRectangularFacePatternXSpacing(RectangularPattern* pattern,
                                                                     double spacing) {
  return StepSpacing(GetSpacingOperationFor(pattern), pattern, PatternSpacingKind::kRectangularX,
                     spacing, ResultTypeFailure);
}

ResultType OperationsManager::StepDragRectangularFacePatternYSpacing(RectangularPattern* pattern,
                                                                     double spacing) {
  return StepSpacing(GetSpacingOperationFor(pattern), pattern, PatternSpacingKind::kRectangularY,
                     spacing, ResultTypeNoOperationSet);
}

// ---- Direct drags ----

UpdateStatus OperationsManager::DragPosition(const Vec& position, UpdateManager& update,
                                             ResultType& result) {
  result = ResultTypeFailure;
  if (Count() != 1) return UpdateStatusSolveFailed;
  result = GetFirstOperation()->SetNewDragPosition(position);
  return result == ResultTypeOk ? update.Update(*this, result) : UpdateStatusSolveFailed;
}

UpdateStatus OperationsManager::DragTransform(const TransformMatrix& transform,
                                              UpdateManager& update, ResultType& result) {
  result = ResultTypeFailure;
  if (Count() != 1) return UpdateStatusSolveFailed;
  result = GetFirstOperation()->SetNewDragTransform(transform);
  return result == ResultTypeOk ? update.Update(*this, result) : UpdateStatusSolveFailed;
}

UpdateStatus OperationsManager::DragRelationValue(double value, UpdateManager& update,
                                                  ResultType& result) {
  result = ResultTypeFailure;
  auto* evaluate = GetFirstOperationType() == OperationTypeEvaluate
                       ? static_cast<SolverEvaluate*>(GetFirstOperation())
                       : nullptr;
  if (!evaluate || evaluate->GetRelationValues().size() != 1) return UpdateStatusSolveFailed;
  Relation* relation = evaluate->GetRelationValues().begin()->first;
  if (!evaluate->SetRelationValue(relation, value)) return UpdateStatusSolveFailed;
  // The update's own result is passed on: a failed update is not reported as done.
  const UpdateStatus status = update.Update(*this, result);
  relation->SetValue(value);
  return status;
}

UpdateStatus OperationsManager::DragPatternSpacing(UpdateManager& update, ResultType& result) {
  SolverEditPatternSpacing* spacing = GetFirstSpacingOperation();
  if (!spacing) return UpdateStatusSolveFailed;
  Pattern* pattern = spacing->GetPattern();
  const auto behaviour = pattern->GetStructureObjectBehaviour();
  pattern->SetStructureObjectBehaviourType(StructureObjectBehaviourTypeChangeSpacing, 1);
  auto* rectangular = dynamic_cast<RectangularPattern*>(pattern);
  const FacePatternSpacingBehaviourType spacingBehaviour =
      rectangular ? rectangular->GetLoneSpacingBehaviour() : FacePatternSpacingBehaviourType{};
  if (rectangular && spacingBehaviour != FacePatternSpacingBehaviourTypeFixedIfPossible) {
    rectangular->SetSpacingBehaviour(FacePatternSpacingBehaviourTypeFixedIfPossible);
  }
  result = ResultTypeFailure;
  const UpdateStatus status = update.Update(*this, result);
  pattern->SetStructureObjectBehaviourType(behaviour.first, behaviour.second);
  if (rectangular) rectangular->SetSpacingBehaviour(spacingBehaviour);
  return status;
}

// ---- The first operation ----

OperationType OperationsManager::GetFirstOperationType() const {
  const SolverOperation* first = GetFirstOperation();
  return first ? first->GetType() : OperationTypeNone;
}

ResultType OperationsManager::GetDirection(Vec& direction) const {
  const SolverOperation* first = GetFirstOperation();
  return first ? first->GetDirection(direction) : ResultTypeFailure;
}

ResultType OperationsManager::GetPosition(Vec& point) const {
  const SolverOperation* first = GetFirstOperation();
  return first ? first->GetPosition(point) : ResultTypeFailure;
}

ResultType OperationsManager::GetNewDragPosition(Vec& position) const {
  const SolverOperation* first = GetFirstOperation();
  return first ? first->GetNewDragPosition(position) : ResultTypeFailure;
}

ResultType OperationsManager::GetOperationStartPosition(Vec& position) const {
  const SolverOperation* first = GetFirstOperation();
  return first ? first->GetOperationStartPosition(position) : ResultTypeFailure;
}

ResultType OperationsManager::GetNewDragTransform(TransformMatrix& transform) const {
  const SolverOperation* operation = GetOperation(OperationTypeDragByTransform);
  if (!operation) operation = GetFirstOperation();
  return operation ? operation->GetNewDragTransform(transform) : ResultTypeFailure;
}

ResultType OperationsManager::GetDragScaleValue(double& scale) const {
  const SolverOperation* first = GetFirstOperation();
  return first && first->GetType() == OperationTypeDragScaleValue ? first->GetNewValue(scale)
                                                                  : ResultTypeFailure;
}

ResultType OperationsManager::GetPlanarDragPlaneNormals(Vec& first, Vec& second) const {
  const SolverOperation* operation = GetOperation(OperationTypeDragPlanar);
  if (!operation) operation = GetFirstOperation();
  if (!operation) return ResultTypeNoOperationSet;
  const auto* planar = dynamic_cast<const SolverDragPlanar*>(operation);
  return planar && planar->GetPlaneNormals(first, second) ? ResultTypeOk : ResultTypeFailure;
}

ResultType OperationsManager::GetShellThicknessOffsetFlag(bool& symmetric) const {
  if (GetFirstOperationType() != OperationTypeDragShellThickness) return ResultTypeFailure;
  symmetric = static_cast<const OffsetFacesOp*>(GetFirstOperation())->GetOffsetType() ==
              OffsetFacesType::kSymmetricShellThickness;
  return ResultTypeOk;
}

SolverEditPatternSpacing* OperationsManager::GetFirstSpacingOperation() const {
  return IsSpacingType(GetFirstOperationType())
             ? static_cast<SolverEditPatternSpacing*>(GetFirstOperation())
             : nullptr;
}

double OperationsManager::GetOperationValue(Object* object, ResultType& result) const {
  result = ResultTypeOk;
  if (object) {
    for (const SolverEvaluate* evaluate : GetEvaluates()) {
      for (const auto& [relation, value] : evaluate->GetRelationValues()) {
        if (static_cast<Object*>(relation) == object) return value;
      }
    }
  }
  const SolverOperation* first = GetFirstOperation();
  if (!first) return 0.0;
  double value = 0.0;
  if (const SolverEditPatternSpacing* spacing = GetFirstSpacingOperation()) {
    if (static_cast<Object*>(spacing->GetPattern()) == object) result = spacing->GetNewValue(value);
    return value;
  }
  if (object) {
    result = ResultTypeBadInput;
    return 0.0;
  }
  result = first->GetNewValue(value);
  return value;
}

double OperationsManager::GetFaceValue(Tag face, ResultType& result) const {
  result = ResultTypeOk;
  const SolverOperation* first = GetFirstOperation();
  if (const auto* offset = dynamic_cast<const OffsetFacesOp*>(first)) {
    const Tags& entities = offset->GetEntities();
    if (std::ranges::find(entities, face) != entities.end()) {
      double value = 0.0;
      result = offset->GetNewValue(value);
      switch (offset->GetOffsetType()) {
        case OffsetFacesType::kShellThickness:
          return value + offset->GetThicknessOfFace(face);
        case OffsetFacesType::kSymmetricShellThickness:
          return 2.0 * value + offset->GetThicknessOfFace(face);
        default:
          return value;
      }
    }
  }
  if (const auto* conic = dynamic_cast<const ConicRhoOp*>(first)) {
    double rho = 0.0;
    if (conic->GetFaceRho(face, rho)) return rho;
  }
  result = ResultTypeBadInput;
  return 0.0;
}

void OperationsManager::GetEditedFaces(Tags& faces) const {
  const SolverOperation* first = GetFirstOperation();
  if (const auto* offset = dynamic_cast<const OffsetFacesOp*>(first)) {
    faces = offset->GetEntities();
  } else if (const auto* blend = dynamic_cast<const BlendRadiusOp*>(first)) {
    faces = blend->GetBlendFaces();
  } else if (const auto* conic = dynamic_cast<const ConicRhoOp*>(first)) {
    faces = conic->GetFaces();
  }
}

bool OperationsManager::HasOffsetDataForFace(Tag face) const {
  const auto* offset = dynamic_cast<const OffsetFacesOp*>(GetFirstOperation());
  return offset && IsOffsetType(offset->GetType()) && offset->HasOffsetOfFace(face);
}

Pattern* OperationsManager::GetEditedPattern(bool* hasActions) const {
  SolverEditPatternSpacing* spacing = GetFirstSpacingOperation();
  // An edit that only spaces the pattern anew adds and removes no occurrence.
  if (hasActions) {
    const auto* edit = dynamic_cast<const SolverEditPattern*>(spacing);
    *hasActions = edit && (!edit->GetFirstDirectionActions().empty() ||
                           !edit->GetSecondDirectionActions().empty());
  }
  return spacing ? spacing->GetPattern() : nullptr;
}

Object* OperationsManager::GetOperationOptions(int index) const {
  SolverOperation* operation = GetOperation(index);
  if (auto* replace = dynamic_cast<SolverReplace*>(operation)) {
    return replace->GetReplaceOptions();
  }
  if (auto* taper = dynamic_cast<SolverTaper*>(operation)) {
    return taper->GetOptions();
  }
  if (auto* offset = dynamic_cast<SolverCreateOffset*>(operation)) {
    return offset->GetOptions();
  }
  if (auto* offsetFaces = dynamic_cast<OffsetFacesOp*>(operation)) {
    return offsetFaces->GetOptions();
  }
  return nullptr;
}

}  // namespace ZELMOUNIT017
