// Operations: setting, configuring, starting, stepping, updating and ending one edit.

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "foundation/api_geometry.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "solver/operations/operations_manager.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

using ZELMO::Direction;
using ZELMO::Double4x4;
using ZELMO::Position;
using ZELMO::UpdateInformation;

namespace {

// The engine's answer to a call that answers with a code only.
void Answer(EntryFrame& frame, ResultType& result, ResultType code) {
  if (frame) result = code;
}

}  // namespace

// ---- The life of an operation ----

bool Implementation::OperationConfigure(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result, Reported("ZELMOUNIT017::Implementation::OperationConfigure"));
  if (!frame) return false;
  const MainFunctionTimer timer(frame, InfocollectorMainFunctions::kOperationConfigure);
  return frame->OperationConfigure(result);
}

void Implementation::OperationStart(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result, Reported("ZELMOUNIT017::Implementation::OperationStart"));
  Answer(frame, result, frame ? frame->OperationStart() : ResultTypeFailure);
}

UpdateStatus Implementation::OperationUpdate(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result, Reported("ZELMOUNIT017::Implementation::OperationUpdate"));
  if (!frame) return UpdateStatusSolveFailed;
  const MainFunctionTimer timer(frame, InfocollectorMainFunctions::kOperationUpdate);
  return frame->OperationUpdate(result);
}

void Implementation::OperationEnd(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result, Reported("ZELMOUNIT017::Implementation::OperationEnd"));
  Answer(frame, result, frame ? frame->OperationEnd() : ResultTypeFailure);
}

void Implementation::OperationAbort(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result, Reported("ZELMOUNIT017::Implementation::OperationAbort"));
  Answer(frame, result, frame ? frame->OperationAbort() : ResultTypeFailure);
}

void Implementation::OperationClear(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result, Reported("ZELMOUNIT017::Implementation::OperationClear"));
  Answer(frame, result, frame ? frame->OperationClear() : ResultTypeFailure);
}

void Implementation::OperationResetConfigure(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result,
                   Reported("ZELMOUNIT017::Implementation::OperationResetConfigure"));
  Answer(frame, result, frame ? frame->OperationResetConfigure() : ResultTypeFailure);
}

bool Implementation::OperationProcessLateRules(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  return frame && frame->OperationProcessLateRules(&result);
}

void Implementation::OperationPropagate(const Handle& handle, const Array<int>& references,
                                        ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return;
  if (!frame.Require(frame->GetProfileSolverType() != ProfileSolverType2D,
                     ResultTypeNotSupported)) {
    return;
  }
  std::vector<Reference*> seeds;
  if (!frame.FindAll(references, seeds, ResultTypeFailure)) return;
  const MainFunctionTimer timer(frame, InfocollectorMainFunctions::kOperationPropagate);
  frame->OperationPropagate(seeds, result);
}

UpdateStatus Implementation::Update(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame || !frame.Require(!frame->IsOperationSet(), ResultTypeOperationInProgress)) {
    return UpdateStatusSolveFailed;
  }
  const UpdateStatus status = frame->Update();
  // A failed model update tells of itself by its status; only a failed solve fails the call.
  if (status == UpdateStatusSolveFailed) result = ResultTypeFailure;
  return status;
}

// ---- Setting the operation ----

void Implementation::OperationSetDragLinear(const Handle& handle, const Position& linePoint,
                                            const Direction& direction, const Position& start,
                                            ResultType& result) {
  EntryFrame frame(handle, result);
  if (frame) {
    result = frame->OperationSetDragLinear(ToVec(linePoint), ToVec(direction), ToVec(start));
  }
}

void Implementation::OperationSetDragPlanar(const Handle& handle, const Position& planePoint,
                                            const Direction& normal, const Position& start,
                                            ResultType& result) {
  EntryFrame frame(handle, result);
  if (frame) result = frame->OperationSetDragPlanar(ToVec(planePoint), ToVec(normal), ToVec(start));
}

void Implementation::OperationSetDragRotate(const Handle& handle, const Position& axisPoint,
                                            const Direction& axis, ResultType& result) {
  EntryFrame frame(handle, result);
  if (frame) result = frame->OperationSetDragRotate(ToVec(axisPoint), ToVec(axis));
}

void Implementation::OperationSetDragByTransform(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  if (frame) result = frame->OperationSetDragByTransform();
}

void Implementation::OperationSetDragBlendRadius(const Handle& handle, const Array<int>& blends,
                                                 ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(blends);
  if (frame) result = frame->OperationSetDragBlendRadius(blends.AsVector());
}

