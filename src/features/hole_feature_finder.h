#pragma once

#include <vector>

#include "foundation/api_enums.h"

namespace ZELMOUNIT017 {

class FindGeometricHoleFeaturesOptions;
class HoleFeatureDataUnit;
class Interaction;
class ZELMOBody;

// Finds the holes of a set of bodies. The records it finds stay its own until its next search.
class HoleFeatureFinder {
 public:
  explicit HoleFeatureFinder(Interaction* interaction);
  ~HoleFeatureFinder();

  int FindHoles(const std::vector<ZELMOBody>& bodies,
                const FindGeometricHoleFeaturesOptions* options, ResultType& result);
  const std::vector<HoleFeatureDataUnit*>& GetFoundHoles() const;
};

}  // namespace ZELMOUNIT017
