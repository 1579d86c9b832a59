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

}  // namespace corvane
