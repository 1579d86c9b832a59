#pragma once

// How clone finding names an entity: a face, edge, loop or vertex of a body in one placement. The
// second member is the index of the placement in the search's body-instance manager, whose
// transform carries the body's own coordinates into the common frame of the search. Pairs order by
// tag, then placement, so that maps and sets of them iterate the same way on every run.

#include <map>
#include <set>
#include <utility>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

using CloneEntityPair = std::pair<Tag, int>;
// From a sample entity to the candidate entity that a match pairs with it.
using CloneEntityPairMap = std::map<CloneEntityPair, CloneEntityPair>;
using CloneEntityPairSet = std::set<CloneEntityPair>;

}  // namespace ZELMOUNIT017
