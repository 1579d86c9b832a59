#pragma once

// A run of blends in which each rolls on the next, and the next on it, gives no hint which should
// follow which. Configure breaks the tie by naming breakers: faces of the run that are no blends.
// Counting from a breaker, every other face then is a blend, and rolls on two that are not. Those
// faces are the ribbon.

#include <map>
#include <set>
#include <vector>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class ModelDataCache;

struct BlendRibbon {
  // The mutually dependent blends of the run, each with its unders, side by side.
  std::map<Tag, std::vector<std::vector<Tag>>> collected;
  std::set<Tag> ends;  // The breakers at which it stops.
  std::set<Tag> members;
};

// Follows the run from one of its blends. False, with no members, when the cache has no breakers,
// when the run meets more than two, or when it cannot be counted off from them.
bool GenerateRibbonForMutuallyDependentBlend(ModelDataCache& cache, Tag blend, BlendRibbon& ribbon);

// Generates the ribbon, stores what it says about the other blends of the run, and tells whether
// this one is a member.
bool PopulateRibbon(ModelDataCache& cache, Tag blend);

}  // namespace ZELMOUNIT017
