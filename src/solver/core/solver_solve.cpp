// Evaluating the dimension system, and what surrounds each evaluation: the timing of every call
// into the solver library, the abort checkpoints, the undo of the previous evaluation, autodefine
// for configure algorithm 1, the solver's own configure for algorithm 2, and journal labels.

#include <map>
#include <string>

#include "foundation/timer.h"
#include "io/info_collector.h"
#include "session/interaction.h"
#include "solver/core/qzh_emulator.h"
#include "solver/core/solver.h"
#include "solver/core/solver_relation.h"
#include "solver/graph/bond.h"
#include "solver/graph/dim_sys.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

constexpr int kSolveScopeLevel = 3;
constexpr int kAutodefineScopeLevel = 2;
// The configure emulator's mode that propagates through every reachable node.
constexpr int kExhaustivePropagation = 1;

// True when the application asks to abort at this position.
bool AbortRequestedAt(CodePosition position) {
  bool abort = false;
  ZELMO::StaticData::SetAbortableCodePositionReached(position, abort);
  return abort;
}

bool IsJournalling() { return ZELMO::StaticData::GetGaltorJournalling(); }

DimSysTransformData MakeDrag(GNode* node, const TransformMatrix& transform,
                             DimSysDragTransformation transformation, bool exact) {
  return {.node = node,
          .transform = transform,
          .transformation = transformation,
          .option = exact ? DimSysDragOptionSpecific : DimSysDragOptionPossible};
}

std::string ScopeName(const Solver& solver, const char* name) {
  return std::string(name) + (solver.IsTemporarySolver() ? " (tmp solver)" : "");
}

bool IsExactDragging(const Solver& solver) {
  return solver.GetInteraction() && solver.GetInteraction()->GetExactDragging();
}

}  // namespace

SolvedStatus Solver::SolveSystem(bool isOperationStep, const DimSysTransformData* drag) {
  // An abort leaves the system reset, with its last evaluation undone.
  const auto abort = [this] {
    solvedStatus_ = SolvedStatusAborted;
    GetDimSys()->Reset();
    GetDimSys()->UndoEvaluation(DimSysUndoModeLast);
    return solvedStatus_;
  };
  if (AbortRequestedAt(CodePositionBeforeEvaluate)) return abort();

  if (IsJournalling() && !journalLabelsWritten_) {
    NameJournalNodes();
    journalLabelsWritten_ = true;
  }

  // Every evaluation after the first starts again from the model as it was before it.
  if (solvedStatus_ != SolvedStatusUnknown && !IsSteppingWithoutUndo()) {
    const NamedTimer scope(kSolveScopeLevel, ScopeName(*this, "GLR::undo_evaluation"));
    GetDimSys()->UndoEvaluation(DimSysUndoModeLast);
  }
  {
    // The scope where a debug dump of the system would go; the dump itself writes nothing.
    const NamedTimer scope(kSolveScopeLevel, ScopeName(*this, "DebugDumpGLR"));
  }

  bool evaluated = false;
  if (interaction_) {
    InfoCollector& info = interaction_->GetInfoCollector();
    const Timer timer;
    info.IncrementNestedCallCount(InfoCollectorType::kSolve);
    evaluated = Evaluate(isOperationStep, drag);
    info.AddOrUpdateGenericTimer(InfoCollectorType::kSolve, timer.GetElapsedSeconds(), 1);
  } else {
    evaluated = Evaluate(isOperationStep, drag);
  }

  if (AbortRequestedAt(CodePositionAfterEvaluate)) return abort();
  if (!evaluated) {
    solvedStatus_ = SolvedStatusEvaluationFailed;
    return solvedStatus_;
  }
  ReadBackResults();
  return solvedStatus_;
}

bool Solver::Evaluate(bool /*isOperationStep*/, const DimSysTransformData* drag) {
  StartSolverTimer();
  bool evaluated = false;
  {
    const NamedTimer scope(kSolveScopeLevel, ScopeName(*this, "GLR::re_evaluate"));
    evaluated = GetDimSys()->Evaluate(drag, /*reEvaluateAll=*/false);
  }
  StopSolverTimer();
  return evaluated;
}

void Solver::StartSolverTimer() {
  solverTimer_ = Timer();
  inSolverCall_ = true;
}

double Solver::StopSolverTimer() {
  inSolverCall_ = false;
  const double seconds = solverTimer_.GetElapsedSeconds();
  solverTimer_.AddElapsedToSolverTime();
  return seconds;
}

bool Solver::AttemptAutoDefine(const std::vector<RuleNode*>& /*added*/) {
  if (AbortRequestedAt(CodePositionBeforeAutodefine)) return false;
  StartSolverTimer();
  DimSysAutodefineResult outcome = DimSysAutodefineOutcomeFailed;
  {
    const NamedTimer scope(kAutodefineScopeLevel, "QZH::autodefine");
    outcome = GetDimSys()->Autodefine();
  }
  StopSolverTimer();
  if (AbortRequestedAt(CodePositionAfterAutodefine)) outcome = DimSysAutodefineOutcomeAborted;
  return outcome == DimSysAutodefineOutcomeSucceeded;
}

bool Solver::IsSteppingWithoutUndo() const {
  return interaction_ && interaction_->GetUpdateSteppingMode() == UpdateSteppingModeIncremental &&
         !GetDimSys()->UndoesEvaluationWhenStepping();
}

