/*
 * Prints vectors and directions as coordinates in test failures, and matches either kind against
 * an expected vector to within 1e-12.
 */
#pragma once

// EXPECT_THAT(point, IsNear(Vec(1, 2, 3))), for points and directions alike.

#include <gmock/gmock.h>

#include <ostream>

#include "foundation/vec.h"

inline void PrintTo(const Vec& v, std::ostream* out) {
  *out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Dir& d, std::ostream* out) { PrintTo(Vec(d), out); }

MATCHER_P(IsNear, expected, "") { return Vec(arg).IsCoincidentWithin(expected, 1e-12); }
