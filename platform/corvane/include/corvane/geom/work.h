#pragma once

// A measure of the work that the geometry has done on this thread, for searches that bound their
// own: it counts the same on any machine, however fast, and never goes back.

#include <cstdint>

namespace corvane {

// The points of B-surfaces evaluated so far, with or without their derivatives. A point that a
// search takes again from its own last evaluation counts as evaluated anew.
std::uint64_t SplineSurfacePointsEvaluated();

}  // namespace corvane
