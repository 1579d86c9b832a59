#pragma once

// A clone as the clone finder records it: the feature record, with what the clones of one find
// share and how each is carried onto the sample.

#include <utility>
#include <vector>

#include "features/feature_data_unit.h"
#include "foundation/xform.h"

namespace ZELMO {
class AssemblyCloneFeatureData;
class CloneFeatureData;
}  // namespace ZELMO

namespace ZELMOUNIT017 {

// The group of one clone find; all its records carry the same value.
class CloneSignatureUnit {
 public:
  explicit CloneSignatureUnit(int group) : group_(group) {}

  int GetGroupIdentifier() const { return group_; }
  void SetGroupIdentifier(int group) { group_ = group; }

 private:
  int group_;
};

class CloneFeatureDataUnit final : public FeatureDataUnit {
 public:
  // A face and the index of the body that places it.
  using FacePair = std::pair<Tag, int>;

  // The z directions, x directions, face mappings and transforms are parallel: one entry for each
  // orientation in which the clone matches the sample. The signature is taken over.
  CloneFeatureDataUnit(const std::vector<FacePair>& faces, const Vec& origin, const Dir& zAxis,
                       const Dir& xAxis, CloneSignatureUnit* signature,
                       const std::vector<Dir>& zDirections, const std::vector<Dir>& xDirections,
                       const std::vector<std::vector<int>>& faceMappings,
                       const std::vector<Xform>& transforms);
  // From an application's record, which has no z directions.
  CloneFeatureDataUnit(const std::vector<FacePair>& faces, const Vec& origin, const Dir& zAxis,
                       const Dir& xAxis, CloneSignatureUnit* signature,
                       const std::vector<Dir>& xDirections,
                       const std::vector<std::vector<int>>& faceMappings,
                       const std::vector<Xform>& transforms);
  ~CloneFeatureDataUnit() override;

  bool ConfirmOrientation(const Xform& transform, const FeatureDataUnit* other) const override;

  const CloneSignatureUnit* GetCloneSignature() const;
  std::vector<Dir> GetXDirections() const;
  // The faces next to the clone's and not among them; the pattern finder fills them.
  std::vector<Tag> GetNeighbourFaces() const;
  void SetNeighbourFaces(const std::vector<Tag>& faces);
  // The first orientation whose x direction is `direction`, else the number of orientations.
  std::size_t CalculateOrientationIndex(const Dir& direction) const;

  // Fill the application's records; the part-level one carries no z directions and no face
  // pairs.
  void PopulateCloneFeatureData(ZELMO::CloneFeatureData& data) const;
  void PopulateCloneFeatureData(ZELMO::AssemblyCloneFeatureData& data) const;
};

}  // namespace ZELMOUNIT017
