// What a face covers when its loops cross, or are wrongly nested or turned.
#pragma once

#include <vector>

#include "bridge/exporter.h"

namespace corvane::bridge {

// A piece of surface, and how often it counts: negative when it looks against its orientation.
struct Region {
  TopoDS_Face face;
  int count = 1;
};

// The pieces into which the loops cut the surface, other than those that they do not wind round.
// The face's edges must have gone out through `exporter`, whose provenance learns of the pieces.
std::vector<Region> RegionsOf(const TrimmedFace& face, Exporter& exporter, int attempt);

// Adds up differences between neighbours, from node 0, which counts 0. Fails unless they agree and
// reach every node.
class Tally {
 public:
  explicit Tally(int nodes) : neighbours_(nodes) {}

  void Relate(int node, int other, int excessOfNode);
  std::vector<int> Counts() const;

 private:
  struct Neighbour {
    int node = 0;
    int rise = 0;
  };

  std::vector<std::vector<Neighbour>> neighbours_;
};

}  // namespace corvane::bridge
