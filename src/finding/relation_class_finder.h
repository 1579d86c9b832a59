#pragma once

// Groups entities into relation classes (all on one plane, all on one axis, all axes in one plane
// square to a coplaxis plane) and turns each class into a minimal set of found relations.

#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class FoundRelationDataArray;
class Interaction;
class RelationFinderInfo;

class RelationClassFinder {
 public:
  explicit RelationClassFinder(Interaction* interaction) : interaction_(interaction) {}

  // 0, or 91 after an abort.
  ResultType FindEquivalentRelationsWithin(int level, const std::vector<RefDefPair>& pairs,
                                           RelationFinderInfo& info,
                                           FoundRelationDataArray& found);

 private:
  Interaction* interaction_;
};

}  // namespace ZELMOUNIT017
