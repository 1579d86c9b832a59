#pragma once

// Tilts each given face by its own angle about its own reference entities, relative to one
// direction. The faces are replaced during the update by the faces of tapered sheets, which the
// operation makes on demand, one sheet per group of faces linked through their reference faces,
// and owns.

#include <map>

#include "solver/operations/solver_evaluate.h"

namespace ZELMOUNIT017 {

class TaperOptions;

class SolverTaper final : public SolverEvaluate {
 public:
  SolverTaper(Interaction* interaction, const Tags& faces,
              const std::vector<Tags>& referenceEntities, const std::vector<double>& angles,
              const Vec& direction, TaperOptions* options);
  ~SolverTaper() override;

  void AddSolverData(Solver* solver, bool allSuitable) override;
  void GetBlendData(TagSet& blendFaces, TagSet& nonBlendFaces) override;
  ResultType GetDirection(Vec& direction) const override;
  void GetSeedData(Pairs& seeds) override;
  void ResetConfigure() override;
  bool Reset() override;  // Always false: the operation is invalid from then on.
  bool GetFacesToChange(Tags& faces) override;
  // Appends each face, with the surface made for it so far or 0.
  bool GetReplacementData(Tags& replacedFeatures, Tags& replacedFaces,
                          Replacements& replacements) override;
  // Makes the sheet of the face's group once; 0 when that failed.
  Tag GenerateReplacementSurfaceForFace(Tag face) override;
  OperationType GetType() const override { return OperationTypeTaper; }
  void GetNonBlendFaces(Tags& faces) override;  // Appends.

  TaperOptions* GetOptions() const { return options_; }
  const Vec& GetTaperDirection() const { return direction_; }
  void GetTapersForBody(const ZELMOBody& body, Tags& faces, std::vector<Tags>& referenceEntities,
                        std::vector<double>& angles) const;
  // The face at the index first, then every tapered face reached through reference faces.
  void FindFacesToTaper(int index, Tags& faces, std::vector<Tags>& referenceEntities,
                        std::vector<double>& angles) const;
  void TestFindFacesToTaper(int index, Tags& faces, std::vector<Tags>& referenceEntities,
                            std::vector<double>& angles) const {
    FindFacesToTaper(index, faces, referenceEntities, angles);
  }

 private:
  void ComputeNonBlendFaces();

  Tags faces_;
  std::vector<Tags> referenceEntities_;
  std::vector<double> angles_;
  Vec direction_;
  std::map<Tag, Tags> referenceFaceUsers_;
  std::map<Tag, int> faceIndex_;
  std::map<Tag, Tag> generatedSurfaces_;  // The sheet face made for a face; 0 for a failure.
  TaperOptions* options_;
  Tags nonBlendFaces_;
  bool nonBlendFacesValid_ = false;
};

}  // namespace ZELMOUNIT017
