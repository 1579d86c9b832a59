/*
 * Groups the faces of each placement into connected regions and sorts the edges they meet into
 * internal and boundary ones. Analyse floods from face to face through shared edges and fills all
 * the results in one pass. The two region lists run in parallel, so one index names a region's
 * faces and its edges; MoveRegionToFront reorders both together and EdgeIsInRegion relies on that
 * index.
 */
#include "features/clones/clone_topology_analyser.h"

#include <algorithm>
#include <set>

#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

void TopologyAnalyser::Clear() {
  regionFaces_.clear();
  regionEdges_.clear();
  internalEdges_.clear();
  boundaryEdgeFaces_.clear();
  boundaryEdges_.clear();
}

void TopologyAnalyser::Analyse(const std::map<int, std::vector<Tag>>& facesOfInstance) {
  Clear();
  const SLBUtils utils;
  for (const auto& [instance, faces] : facesOfInstance) {
    const std::set<Tag> sampleFaces(faces.begin(), faces.end());
    std::set<Tag> remaining = sampleFaces;
    std::set<Tag> visited;
    while (!remaining.empty()) {
      CloneEntityPairSet regionFaces;
      CloneEntityPairSet regionEdges;
      std::set<Tag> walked;
      // Grown smallest face first, so the walk does not depend on the input order.
      std::set<Tag> frontier = {*remaining.begin()};
      visited.insert(*remaining.begin());
      while (!frontier.empty()) {
        const Tag face = *frontier.begin();
        frontier.erase(frontier.begin());
        regionFaces.emplace(face, instance);
        std::vector<Tag> edges;
        utils.FaceGetEdges(face, edges);
        for (Tag edge : edges) {
          // An edge is handled once per region, from the first face to reach it, which is enough
          // because the faces on its other side are read here too.
          if (!walked.insert(edge).second) continue;
          std::vector<Tag> edgeFaces;
          utils.EdgeGetFaces(edge, edgeFaces);
          for (Tag other : edgeFaces) {
            if (other == face) continue;
            const CloneEntityPair edgePair{edge, instance};
            regionEdges.insert(edgePair);
            // With sample faces 1 and 2 side by side and face 3 outside, the edge between 1 and 2
            // is internal and the one between 2 and 3 is boundary, yet both count among the
            // region's edges.
            if (!sampleFaces.contains(other)) {
              boundaryEdgeFaces_[edgePair] = {face, instance};
              boundaryEdges_.push_back(edgePair);
              continue;
            }
            internalEdges_.insert(edgePair);
            if (visited.insert(other).second) frontier.insert(other);
          }
        }
      }
      for (const CloneEntityPair& face : regionFaces) remaining.erase(face.first);
      regionFaces_.push_back(std::move(regionFaces));
      regionEdges_.push_back(std::move(regionEdges));
    }
  }
}

void TopologyAnalyser::MoveRegionToFront(const CloneEntityPair& rootFace) {
  if (regionFaces_.size() < 2) return;
  const auto holder = std::ranges::find_if(
      regionFaces_, [&](const CloneEntityPairSet& faces) { return faces.contains(rootFace); });
  if (holder == regionFaces_.end() || holder == regionFaces_.begin()) return;
  const auto index = holder - regionFaces_.begin();
  // Regions A, B, C, D with the root face in C become C, A, B, D. The edge list gets the same
  // turn, or the shared index would break.
  std::rotate(regionFaces_.begin(), holder, holder + 1);
  std::rotate(regionEdges_.begin(), regionEdges_.begin() + index, regionEdges_.begin() + index + 1);
}

bool TopologyAnalyser::EdgeIsInRegion(const CloneEntityPair& edge, int region) const {
  return region >= 0 && region < GetNumRegions() && regionEdges_[region].contains(edge);
}

}  // namespace ZELMOUNIT017
