// Exact edges and vertices for topology that came with rough ones.
#pragma once

#include <span>
#include <vector>

#include "corvane/brep.h"

namespace corvane::bridge {

// What is known of an edge before it has its curve.
struct RoughEdge {
  std::vector<Vec3> samples;  // In its direction, with both ends.
  std::vector<int> faces;     // One or two.
  double error = 0;           // How far the samples may be from where the faces really meet.

  // The curves of the edges that it came from, which it keeps if it can.
  std::vector<Trim> inherited;
  // The curve that it came with. It may be inexact, cover only a part, or be missing.
  Curve offered;
};

// A failure that lies in what went out, not in where its seams were put: an edge of no length
// between two vertices that are put back at one place where vertices went out. Trying again with
// the seams elsewhere brings it back the same.
struct FailureOfWhatWentOut : Failure {};

// Works out the arc of every edge, and the position of every vertex at one, from the surfaces of
// their faces. `rough` is parallel to the edges. Where the surfaces do not meet to within the
// linear tolerance, the edges and vertices stay where they were and become tolerant.
void Refit(Brep& brep, std::span<const RoughEdge> rough);

}  // namespace corvane::bridge
