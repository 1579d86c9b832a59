#pragma once

// The sample's internal symmetries as the sample keeps them and hands them to its clones: a
// preferred frame and one entry for each way in which the sample maps onto itself, the identity
// first. The lists of transforms, face mappings and directions are parallel where they are not
// empty.

#include <vector>

#include "features/clones/clone_entity_pair.h"
#include "features/clones/clone_internal_symmetry_type.h"
#include "foundation/vec.h"
#include "foundation/xform.h"

namespace ZELMOUNIT017 {

struct CloneInternalSymmetryFeatureData {
  Vec preferredOrigin;
  Dir preferredZAxis;
  Dir preferredXAxis;
  // One for each transform; empty for an axial sample, whose x axis means nothing.
  std::vector<Dir> preferredXDirections;
  // One for each transform; empty in a part, where every symmetry keeps z.
  std::vector<Dir> preferredZDirections;
  std::vector<Xform> preferredTransforms;
  // The sample's flattened filtered faces, into which the face mappings index.
  std::vector<CloneEntityPair> sampleEntities;
  // One list for each transform: entry i is the index of the face that face i is matched with.
  std::vector<std::vector<int>> preferredFaceMappings;
  CloneInternalSymmetryType internalSymmetryType{};
};

}  // namespace ZELMOUNIT017
