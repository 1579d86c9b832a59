#pragma once

// Clones: the places where a sample set of faces occurs again with the same shape.

#include <utility>

#include "zelmo/array.h"
#include "zelmo/feature_records.h"
#include "zelmo/geometry.h"
#include "zelmo/operation_records.h"

namespace ZELMO {

// What the clones of one find share: the same group, and no other find's.
class CloneSignature {
 public:
  CloneSignature() = default;
  explicit CloneSignature(int group) : group_(group) {}

  int GetGroupIdentifier() const { return group_; }

  bool operator==(const CloneSignature&) const = default;

 private:
  int group_ = 0;
};

// One clone in a part. Its x directions, face maps and transforms are parallel: one entry for
// each orientation in which it matches the sample, the transform carrying it onto the sample.
class CloneFeatureData : public FeatureData {
 public:
  CloneFeatureData() { SetType(FindGeometricFeatureTypeClone); }

  const CloneSignature& GetCloneSignature() const { return signature_; }
  void SetCloneSignature(CloneSignature signature) { signature_ = signature; }

  const Array<Direction>& GetXDirections() const { return xDirections_; }
  void SetXDirections(Array<Direction> directions) { xDirections_ = std::move(directions); }

  // Entry i of a map is the sample face that sample face i matches in that orientation.
  const Array<Array<int>>& GetFaceMaps() const { return faceMaps_; }
  void SetFaceMaps(Array<Array<int>> maps) { faceMaps_ = std::move(maps); }

  const Array<Double4x4>& GetTransforms() const { return transforms_; }
  void SetTransforms(Array<Double4x4> transforms) { transforms_ = std::move(transforms); }

  bool operator==(const CloneFeatureData&) const = default;

 private:
  CloneSignature signature_;
  Array<Direction> xDirections_;
  Array<Array<int>> faceMaps_;
  Array<Double4x4> transforms_;
};

// One clone among placed bodies: its faces, each with the index of the body that places it, and
// its z direction in each orientation too. These faces hide the plain list of the feature record,
// which holds the same tags without their bodies.
class AssemblyCloneFeatureData : public CloneFeatureData {
 public:
  const Array<TagIndexPair>& GetFaces() const { return facePairs_; }
  void SetFaces(Array<TagIndexPair> faces) { facePairs_ = std::move(faces); }

  const Array<Direction>& GetZDirections() const { return zDirections_; }
  void SetZDirections(Array<Direction> directions) { zDirections_ = std::move(directions); }

  bool operator==(const AssemblyCloneFeatureData&) const = default;

 private:
  Array<TagIndexPair> facePairs_;
  Array<Direction> zDirections_;
};

}  // namespace ZELMO