SolvedStatus Solver::TestDragByTransform(GNode* node, const double (&matrix)[4][4],
                                         DimSysDragTransformation kind, GNode* /*unused*/) {
  TransformMatrix transform;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) transform[4 * row + column] = matrix[row][column];
  }
  const DimSysDragTransformation transformation = kind == DimSysDragTransformationAxialRotation
                                                      ? DimSysDragTransformationAxialRotation
                                                      : DimSysDragTransformationGeneral;
  const DimSysTransformData drag =
      MakeDrag(node, transform, transformation, IsExactDragging(*this));
  return SolveSystem(/*isOperationStep=*/true, &drag);
}

SolvedStatus Solver::TestDragByTranslation(GNode* node, const Vec& translation) {
  TransformMatrix transform = kIdentityMatrix;
  for (int row = 0; row < 3; ++row) transform[4 * row + 3] = translation[row];
  const DimSysTransformData drag =
      MakeDrag(node, transform, DimSysDragTransformationTranslation, IsExactDragging(*this));
  return SolveSystem(/*isOperationStep=*/true, &drag);
}

void Solver::AddDrivingDimension(Node* dimension) { drivingDimensions_.push_back(dimension); }

bool Solver::RemoveDrivingDimensionsFromGLR() {
  for (Node* dimension : drivingDimensions_) dimension->RemoveFromGaltor();
  return true;
}

// ---- The solver's own configure

DimSysConfigureResult Solver::QZHConfigure() {
  // The handler is released on every way out, so that no callback can reach a configure manager
  // that has gone.
  if (AbortRequestedAt(CodePositionBeforeSolverConfigure)) {
    callbackHandler_ = nullptr;
    return DimSysConfigureResultAborted;
  }
  if (IsJournalling()) NameJournalNodes();

  configureResult_ = DimSysConfigureResultAborted;
  const Timer timer;
  const DimSysConfigureResult result = GetDimSys()->ConfigureModel();
  if (interaction_)
    interaction_->GetInfoCollector().SetConfigureModelTime(timer.GetElapsedSeconds());
  configureResult_ = result;
  callbackHandler_ = nullptr;

  if (AbortRequestedAt(CodePositionAfterSolverConfigure)) return DimSysConfigureResultAborted;
  return result;
}

// A solver serves one configure: what a configure leaves in it is what the update then solves, so
// nothing is reset before the next one.
bool Solver::PrepareForConfigure() { return true; }

DimSysConfigureResult Solver::TestQZHConfigure(ConfigureCallbackHandler& handler) {
  callbackHandler_ = &handler;
  return QZHConfigure();
}

DimSysConfigureResult Solver::GetQZHConfigureResult() const { return configureResult_; }

DimSysConfigureResult Solver::EmulateQZHConfigure(ConfigureCallbackHandler& handler) {
  if (IsJournalling()) NameJournalNodes();
  callbackHandler_ = &handler;
  if (!emulator_) CreateConfigureEmulator();
  const DimSysConfigureResult result =
      emulator_ ? emulator_->Configure(kExhaustivePropagation) : DimSysConfigureResultFailed;
  callbackHandler_ = nullptr;
  return result;
}

bool Solver::QZHConfigureStatusIsAvailableForResult(DimSysConfigureResult result) {
  return result == DimSysConfigureResultSucceeded ||
         result == DimSysConfigureResultFailedOverDefined ||
         result == DimSysConfigureResultNoDrivingDimension;
}

bool Solver::QZHConfigureSucceeded(DimSysConfigureResult result) {
  return result == DimSysConfigureResultSucceeded ||
         result == DimSysConfigureResultNoDrivingDimension;
}

// ---- Journal labels

namespace {

void LabelWithInfo(DimSys& dimSys, Node* node, std::string text) {
  std::string info;
  node->GetInfoString(info);
  if (!info.empty()) text += (text.empty() ? "" : " ") + info;
  if (!text.empty()) dimSys.SetLabel(node, text);
}

}  // namespace

void Solver::NameJournalNodes() {
  DimSys& dimSys = *GetDimSys();
  DimSys::Nodes nodes;

  dimSys.ListGNodes(&nodes);
  for (Node* node : nodes) {
    std::string info;
    node->GetInfoString(info);
    dimSys.SetLabel(node, node->ToString() + " " + info);
  }
  for (auto list : {&DimSys::ListVNodes, &DimSys::ListENodes, &DimSys::ListPNodes}) {
    (dimSys.*list)(&nodes);
    for (Node* node : nodes) LabelWithInfo(dimSys, node, {});
  }

  const int dimensions = dimSys.ListDNodes(nullptr);
  const int rigidSets = dimSys.ListRNodes(nullptr);
  if (dimensions <= 0 && rigidSets <= 0) return;
  // Each bond is labelled with the ids of the relations that it serves, in the order of the
  // relation map.
  std::map<Bond*, std::string, NodePtrLessThan> labels;
  for (const auto& [relation, solverRelation] : solverRelations_) {
    if (solverRelation) solverRelation->CollectJournalLabels(labels);
  }
  const auto labelAll = [&](int (DimSys::*list)(DimSys::Nodes*) const) {
    (dimSys.*list)(&nodes);
    for (Node* node : nodes) {
      auto* bond = dynamic_cast<Bond*>(node);
      const auto at = bond ? labels.find(bond) : labels.end();
      LabelWithInfo(dimSys, node, at == labels.end() ? std::string() : at->second);
    }
  };
  if (dimensions > 0) labelAll(&DimSys::ListDNodes);
  if (rigidSets > 0) labelAll(&DimSys::ListRNodes);
}

}  // namespace ZELMOUNIT017
