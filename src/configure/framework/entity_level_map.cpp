#include "configure/framework/entity_level_map.h"

#include <algorithm>

#include "session/interaction.h"

namespace ZELMOUNIT017 {

int EntityLevelMap::GetLevel(Tag entity) const {
  const auto found = levels_.find(entity);
  return found == levels_.end() ? 0 : found->second;
}

int EntityLevelMap::GetEntities(std::vector<Tag>& entities) const {
  entities.clear();
  for (const auto& entry : levels_) entities.push_back(entry.first);
  return static_cast<int>(entities.size());
}

bool EntityLevelMap::AreDependentComplexFeaturesIn(Tag entity,
                                                   const std::set<Tag>& features) const {
  std::vector<Tag> dependents;
  interaction_->EntityGetDependentComplexFeatures(entity, dependents);
  if (interaction_->TopolIsRemainVariational(entity)) {
    dependents.push_back(interaction_->TopolGetComplexFeature(entity));
  }
  return std::ranges::all_of(dependents, [&features](Tag feature) {
    return features.contains(feature);
  });
}

}  // namespace ZELMOUNIT017
