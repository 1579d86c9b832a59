#pragma once

// The records that the engine hands to an application's callbacks, or takes from them.

#include <array>

#include "zelmo/enums.h"

namespace ZELMO {

// One term of an equation: a relation's tag (0 for the constant term) and its coefficient.
struct IntegerDoublePair {
  int integer = 0;
  double value = 0.0;

  bool operator==(const IntegerDoublePair&) const = default;
};

// A rigid procedural feature that is to be removed or made again.
class FeatureDefinitionData {
 public:
  int GetFeatureTag() const { return feature_; }
  void SetFeatureTag(int feature) { feature_ = feature; }

  int GetBody() const { return body_; }
  void SetBody(int body) { body_ = body; }

  // The toolkit's identifier, which outlives the feature's tag.
  int GetFeatureId() const { return featureId_; }
  void SetFeatureId(int featureId) { featureId_ = featureId; }

 private:
  int feature_ = 0;
  int body_ = 0;
  int featureId_ = 0;
};

// A surface that a face change had to extend, with the four bounds of its parameter box before
// and after.
struct SurfaceChangeData {
  int surface = 0;
  std::array<double, 4> oldBounds = {};
  std::array<double, 4> newBounds = {};
  std::array<ParameterChangeType, 4> changes = {};
};

}  // namespace ZELMO
