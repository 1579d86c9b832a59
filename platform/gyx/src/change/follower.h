#pragma once

// Takes a draft to new surfaces, changing its topology on the way as that becomes necessary.
//
// Most changes are solved in one jump. When the jump leaves an edge turned round or a vertex
// without a place, the change is played as a motion instead: the follower closes in on the first
// moment at which something vanishes, takes that out, splits the vertices that have too many faces,
// and goes on. A step that becomes level comes back facing the other way.
//
// It looks only at neighbours. Faces that run into each other are for "draft/check.h" to find.

#include <cstdint>
#include <functional>

#include "change/solver.h"
#include "corvane/geom/work.h"

namespace gyx {

// The surfaces of the changing faces at a time from 0, where they are in the draft, to 1. Carries
// start from time 0. It may throw Failure for a time at which there are none.
using Path = std::function<Placements(double time)>;

struct FollowOptions {
  Demands demands;  // They hold at the end only.
  GYX_grow grow = GYX_grow_auto_c;
  // Walks in so many steps at least. More than one helps where faces turn far.
  int steps = 1;
  // What the follow has done so far, against its bound. Each way of drafting a change has one.
  struct FollowWork* work = nullptr;
  // Whether the face's surface has been carried on past its own borders for this follow. The
  // border of such an extension lies beyond every edge of the part, where the extension happens to
  // stop: a vertex that would leave it there is lost with no moment of change to close in on, and
  // the follow gives up. A surface's own border may be an edge where another face begins.
  std::function<bool(Id face)> isExtended;
};

// The bound of a follow: so many solves, and so many points of B-surfaces and of
// marched intersection curves evaluated for them (as the kernel counts them, the same on any
// machine). A change that is played as a motion takes a few dozen solves at most; one that creeps
// on towards a moment it never reaches, by moves that halve each time, takes thousands and ends
// nowhere. A solve among free-form faces may evaluate their surfaces some tens of thousands of
// times, so that a few dozen of those already take seconds: no follower that gets there needs
// more. The corners sought to split a vertex are charged as well: where they lie on curves along
// which two faces all but touch, each search may settle millions of points of those curves.
struct FollowWork {
  static constexpr int kMaxSolves = 400;
  static constexpr std::uint64_t kMaxSplinePoints = 400'000;
  static constexpr std::uint64_t kMaxIntersectionPoints = 1'000'000;

  int solves = 0;
  bool moved = false;  // Whether a step of the follow has been taken.
  double reached = 0;  // How far on the follow has got, from 0 to 1.
  std::uint64_t splinePointsAtStart = corvane::SplineSurfacePointsEvaluated();
  std::uint64_t intersectionPointsAtStart = corvane::IntersectionCurvePointsEvaluated();

  // Fails with GYX_ERROR_search_bound_c once more has been done than the bound allows.
  void RequireWorkLeft() const;
};

// The draft may be loose to begin with, and is settled afterwards. Where a wall passes through
// nothing, the edges across it are left turned round, for the check to find as a clash. Fails with
// GYX_ERROR_geometry_failed_c when there is no geometry to be found, and with
// GYX_ERROR_search_bound_c once it has done the work that `FollowWork` allows.
void Follow(Draft& draft, const Path& path, const FollowOptions& options);

// The pairs of a vertex and an edge of one loop that follows on this thread have looked at so far,
// in seeking a vertex that passes over an edge of its own loop in a jump: a pair is counted when it
// is looked at, whether or not it is passed over at once. A vertex that stays is paired only with
// the edges that move, so on a loop of which a few edges move the count grows with the loop's
// length and not with its square. It never goes back.
std::uint64_t SweepPairsLookedAt();

}  // namespace gyx
