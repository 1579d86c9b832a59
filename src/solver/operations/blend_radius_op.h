#pragma once

// Drags the radius of a chain of blends. The whole exclusive chain of each given face takes
// part, with its mutually dependent blends; the unders are held where they must stay and the rest
// follows. The solver gets one set of radius data per blend, sharing one radius dimension that
// each step changes.

#include <memory>

#include "solver/operations/solver_evaluate.h"

namespace ZELMOUNIT017 {

class Bond;
class ConfigureManagerBase;

class BlendRadiusOp final : public SolverEvaluate {
 public:
  // Without a radius the operation starts from the first blend's current one.
  BlendRadiusOp(Interaction* interaction, const Tags& faces, const double* radius);
  ~BlendRadiusOp() override;

  void AddSolverData(Solver* solver, bool allSuitable) override;
  void GetBlendData(TagSet& blendFaces, TagSet& nonBlendFaces) override;
  bool IsEntityBeingEditedAsBlend(Tag entity) const override;
  // The unders that must stay.
  void GetRefDefPairsToFix(Pairs& pairs) override;
  ResultType SetNewValue(double radius) override;
  // 5, with 0, when no radius is known.
  ResultType GetNewValue(double& radius) const override;
  void GetSeedData(Pairs& seeds) override;
  void ResetConfigure() override;
  // False, and invalid from then on, when a face is no longer a blend.
  bool Reset() override;
  bool GetFacesToChange(Tags& faces) override;
  void SetNodesForBetweenStatusCheck(Solver* solver) override;
  OperationType GetType() const override { return OperationTypeDragBlendRadius; }
  void GetBlendsForRadiusChangeBehaviourControl(Tags& blends) override;

  const Tags& GetBlendFaces() const { return blendFaces_; }
  // False for an edited blend, an under that blend-radius control frees, or another blend.
  bool ShouldFixUnder(Tag face) const;
  // Appends the blend, then its unders.
  void GetBlendAndUnders(Tag blend, Tags& faces) const;
  // Frees the unders of blends that blend-radius control lets move.
  void CollectUndersNotToFix(ConfigureManagerBase* configure);
  // Adds the radius data of one edited blend once per configure. Appends its unders, and replaces
  // `undersToFix` by those that must stay.
  void AddBlendToSolver(Solver* solver, Tag face, Tags& unders, Tags& undersToFix);
  void SetBlendFaces(const Tags& faces);
  void ReadCurrentRadius();

 private:
  Tags blendFaces_;
  TagSet processedBlends_;
  std::unique_ptr<double> radius_;
  Bond* radiusBond_ = nullptr;  // The solver's.
  TagSet undersNotToFix_;
};

}  // namespace ZELMOUNIT017