void Implementation::OperationSetEditFeatures(const Handle& handle, const Array<int>& features,
                                              ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(features);
  if (frame.RequireEntities(ResultTypeBadInput, features)) {
    result = frame->OperationSetEditFeatures(features.AsVector());
  }
}

// ---- Steps ----

void Implementation::OperationStepDragLinear(const Handle& handle, const Position& point,
                                             ResultType& result) {
  EntryFrame frame(handle, result);
  if (frame) result = frame->OperationStepDragLinear(ToVec(point));
}

void Implementation::OperationStepDragPlanar(const Handle& handle, const Position& point,
                                             ResultType& result) {
  EntryFrame frame(handle, result);
  if (frame) result = frame->OperationStepDragPlanar(ToVec(point));
}

void Implementation::OperationStepDragRotate(const Handle& handle, double angle,
                                             ResultType& result) {
  EntryFrame frame(handle, result);
  if (frame) result = frame->OperationStepDragRotate(angle);
}

void Implementation::OperationStepDragByTransform(const Handle& handle, const Double4x4& transform,
                                                  ResultType& result) {
  EntryFrame frame(handle, result);
  if (frame) result = frame->OperationStepDragByTransform(ToMatrix(transform));
}

void Implementation::OperationStepDragBlendRadius(const Handle& handle, double radius,
                                                  ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return;
  double current = 0.0;
  result = frame->OperationGetDragBlendRadius(current);
  if (result != ResultTypeOk) return;
  // No step may take a radius to zero or through it.
  if (radius == 0.0 || radius * current < 0.0) {
    result = ResultTypeRadiusNotPositive;
    return;
  }
  result = frame->OperationStepDragBlendRadius(radius);
}

// ---- Enquiries ----

OperationType Implementation::OperationGetType(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return OperationTypeNone;
  if (!frame.Require(frame->IsOperationSet(), ResultTypeNoOperationSet)) return OperationTypeNone;
  return frame->GetOperationType();
}

bool Implementation::OperationGetConfigured(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  return frame && frame->OperationConfigured();
}

bool Implementation::OperationGetStarted(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  return frame && frame->OperationStarted();
}

bool Implementation::OperationGetSolveInformationAvailable(const Handle& handle,
                                                           ResultType& result) {
  EntryFrame frame(handle, result);
  return frame && frame->OperationGetSolveInformationAvailable();
}

Direction Implementation::OperationGetDragAxis(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  Vec direction;
  if (frame) result = frame->OperationGetDragDirection(direction);
  return result == ResultTypeOk ? ToApiDirection(direction) : Direction{};
}

Position Implementation::OperationGetDragNewPosition(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  Vec position;
  if (frame) result = frame->OperationGetDragPosition(position);
  return result == ResultTypeOk ? ToApiPosition(position) : Position{};
}

Position Implementation::OperationGetStartPosition(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  Vec position;
  if (frame) result = frame->OperationGetDragStartPosition(position);
  return result == ResultTypeOk ? ToApiPosition(position) : Position{};
}

Double4x4 Implementation::OperationGetDragTransform(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  TransformMatrix transform = kIdentityMatrix;
  if (frame) result = frame->OperationGetDragTransform(transform);
  return ToApiTransform(result == ResultTypeOk ? transform : kIdentityMatrix);
}

