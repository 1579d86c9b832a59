#pragma once

// Makes faces offsets of other faces. In each group the faces to become offsets are replaced by
// an offset sheet of the group's first base face, which the operation makes on demand, one sheet
// per face, and owns.

#include <map>

#include "gyx/types.h"

#include "solver/operations/solver_evaluate.h"

namespace ZELMOUNIT017 {

class CreateOffsetOptions;

class SolverCreateOffset final : public SolverEvaluate {
 public:
  using Groups = std::vector<Tags>;

  // Without alignments in the options every group is aligned opposed.
  SolverCreateOffset(Interaction* interaction, const Groups& offsetFaces, const Groups& baseFaces,
                     const std::vector<double>& distances, CreateOffsetOptions* options);
  ~SolverCreateOffset() override;

  void AddSolverData(Solver* solver, bool allSuitable) override;
  void GetRefDefPairsToFix(Pairs& pairs) override;  // The base faces.
  void GetSeedData(Pairs& seeds) override;
  bool Reset() override;  // Always false: the operation is invalid from then on.
  bool GetFacesToChange(Tags& faces) override;
  bool GetReplacementData(Tags& replacedFeatures, Tags& replacedFaces,
                          Replacements& replacements) override;
  Tag GenerateReplacementSurfaceForFace(Tag face) override;
  OperationType GetType() const override { return OperationTypeCreateOffset; }

  CreateOffsetOptions* GetOptions() const { return options_; }
  // The groups whose first offset face lies on the body. Appends.
  void GetOffsetsForBody(const ZELMOBody& body, Groups& offsetFaces, Groups& baseFaces,
                         std::vector<double>& distances, std::vector<int>& alignments) const;

 private:
  Groups offsetFaceGroups_;
  Groups baseFaceGroups_;
  std::vector<double> distances_;
  std::vector<GYX_offset_type> alignments_;
  std::map<Tag, Tag> generatedSurfaces_;  // The sheet face made for a face; 0 for a failure.
  CreateOffsetOptions* options_;
};

}  // namespace ZELMOUNIT017
