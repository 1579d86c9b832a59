#pragma once

// The face-edge graphs of a sample made of several disconnected regions, one graph per region,
// each linked to the next. The first graph starts from the root face and zero edge that the
// sample's coordinate-system choice fixed; each later graph from its face of smallest kernel
// identifier.

#include <memory>
#include <vector>

#include "features/clones/clone_entity_pair.h"
#include "foundation/api_enums.h"

namespace ZELMOUNIT017 {

class FaceEdgeGraph;
class FaceElement;
class Interaction;

class FaceEdgeGraphChain {
 public:
  FaceEdgeGraphChain();
  FaceEdgeGraphChain(const FaceEdgeGraphChain&) = delete;
  FaceEdgeGraphChain& operator=(const FaceEdgeGraphChain&) = delete;
  ~FaceEdgeGraphChain();

  // Replaces the graphs by one sample graph for each set of faces, in order. The faces of one set
  // belong to one placement.
  void Build(Interaction* interaction, const std::vector<CloneEntityPairSet>& faceSets,
             BoundaryMatchType boundaryMatchType, bool keepSplitFacesWhole);
  void Clear();

  FaceEdgeGraph* GetFirstGraph() const;
  const std::vector<std::unique_ptr<FaceEdgeGraph>>& GetGraphs() const { return graphs_; }
  // The first element of the face among the graphs of its placement; null when none has it.
  FaceElement* GetFaceElement(CloneEntityPair face) const;

  void SetRootFaceAndZeroEdge(CloneEntityPair rootFace, CloneEntityPair zeroEdge) {
    rootFace_ = rootFace;
    zeroEdge_ = zeroEdge;
  }
  CloneEntityPair GetRootFace() const { return rootFace_; }
  CloneEntityPair GetZeroEdge() const { return zeroEdge_; }

 private:
  std::vector<std::unique_ptr<FaceEdgeGraph>> graphs_;
  CloneEntityPair rootFace_{};
  CloneEntityPair zeroEdge_{};
};

}  // namespace ZELMOUNIT017