UpdateInformation Implementation::OperationGetUpdateInformation(const Handle& handle,
                                                                ResultType& result) {
  // Fills the record only on a clean result.
  const bool alreadyFailed = result != ResultTypeOk;
  EntryFrame frame(handle, result);
  UpdateInformation information;
  if (!frame.Require(frame && frame->OperationStarted(), ResultTypeOperationNotStarted) ||
      alreadyFailed) {
    return information;
  }
  UpdateManager::CopyLumpUpdateInformation(frame->GetUpdateManager()->GetLumpUpdateInformation(),
                                           information);
  return information;
}

}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {

void Implementation::OperationSetDragConicRho(const Handle& handle, const Array<int>& faces,
                                              ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return;
  if (!frame.Require(frame->GetProfileSolverType() != ProfileSolverType3D,
                     ResultTypeNotSupported)) {
    return;
  }
  frame.ProcessInputs(faces);
  result = frame->OperationSetDragConicRho(faces.AsVector());
}

void Implementation::OperationSetDragShellThickness(const Handle& handle, const Array<int>& faces,
                                                    bool symmetric, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(faces);
  if (frame) result = frame->OperationSetDragShellThickness(faces.AsVector(), symmetric);
}

void Implementation::OperationSetDragScaleValue(const Handle& handle, const Array<int>& entities,
                                                const Position& centre, ResultType& result) {
  result = ResultTypeOk;
  EntryFrame frame(handle, result, BadInputWhenNotFound());
  frame.ProcessInputs(entities);
  if (frame.RequireEntities(ResultTypeBadInput, entities)) {
    result = frame->OperationSetDragScaleValue(entities.AsVector(), ToVec(centre));
  }
}

void Implementation::OperationSetNewRelation(const Handle& handle, int relation,
                                             ResultType& result) {
  EntryFrame frame(handle, result);
  auto* found = frame.Find<Relation>(relation, ResultTypeFailure);
  if (!found) return;
  // An offset that takes its alignment from the model has none to evaluate.
  if (!frame.Require(!(found->GetType() == RelationTypeOffset &&
                       found->GetAlignment() == AlignmentTypeCurrent),
                     ResultTypeBadInput)) {
    return;
  }
  result = frame->OperationSetNewRelation(found);
}

void Implementation::OperationSetNewEquivalenceClass(const Handle& handle, int equivalenceClass,
                                                     ResultType& result) {
  EntryFrame frame(handle, result);
  if (auto* found = frame.Find<EquivalenceClass>(equivalenceClass, ResultTypeFailure)) {
    result = frame->OperationSetNewEquivalenceClass(found);
  }
}

void Implementation::OperationSetDragRelationValue(const Handle& handle, int relation,
                                                   ResultType& result) {
  EntryFrame frame(handle, result);
  if (auto* found = frame.Find<Relation>(relation, ResultTypeFailure)) {
    result = frame->OperationSetDragRelationValue(found);
  }
}

void Implementation::OperationSetDragEqualRelationsValue(const Handle& handle,
                                                         const Array<int>& relations,
                                                         ResultType& result) {
  EntryFrame frame(handle, result);
  std::vector<Relation*> found;
  if (frame.FindAll(relations, found, ResultTypeFailure)) {
    result = frame->OperationSetDragEqualRelationsValue(found);
  }
}

void Implementation::OperationStepDragShellThickness(const Handle& handle, double thickness,
                                                     ResultType& result) {
  EntryFrame frame(handle, result);
  if (frame) result = frame->OperationStepDragShellThickness(thickness);
}

void Implementation::OperationStepDragOffsetValues(const Handle& handle,
                                                   const Array<double>& offsets,
                                                   ResultType& result) {
  EntryFrame frame(handle, result);
  if (frame) result = frame->OperationStepDragOffsetValues(offsets.AsVector());
}

void Implementation::OperationStepDragConicRho(const Handle& handle, const Array<double>& rhos,
                                               ResultType& result) {
  EntryFrame frame(handle, result);
  if (frame) result = frame->OperationStepDragConicRho(rhos.AsVector());
}

void Implementation::OperationStepDragScaleValue(const Handle& handle, double scale,
                                                 ResultType& result) {
  result = ResultTypeOk;
  EntryFrame frame(handle, result, BadInputWhenNotFound());
  if (frame) result = frame->OperationStepDragScaleValue(scale);
}

void Implementation::OperationStepDragRelationValue(const Handle& handle, int relation,
                                                    double value, ResultType& result) {
  EntryFrame frame(handle, result);
  auto* found = frame.Find<Relation>(relation, ResultTypeFailure);
  if (!found) return;
  if (found->GetType() == RelationTypeRadius &&
      !frame.Require(value != 0.0 && value * found->GetValue() >= 0.0,
                     ResultTypeRadiusNotPositive)) {
    return;
  }
  if (result == ResultTypeOk) result = frame->OperationStepDragRelationValue(found, value);
}

Position Implementation::OperationGetPosition(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  Vec point;
  if (frame) result = frame->OperationGetDragPoint(point);
  return result == ResultTypeOk ? ToApiPosition(point) : Position{};
}

double Implementation::OperationGetDragScaleValue(const Handle& handle, ResultType& result) {
  result = ResultTypeOk;
  EntryFrame frame(handle, result, BadInputWhenNotFound());
  double scale = 0.0;
  if (frame) result = frame->OperationGetDragScaleValue(scale);
  return result == ResultTypeOk ? scale : 0.0;
}

bool Implementation::OperationGetChangeSymmetric(const Handle& handle, ResultType& result) {
  EntryFrame frame(handle, result);
  bool symmetric = false;
  if (frame) result = frame->OperationGetDragShellThicknessFlag(symmetric);
  return result == ResultTypeOk && symmetric;
}

void Implementation::OperationGetInputSeeds(const Handle& handle, Array<int>& seeds,
                                            ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return;
  std::vector<RefDefPair> pairs;
  result = frame->OperationGetSeedEntities(pairs);
  if (result != ResultTypeOk) return;
  for (const RefDefPair& pair : pairs) seeds.Add(pair.entity);
}

}  // namespace ZELMOUNIT017
