#include "update/feature_sort.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "foundation/ordering.h"
#include "kernel/zelmo_body.h"
#include "session/interaction.h"
#include "toolkit/feature_traversal.h"

namespace ZELMOUNIT017 {
namespace {

using Tags = FeatureSort::Tags;

bool AllChildren(const FeatureGraph& graph, Tag feature, const std::function<bool(Tag)>& visit) {
  std::set<Tag> children;
  graph.GetAllChildren(feature, children);
  return std::ranges::all_of(children, visit);
}

// Whether a walk down from the feature would come back to where it has been, and so never end.
bool LeadsIntoCycle(const FeatureGraph& graph, Tag feature, std::map<Tag, bool>& isOnPath) {
  const auto [entry, isNew] = isOnPath.emplace(feature, true);
  if (!isNew) return entry->second;
  const bool ends = AllChildren(graph, feature,
                                [&](Tag child) { return !LeadsIntoCycle(graph, child, isOnPath); });
  entry->second = false;
  return !ends;
}

// A depth-first search in one direction.
class CycleFinder {
 public:
  CycleFinder(int version, FeatureMultipleBodyParameters& parameters, bool towardsUnders)
      : version_(version),
        parameters_(parameters),
        topolsOf_(towardsUnders ? ToolkitFeatAskUndersCallback : ToolkitFeatAskTopolsFilter50680),
        featuresOf_(towardsUnders ? ToolkitTopolAskNonRemainVariationalFeats
                                  : ToolkitEntityAskDependentFeats) {}

  // Appends the path as it comes back up.
  bool FindCycleFromFeature(Tag feature, Tags& path, FeatureSort::TagLists& topologies) {
    const auto [entry, isNew] = isOnPath_.emplace(feature, true);
    if (!isNew) return entry->second;

    for (const auto& [neighbour, links] : FindNeighbours(feature)) {
      if (!FindCycleFromFeature(neighbour, path, topologies)) continue;
      path.push_back(neighbour);
      topologies.emplace_back(links.begin(), links.end());
      return true;
    }
    entry->second = false;
    return false;
  }

 private:
  using Neighbours = std::map<Tag, std::set<Tag, EntityLessThanById>, FeatureLessThanById>;

  // None when the toolkit cannot tell.
  Neighbours FindNeighbours(Tag feature) const {
    Tags topols;
    if (!topolsOf_(version_, feature, parameters_, topols)) return {};
    Neighbours neighbours;
    for (const Tag topol : topols) {
      Tags features;
      if (!featuresOf_(version_, topol, parameters_, features)) return {};
      for (const Tag neighbour : features) neighbours[neighbour].insert(topol);
    }
    return neighbours;
  }

