#pragma once

#include <vector>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

// Finds the geometric relationships between one seed entity and the rest of the model.
class GeometricFinder {
 public:
  // The edges at a vertex and at the vertices found to coincide with it. Entries may be null.
  void GetVertexEdges(Tag vertex, std::vector<Tag>& edges);
  // Whether symmetry between these two vertices of a profile is to be left out.
  bool IgnoreSymmetryBetweenProfileVertices(Tag first, Tag second);
};

}  // namespace ZELMOUNIT017
