#pragma once

// The orders in which procedural features are removed and recreated, and the search for features
// that have no such order because they stand on each other. Nothing here changes the model.

#include <set>
#include <vector>

#include "foundation/api_enums.h"
#include "update/feature_body_id.h"
#include "update/feature_graph.h"

namespace ZELMOUNIT017 {

class FeatureMultipleBodyParameters;

enum class FeatureCycleSearch {
  kBothWays = 0,
  kTowardsDependents = 1,
  kTowardsUnders = 2,
};

class FeatureSort {
 public:
  using Tags = std::vector<Tag>;
  using TagLists = std::vector<Tags>;

  FeatureSort() = delete;

  // ---- Removing rigid features

  // Replaces `groups` by one for each requested feature that stands on no other requested one: the
  // feature, then the rigid features on it, depth first. False unless the connected features form
  // trees, each with one root; the groups made so far stay.
  static bool GetSortedArrayOfFeaturesAndDependenciesInRemoveOrder(Interaction* interaction,
                                                                   const Tags& features,
                                                                   TagLists& groups);
  // Replaces the list by one graph for each connected set, and returns its size.
  static int CreateGraphsForFeatures(Interaction* interaction, const Tags& features,
                                     std::vector<FeatureGraph>& graphs);

  // ---- Recreating

  // Layer by layer, from the features that stand on none; within a layer, by the application's
  // priorities. Features on a cycle, or on top of one, are dropped. A single feature is left alone.
  static void SortFeaturesInRecreateOrder(Interaction* interaction,
                                          std::vector<FeatureBodyId>& features);
  static void SortFeaturesInRecreateOrder(Interaction* interaction, Tags& features);

  // ---- Cycles
  // True when there is one. The lists are replaced by the path to it, backwards: first the feature
  // on which it closes, last the one that the search entered from its start. Beside each feature
  // stand the topologies through which it was reached.

  static bool FindRecreateFeatureCycle(int version, const Tags& features, FeatureCycleSearch search,
                                       FeatureMultipleBodyParameters& parameters, Tags& cycle,
                                       TagLists& topologies, ResultType& result);
  static bool FindRecreateFeatureCycleForFeature(int version, Tag feature,
                                                 FeatureCycleSearch search,
                                                 FeatureMultipleBodyParameters& parameters,
                                                 Tags& cycle, TagLists& topologies,
                                                 ResultType& result);
  // The result is a failure when the body's features cannot be listed.
  static bool FindRecreateFeatureCycleInBody(int version, Tag body,
                                             FeatureMultipleBodyParameters& parameters, Tags& cycle,
                                             TagLists& topologies, ResultType& result);

 private:
  static bool CheckFeatureForDependenciesInGraph(Interaction* interaction, Tag feature,
                                                 const FeatureGraph& graph,
                                                 std::set<Tag>& requested, TagLists& groups);
  static bool CollectDependentRigidFeatures(const FeatureGraph& graph, Interaction* interaction,
                                            Tag feature, Tags& group);
};

}  // namespace ZELMOUNIT017
