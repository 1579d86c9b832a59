#pragma once

// What the sample's internal symmetries say about normalising the clones found for it: whether a
// clone's origin may be slid to a canonical place, and whether, and how, a clone may be turned end
// for end. The sample keeps a copy and answers its normalisation questions from it.

#include <vector>

#include "foundation/xform.h"

namespace ZELMOUNIT017 {

struct CloneNormalisationData {
  // Cleared when the origin was moved to a centre of symmetry, which must then stay where it is.
  bool originCanBeNormalised = true;
  // Set when a half turn carries the sample onto itself with its z axis reversed.
  bool reversible = false;
  // That half turn, as it carries a clone onto its reversed self.
  Xform reversalTransform;
  // Entry i is the index, in the sample's flattened entity list, of the face that face i becomes
  // under the reversal.
  std::vector<int> reversalFaceOrder;
};

}  // namespace ZELMOUNIT017
