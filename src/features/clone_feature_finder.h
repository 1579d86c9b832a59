#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"

struct Xform;

namespace ZELMOUNIT017 {

class CloneFeatureDataUnit;
class FindGeometricCloneFeaturesOptions;
class Interaction;

// Whether a clone search runs in one part or across the instances of an assembly.
enum class CloneInternalSymmetryType { kPart = 0, kAssembly = 1 };

// Finds geometric copies of a sample set of faces. The records it finds stay its own until its
// next search.
class CloneFeatureFinder {
 public:
  explicit CloneFeatureFinder(Interaction* interaction);
  ~CloneFeatureFinder();

  // `searched` holds indices into the bodies; an empty list means all, and is filled in place.
  std::size_t FindCloneFeatures(Interaction& interaction, const std::vector<Tag>& bodies,
                                const std::vector<Xform>& transforms,
                                const std::vector<std::pair<Tag, int>>& sample,
                                std::vector<int>& searched,
                                const FindGeometricCloneFeaturesOptions* options,
                                CloneInternalSymmetryType symmetry, ResultType& result);
  const std::vector<CloneFeatureDataUnit*>& GetFoundCloneFeatures() const;
};

}  // namespace ZELMOUNIT017
