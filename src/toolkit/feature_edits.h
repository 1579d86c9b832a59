#pragma once

// Making and editing features. Each edit is shared out over the bodies of the part
// (toolkit/feature_plans.h) and stops at the first toolkit call that fails. What was done before
// stays done, so call these under a partition mark.

#include <vector>

#include "gyx/features.h"
#include "toolkit/call_frame.h"
#include "toolkit/feature_parameters.h"

namespace ZELMOUNIT017 {

// Returns the first counterpart made, or the null tag. `labels` has one for each topology.
Tag ToolkitTopolMakeFeat(FeatureMultipleBodyParameters& parameters, const std::vector<Tag>& topols,
                         const std::vector<int>& labels, int nCanonical, int identifier,
                         const GYX_TOPOL_make_feat_o_s& options = {});

// One counterpart only.
bool ToolkitFeatDelete(Tag counterpart);
bool ToolkitFeatDeleteAll(Tag feature, FeatureMultipleBodyParameters& parameters);
bool ToolkitFeatSetDormant(Tag feature, bool dormant, FeatureMultipleBodyParameters& parameters);
bool ToolkitFeatSetIdentifier(int version, Tag feature, int identifier,
                              FeatureMultipleBodyParameters& parameters);

// A last counterpart that is left with unders alone is deleted.
bool ToolkitFeatRemoveTopols(int version, Tag feature, const std::vector<Tag>& topols,
                             const GYX_FEAT_remove_topols_o_s& options,
                             FeatureMultipleBodyParameters& parameters,
                             ResultType* result = nullptr);
// These two make a counterpart on a body where the feature has none.
void ToolkitFeatRestoreTopols(int version, Tag feature, const std::vector<Tag>& topols,
                              const std::vector<int>& labels,
                              const GYX_FEAT_restore_topols_o_s& options,
                              FeatureMultipleBodyParameters& parameters,
                              ResultType* result = nullptr);
void ToolkitFeatUpdateUnders(int version, Tag feature, int nCanonicalUnders,
                             FeatureMultipleBodyParameters& parameters,
                             const GYX_FEAT_set_unders_o_s& options, ResultType* result = nullptr);

// Deletes the counterparts that only hold unders, and have lost these or their other counterparts.
// If anything cannot be asked, nothing is deleted.
bool ToolkitDeleteOrphanUnderOnlyFeatures(FeatureMultipleBodyParameters& parameters);

// Records in each counterpart's properties attribute whether there are others.
void ToolkitFeatUpdatePropertiesAcrossBodies(const FeatureMultipleBodyParameters& parameters,
                                             Tag feature);

}  // namespace ZELMOUNIT017
