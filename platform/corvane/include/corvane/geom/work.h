#pragma once

// A measure of the work that the geometry has done on this thread, for searches that bound their
// own: it counts the same on any machine, however fast, and never goes back.

#include <cstdint>
#include <exception>

namespace corvane {

// The points of B-surfaces evaluated so far, with or without their derivatives. A point that a
// search takes again from its own last evaluation counts as evaluated anew.
std::uint64_t SplineSurfacePointsEvaluated();

// The points of marched intersection curves evaluated so far. Each is settled anew onto both
// surfaces, whatever their kind, so that a search along such curves does much work even where no
// B-surface is evaluated at all. A point whose settling searches along the curve that a surface is
// made from (a pipe's spine, a swept or spun profile) counts more than once, by what those
// searches evaluate: on a pipe round an ellipse a point costs about three times one on two
// cylinders.
std::uint64_t IntersectionCurvePointsEvaluated();

// The faces handed to Open CASCADE so far to be cut into cells (see "corvane/cells.h"), counted
// again at each try. That work evaluates few points of ours, yet it grows with the faces, at some
// tenths of a millisecond each: on a connector of 944 flat and round faces, two repairs of three
// tries each took 4 s and evaluated only 2.6 million points.
std::uint64_t FacesCutIntoCells();

// Holds the geometry of this thread to so many more points of each count while it lives, for a
// search that must end within its bound however the work is spent: inside one call of the kernel
// as well as between calls. Once a count has passed its limit, the next point counted throws
// `WorkSpent`, and so does every one after it, so that a search that catches it cannot go on far.
// Limits nest: one made inside another is spent no later than the outer one. Where none is held,
// nothing is thrown.
class WorkLimit {
 public:
  // The faces cut into cells are held only as far as an outer limit holds them.
  WorkLimit(std::uint64_t splinePoints, std::uint64_t intersectionPoints);
  WorkLimit(std::uint64_t splinePoints, std::uint64_t intersectionPoints, std::uint64_t cellFaces);
  ~WorkLimit();
  WorkLimit(const WorkLimit&) = delete;
  WorkLimit& operator=(const WorkLimit&) = delete;

  // Whether a count has passed its limit. What a search answered after that is not to be trusted:
  // it may have caught the exception on the way and taken it for a failure of its own.
  bool IsSpent() const;

 private:
  std::uint64_t splineLimit_;  // The counts past which it is spent.
  std::uint64_t intersectionLimit_;
  std::uint64_t cellLimit_;
  std::uint64_t outerSplineLimit_;  // Those it found held, given back at its end.
  std::uint64_t outerIntersectionLimit_;
  std::uint64_t outerCellLimit_;
};

// Thrown where a point is counted past a `WorkLimit`. It is no kernel failure, so that a call of
// the kernel lets it through to whoever set the limit, who must catch it.
struct WorkSpent : std::exception {
  const char* what() const noexcept override { return "the work allowed has been done"; }
};

}  // namespace corvane
