// Rigid procedural features while configuring: the application builds a tool body for each, which
// the update keeps until the features have been reintegrated.

#include <algorithm>
#include <set>

#include "configure/framework/configure_manager_base.h"
#include "kernel/slb_utils.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "toolkit/features.h"
#include "update/mapping_data.h"
#include "update/rpf_information.h"
#include "update/update_manager.h"
#include "zelmo/callbacks.h"

namespace ZELMOUNIT017 {

bool UpdateManager::EvaluateProceduralFeatures(ConfigureManagerBase& configureManager,
                                               ResultType& result) {
  Tags features;
  solver_->GetRigidFeatures(features);
  const auto sparse = [this](Pattern* pattern) {
    return interaction_->IsStructureSupportedForSparseSolving(pattern);
  };
  if (!features.empty() && std::ranges::any_of(interaction_->GetPatterns(), sparse)) {
    FindPatternRigidFeatureRepresentatives(configureManager);
    for (const auto& [feature, face] : rigidFeatureRepresentativeFaces_) {
      if (std::ranges::find(features, feature) == features.end()) features.push_back(feature);
    }
  }
  bool refused = false;
  if (!EvaluateRigidProceduralFeatures(features, /*skipMultipleBodyFeatures=*/true,
                                       /*forPreparation=*/false, refused)) {
    if (refused) result = ResultTypeFeatureCallbackFailed;
    return false;
  }
  if (features.empty() && !interaction_->ContainsGYXFeatures()) return true;

  // Toolkit features on the configured faces may need tool bodies as well.
  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::set<Tag> met(features.begin(), features.end());
  for (Tag entity : configuredEntities_) {
    if (!utils.IsFace(entity)) continue;
    const Tag feature = interaction_->TopolGetRigidFeature(entity);
    if (feature == kNullTag || !met.insert(feature).second) continue;
    if (!EvaluateRigidProceduralFeatures({feature}, true, false, refused)) {
      if (refused) result = ResultTypeFeatureCallbackFailed;
      return false;
    }
  }
  return true;
}

bool UpdateManager::EvaluateRigidProceduralFeatures(const Tags& features,
                                                    bool skipMultipleBodyFeatures,
                                                    bool forPreparation, bool& refused) {
  (void)forPreparation;  // Both uses evaluate alike; the flag only names the caller's purpose.
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const Tag partition = interaction_->GetZELMOPartition();
  for (Tag feature : features) {
    if (temporaryToolBodies_.contains(feature)) continue;
    if (skipMultipleBodyFeatures &&
        interaction_->GetFeatureMultipleBodyParameters(feature).GetMultipleBodies()) {
      continue;
    }
    const ZELMOBody owner = interaction_->EntityGetParentBody(feature);
    if (const auto replace = interaction_->GetReplaceToolBodyCallback()) {
      RPFInformation* information = RPFInformation::Create(interaction_, false);
      information->SetTargetFeature(feature);
      const FeatureProcedureCallbackStatus status =
          replace(interaction_->GetTag(), feature, owner.GetTag(),
                  ToolkitFeatAskIdentifier(feature), partition, information->GetTag());
      const bool force = information->GetForceRemoveRecreate();
      information->Destroy();
      if (status == FeatureProcedureCallbackStatusFailed) {
        refused = true;
        return false;
      }
      if (force) rigidProceduralFeatures_.insert(feature);
      continue;
    }
    const auto procedure = interaction_->GetFeatureProcedureCallback();
    if (!procedure) return false;
    auto* mapping = new MappingData(interaction_);
    int toolBody = kNullTag;
    int mappingTag = mapping->GetTag();
    ResultType status = ResultTypeOk;
    procedure(interaction_->GetTag(), feature, partition, toolBody, mappingTag, status);
    const bool usable =
        status == ResultTypeOk && utils.IsEntity(toolBody) && utils.IsBody(toolBody) &&
        utils.EntityGetPartition(toolBody) == partition &&
        ToolkitFeatIsComplete(feature,
                              interaction_->GetFeatureMultipleBodyParameters(ZELMOBody(toolBody)));
    if (!usable) {
      mapping->Destroy();
      return false;
    }
    TemporaryToolBody& entry = temporaryToolBodies_[feature];
    entry.body = toolBody;
    entry.data.mappingData = mapping->GetTag();
  }
  return true;
}

}  // namespace ZELMOUNIT017
