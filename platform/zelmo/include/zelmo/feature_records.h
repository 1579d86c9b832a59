#pragma once

#include <memory>
#include <utility>

#include "zelmo/array.h"
#include "zelmo/enums.h"

namespace ZELMO {

class AssemblyCloneFeatureData;
class CloneFeatureData;
class HoleFeatureData;

// A recognised feature as the application sees it: its faces, the faces it stands on, and its
// placement. Each point and direction is three doubles.
class FeatureData {
 public:
  FeatureData() = default;
  // A hole or a clone put into a list of features keeps the whole of its record, which the
  // getters below give back.
  FeatureData(const HoleFeatureData& hole);    // NOLINT: implicit, so that lists take holes.
  FeatureData(const CloneFeatureData& clone);  // NOLINT: implicit, so that lists take clones.
  FeatureData(const AssemblyCloneFeatureData& clone);  // NOLINT: implicit, as for clones.

  // The whole record this one was made from; null unless it was made from a hole, or a clone. A
  // clone among placed bodies is a clone too.
  const HoleFeatureData* GetHoleFeatureData() const { return hole_.get(); }
  const CloneFeatureData* GetCloneFeatureData() const { return clone_.get(); }
  const AssemblyCloneFeatureData* GetAssemblyCloneFeatureData() const {
    return assemblyClone_.get();
  }

  // What kind of feature it is. An application describes its own as FindGeometricFeatureTypeCustom.
  FindGeometricFeatureType GetType() const { return type_; }
  void SetType(FindGeometricFeatureType type) { type_ = type; }

  const Array<int>& GetFaces() const { return faces_; }
  void SetFaces(Array<int> faces) { faces_ = std::move(faces); }

  const Array<int>& GetUnders() const { return unders_; }
  void SetUnders(Array<int> unders) { unders_ = std::move(unders); }

  const Array<double>& GetOrigin() const { return origin_; }
  void SetOrigin(Array<double> origin) { origin_ = std::move(origin); }

  const Array<double>& GetXAxis() const { return xAxis_; }
  void SetXAxis(Array<double> axis) { xAxis_ = std::move(axis); }

  const Array<double>& GetZAxis() const { return zAxis_; }
  void SetZAxis(Array<double> axis) { zAxis_ = std::move(axis); }

  // Records made from a hole or clone are equal to their copies.
  bool operator==(const FeatureData&) const = default;

 private:
  FindGeometricFeatureType type_ = FindGeometricFeatureTypeHole;
  Array<int> faces_;
  Array<int> unders_;
  Array<double> origin_;
  Array<double> xAxis_;
  Array<double> zAxis_;
  // Copies share them: neither is ever changed.
  std::shared_ptr<const HoleFeatureData> hole_;
  std::shared_ptr<const CloneFeatureData> clone_;
  std::shared_ptr<const AssemblyCloneFeatureData> assemblyClone_;  // Also clone_, when set.
};

}  // namespace ZELMO
