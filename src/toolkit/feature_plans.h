#pragma once

// Shares one edit of a feature out over the bodies of its part. A plan maps each body to its share.
//
// Only a rigid feature spans bodies, and only if the parameters allow it. For any other, everything
// goes to the feature's own body, and the toolkit refuses what does not lie there. A planner
// answers false when some entity has no body.

#include <map>
#include <set>
#include <vector>

#include "gyx/features.h"
#include "toolkit/call_frame.h"
#include "toolkit/feature_parameters.h"

namespace ZELMOUNIT017 {

struct MakeFeatureParameters {
  std::vector<Tag> topols;
  std::vector<int> labels;
  int nCanonical = 0;
  int identifier = 0;
  GYX_TOPOL_make_feat_o_s options;
};

struct FeatureRemoveTopolsParameters {
  Tag feature = kNullTag;  // The counterpart on the body.
  std::vector<Tag> topols;
  GYX_FEAT_remove_topols_o_s options;
};

struct FeatureRestoreTopolsParameters {
  Tag feature = kNullTag;
  std::vector<Tag> topols;
  std::vector<int> labels;
  GYX_FEAT_restore_topols_o_s options;
};

struct FeatureSetUndersParameters {
  Tag feature = kNullTag;
  int nCanonicalUnders = 0;
  GYX_FEAT_set_unders_o_s options;
};

// A feature that spans bodies keeps its unders in counterparts of their own, which have no members
// and no canonical count: those go into `underPlan`. `underBodies` lists the bodies with unders.
bool ToolkitMakeFeatPlan(FeatureMultipleBodyParameters& parameters, const std::vector<Tag>& topols,
                         const std::vector<int>& labels, const GYX_TOPOL_make_feat_o_s& options,
                         int identifier, int nCanonical, std::map<Tag, MakeFeatureParameters>& plan,
                         std::map<Tag, MakeFeatureParameters>& underPlan,
                         std::vector<Tag>& underBodies);

// Gives a body's share the settings that hold for the whole feature.
void FillMakeFeatureRecord(MakeFeatureParameters& share, const GYX_TOPOL_make_feat_o_s& options,
                           int nCanonical, int identifier);

bool ToolkitFeatPlanRemoveTopols(Tag feature, int version,
                                 FeatureMultipleBodyParameters& parameters,
                                 const std::vector<Tag>& topols,
                                 const GYX_FEAT_remove_topols_o_s& options,
                                 std::map<Tag, FeatureRemoveTopolsParameters>& plan);

bool ToolkitFeatPlanRestoreTopols(Tag feature, int version,
                                  FeatureMultipleBodyParameters& parameters,
                                  const std::vector<Tag>& topols, const std::vector<int>& labels,
                                  const GYX_FEAT_restore_topols_o_s& options,
                                  std::map<Tag, FeatureRestoreTopolsParameters>& plan);

// New unders on a body without a counterpart for them go into `creations`. Also false when a label
// to delete is not in use.
bool ToolkitFeatPlanUnders(Tag feature, int version, FeatureMultipleBodyParameters& parameters,
                           int nCanonicalUnders, const GYX_FEAT_set_unders_o_s& options,
                           std::map<Tag, FeatureSetUndersParameters>& edits,
                           std::map<Tag, FeatureSetUndersParameters>& creations);

// Whether a new feature would span bodies, and the body to use if not. False when it has neither
// entities nor unders.
bool ToolkitPlannerBodies(const FeatureMultipleBodyParameters& parameters,
                          const std::vector<Tag>& entities, const GYX_TOPOL_make_feat_o_s& options,
                          bool& acrossBodies, Tag& body);

// With `ownBody`, the entity's body. Otherwise `commonBody`, which becomes the entity's if null.
Tag ToolkitEntityBody(Tag entity, bool ownBody, Tag& commonBody);

// An entity without a body contributes the null tag.
void CollectOwningBodies(const std::vector<Tag>& entities, std::set<Tag>& bodies);
void AppendNestedVectors(const std::vector<std::vector<Tag>>& lists, std::vector<Tag>& all);

}  // namespace ZELMOUNIT017
