#pragma once

#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class Interaction;
class Reference;

// The edges of a loop in the order and direction in which it runs.
struct LoopTopology {
  struct Entry {
    Tag edge = kNullTag;
    Tag startVertex = kNullTag;  // Both null for a loop of one closed edge.
    Tag endVertex = kNullTag;
    bool alongCurve = true;
  };

  std::vector<Entry> entries;
  bool closed = false;
};

// Answers questions about the topology of profiles and sketches, whose edges may meet at vertices
// that only coincide.
class ProfileModelUtils {
 public:
  explicit ProfileModelUtils(Interaction* interaction) : interaction_(interaction) {}

  // Fails when the edges do not follow each other; the entries found until then stay.
  bool ComputeLoopTopology(const std::vector<Reference*>& edges, LoopTopology& loop,
                           ResultType& result) const;

 private:
  Interaction* interaction_;
};

}  // namespace ZELMOUNIT017
