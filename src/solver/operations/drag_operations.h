#pragma once

// The drags: the selection moves rigidly along a line, within a plane, about an axis or by a
// general transform, and the rest of the model follows.
//
// Each drag makes a rigid group of the selection when it adds its data, and asks the solver for a
// desired motion of that group before it configures. The desired motion leaves bonds whose values
// the steps change; without them a step hands the solve a transform of the group instead. Every
// step is measured from the start of the operation, never from the last step: the solver starts
// each step from the starting model.

#include "solver/graph/dim_sys_enums.h"
#include "solver/operations/solver_operation.h"

namespace ZELMOUNIT017 {

class Bond;
class GNode;
class Reference;
class TypedBond;

// What the drags share.
class SolverDragOperation : public SolverOperation {
 public:
  // Seeds: the filtered selection, the selection's own pairs, then the lifted pairs.
  void GetSeedData(Pairs& seeds) override;
  bool GetFacesToChange(Tags& faces) override;
  bool HasRequiredRigidGroups() override;
  StepFaceType GetStepFaceType() const override;
  // Read from the solver's change of the rigid group's drag set.
  bool LeftSelectionUnmoved() const override;

 protected:
  explicit SolverDragOperation(Interaction* interaction);

  // Whether the current step asks for any motion at all; a step back to where it started does not.
  virtual bool StepAsksMotion() const = 0;

  // The rigid group from the selection, lifted when the mode asks.
  void AddSelectionData(Solver* solver);
  // Times the desired motion and hands its bonds to the solver. False when the solver refuses.
  template <typename Ask>
  bool AskDesiredMotion(Solver* solver, Ask ask, std::vector<Bond*>& bonds);
  // Whether the interaction leaves desired motions out: exact dragging off under a profile solver.
  bool SkipsDesiredMotion() const;
  // Hands the step to the solve as a transform of the rigid group's drag set.
  void SolveByTransform(Solver* solver, const TransformMatrix& transform,
                        DimSysDragTransformation transformation) const;
};

// What the linear and planar drags share: a point that travels from the operation's start, each
// new position projected onto the drag's line or plane. A step hands the solve the travel, either
// as new values of the desired-motion bonds or as a translation of the rigid group.
class SolverDragTranslation : public SolverDragOperation {
 public:
  void AddSolverData(Solver* solver, bool allSuitable) override;
  // True whatever the solve reports: the solver keeps its own status.
  bool SolveSystem(Solver* solver) override;
  ResultType SetNewDragPosition(const Vec& position) override;  // Projected by the drag.
  ResultType GetNewDragPosition(Vec& position) const override;
  ResultType GetOperationStartPosition(Vec& position) const override;
  void ResetConfigure() override;

  Vec TestGetOperationStartPos() const { return operationStart_; }
  Vec TestGetStepStartPos() const { return stepStart_; }
  Vec TestGetCurrentPos() const { return current_; }
  Vec TestGetNewDragPos() const { return new_; }

 protected:
  // The start is projected as every later position is.
  SolverDragTranslation(Interaction* interaction, const Vec& start, const Vec& through,
                        const Vec& direction);

  bool StepAsksMotion() const override;
  // The travel of the current step.
  Vec StepTravel() const { return new_ - stepStart_; }
  // The point of the line or plane nearest to the position.
  virtual void Project(Vec& projected, const Vec& position) const = 0;
  // Forgets the desired-motion bonds, for the next configure.
  virtual void DropBonds() = 0;

  Vec through_;   // The line point or the plane point.
  Dir direction_;  // The line's direction or the plane's normal.

 private:
  Vec operationStart_;
  Vec stepStart_;
  Vec new_;
  Vec current_;  // The position asked for before the last one.
};

class SolverDragLinear final : public SolverDragTranslation {
 public:
  // A zero direction reads as the z axis. The start is projected onto the line.
  SolverDragLinear(Interaction* interaction, const Vec& linePoint, const Vec& direction,
                   const Vec& start);

  bool AddDesiredMotion(Solver* solver) override;
  // The bond's value: its start value plus the travel along the direction.
  void SetupForSolve(Solver* solver) override;
  ResultType GetDirection(Vec& direction) const override;
  bool HasDesiredMotionBonds() const override;
  void SetNodesForBetweenStatusCheck(Solver* solver) override;
  OperationType GetType() const override { return OperationTypeDragLinear; }

  TypedBond* TestGetBond() const { return bond_; }

 private:
  void Project(Vec& projected, const Vec& position) const override;
  void DropBonds() override;

  TypedBond* bond_ = nullptr;  // The solver's.
  double bondStartValue_ = 0.0;
};

class SolverDragPlanar final : public SolverDragTranslation {
 public:
  SolverDragPlanar(Interaction* interaction, const Vec& planePoint, const Vec& normal,
                   const Vec& start);

  // Expects exactly two bonds, each with a plane; otherwise it keeps none and the steps go by
  // transform.
  bool AddDesiredMotion(Solver* solver) override;
  // Blends tied by relations to the point seeds.
  void GetBlendData(TagSet& blendFaces, TagSet& nonBlendFaces) override;
  void SetupForSolve(Solver* solver) override;
  ResultType GetDirection(Vec& direction) const override;  // The normal.
  ResultType GetPosition(Vec& position) const override;  // The plane point.
  bool HasDesiredMotionBonds() const override;
  void SetNodesForBetweenStatusCheck(Solver* solver) override;
  OperationType GetType() const override { return OperationTypeDragPlanar; }

