#pragma once

// Tests on the canonical directions of two entities: a line's direction, a plane's normal, the
// axis of a circle, cylinder, cone or torus. An entity without such a direction passes none.

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

bool IsEdgesParallel(Tag first, Tag second);
bool IsEdgesPerpendicular(Tag first, Tag second);
// Parallel axes, with the first's axis point on the second's axis line.
bool IsEdgesCoaxial(Tag first, Tag second);

}  // namespace ZELMOUNIT017
