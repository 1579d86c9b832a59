#pragma once

#include <cstddef>
#include <vector>

#include "foundation/tag.h"
#include "foundation/vec.h"

namespace ZELMOUNIT017 {

// A slot, or a rib of that shape: two round ends joined on each side by planes that touch them.
class Slotdog {
 public:
  // Tells it from the others that one finder has found.
  int GetId() const { return id_; }
  const std::vector<Tag>& GetAxialEnds() const { return axialEnds_; }
  bool TestIsFaceAxialEnd(Tag face) const;
  void GetPlaneConnectors(std::vector<Tag>& firstSide, std::vector<Tag>& secondSide) const;
  // The edges along which a plane connector touches a round end.
  const std::vector<Tag>& GetTangentEdges() const;
  // Replaces the lists by the tangent edges with the end point and the end direction of each.
  void GetTangentEdgeEndData(std::vector<Tag>& edges, std::vector<Vec>& points,
                             std::vector<Dir>& directions) const;
  // Replaces the list by the ends, then the planes.
  std::size_t GetAllFaces(std::vector<Tag>& faces) const;

 private:
  int id_ = -1;
  std::vector<Tag> axialEnds_;
};

}  // namespace ZELMOUNIT017
