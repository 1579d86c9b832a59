/*
 * Adds to the model fixture a short way to make a feature from faces and to reach the session's
 * parameters for an entity.
 */
#pragma once

#include <numeric>

#include "toolkit/feature_edits.h"
#include "update/model_test.h"

namespace ZELMOUNIT017 {

class FeatureTest : public ModelTest {
 protected:
  // Its members are labelled from 1.
  Tag MakeFeature(GYX_feat_type type, int identifier, const Tags& members,
                  const Tags& unders = {}) {
    std::vector<int> labels(members.size());
    std::iota(labels.begin(), labels.end(), 1);
    // Needs at least one member, as the first one selects the parameters. Each under gets the
    // label 1.
    return ToolkitTopolMakeFeat(
        Parameters(members.front()), members, labels, static_cast<int>(members.size()), identifier,
        {.unders = unders, .under_labels = std::vector(unders.size(), 1), .type = type});
  }

  FeatureMultipleBodyParameters& Parameters(Tag entity) {
    return session->GetFeatureMultipleBodyParameters(entity);
  }
};

}  // namespace ZELMOUNIT017
