#pragma once

// Spares the search for seeds of a group that cannot relate to anything outside it. The targets
// outside the group are collected; a seed that relates to none of them is completed without a
// search, recording only the relationships that hold it alone.

#include <set>
#include <vector>

#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class FoundRelationshipAuxInfo;
class GeometricFinder;

using RefDefPairSet = std::set<RefDefPair, RefDefPairLessThan>;

// The targets of the group's seeds that are in neither set, in order. The seeds are asked one by
// one until one yields a target other than itself. An empty group leaves `targets` as it was.
void CollectOutsideTargets(GeometricFinder& finder, const RefDefPairSet& seeds,
                           const RefDefPairSet& others, std::vector<RefDefPair>& targets);
// Whether the seed has a relationship with an outside target. A seed that wants coplaxis is
// compared with every target, so that all its coplaxis records (merged by plane) are appended to
// `coplaxis`; any other stops at the first relationship.
bool SeedRelatesToOutsideTargets(GeometricFinder& finder, const RefDefPair& seed,
                                 const std::vector<RefDefPair>& targets,
                                 const RefDefPairSet& targetSet,
                                 std::vector<FoundRelationshipAuxInfo>& coplaxis);
// Marks the seed completed for the types it still needed and records its trivial equivalence
// relationships, each holding the seed alone or the one below it.
void PreFilterCompleteSeed(GeometricFinder& finder, const RefDefPair& seed);

}  // namespace ZELMOUNIT017
