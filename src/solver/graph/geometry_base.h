#pragma once

#include "solver/graph/node.h"

namespace ZELMOUNIT017 {

struct GeometryData;

// A node with a shape: that of a kernel entity, or one that exists only in the solver.
class GeometryBase : public GNode {
 public:
  // Gives the node new defining values of the same type.
  virtual void ReplaceGeometryData(const GeometryData& data);
};

}  // namespace ZELMOUNIT017
