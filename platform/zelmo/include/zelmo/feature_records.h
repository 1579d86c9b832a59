#pragma once

#include <utility>

#include "zelmo/array.h"
#include "zelmo/enums.h"

namespace ZELMO {

// A recognised feature as the application sees it: its faces, the faces it stands on, and its
// placement. Each point and direction is three doubles.
class FeatureData {
 public:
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

  bool operator==(const FeatureData&) const = default;

 private:
  FindGeometricFeatureType type_ = FindGeometricFeatureTypeHole;
  Array<int> faces_;
  Array<int> unders_;
  Array<double> origin_;
  Array<double> xAxis_;
  Array<double> zAxis_;
};

}  // namespace ZELMO
