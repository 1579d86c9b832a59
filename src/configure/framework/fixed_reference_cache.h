#pragma once

#include <map>
#include <set>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class ConfigureManager;
class Interaction;
class Reference;

// Whether a ref-def pair is fixed for one configure: because configure fixed it, or because an
// unrelaxed fixed relation of the cache's subtype holds it or a pair tied to it. Every computed
// answer is remembered for the rest of the configure, for the whole group it was computed for.
class FixedReferenceCache {
 public:
  FixedReferenceCache(Interaction* interaction, RelationSubtype subtype)
      : interaction_(interaction), subtype_(subtype) {}

  // The manager that owns the cache, set right after it makes the cache.
  void SetConfigureManager(ConfigureManager* manager) { manager_ = manager; }

  // Fixes the pair and, when it is new, the pairs that its fixing group ties to it.
  void AddFixedByConfigure(const RefDefPair& pair);
  bool IsFixedByConfigure(const RefDefPair& pair) const { return byConfigure_.count(pair) > 0; }

  bool IsFixed(const RefDefPair& pair);
  bool IsFixed(Tag entity, Instance* instance) { return IsFixed(RefDefPair{entity, instance}); }
  bool IsFixed(const Reference* reference);

  // Both insert the pairs fixed by configure first, then those found fixed.
  void GetEntitiesInFixedCache(std::set<Tag>& entities) const;
  void GetFixedRefDefPairs(std::set<RefDefPair, RefDefPairLessThan>& pairs) const;

 private:
  bool ComputeIsFixed(const RefDefPair& pair);
  bool HasHoldingFixedRelation(const RefDefPair& pair) const;

  Interaction* interaction_;
  ConfigureManager* manager_ = nullptr;
  RelationSubtype subtype_;
  std::set<RefDefPair, RefDefPairLessThan> fixed_;
  std::map<RefDefPair, bool, RefDefPairLessThan> answers_;
  std::set<RefDefPair, RefDefPairLessThan> byConfigure_;
};

}  // namespace ZELMOUNIT017
