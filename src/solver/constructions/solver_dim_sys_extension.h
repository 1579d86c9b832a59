#pragma once

// The solver's answer to what the dimension system asks of the model side: the supports and direct
// conditions of a node, the next rule, the rule assessment, aborts and the node of an entity. It
// decides nothing itself; it passes each question to the node's users (constructions and rigid
// groups), to the solver, or to the configure callback handler that the solver holds while a
// configure runs. It reports the abortable code positions and times the supports and direct
// condition questions.

#include "solver/graph/dim_sys.h"

namespace ZELMOUNIT017 {

class Solver;

class SolverDimSysExtension final : public DimSysUserExtension {
 public:
  explicit SolverDimSysExtension(Solver* solver) : solver_(solver) {}

  // Users of an RT node, until one refuses.
  bool AddSupportsForRTNode(RTNode* node) override;
  bool AddSupportsForLoop(LoopGeometry* loop) override;
  bool AddSupportsForGeometry(Geometry* geometry) override;
  // Every user, then each rigid group of the node's set that has not added its supports yet.
  bool AddSupportsForGeometryBase(GeometryBase* geometry) override;
  bool AddDirectConditionsForGeometry(Geometry* geometry) override;
  // Users, until one refuses.
  bool AddDirectConditionsForGeometryBase(GeometryBase* geometry) override;
  // Records the node for an emulated configure; false outside one.
  bool NotifyGeometryAdded(GeometryBase* geometry) override;
  RuleNode* NextRule() override;
  void RuleAssessmentStart() override;
  void RuleAssessmentEnd() override;
  bool CheckAbort(DimSysAbortCode code) override;
  // The entity's own node, or a shared one only for a vertex.
  GeometryBase* FindGeometry(Tag entity, Instance* instance) override;
  void CollectAdditionalCurveDataForGeometry(Geometry* geometry) override;

  Solver* GetSolver() const { return solver_; }

 private:
  Solver* solver_;
};

}  // namespace ZELMOUNIT017
