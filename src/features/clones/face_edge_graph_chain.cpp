/*
 * Turns face sets into sample graphs, kept in order and linked by raw pointers.
 * SetRootFaceAndZeroEdge must come before Build, because the first graph takes its root and zero
 * edge from there; Clear drops the graphs but keeps those two.
 */
#include "features/clones/face_edge_graph_chain.h"

#include "features/clones/face_edge_graph.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

namespace {

// The face of smallest kernel identifier; ties keep the earlier.
Tag FirstFaceByIdentifier(const CloneEntityPairSet& faces) {
  SLBUtils kernel;
  Tag chosen = kNullTag;
  int smallest = 0;
  for (const auto& [face, instance] : faces) {
    const int identifier = kernel.EntityGetIdentifier(face);
    if (chosen == kNullTag || identifier < smallest) {
      chosen = face;
      smallest = identifier;
    }
  }
  return chosen;
}

}  // namespace

FaceEdgeGraphChain::FaceEdgeGraphChain() = default;

FaceEdgeGraphChain::~FaceEdgeGraphChain() { Clear(); }

void FaceEdgeGraphChain::Build(Interaction* interaction,
                               const std::vector<CloneEntityPairSet>& faceSets,
                               BoundaryMatchType boundaryMatchType, bool keepSplitFacesWhole) {
  Clear();
  for (const CloneEntityPairSet& faceSet : faceSets) {
    if (faceSet.empty()) continue;
    std::set<Tag> faces;
    for (const auto& [face, instance] : faceSet) faces.insert(face);
    // Tested on the graphs built, not on the position in the list, so when leading sets are empty
    // the fixed root still goes to the first set that has faces.
    const bool first = graphs_.empty();
    const Tag root = first ? rootFace_.first : FirstFaceByIdentifier(faceSet);
    const Tag zeroEdge = first ? zeroEdge_.first : kNullTag;
    auto graph = std::make_unique<FaceEdgeGraph>(
        faces, faceSet.begin()->second, root, zeroEdge, FaceEdgeGraph::kDefaultComparisonLevel,
        interaction, boundaryMatchType, keepSplitFacesWhole);
    // The link stays valid while the vector grows, since only the owning pointers move, not the
    // graphs.
    if (!first) graphs_.back()->SetNextGraph(graph.get());
    graphs_.push_back(std::move(graph));
  }
}

void FaceEdgeGraphChain::Clear() { graphs_.clear(); }

FaceEdgeGraph* FaceEdgeGraphChain::GetFirstGraph() const {
  return graphs_.empty() ? nullptr : graphs_.front().get();
}

FaceElement* FaceEdgeGraphChain::GetFaceElement(CloneEntityPair face) const {
  for (const auto& graph : graphs_) {
    // Several regions may share one placement, so a graph that lacks the face does not end the
    // search.
    if (graph->GetInstanceIndex() != face.second) continue;
    if (FaceElement* element = graph->GetFaceElement(face.first)) return element;
  }
  return nullptr;
}

}  // namespace ZELMOUNIT017
