#pragma once

#include <map>
#include <set>
#include <vector>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class Interaction;

// Kernel entities with the configure level at which each was first met. A level once noted stays.
class EntityLevelMap {
 public:
  explicit EntityLevelMap(Interaction* interaction) : interaction_(interaction) {}

  // Keeps the level of an entity already held.
  void Add(Tag entity, int level) { levels_.try_emplace(entity, level); }
  bool Contains(Tag entity) const { return levels_.contains(entity); }
  // 0 for an entity that is not held, as for one held at level 0.
  int GetLevel(Tag entity) const;
  // Replaces the list by the entities in ascending order; answers their number.
  int GetEntities(std::vector<Tag>& entities) const;
  bool IsEmpty() const { return levels_.empty(); }
  void Remove(Tag entity) { levels_.erase(entity); }
  // Whether every complex feature that depends on the entity, and the one that owns it when it
  // stays variational, is in the set. True when there are none.
  bool AreDependentComplexFeaturesIn(Tag entity, const std::set<Tag>& features) const;

 private:
  Interaction* interaction_ = nullptr;
  std::map<Tag, int> levels_;
};

}  // namespace ZELMOUNIT017
