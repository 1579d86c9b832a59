#pragma once

// Takes a draft to new surfaces, changing its topology on the way as that becomes necessary.
//
// Most changes are solved in one jump. When the jump leaves an edge turned round or a vertex
// without a place, the change is played as a motion instead: the follower closes in on the first
// moment at which something vanishes, takes that out, splits the vertices that have too many faces,
// and goes on. A step that becomes level comes back facing the other way.
//
// It looks only at neighbours. Faces that run into each other are for "draft/check.h" to find.

#include <functional>

#include "change/solver.h"

namespace gyx {

// The surfaces of the changing faces at a time from 0, where they are in the draft, to 1. Carries
// start from time 0. It may throw Failure for a time at which there are none.
using Path = std::function<Placements(double time)>;

struct FollowOptions {
  Demands demands;  // They hold at the end only.
  GYX_grow grow = GYX_grow_auto_c;
  // Walks in so many steps at least. More than one helps where faces turn far.
  int steps = 1;
};

// The draft may be loose to begin with, and is settled afterwards. Where a wall passes through
// nothing, the edges across it are left turned round, for the check to find as a clash. Fails with
// GYX_ERROR_geometry_failed_c when there is no geometry to be found.
void Follow(Draft& draft, const Path& path, const FollowOptions& options);

}  // namespace gyx
