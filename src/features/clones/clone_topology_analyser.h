#pragma once

// Splits a clone sample into regions: the faces of one placement connected through shared edges,
// with the edges between sample faces (internal) and those from a sample face to any other face
// (boundary).

#include <map>
#include <vector>

#include "features/clones/clone_entity_pair.h"

namespace ZELMOUNIT017 {

class TopologyAnalyser {
 public:
  // Rebuilds every field from the sample's faces, placement by placement in ascending order.
  // An edge with no face on its other side, or the same face on both, belongs to no region.
  void Analyse(const std::map<int, std::vector<Tag>>& facesOfInstance);
  void Clear();
  // Moves the first region that holds `rootFace` to the front; the others keep their order.
  void MoveRegionToFront(const CloneEntityPair& rootFace);

  int GetNumRegions() const { return static_cast<int>(regionFaces_.size()); }
  const std::vector<CloneEntityPairSet>& GetRegionFaces() const { return regionFaces_; }
  const std::vector<CloneEntityPairSet>& GetRegionEdges() const { return regionEdges_; }
  const CloneEntityPairSet& GetInternalEdges() const { return internalEdges_; }
  // Each boundary edge and the sample face on its side.
  const CloneEntityPairMap& GetBoundaryEdgeFaces() const { return boundaryEdgeFaces_; }
  // The boundary edges in the order the analysis met them.
  const std::vector<CloneEntityPair>& GetBoundaryEdges() const { return boundaryEdges_; }
  bool EdgeIsInRegion(const CloneEntityPair& edge, int region) const;

 private:
  std::vector<CloneEntityPairSet> regionFaces_;
  std::vector<CloneEntityPairSet> regionEdges_;
  CloneEntityPairSet internalEdges_;
  CloneEntityPairMap boundaryEdgeFaces_;
  std::vector<CloneEntityPair> boundaryEdges_;
};

}  // namespace ZELMOUNIT017
