#pragma once

// Offsets faces (and profile edges) by a distance, changes the thickness of shell walls, or
// changes the thickness of sheet-metal bodies.
//
// The operation collects the offset relations of its faces as offset connections, hands the
// solver an offset construction that keeps them at the new value, decides for sheet-metal plates
// which side dominates (and remembers it from one configure to the next, so that the connections'
// sides are swapped consistently), and works out the offset directions of profile edges.

#include <array>
#include <map>
#include <utility>

#include "cache/offset_data_units.h"
#include "configure/framework/offset_data.h"
#include "solver/operations/solver_evaluate.h"

namespace ZELMOUNIT017 {

class ConfigureManagerBase;
class OffsetConstruction;
class OffsetFacesOptions;

class OffsetFacesOp final : public SolverEvaluate {
 public:
  // The toolkit's record of an offset change: three settings, then the toolkit offset type.
  using OffsetChangeRecord = std::array<int, 4>;
  // Which side of each plate dominates: 0 undecided, 1 or 2.
  using PlateSides = std::map<Tag, int>;
  using OffsetDirections = std::map<Tag, std::pair<Vec, Dir>>;

  // `tags` are faces and profile edges, or sheet-metal bodies for a sheet-metal thickness.
  OffsetFacesOp(Interaction* interaction, const Tags& tags, OffsetFacesOptions* options,
                OffsetFacesType type);
  ~OffsetFacesOp() override;

  // Makes the offset construction, which the solver owns.
  void AddSolverData(Solver* solver, bool allSuitable) override;
  void GetBlendData(TagSet& blendFaces, TagSet& nonBlendFaces) override;
  void GetRefDefPairsToFix(Pairs& pairs) override;
  void GetRDPsWithOperationRigidity(PairSet& pairs) override;
  void SetupForSolve(Solver* solver) override;
  // A shell thickness takes the new thickness; the others the offset itself.
  ResultType SetNewValue(double value) override;
  ResultType GetNewValue(double& value) const override;
  void GetSeedData(Pairs& seeds) override;
  void ResetConfigure() override;
  bool Reset() override;
  bool GetFacesToChange(Tags& faces) override;
  void GetBodies(BodySet& bodies) override;
  // For a sheet-metal thickness, the rigid features of its bodies. False for a feature whose
  // coordinate system cannot be read.
  bool GetReplacementData(Tags& replacedFeatures, Tags& replacedFaces,
                          Replacements& replacements) override;
  OperationType GetType() const override;
  void GetNonBlendFaces(Tags& faces) override;  // Appends.
  // The fourth value of the offset change record.
  virtual ResultType GetToolkitOffsetType(int& type) const;

  OffsetFacesType GetOffsetType() const { return offsetType_; }
  OffsetFacesOptions* GetOptions() const { return options_; }
  const Tags& GetEntities() const { return entities_; }
  const OffsetDataArray& GetOffsetData() const { return offsets_; }
  const OffsetChangeRecord& GetFaceChangeOffsetRecord() const { return faceChangeOffsetRecord_; }
  // False when a tangent could not be found; what was found stays.
  bool CalculateOffsetDirections(const std::vector<OffsetDirectionDataUnit>& records);
  bool GetOffsetDirection(Tag edge, Vec& position, Dir& direction) const;
  void GetSide1Faces(Tags& faces) const;  // Replaces.
  void CalculateDominantPlateSides(ConfigureManagerBase* configure);
  int CalculateDominantPlateSide(ConfigureManagerBase* configure, Tag plate, int unused);
  void CalculateContourFlangePlateDominantSide(ConfigureManagerBase* configure,
                                               std::map<Tag, bool>& isSide1);
  void GetAllOffsetFaces(Tags& faces) const;  // Replaces.
  // Each side-2 face with the first side-1 face of its connection.
  void GetSide2FacePartners(std::vector<std::pair<Tag, Tag>>& partners) const;
  bool HasOffsetOfFace(Tag face) const;
  // The thickness of the one connection that holds the face, else 0.
  double GetThicknessOfFace(Tag face) const;
  PlateSides& TestGetDominantPlateSideMap() { return plateDominantSides_; }

 private:
  void CollectOffsets(const Tags& faces);
  // Appends, in tag order, the canonical rigid features of the bodies that keep their faces.
  // False for a feature whose coordinate system cannot be read or is of another version.
  bool CollectReplacedFeatures(Tags& features) const;
  Tags GetPlatesOfBodies() const;

  Tags entities_;
  double offsetValue_ = 0.0;
  OffsetChangeRecord faceChangeOffsetRecord_;
  OffsetFacesOptions* options_;
  OffsetConstruction* offsetConstruction_ = nullptr;  // The solver's.
  OffsetDataArray offsets_;
  PlateSides plateDominantSides_;
  OffsetDirections offsetDirections_;
  OffsetFacesType offsetType_;
  Tags nonBlendFaces_;
  bool nonBlendFacesValid_ = false;
};

// Whether another plate's directed distance, held by a fixed help plane parallel to the faces,
// ends on that plate's second side.
bool HasDirectedDistanceToOtherPlate(Interaction* interaction, Tag plate,
                                     const std::vector<Tag>& faces);

}  // namespace ZELMOUNIT017
