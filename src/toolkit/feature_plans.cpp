#include "toolkit/feature_plans.h"

#include "kernel/zelmo_body.h"
#include "toolkit/features.h"
#include "toolkit/wrapper_support.h"

namespace ZELMOUNIT017 {
namespace {

using namespace wrapping;

// Decides to which body each entity of one edit goes.
struct Router {
  // The share of the entity's body, made on first use; null when it has no body.
  template <typename Share>
  Share* ShareOf(Tag entity, std::map<Tag, Share>& plan) {
    const Tag body = ToolkitEntityBody(entity, acrossBodies, commonBody);
    return body == kNullTag ? nullptr : &plan[body];
  }

  bool acrossBodies = false;
  Tag commonBody = kNullTag;
};

Router RouterFor(int version, Tag feature, const FeatureMultipleBodyParameters& parameters) {
  return {parameters.GetMultipleBodies() && ToolkitFeatIsOfType(version, feature, GYX_feat_rigid_c),
          GetOwningBodyTag(feature)};
}

// The part that removing and restoring members have in common.
template <typename Share>
bool ShareOutEdges(const Tags& edges, Router& router, Tag feature,
                   FeatureMultipleBodyParameters& parameters, std::map<Tag, Share>& plan) {
  for (Tag edge : edges) {
    Share* share = router.ShareOf(edge, plan);
    if (!share) return false;
    share->options.edges.push_back(edge);
  }
  for (auto& [body, share] : plan) {
    share.feature = feature;
    ToolkitFeatAskCounterpartOnBody(parameters, body, feature, share.feature, /*canonical=*/true);
  }
  return true;
}

bool ShareOutUnders(Tag feature, FeatureMultipleBodyParameters& parameters,
                    const GYX_FEAT_set_unders_o_s& options, Router& router,
                    std::map<Tag, FeatureSetUndersParameters>& edits) {
  Tags unders;
  std::vector<int> labels;
  ToolkitFeatAskUnders(feature, parameters, unders, &labels);
  std::map<int, Tag> underByLabel;
  for (std::size_t i = 0; i < unders.size(); ++i) underByLabel[labels[i]] = unders[i];

  for (int label : options.delete_labels) {
    const auto under = underByLabel.find(label);
    auto* share = under == underByLabel.end() ? nullptr : router.ShareOf(under->second, edits);
    if (!share) return false;
    share->options.delete_labels.push_back(label);
  }
  for (Tag under : options.delete_unders) {
    auto* share = router.ShareOf(under, edits);
    if (!share) return false;
    share->options.delete_unders.push_back(under);
  }
  if (options.new_labels.size() < options.new_unders.size()) return false;
  for (std::size_t i = 0; i < options.new_unders.size(); ++i) {
    auto* share = router.ShareOf(options.new_unders[i], edits);
    if (!share) return false;
    share->options.new_unders.push_back(options.new_unders[i]);
    share->options.new_labels.push_back(options.new_labels[i]);
  }
  return true;
}

}  // namespace

bool ToolkitMakeFeatPlan(FeatureMultipleBodyParameters& parameters, const Tags& topols,
                         const std::vector<int>& labels, const GYX_TOPOL_make_feat_o_s& options,
                         int identifier, int nCanonical, std::map<Tag, MakeFeatureParameters>& plan,
                         std::map<Tag, MakeFeatureParameters>& underPlan, Tags& underBodies) {
  Router router;
  if (labels.size() < topols.size() || options.under_labels.size() < options.unders.size() ||
      options.variational_types.size() < options.variational_labels.size() ||
      !ToolkitPlannerBodies(parameters, topols, options, router.acrossBodies, router.commonBody)) {
    return false;
  }

  std::map<int, MakeFeatureParameters*> shareByLabel;
  for (std::size_t i = 0; i < topols.size(); ++i) {
    MakeFeatureParameters* share = router.ShareOf(topols[i], plan);
    if (!share) return false;
    share->topols.push_back(topols[i]);
    share->labels.push_back(labels[i]);
    shareByLabel[labels[i]] = share;
  }
  for (std::size_t i = 0; i < options.unders.size(); ++i) {
    const Tag body = ToolkitEntityBody(options.unders[i], router.acrossBodies, router.commonBody);
    if (body == kNullTag) return false;
    MakeFeatureParameters& share = (router.acrossBodies ? underPlan : plan)[body];
    share.options.unders.push_back(options.unders[i]);
    share.options.under_labels.push_back(options.under_labels[i]);
    if (!Contains(underBodies, body)) underBodies.push_back(body);
  }
  for (std::size_t i = 0; i < options.variational_labels.size(); ++i) {
    MakeFeatureParameters* share = shareByLabel[options.variational_labels[i]];
    if (!share) return false;
    share->options.variational_labels.push_back(options.variational_labels[i]);
    share->options.variational_types.push_back(options.variational_types[i]);
  }

  for (auto& [body, share] : plan) FillMakeFeatureRecord(share, options, nCanonical, identifier);
  for (auto& [body, share] : underPlan) FillMakeFeatureRecord(share, options, 0, identifier);
  return true;
}

void FillMakeFeatureRecord(MakeFeatureParameters& share, const GYX_TOPOL_make_feat_o_s& options,
                           int nCanonical, int identifier) {
  share.nCanonical = nCanonical;
  share.identifier = identifier;
  share.options.version = options.version;
  share.options.behaviour = options.behaviour;
  share.options.n_canonical_unders = options.n_canonical_unders;
  share.options.type = options.type;
}

bool ToolkitFeatPlanRemoveTopols(Tag feature, int version,
                                 FeatureMultipleBodyParameters& parameters, const Tags& topols,
                                 const GYX_FEAT_remove_topols_o_s& options,
                                 std::map<Tag, FeatureRemoveTopolsParameters>& plan) {
  Router router = RouterFor(version, feature, parameters);
  for (Tag topol : topols) {
    auto* share = router.ShareOf(topol, plan);
    if (!share) return false;
    share->topols.push_back(topol);
  }
  return ShareOutEdges(options.edges, router, feature, parameters, plan);
}

bool ToolkitFeatPlanRestoreTopols(Tag feature, int version,
                                  FeatureMultipleBodyParameters& parameters, const Tags& topols,
                                  const std::vector<int>& labels,
                                  const GYX_FEAT_restore_topols_o_s& options,
                                  std::map<Tag, FeatureRestoreTopolsParameters>& plan) {
  if (labels.size() < topols.size()) return false;
  Router router = RouterFor(version, feature, parameters);
  for (std::size_t i = 0; i < topols.size(); ++i) {
    auto* share = router.ShareOf(topols[i], plan);
    if (!share) return false;
    share->topols.push_back(topols[i]);
    share->labels.push_back(labels[i]);
  }
  return ShareOutEdges(options.edges, router, feature, parameters, plan);
}

bool ToolkitFeatPlanUnders(Tag feature, int version, FeatureMultipleBodyParameters& parameters,
                           int nCanonicalUnders, const GYX_FEAT_set_unders_o_s& options,
                           std::map<Tag, FeatureSetUndersParameters>& edits,
                           std::map<Tag, FeatureSetUndersParameters>& creations) {
  std::set<Tag> bodies = ToolkitFeatAskBodies(parameters, feature);
  CollectOwningBodies(options.new_unders, bodies);
  Router router = RouterFor(version, feature, parameters);
  router.acrossBodies = router.acrossBodies && bodies.size() >= 2;

  if (!ShareOutUnders(feature, parameters, options, router, edits)) return false;
  if (edits.empty()) edits[GetOwningBodyTag(feature)];

  for (auto& [body, share] : edits) {
    share.nCanonicalUnders = nCanonicalUnders;
    // Across bodies, unders belong in the counterpart without members.
    if (ToolkitFeatAskCounterpartOnBody(parameters, body, feature, share.feature,
                                        /*canonical=*/!router.acrossBodies)) {
      continue;
    }
    if (!share.options.delete_unders.empty()) {
      share.feature = feature;
      ToolkitFeatAskCounterpartOnBody(parameters, body, feature, share.feature, /*canonical=*/true);
    } else if (!share.options.new_unders.empty()) {
      creations[body] = share;
    }
  }
  for (const auto& [body, share] : creations) edits.erase(body);
  return true;
}

bool ToolkitPlannerBodies(const FeatureMultipleBodyParameters& parameters, const Tags& entities,
                          const GYX_TOPOL_make_feat_o_s& options, bool& acrossBodies, Tag& body) {
  std::set<Tag> bodies;
  CollectOwningBodies(entities.empty() ? options.unders : entities, bodies);
  if (bodies.empty()) return false;
  body = *bodies.begin();
  CollectOwningBodies(options.unders, bodies);
  acrossBodies =
      parameters.GetMultipleBodies() && options.type == GYX_feat_rigid_c && bodies.size() >= 2;
  return true;
}

Tag ToolkitEntityBody(Tag entity, bool ownBody, Tag& commonBody) {
  if (ownBody) return GetOwningBodyTag(entity);
  if (commonBody == kNullTag) commonBody = GetOwningBodyTag(entity);
  return commonBody;
}

void CollectOwningBodies(const Tags& entities, std::set<Tag>& bodies) {
  for (Tag entity : entities) bodies.insert(GetOwningBodyTag(entity));
}

void AppendNestedVectors(const std::vector<Tags>& lists, Tags& all) {
  for (const Tags& list : lists) Append(all, list);
}

}  // namespace ZELMOUNIT017
