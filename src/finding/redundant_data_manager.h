#pragma once

// Works out which found relationships follow from others, so that configure sees each fact once.

#include <set>
#include <vector>

#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class GeometricFinder;
class Interaction;

class RedundantDataManager {
 public:
  void SetInteraction(Interaction* interaction);
  void Clear();
  // Works from what this finder finds; `clear` empties the manager first.
  void Initialise(GeometricFinder* finder, bool clear);
  // Completes, without a search, a seed of a tied group that cannot relate outside the group.
  bool PreFilterSeed(const RefDefPair& seed);
  // Takes over the relationships found since the last call and marks what they imply.
  void UpdateRedundantData();
  bool IsRefDefPairPreFiltered(const RefDefPair& pair) const { return preFiltered_.contains(pair); }

 private:
  Interaction* interaction_ = nullptr;
  GeometricFinder* finder_ = nullptr;
  // The seeds that the pre-filter has handled.
  std::set<RefDefPair, RefDefPairLessThan> preFiltered_;
};

}  // namespace ZELMOUNIT017
