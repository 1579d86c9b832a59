/*
 * Stores match solutions and multiplies them in place with those of an independent branch.
 */
#include "features/clones/graph_match_solution_group.h"

namespace ZELMOUNIT017 {

void GraphMatchSolution::MergeWith(const GraphMatchSolution& other) {
  faces.insert(other.faces.begin(), other.faces.end());
  edges.insert(other.edges.begin(), other.edges.end());
}

const CloneEntityPairMap& GraphMatchSolutionGroup::GetFaceMapAtIndex(std::uint64_t index) const {
  return solutions_.at(index).faces;
}

const CloneEntityPairMap& GraphMatchSolutionGroup::GetEdgeMapAtIndex(std::uint64_t index) const {
  return solutions_.at(index).edges;
}

void GraphMatchSolutionGroup::AddSolution(const CloneEntityPairMap& faces,
                                          const CloneEntityPairMap& edges) {
  solutions_.push_back({faces, edges});
}

void GraphMatchSolutionGroup::CombineWith(const std::vector<GraphMatchSolution>& others) {
  if (solutions_.empty()) {
    solutions_ = others;
    return;
  }
  if (others.empty()) return;
  // Fixed before the list grows, so that products are not multiplied again. With 2 solutions and 3
  // others, 4 are appended and the 2 originals become products, 6 in all.
  const std::size_t count = solutions_.size();
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t j = 1; j < others.size(); ++j) {
      GraphMatchSolution merged = solutions_[i];
      merged.MergeWith(others[j]);
      solutions_.push_back(std::move(merged));
    }
  }
  // Done last because the loop above copies the unmerged originals; merged earlier, the first
  // solution's entries would get into every product and win over the others' on equal keys.
  for (std::size_t i = 0; i < count; ++i) solutions_[i].MergeWith(others.front());
}

}  // namespace ZELMOUNIT017
