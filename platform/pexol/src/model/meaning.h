// What a dimension means: which condition it puts on which nodes.

#pragma once

#include "model/graph.h"

namespace PEXOL160000 {

struct Meaning {
  Relation relation = Relation::kCoincident;
  std::vector<GNode*> operands;  // Null stands for a fixed line along the dimension's direction.
  std::array<Part, 2> parts{};
  std::array<int, 2> sizeIndices{};

  // The condition's value is `factor` times the value of this node.
  GNode* shared = nullptr;
  double factor = 1;
};

// Nothing if there are no equations for it. Four plain ends mean two distances: this gives the
// first or the second.
std::optional<Meaning> MeaningOf(DType type, const std::vector<GNode*>& ends,
                                 const DimensionData& data, int half = 0);

// Whether the dimension has a meaning with any data that the application may give it later.
bool CanHaveMeaning(DType type, const std::vector<GNode*>& ends);

}  // namespace PEXOL160000
