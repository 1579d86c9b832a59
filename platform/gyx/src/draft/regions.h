#pragma once

// Making several faces of one whose loops have come to bound several regions.

#include "draft/draft.h"

namespace gyx {

// The largest region stays with the face; the others are answered. Only the loops with a changed
// edge are tried as dividers, and they must not cross the rest. Every edge must have its arc.
Ids PartFace(Draft& draft, Id face);

}  // namespace gyx
