#pragma once

// Replaces faces by other surfaces or by the faces of sheet bodies, or edits toolkit features
// whole. The solve is an evaluation of the model with the replaced faces held by the update; the
// operation says which faces are replaced by what, which faces configure must not take for blends
// and which bodies are touched, and keeps the surfaces that the update extends on the way.
//
// It owns the extended surfaces it records: at its end it deletes them, or the surfaces they
// stood in for, whichever no face uses.

#include <map>

#include "solver/operations/solver_evaluate.h"

namespace ZELMOUNIT017 {

class ReplaceOptions;

class SolverReplace final : public SolverEvaluate {
 public:
  using Senses = std::vector<int>;

  // An edit of features.
  SolverReplace(Interaction* interaction, const Tags& features);
  // A replacement per face, and a sense per face, same index.
  SolverReplace(Interaction* interaction, const Tags& faces, const Replacements& replacements,
                const Senses& senses, ReplaceOptions* options);
  ~SolverReplace() override;

  // The replacing entities join the solver's set of entities.
  void AddSolverData(Solver* solver, bool allSuitable) override;
  void GetBlendData(TagSet& blendFaces, TagSet& nonBlendFaces) override;
  void GetSeedData(Pairs& seeds) override;
  void ResetConfigure() override;
  // Always false: the operation is invalid from then on.
  bool Reset() override;
  bool GetFacesToChange(Tags& faces) override;
  void GetBodies(BodySet& bodies) override;
  // Replaces the three lists.
  bool GetReplacementData(Tags& replacedFeatures, Tags& replacedFaces,
                          Replacements& replacements) override;
  void GetSeedCPFs(Tags& features) override;  // Replaces.
  void SetUpFaceChangeOptions(FaceChangeOptions& options) override;
  // 13 with faces, 14 with features only, else 0.
  OperationType GetType() const override;
  void GetNonBlendFaces(Tags& faces) override;  // Appends; may repeat a face.

  // Records that the update extended a surface this operation uses. Always true.
  virtual bool SetExtendedReplacementSurfaceData(Tag oldSurface, Tag newSurface);
  // The surfaces of every replacement, faces and bodies included.
  virtual TagSet GetSurfacesOfAllInputParameters() const;
  // The surfaces given as surfaces.
  virtual TagSet GetSurfaceInputParameters() const;

  ReplaceOptions* GetReplaceOptions() const { return options_; }
  // Appends the faces of the body, their senses and their replacements, extended where recorded.
  void GetFaceReplacementDataForBody(const ZELMOBody& body, Tags& faces,
                                     Replacements& replacements, Senses& senses) const;
  void GetExtendedSurfaceToOldSurfaceMap(std::map<Tag, Tag>& map) const;

 private:
  void SplitFeaturesToEdit(const Tags& features);
  void CollectBodies();
  void ComputeNonBlendFaces();
  // The pair that the surface belongs to; the null pair when none.
  Replacement FindReplacementOfSurface(Tag surface) const;
  void DeleteUnusedExtendedSurfaces();

  Tags faces_;
  Replacements replacements_;
  std::map<Replacement, Tag> extendedSurfaces_;
  Senses senses_;
  ReplaceOptions* options_ = nullptr;
  Tags rigidFeatures_;
  Tags complexFeatures_;
  BodySet bodies_;
  Tags nonBlendFaces_;
  bool nonBlendFacesValid_ = false;
};

}  // namespace ZELMOUNIT017
