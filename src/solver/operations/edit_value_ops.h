#pragma once

// Three edits that carry no relations of their own: new chamfers, sheet-metal corners, and a
// scale about a centre. They give configure seeds, the face changer data, and (for the scale) one
// value that the solver reads at every step.

#include <map>

#include "cache/chamfer_data_unit.h"
#include "solver/operations/solver_evaluate.h"

namespace ZELMOUNIT017 {

class Corner;

// New chamfer records, chain by chain. Each given chamfer is looked up once, when the operation is
// made, so that the face changer can ask for its present parameters.
class SolverEditChamfers final : public SolverEvaluate {
 public:
  using Chains = std::vector<std::vector<ChamferDataUnit>>;

  SolverEditChamfers(Interaction* interaction, const Chains& chains);
  ~SolverEditChamfers() override;

  void AddSolverData(Solver* solver, bool allSuitable) override;
  void GetSeedData(Pairs& seeds) override;
  OperationType GetType() const override { return OperationTypeEditChamfers; }

  const Chains& GetChamferChains() const { return chains_; }
  int GetChainIndex(Tag face) const;  // -1 for a chamfer that was not found.
  // The found record of the face, valid as long as the operation.
  bool GetChamferDataUnit(Tag face, ChamferDataUnit** unit);
  bool GetChamferParams(Tag face, std::vector<double>& params, ChamferType& type);
  bool GetChainChamferDataUnits(Tag face, std::vector<ChamferDataUnit*>& units);  // Appends.
  static Tags GetChamferFaces(const std::vector<ChamferDataUnit>& chain);
  void IdentifyCurrentChamferChains();

 private:
  // Whether the finder's answer is the given chamfer: one chain of one record, on its two unders.
  static bool IsSameChamfer(const ChamferDataUnit& given, const ChamferDataUnit& found);

  Chains chains_;
  Chains identified_;  // One record each.
  std::map<Tag, int> chainIndexByFace_;
  std::map<Tag, int> positionByFace_;
};

// Sheet-metal corners. Seeds: the thickness faces that may vary, and the topology of the corners'
// features, worked out again at each reset of configure.
class SolverEditCorners final : public SolverEvaluate {
 public:
  SolverEditCorners(Interaction* interaction, const std::vector<Corner*>& corners);
  ~SolverEditCorners() override;

  void GetSeedData(Pairs& seeds) override;  // Replaces.
  void ResetConfigure() override;
  void GetSeedCPFs(Tags& features) override;  // Replaces.
  OperationType GetType() const override { return OperationTypeEditCorners; }

  const std::vector<Corner*>& GetCorners() const { return corners_; }
  void ComputeSeedCPFs();  // Ascending and free of repeats.
  void ComputeSeedData();  // In corner order; a face of two corners comes twice.

 private:
  std::vector<Corner*> corners_;
  Tags seedCPFs_;
  Pairs seedPairs_;
};

// Scales entities about a centre. The solver takes the centre from the interaction's first
// operation when it makes its first scaled entity, and the value at every step.
class SolverDragScaleValue final : public SolverEvaluate {
 public:
  SolverDragScaleValue(Interaction* interaction, const Tags& entities, const Vec& centre);
  ~SolverDragScaleValue() override;

  void AddSolverData(Solver* solver, bool allSuitable) override;
  void SetupForSolve(Solver* solver) override;  // The scaling value; no relation values.
  ResultType SetNewValue(double scale) override;
  ResultType GetNewValue(double& scale) const override;
  ResultType GetPosition(Vec& centre) const override;
  void GetSeedData(Pairs& seeds) override;
  void ResetConfigure() override;  // Back to 1.
  bool GetFacesToChange(Tags& faces) override;
  void SetNodesForBetweenStatusCheck(Solver* solver) override;
  OperationType GetType() const override { return OperationTypeDragScaleValue; }
  void GetNonBlendFaces(Tags& faces) override;

  const Tags& GetEntitiesToScale() const { return entities_; }
  const Vec& GetScaleCentre() const { return centre_; }

 private:
  Tags entities_;
  Vec centre_;
  double scale_ = 1.0;
};

}  // namespace ZELMOUNIT017
