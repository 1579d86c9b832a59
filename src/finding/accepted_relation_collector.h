#pragma once

// Collects, while one acceptance pass runs, the members of the relations it accepted, by type,
// and adds them to the find's coverage only when the pass ends: records of one pass are not
// judged against each other's coverage.

#include <array>
#include <vector>

#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class FoundRelationData;
class RelationFinderInfo;

class AcceptedRelationCollector {
 public:
  // Notes the members of an accepted coplanar (planes only), concentric, parallel, similar or
  // coplaxis record; a member in a cluster of coincident faces stands for every face of it. A
  // coincident record, a concentric one between pieces of one surface, covers as concentric.
  void Record(const FoundRelationData& record, RelationFinderInfo& info);
  // Adds what was noted to the info's covered sets.
  void CommitTo(RelationFinderInfo& info) const;

 private:
  enum List { kCoplanar, kConcentric, kParallel, kSimilar, kCoplaxis, kListCount };

  std::array<std::vector<RefDefPair>, kListCount> lists_;
};

}  // namespace ZELMOUNIT017
