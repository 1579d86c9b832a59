#pragma once

// Three edits that carry their own data straight to the solver: the rho of conic faces, the
// neutral factor of sheet-metal connectors, and given changes of entities to evaluate.

#include "cache/entity_change_data_unit.h"
#include "solver/operations/solver_operation.h"

namespace ZELMOUNIT017 {

class EntityChangeDataUnit;
class GeometryBase;
class WrapCut;

// Changes the rho of conic faces; one value per face.
class ConicRhoOp final : public SolverOperation {
 public:
  // Reads each face's present rho from the kernel.
  ConicRhoOp(Interaction* interaction, const Tags& faces);

  void AddSolverData(Solver* solver, bool allSuitable) override;
  void SetupForSolve(Solver* solver) override;
  bool SolveSystem(Solver* solver) override;
  ResultType SetNewValues(const std::vector<double>& rhos) override;
  void GetSeedData(Pairs& seeds) override;
  void ResetConfigure() override;  // Back to the rhos the faces had.
  bool GetFacesToChange(Tags& faces) override;  // Replaces.
  OperationType GetType() const override { return OperationTypeDragConicRho; }
  int GetChangingFaceRefDefPairs(PairSet& pairs) override;
  // Status 1 when the solver holds a candidate face fixed.
  bool ComputeSolveStatus(Solver* solver, SolveStatus& status, Object* object) override;

  const Tags& GetFaces() const { return faces_; }
  // The last rho asked for the face. False for a face that is not the operation's.
  bool GetFaceRho(Tag face, double& rho) const;
  const std::vector<double>& TestGetRhoValues() const { return rhos_; }

 private:
  Tags faces_;
  std::vector<double> rhos_;
  std::vector<double> startRhos_;
};

// Changes the neutral factor of sheet-metal connectors. The factors reach the solve through the
// interaction, which asks the pending operations when it builds connector constructions.
class SolverChangeConnectorNeutralFactor final : public SolverOperation {
 public:
  using ConnectorFactors = std::vector<std::pair<Tag, double>>;

  // One factor per connector.
  SolverChangeConnectorNeutralFactor(Interaction* interaction, const Tags& connectors,
                                     const std::vector<double>& factors);

  void SetupForSolve(Solver*) override {}
  bool SolveSystem(Solver* solver) override;
  // The geometry of the connectors' bends, and the cut faces of their wrap cuts.
  void GetSeedData(Pairs& seeds) override;
  void ResetConfigure() override {}
  // Invalid, and empty, when a feature recorded for a connector is gone.
  bool Reset() override;
  bool GetFacesToChange(Tags& faces) override;
  void GetSeedCPFs(Tags& features) override;  // Appends.
  OperationType GetType() const override { return OperationTypeChangeConnectorNeutralFactor; }

  const ConnectorFactors& GetConnectorFactors() const { return connectorFactors_; }

 private:
  Tags connectors_;
  std::vector<double> factors_;
  ConnectorFactors connectorFactors_;
  Tags cpfs_;
  std::vector<WrapCut*> wrapCuts_;
};

// Evaluates given changes of entities.
class SolverChangeAndEvaluate final : public SolverOperation {
 public:
  SolverChangeAndEvaluate(Interaction* interaction, const std::vector<EntityChangeDataUnit>& changes);
  ~SolverChangeAndEvaluate() override;

  // Makes a node per changed entity and hands the changes to the dimension system.
  bool AddDesiredMotion(Solver* solver) override;
  void SetupForSolve(Solver*) override {}
  bool SolveSystem(Solver* solver) override;  // True only for a solved status.
  void GetSeedData(Pairs& seeds) override;
  bool GetFacesToChange(Tags& faces) override;
  OperationType GetType() const override { return OperationTypeChangeAndEvaluate; }
  void GetImpureOperationSeeds(TagSet& seeds) override;

 private:
  std::vector<EntityChangeDataUnit> changes_;
  std::vector<GeometryBase*> nodes_;  // The solver's.
};

}  // namespace ZELMOUNIT017
