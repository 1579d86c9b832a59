#include "toolkit/feature_traversal.h"

#include "kernel/slb_utils.h"
#include "toolkit/wrapper_support.h"

namespace ZELMOUNIT017 {
namespace {

using namespace wrapping;

Tag FirstUnder(Tag feature, FeatureMultipleBodyParameters& parameters) {
  Tags unders;
  return ToolkitFeatAskUnders(feature, parameters, unders) && !unders.empty() ? unders.front()
                                                                              : kNullTag;
}

// A rigid feature, then all that it stands on; nothing for a feature of another type.
Tags RigidFeatureAndBeneath(int version, Tag feature, FeatureMultipleBodyParameters& parameters) {
  if (!ToolkitFeatIsOfType(version, feature, GYX_feat_rigid_c)) return {};
  Tags features = {feature};
  ToolkitFeatTraverseUnders(version, feature, parameters, features);
  return features;
}

}  // namespace

bool ToolkitFeatAskFirstTopolsCallback(int /*version*/, Tag feature,
                                       FeatureMultipleBodyParameters& parameters, Tags& topols) {
  return ToolkitFeatAskFirstTopols(feature, parameters, topols);
}

bool ToolkitFeatAskUndersCallback(int /*version*/, Tag feature,
                                  FeatureMultipleBodyParameters& parameters, Tags& unders) {
  return ToolkitFeatAskUnders(feature, parameters, unders);
}

bool ToolkitFeatWalk(int version, Tag topol, FeatureMultipleBodyParameters& parameters,
                     std::set<Tag>& visited, ToolkitFeatSource featuresOf,
                     ToolkitFeatSource topolsOf) {
  Tags features;
  bool succeeded = featuresOf(version, topol, parameters, features);
  std::erase_if(features, [&](Tag feature) { return !visited.insert(feature).second; });
  for (Tag feature : features) {
    Tags topols;
    topolsOf(version, feature, parameters, topols);
    for (Tag next : topols) {
      succeeded = ToolkitFeatWalk(version, next, parameters, visited, featuresOf, topolsOf);
      if (!succeeded) break;
    }
    if (!succeeded) return false;
  }
  return succeeded;
}

bool ToolkitFeatWalkDependents(int version, Tag topol, FeatureMultipleBodyParameters& parameters,
                               std::set<Tag>& visited) {
  return ToolkitFeatWalk(version, topol, parameters, visited, ToolkitEntityAskDependentFeats,
                         ToolkitFeatAskFirstTopolsCallback);
}

bool ToolkitFeatWalkComplexRole(int version, Tag topol, FeatureMultipleBodyParameters& parameters,
                                std::set<Tag>& visited) {
  return ToolkitFeatWalk(version, topol, parameters, visited, ToolkitEntityAskComplexDependentFeats,
                         ToolkitFeatAskTopolsFilter50680);
}

bool ToolkitFeatWalkUnders(int version, Tag topol, FeatureMultipleBodyParameters& parameters,
                           std::set<Tag>& visited) {
  return ToolkitFeatWalk(version, topol, parameters, visited, ToolkitTopolAskFeats,
                         ToolkitFeatAskUndersCallback);
}

bool ToolkitFeatTraverse(int version, Tag feature, FeatureMultipleBodyParameters& parameters,
                         Tags& reached, ToolkitFeatSource topolsOf, ToolkitFeatWalker walker) {
  Tags topols;
  if (!topolsOf(version, feature, parameters, topols)) return false;
  std::set<Tag> visited;
  for (Tag topol : topols) {
    if (!walker(version, topol, parameters, visited)) return false;
  }
  Append(reached, visited);
  return true;
}

bool ToolkitFeatTraverseTopols(int version, Tag feature, FeatureMultipleBodyParameters& parameters,
                               Tags& reached) {
  return ToolkitFeatTraverse(version, feature, parameters, reached,
                             ToolkitFeatAskFirstTopolsCallback, ToolkitFeatWalkDependents);
}

bool ToolkitFeatTraverseByType(int version, Tag feature, FeatureMultipleBodyParameters& parameters,
                               Tags& reached) {
  const GYX_feat_type type = ToolkitFeatAskType(version, feature);
  if (type != GYX_feat_rigid_c && type != GYX_feat_complex_c) return false;
  const ToolkitFeatSource topolsOf = type == GYX_feat_rigid_c ? ToolkitFeatAskFirstTopolsCallback
                                                              : ToolkitFeatAskTopolsFilter50680;
  return ToolkitFeatTraverse(version, feature, parameters, reached, topolsOf,
                             ToolkitFeatWalkComplexRole);
}

bool ToolkitFeatTraverseUnders(int version, Tag feature, FeatureMultipleBodyParameters& parameters,
                               Tags& reached) {
  return ToolkitFeatTraverse(version, feature, parameters, reached, ToolkitFeatAskUndersCallback,
                             ToolkitFeatWalkUnders);
}

bool ToolkitEntityAskAllDependentFeats(int version, Tag entity,
                                       FeatureMultipleBodyParameters& parameters, Tags& features) {
  std::set<Tag> visited;
  const bool succeeded = ToolkitFeatWalkDependents(version, entity, parameters, visited);
  features.assign(visited.begin(), visited.end());
  return succeeded;
}

bool ToolkitEntityAskAllDependentFeatsOfType(int version, Tag entity, GYX_feat_type type,
                                             FeatureMultipleBodyParameters& parameters,
                                             Tags& features) {
  ToolkitEntityAskAllDependentFeats(version, entity, parameters, features);
  std::erase_if(features, [&](Tag tag) { return !ToolkitFeatIsOfType(version, tag, type); });
  return !features.empty();
}

void ToolkitFeatAskNeighbourComplexFeats(int version, Tag feature,
                                         FeatureMultipleBodyParameters& parameters,
                                         Tags& neighbours) {
  Tags topols, unders;
  ToolkitFeatAskFirstTopols(feature, parameters, topols);
  ToolkitFeatAskUnders(feature, parameters, unders);
  std::ranges::sort(topols);
  for (Tag topol : topols) {
    if (!SLBUtils().IsFace(topol)) continue;
    Tags adjacent = NeighboursOfFace(topol);
    std::ranges::sort(adjacent);
    for (Tag face : adjacent) {
      if (std::ranges::binary_search(topols, face) || Contains(unders, face)) continue;
      Tags complex;
      ToolkitTopolAskFeatsFiltered(version, face, GYX_feat_complex_c, parameters, complex);
      Append(neighbours, complex);
    }
  }
}

int ToolkitFeatsGrowByAdjacentComplex(int version, const Tags& features,
                                      FeatureMultipleBodyParameters& parameters, Tags& added) {
  std::set<Tag> known(features.begin(), features.end());
  for (Tag feature : features) {
    Tags neighbours;
    ToolkitFeatAskNeighbourComplexFeats(version, feature, parameters, neighbours);
    for (Tag neighbour : neighbours) {
      if (known.contains(neighbour)) continue;
      Tags reached;
      ToolkitFeatTraverseTopols(version, neighbour, parameters, reached);
      reached.push_back(neighbour);
      for (Tag other : reached) {
        if (ToolkitFeatIsOfType(version, other, GYX_feat_complex_c) && known.insert(other).second) {
          added.push_back(other);
        }
      }
    }
  }
  return static_cast<int>(added.size());
}

bool ToolkitFeatFindPlanarUnder(int version, Tag feature, FeatureMultipleBodyParameters& parameters,
                                Tag& under) {
  bool found = false;
  for (Tag candidate : RigidFeatureAndBeneath(version, feature, parameters)) {
    const Tag first = FirstUnder(candidate, parameters);
    if (!SLBUtils().IsPlanarFace(first)) continue;
    under = first;
    found = true;
  }
  return found;
}

bool ToolkitFeatFindLayerFaceUnder(int version, Tag feature,
                                   FeatureMultipleBodyParameters& parameters, Tag& under) {
  for (Tag candidate : RigidFeatureAndBeneath(version, feature, parameters)) {
    Tags layerFaces;
    if (!ToolkitFeatAskLayerFaceUnders(version, candidate, parameters, layerFaces)) continue;
    under = layerFaces.front();
    return true;
  }
  return false;
}

bool ToolkitFeatFindUnderOfUnderFeat(int version, Tag feature,
                                     FeatureMultipleBodyParameters& parameters, Tag& under) {
  if (!ToolkitFeatIsOfType(version, feature, GYX_feat_rigid_c)) return false;
  Tags beneath;
  ToolkitTopolAskFeatsFiltered(version, FirstUnder(feature, parameters), GYX_feat_rigid_c,
                               parameters, beneath);
  const Tag found = beneath.empty() ? kNullTag : FirstUnder(beneath.front(), parameters);
  if (found != kNullTag) under = found;
  return found != kNullTag;
}

}  // namespace ZELMOUNIT017
