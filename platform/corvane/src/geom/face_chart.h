// A face's boundary in the parameter space of its surface.
//
// Faces have no seams and store no parameter curves, so the chart is worked out when it is needed:
// each loop is followed continuously, off the end of the period if need be, and along the edge of
// the parameter range where it passes through a pole. Integrals over the face then become integrals
// along those tracks, by Green's theorem.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "corvane/geom/trimmed_face.h"

namespace corvane {

struct LostTrack {
  int edge = 0;
  Vec3 position;
};

// What the loops of a face say about it as a whole.
struct FaceOutline {
  struct Loop {
    LoopKind kind = LoopKind::kVertex;
    std::array<int, 2> winding{};
    // In the surface's parameters. On a plane, in space, and only as accurate as its sign needs.
    double area = 0;
    // The trim after which the loop goes on elsewhere in the surface's parameters than where it
    // ended, as one does that closes round a surface without a period there; -1 for none.
    int gapAfter = -1;
  };
  std::vector<Loop> loops;
  bool bounded = false;
  UVBox box;
  std::array<bool, 2> periodic{};
  // Where a track first strayed from its trim: the foot that the chart found for a point of the
  // trim was farther from it than the trim may be from the surface, so the loops, and what is
  // measured over them, are not to be trusted.
  std::optional<LostTrack> lost;
};

FaceOutline OutlineOf(const Surface& surface, bool sense, const std::vector<TrimLoop>& loops);

// The integral over the face's piece of parameter space.
using Density = std::function<Moments(const SurfacePoint&)>;
Moments IntegrateOverFace(const Surface& surface, bool sense, const std::vector<TrimLoop>& loops,
                          const Density& density);
// The integrals of two densities, each to the last bit what `IntegrateOverFace` gives it. The chart
// is laid once, and on a free-form surface, whose strips take the same samples whatever the
// density, each sample serves both.
std::array<Moments, 2> IntegrateTwiceOverFace(const Surface& surface, bool sense,
                                              const std::vector<TrimLoop>& loops,
                                              const Density& first, const Density& second);

// In closed form for lines and conics. Negative when the loop runs clockwise about `normal`.
Moments AreaOfPlanarLoop(const TrimLoop& loop, const Vec3& normal);

// A border of the parameter range that is a single point.
struct Pole {
  Vec3 position;
  int fixed = 1;  // The parameter that is constant along it,
  double value = 0;
  bool high = false;  // and the end of its range.
};

std::vector<Pole> PolesOf(const Surface& surface);

}  // namespace corvane
