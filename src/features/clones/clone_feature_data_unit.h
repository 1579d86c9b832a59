#pragma once

// A clone as the clone finder records it: the feature record, with what the clones of one find
// share and how each is carried onto the sample.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "features/feature_data_unit.h"
#include "foundation/xform.h"

namespace ZELMO {
class AssemblyCloneFeatureData;
class CloneFeatureData;
}  // namespace ZELMO

namespace ZELMOUNIT017 {

// The group of one clone find: the number of clone finds the interaction made before it. All
// records of one find carry the same value.
class CloneSignatureUnit {
 public:
  explicit CloneSignatureUnit(int group) : group_(group) {}

  int GetGroupIdentifier() const { return group_; }
  void SetGroupIdentifier(int group) { group_ = group; }

 private:
  int group_;
};

// Type clone. The z directions, x directions, face mappings and transforms are parallel: one
// entry for each orientation in which the clone matches the sample (the sample's own symmetries).
// A transform carries this clone onto the sample, followed by the sample's symmetry of that
// orientation. Entry i of a face mapping is the sample face that sample face i goes to.
class CloneFeatureDataUnit final : public FeatureDataUnit {
 public:
  // A face and the index of the body that places it.
  using FacePair = std::pair<Tag, int>;

  // The signature is taken over. The record's faces are the tags of `faces`, in order.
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

  // The same record, or equal feature records that hold the same signature object.
  bool operator==(const CloneFeatureDataUnit& other) const;

  // Whether `transform` carries this clone onto `other` (a clone) in one of its orientations:
  // z axes and origins agree, and some x direction of this one lands on one of the other's (or
  // neither has any).
  bool ConfirmOrientation(const Xform& transform, const FeatureDataUnit* other) const override;

  const CloneSignatureUnit* GetCloneSignature() const;
  void SetCloneSignature(CloneSignatureUnit* signature);
  std::vector<Dir> GetZDirections() const { return zDirections_; }
  void SetZDirections(const std::vector<Dir>& directions) { zDirections_ = directions; }
  std::vector<Dir> GetXDirections() const { return xDirections_; }
  void SetXDirections(const std::vector<Dir>& directions) { xDirections_ = directions; }
  std::vector<std::vector<int>> GetFaceMappings() const { return faceMappings_; }
  void SetFaceMappings(const std::vector<std::vector<int>>& mappings) { faceMappings_ = mappings; }
  std::vector<Xform> GetTransforms() const { return transforms_; }
  void SetTransforms(const std::vector<Xform>& transforms) { transforms_ = transforms; }
  // The faces next to the clone's and not among them; the pattern finder fills them, and the
  // application's records do not carry them.
  std::vector<Tag> GetNeighbourFaces() const { return neighbourFaces_; }
  void SetNeighbourFaces(const std::vector<Tag>& faces) { neighbourFaces_ = faces; }
  std::vector<FacePair> TestGetFacePairs() const { return facePairs_; }

  // The first orientation whose x direction is `direction`. The number of x directions means
  // none, and is also the answer when the transforms and x directions differ in number.
  std::size_t CalculateOrientationIndex(const Dir& direction) const;

  // Fill the application's records; the part-level one carries no z directions and no face
  // pairs.
  void PopulateCloneFeatureData(ZELMO::CloneFeatureData& data) const;
  void PopulateCloneFeatureData(ZELMO::AssemblyCloneFeatureData& data) const;

 private:
  std::unique_ptr<CloneSignatureUnit> signature_;
  std::vector<Dir> zDirections_;
  std::vector<Dir> xDirections_;
  std::vector<std::vector<int>> faceMappings_;
  std::vector<Xform> transforms_;
  std::vector<Tag> neighbourFaces_;
  std::vector<FacePair> facePairs_;
};

}  // namespace ZELMOUNIT017
