#pragma once

// A measure of the work that the geometry has done on this thread, for searches that bound their
// own: it counts the same on any machine, however fast, and never goes back.

#include <cstdint>

namespace corvane {

// The points of B-surfaces evaluated so far, with or without their derivatives. A point that a
// search takes again from its own last evaluation counts as evaluated anew.
std::uint64_t SplineSurfacePointsEvaluated();

// The points of marched intersection curves evaluated so far. Each is settled anew onto both
// surfaces, whatever their kind, so that a search along such curves does much work even where no
// B-surface is evaluated at all.
std::uint64_t IntersectionCurvePointsEvaluated();

}  // namespace corvane