  int version_;
  FeatureMultipleBodyParameters& parameters_;
  ToolkitFeatSource topolsOf_;
  ToolkitFeatSource featuresOf_;
  std::map<Tag, bool> isOnPath_;  // Of every feature that has been visited.
};

}  // namespace

// ---- Removing

int FeatureSort::CreateGraphsForFeatures(Interaction* interaction, const Tags& features,
                                         std::vector<FeatureGraph>& graphs) {
  graphs.clear();
  for (const Tag feature : features) {
    const auto holdsIt = [&](const FeatureGraph& g) { return g.IsFeaturePartOfGraph(feature); };
    if (std::ranges::none_of(graphs, holdsIt))
      graphs.emplace_back().AddFeature(interaction, feature);
  }
  return static_cast<int>(graphs.size());
}

bool FeatureSort::GetSortedArrayOfFeaturesAndDependenciesInRemoveOrder(Interaction* interaction,
                                                                       const Tags& features,
                                                                       TagLists& groups) {
  groups.clear();
  std::vector<FeatureGraph> graphs;
  CreateGraphsForFeatures(interaction, features, graphs);
  std::set<Tag> requested(features.begin(), features.end());

  return std::ranges::all_of(graphs, [&](const FeatureGraph& graph) {
    Tags roots;
    graph.GetOrphans(roots);
    std::map<Tag, bool> isOnPath;
    return roots.size() == 1 && !LeadsIntoCycle(graph, roots.front(), isOnPath) &&
           CheckFeatureForDependenciesInGraph(interaction, roots.front(), graph, requested, groups);
  });
}

// Walks down to the topmost requested features, and starts a group at each.
bool FeatureSort::CheckFeatureForDependenciesInGraph(Interaction* interaction, Tag feature,
                                                     const FeatureGraph& graph,
                                                     std::set<Tag>& requested, TagLists& groups) {
  if (requested.erase(feature) > 0) {
    return CollectDependentRigidFeatures(graph, interaction, feature, groups.emplace_back());
  }
  return AllChildren(graph, feature, [&](Tag child) {
    return CheckFeatureForDependenciesInGraph(interaction, child, graph, requested, groups);
  });
}

bool FeatureSort::CollectDependentRigidFeatures(const FeatureGraph& graph, Interaction* interaction,
                                                Tag feature, Tags& group) {
  if (std::ranges::count(group, feature) > 0) return false;
  if (ToolkitFeatIsOfType(interaction->GetVersion(), feature, GYX_feat_rigid_c)) {
    group.push_back(feature);
  }
  return AllChildren(graph, feature, [&](Tag child) {
    return CollectDependentRigidFeatures(graph, interaction, child, group);
  });
}

// ---- Recreating

void FeatureSort::SortFeaturesInRecreateOrder(Interaction* interaction, Tags& features) {
  if (features.size() < 2) return;
  FeatureGraph graph;
  for (const Tag feature : features) graph.AddFeature(interaction, feature);
  const std::set<Tag> requested(features.begin(), features.end());
  features.clear();

  Tags layer;
  graph.GetOrphans(layer);
  while (!layer.empty()) {
    std::ranges::stable_sort(layer, RecreateFeaturePriorityLessThan(interaction));
    for (const Tag feature : std::exchange(layer, {})) {
      if (requested.contains(feature)) features.push_back(feature);
      graph.RemovePlacedFeature(feature, layer);
    }
  }
}

void FeatureSort::SortFeaturesInRecreateOrder(Interaction* interaction,
                                              std::vector<FeatureBodyId>& features) {
  if (features.size() < 2) return;
  Tags tags;
  for (const FeatureBodyId& entry : features) tags.push_back(entry.feature);
  SortFeaturesInRecreateOrder(interaction, tags);
  features = std::vector<FeatureBodyId>(tags.begin(), tags.end());
}

// ---- Cycles

bool FeatureSort::FindRecreateFeatureCycle(int version, const Tags& features,
                                           FeatureCycleSearch search,
                                           FeatureMultipleBodyParameters& parameters, Tags& cycle,
                                           TagLists& topologies, ResultType& result) {
  cycle.clear();
  topologies.clear();
  result = ResultTypeOk;

  std::vector<CycleFinder> finders;
  if (search != FeatureCycleSearch::kTowardsUnders)
    finders.emplace_back(version, parameters, false);
  if (search != FeatureCycleSearch::kTowardsDependents) {
    finders.emplace_back(version, parameters, true);
  }
  for (const Tag feature : std::set<Tag, FeatureLessThanById>(features.begin(), features.end())) {
    for (CycleFinder& finder : finders) {
      if (finder.FindCycleFromFeature(feature, cycle, topologies)) return true;
    }
  }
  return false;
}

bool FeatureSort::FindRecreateFeatureCycleForFeature(int version, Tag feature,
                                                     FeatureCycleSearch search,
                                                     FeatureMultipleBodyParameters& parameters,
                                                     Tags& cycle, TagLists& topologies,
                                                     ResultType& result) {
  return FindRecreateFeatureCycle(version, {feature}, search, parameters, cycle, topologies,
                                  result);
}

bool FeatureSort::FindRecreateFeatureCycleInBody(int version, Tag body,
                                                 FeatureMultipleBodyParameters& parameters,
                                                 Tags& cycle, TagLists& topologies,
                                                 ResultType& result) {
  Tags features;
  if (!ZELMOBody(body).FindFeatures(0, parameters, features)) {
    result = ResultTypeFailure;
    return false;
  }
  return FindRecreateFeatureCycle(version, features, FeatureCycleSearch::kTowardsDependents,
                                  parameters, cycle, topologies, result);
}

}  // namespace ZELMOUNIT017
