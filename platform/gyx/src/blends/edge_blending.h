#pragma once

// Replacing sharp edges of a draft by rolling-ball blends.

#include <map>

#include "draft/draft.h"

namespace gyx {

// Blends the edges, and those that run on smoothly from them. Answers the face that each edge has
// become. The draft must be settled, and is so afterwards; it has still to be checked.
//
// Two blends may run into each other smoothly or in an even mitre. A blend may end on one face, or
// run out to a point. Any other corner fails with GYX_ERROR_blend_failed_c, as does a blend that
// would swallow an edge.
std::map<Id, Id> BlendEdges(Draft& draft, const Ids& edges, double radius);

}  // namespace gyx
