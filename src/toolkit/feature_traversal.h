#pragma once

// Walks over the graph in which features lead to topology and topology to features.

#include <set>
#include <vector>

#include "toolkit/features.h"

namespace ZELMOUNIT017 {

// ---- The walk itself ----

// Lists the topologies of a feature, or the features of a topology.
using ToolkitFeatSource = bool (*)(int version, Tag tag, FeatureMultipleBodyParameters& parameters,
                                   std::vector<Tag>& found);
// Walks from a topology, and notes each feature that it reaches.
using ToolkitFeatWalker = bool (*)(int version, Tag topol,
                                   FeatureMultipleBodyParameters& parameters,
                                   std::set<Tag>& visited);

// A feature's members, and its unders, as sources.
bool ToolkitFeatAskFirstTopolsCallback(int version, Tag feature,
                                       FeatureMultipleBodyParameters& parameters,
                                       std::vector<Tag>& topols);
bool ToolkitFeatAskUndersCallback(int version, Tag feature,
                                  FeatureMultipleBodyParameters& parameters,
                                  std::vector<Tag>& unders);

// Goes from the topology to its features, from those to their topologies, and so on. A feature that
// has been visited is not expanded again.
bool ToolkitFeatWalk(int version, Tag topol, FeatureMultipleBodyParameters& parameters,
                     std::set<Tag>& visited, ToolkitFeatSource featuresOf,
                     ToolkitFeatSource topolsOf);

// Upwards, through dependent features and their members.
bool ToolkitFeatWalkDependents(int version, Tag topol, FeatureMultipleBodyParameters& parameters,
                               std::set<Tag>& visited);
// Upwards, through complex features and their members that are not variational.
bool ToolkitFeatWalkComplexRole(int version, Tag topol, FeatureMultipleBodyParameters& parameters,
                                std::set<Tag>& visited);
// Downwards, through owning features and their unders.
bool ToolkitFeatWalkUnders(int version, Tag topol, FeatureMultipleBodyParameters& parameters,
                           std::set<Tag>& visited);

// ---- Everything reachable from a feature ----
// On success the features are appended in tag order.

bool ToolkitFeatTraverse(int version, Tag feature, FeatureMultipleBodyParameters& parameters,
                         std::vector<Tag>& reached, ToolkitFeatSource topolsOf,
                         ToolkitFeatWalker walker);
// All that stand on it.
bool ToolkitFeatTraverseTopols(int version, Tag feature, FeatureMultipleBodyParameters& parameters,
                               std::vector<Tag>& reached);
// The complex features that stand on it; false for a feature of unknown type.
bool ToolkitFeatTraverseByType(int version, Tag feature, FeatureMultipleBodyParameters& parameters,
                               std::vector<Tag>& reached);
// All on which it stands.
bool ToolkitFeatTraverseUnders(int version, Tag feature, FeatureMultipleBodyParameters& parameters,
                               std::vector<Tag>& reached);

// ---- Everything that stands on an entity ----
// The list is replaced, in tag order.

bool ToolkitEntityAskAllDependentFeats(int version, Tag entity,
                                       FeatureMultipleBodyParameters& parameters,
                                       std::vector<Tag>& features);
// True when there is one.
bool ToolkitEntityAskAllDependentFeatsOfType(int version, Tag entity, GYX_feat_type type,
                                             FeatureMultipleBodyParameters& parameters,
                                             std::vector<Tag>& features);

// ---- Neighbours ----

// Appends, with repeats, the complex features of the faces next to the feature, its unders aside.
void ToolkitFeatAskNeighbourComplexFeats(int version, Tag feature,
                                         FeatureMultipleBodyParameters& parameters,
                                         std::vector<Tag>& neighbours);
// Appends the further complex features that are next to the given ones or stand on such a
// neighbour, and returns the size of the list.
int ToolkitFeatsGrowByAdjacentComplex(int version, const std::vector<Tag>& features,
                                      FeatureMultipleBodyParameters& parameters,
                                      std::vector<Tag>& added);

// ---- A face beneath a rigid feature ----
// All are false for a feature that is not rigid.

// A planar first under, of the feature or of one on which it stands; the last found.
bool ToolkitFeatFindPlanarUnder(int version, Tag feature, FeatureMultipleBodyParameters& parameters,
                                Tag& under);
// A layer face among its unders, or else among those of a feature on which it stands.
bool ToolkitFeatFindLayerFaceUnder(int version, Tag feature,
                                   FeatureMultipleBodyParameters& parameters, Tag& under);
// The first under of the rigid feature that holds its first under.
bool ToolkitFeatFindUnderOfUnderFeat(int version, Tag feature,
                                     FeatureMultipleBodyParameters& parameters, Tag& under);

}  // namespace ZELMOUNIT017
