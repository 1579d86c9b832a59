#pragma once

// Where a round face draws clear of one that it cut, as a hole does that moves in from the side of
// a plate, the crossings run together in pairs and are then no more. No edge need vanish for that.

#include "change/solver.h"

namespace gyx {

// For a draft that is just short of such a moment, what is vanishing there, and the trouble that
// the solver has just beyond it. Removes each pair of vertices, joins the edges that run on through
// them, removes those that lie on each other, and merges the faces that the cut had parted. The
// draft is left loose. Fails with GYX_ERROR_geometry_failed_c if the trouble is of another kind.
void LiftOff(Draft& draft, std::span<const Measure> vanishing, const Solution& beyond);

}  // namespace gyx
