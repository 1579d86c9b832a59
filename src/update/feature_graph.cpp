#include "update/feature_graph.h"

#include "session/interaction.h"
#include "toolkit/features.h"

namespace ZELMOUNIT017 {
namespace {

std::set<Tag> FindParents(Interaction& interaction, Tag feature) {
  std::vector<Tag> unders;
  ToolkitFeatAskUnders(feature, interaction.GetFeatureMultipleBodyParameters(feature), unders);
  std::set<Tag> parents;
  for (const Tag under : unders) {
    const Tag owner = interaction.TopolGetFeature(under);
    if (owner != kNullTag && !interaction.TopolIsRemainVariational(under)) parents.insert(owner);
  }
  return parents;
}

std::set<Tag> FindChildren(Interaction& interaction, Tag feature) {
  std::vector<Tag> members;
  ToolkitFeatAskTopolsFilter50680(interaction.GetVersion(), feature,
                                  interaction.GetFeatureMultipleBodyParameters(feature), members);
  std::set<Tag> children;
  for (const Tag member : members) {
    std::vector<Tag> dependents;
    interaction.EntityGetDependentFeatures(member, dependents);
    children.insert(dependents.begin(), dependents.end());
  }
  return children;
}

}  // namespace

void FeatureGraph::AddFeature(Interaction* interaction, Tag feature) {
  std::vector<Tag> pending = {feature};
  while (!pending.empty()) {
    const Tag next = pending.back();
    pending.pop_back();
    if (nodes_.contains(next)) continue;

    const Links& links =
        nodes_[next] = {FindParents(*interaction, next), FindChildren(*interaction, next)};
    pending.insert(pending.end(), links.parents.begin(), links.parents.end());
    pending.insert(pending.end(), links.children.begin(), links.children.end());
  }
}

int FeatureGraph::GetAllChildren(Tag feature, std::set<Tag>& children) const {
  const auto node = nodes_.find(feature);
  children = node == nodes_.end() ? std::set<Tag>() : node->second.children;
  return static_cast<int>(children.size());
}

void FeatureGraph::GetOrphans(std::vector<Tag>& orphans) const {
  orphans.clear();
  for (const auto& [feature, links] : nodes_) {
    if (links.parents.empty()) orphans.push_back(feature);
  }
}

void FeatureGraph::RemovePlacedFeature(Tag feature, std::vector<Tag>& orphans) {
  const auto node = nodes_.find(feature);
  if (node == nodes_.end()) return;
  for (const Tag child : node->second.children) {
    // A child that never counted this feature as a parent must not be placed a second time.
    std::set<Tag>& parents = nodes_.at(child).parents;
    if (parents.erase(feature) > 0 && parents.empty()) orphans.push_back(child);
  }
  node->second.children.clear();
}

}  // namespace ZELMOUNIT017
