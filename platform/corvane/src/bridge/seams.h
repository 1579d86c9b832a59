// Cutting faces open.
//
// Open CASCADE wants each face inside one period of its surface, with a seam edge wherever it
// closes round. This chooses where the seams go and where they cross our edges.
#pragma once

#include <array>
#include <map>
#include <vector>

#include "corvane/geom/trimmed_face.h"
#include "geom/face_chart.h"

namespace corvane::bridge {

// By edge id: the rising parameters at which the edge needs a vertex that it does not have.
using EdgeCuts = std::map<int, std::vector<double>>;

// The stretches between an edge's cuts, rising. Those of a ring on a periodic curve start at its
// first cut; a ring on a curve that only closes is cut where the curve starts and ends as well.
std::vector<Interval> PiecesOf(const Trim& trim, const std::vector<double>& cuts);

// A face, laid flat.
struct OpenFace {
  TrimmedFace face;              // A sphere may have been given another axis.
  UVBox window;                  // Holds the face.
  std::array<bool, 2> seamed{};  // Whether the window's two borders in a parameter are a seam.
  std::vector<Pole> poles;

  // The parameters of the curve's points at the rising `steps`, without jumps, and with the middle
  // one in the window. At a pole they are the limit.
  std::vector<UV> Follow(const Curve& curve, const std::vector<double>& steps) const;

 private:
  // The parameters of a point of the face's boundary, on the face.
  UV PlaceOnFace(const Vec3& point) const;
};

// Seams keep clear of vertices, and go on from cuts that are there already. Each `attempt` puts
// them somewhere else.
OpenFace CutOpen(const TrimmedFace& face, int attempt, EdgeCuts& cuts);

}  // namespace corvane::bridge
