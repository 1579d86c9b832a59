#pragma once

// The solutions of a graph match, each a face map and an edge map from sample to candidate
// entities. The solutions of independent branches combine into complete ones by a cross product.

#include <cstdint>
#include <vector>

#include "features/clones/clone_entity_pair.h"

namespace ZELMOUNIT017 {

struct GraphMatchSolution {
  CloneEntityPairMap faces;
  CloneEntityPairMap edges;

  // Adds the entries of `other` whose keys this solution lacks; its own entries stay.
  void MergeWith(const GraphMatchSolution& other);
};

class GraphMatchSolutionGroup {
 public:
  std::uint64_t GetNumSolutions() const { return solutions_.size(); }
  // The index must be below the count.
  const CloneEntityPairMap& GetFaceMapAtIndex(std::uint64_t index) const;
  const CloneEntityPairMap& GetEdgeMapAtIndex(std::uint64_t index) const;
  const std::vector<GraphMatchSolution>& GetSolutions() const { return solutions_; }

  void AddSolution(const CloneEntityPairMap& faces, const CloneEntityPairMap& edges);
  // Every solution of the group merged with every one of `others`: n x m solutions, ordered
  // (0 with S0), ..., (n-1 with S0), (0 with S1), ..., (0 with Sm-1), (1 with S1), ...,
  // (n-1 with Sm-1). An empty group takes the others; an empty list changes nothing.
  void CombineWith(const std::vector<GraphMatchSolution>& others);
  void Clear() { solutions_.clear(); }

 private:
  std::vector<GraphMatchSolution> solutions_;
};

}  // namespace ZELMOUNIT017