  // The normals of the planes of the two bonds. False without both.
  bool GetPlaneNormals(Vec& first, Vec& second) const;

 private:
  void Project(Vec& projected, const Vec& position) const override;
  void DropBonds() override;

  TypedBond* bonds_[2] = {nullptr, nullptr};  // The solver's.
  GeometryBase* planes_[2] = {nullptr, nullptr};
  double bondStartValues_[2] = {0.0, 0.0};
};

class SolverDragRotate final : public SolverDragOperation {
 public:
  SolverDragRotate(Interaction* interaction, const Vec& axisPoint, const Vec& axisDirection);

  // Makes or refreshes the fixed axis line first.
  void AddSolverData(Solver* solver, bool allSuitable) override;
  bool AddDesiredMotion(Solver* solver) override;
  void SetupForSolve(Solver* solver) override;  // Bond value: start value plus the new angle.
  bool SolveSystem(Solver* solver) override;
  ResultType SetNewValue(double angle) override;  // Radians from the operation's start.
  ResultType GetNewValue(double& angle) const override;
  ResultType GetDirection(Vec& direction) const override;
  ResultType GetPosition(Vec& position) const override;
  void ResetConfigure() override;
  bool HasDesiredMotionBonds() const override;
  void SetNodesForBetweenStatusCheck(Solver* solver) override;
  OperationType GetType() const override { return OperationTypeDragRotate; }

  double TestGetStepStartValue() const { return stepStartAngle_; }
  double TestGetCurrentValue() const { return currentAngle_; }
  double TestGetNewValue() const { return newAngle_; }
  GeometryBase* TestGetAxisLine() const { return axisLine_; }

 protected:
  bool StepAsksMotion() const override;

 private:
  Vec axisPoint_;
  Dir axisDirection_;
  GeometryBase* axisLine_ = nullptr;  // The solver's.
  double stepStartAngle_ = 0.0;
  double currentAngle_ = 0.0;
  double newAngle_ = 0.0;
  TypedBond* bond_ = nullptr;
  double bondStartValue_ = 0.0;
};

class SolverDragByTransform final : public SolverDragOperation {
 public:
  // The reference is needed only for a drag about it, and may be null.
  SolverDragByTransform(Interaction* interaction, DragTransformType type, Reference* reference);

  void AddSolverData(Solver* solver, bool allSuitable) override;
  // Decides the rules with six distances; it keeps none of them.
  bool AddDesiredMotion(Solver* solver) override;
  void SetupForSolve(Solver*) override {}
  // False without a rigid group, for a drag about a reference without geometry, and for an
  // unknown type.
  bool SolveSystem(Solver* solver) override;
  ResultType SetNewDragTransform(const TransformMatrix& transform) override;
  ResultType GetNewDragTransform(TransformMatrix& transform) const override;
  void ResetConfigure() override;
  OperationType GetType() const override { return OperationTypeDragByTransform; }
  // As the other drags, and only for a type other than relative.
  StepFaceType GetStepFaceType() const override;

  Xform TestGetStepStartTransform() const;
  Xform TestGetCurrentDragTransform() const;
  Xform TestGetNewDragTransform() const;

 protected:
  bool StepAsksMotion() const override;

 private:
  TransformMatrix stepStart_ = kIdentityMatrix;
  TransformMatrix current_ = kIdentityMatrix;
  TransformMatrix new_ = kIdentityMatrix;
  DragTransformType type_;
  Reference* reference_;
  GeometryBase* referenceGeometry_ = nullptr;  // The solver's.
};

// Holds one edge for a preview of its configure. Nothing in the engine sets one yet: the
// interaction refuses a configure preview.
class SolverPreviewConfigure final : public SolverDragOperation {
 public:
  SolverPreviewConfigure(Interaction* interaction, const RefDefPair& entity);

  void AddSolverData(Solver*, bool) override {}
  // Points on the edge and its circle construction, for the solver's preview.
  bool AddDesiredMotion(Solver* solver) override;
  void SetupForSolve(Solver*) override {}
  bool SolveSystem(Solver*) override { return false; }
  ResultType DoOperation(Solver*) override { return ResultTypeOk; }
  ResultType SetNewDragPosition(const Vec&) override { return ResultTypeOk; }
  ResultType GetNewDragPosition(Vec&) const override { return ResultTypeOk; }
  ResultType GetDirection(Vec&) const override { return ResultTypeOk; }
  ResultType GetOperationStartPosition(Vec&) const override { return ResultTypeOk; }
  ResultType GetPosition(Vec&) const override { return ResultTypeOk; }
  void GetSeedData(Pairs& seeds) override;
  OperationType GetType() const override { return OperationTypePreviewConfigure; }

  // Appends each vertex of the edge, in the edge's instance.
  bool GetEdgeVertexSeeds(Pairs& seeds) const;

 protected:
  bool StepAsksMotion() const override { return false; }  // A preview has no steps.

 private:
  RefDefPair entity_;
};

}  // namespace ZELMOUNIT017
