// The limits that `WorkLimit` sets on the counts of work, each kept beside its count.
#pragma once

#include <cstdint>

namespace corvane {

// A count held to this is held to nothing.
inline constexpr std::uint64_t kNoWorkLimit = ~std::uint64_t{0};

// Each sets the count past which the next point counted throws `WorkSpent`, and returns the
// limit that was set before.
std::uint64_t LimitSplineSurfacePoints(std::uint64_t limit);
std::uint64_t LimitIntersectionCurvePoints(std::uint64_t limit);
std::uint64_t LimitFacesCutIntoCells(std::uint64_t limit);

// Counts faces about to go to Open CASCADE to be cut into cells, and throws `WorkSpent` when that
// passes the limit: before the work, which cannot be stopped once begun.
void CountFacesCutIntoCells(std::uint64_t count);

// The counts of points that a bound holds, taken together: what one evaluation or search cost.
struct CountedWork {
  std::uint64_t splinePoints = 0;
  std::uint64_t intersectionPoints = 0;
};

// What has been counted so far on this thread.
CountedWork CountedWorkSoFar();
// What has been counted from `before` to now.
CountedWork CountedWorkSince(const CountedWork& before);

// Counts again the work that made a result which a search kept, where the search takes the kept
// result in place of doing that work anew. A bound must not hang on what is remembered: it is
// reached after the same counted work whether a result was kept or made again, and only the time
// falls. Throws `WorkSpent` where that passes a limit, as the work itself would have.
void CountWorkTakenAgain(const CountedWork& work);

// Of what has been counted so far, the part that `CountWorkTakenAgain` counted: the work that kept
// results spared, for a test of what a keep saves.
CountedWork WorkTakenAgainSoFar();

// Whether a `WorkLimit` holds this thread's work. Bounds are set for the searches as they were
// when the bounds were chosen: a search that has found a cheaper way to the same answer, one that
// counts fewer points and no kept result stands for, takes it only where none holds, so that a
// bounded edit gives up where it did and does not run on longer.
bool IsWorkBounded();

// Counts points of marched intersection curves taken again as evaluated anew.
void CountIntersectionCurvePointsTakenAgain(std::uint64_t count);

}  // namespace corvane
