#pragma once

#include <compare>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

// Where the matching of a sample may start: a face and one of its edges, each with the index of
// its placement. An edge tag of 0 stands for no edge (a sample matched at one face alone).
// Ordered field by field, so that candidates can key a set.
struct CloneFeatureCandidate {
  Tag faceTag = kNullTag;
  int faceInstance = 0;
  Tag edgeTag = kNullTag;
  int edgeInstance = 0;

  auto operator<=>(const CloneFeatureCandidate&) const = default;
};

}  // namespace ZELMOUNIT017
