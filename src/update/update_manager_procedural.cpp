// Rigid procedural features while configuring: the application builds a tool body for each, which
// the update keeps until the features have been reintegrated.

#include <algorithm>
#include <set>

#include "configure/framework/configure_manager_base.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "toolkit/feature_traversal.h"
#include "toolkit/features.h"
#include "update/alternates.h"
#include "update/feature_sort.h"
#include "update/mapping_data.h"
#include "update/model.h"
#include "update/rpf_information.h"
#include "update/update_manager.h"
#include "zelmo/callbacks.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

// Why the evaluation of rigid procedural features failed. Without either callback the application
// has no way to give a tool body, which it must hear as such; otherwise its callback failed,
// refused, or gave a body that does not fit the feature.
ResultType ToolBodyFailure(const Interaction& interaction) {
  const bool canGiveToolBodies = interaction.GetReplaceToolBodyCallback() != nullptr ||
                                 interaction.GetFeatureProcedureCallback() != nullptr;
  return canGiveToolBodies ? ResultTypeFeatureCallbackFailed : ResultTypeFeatureCallbackNotSet;
}

}  // namespace

// Goes first through the solver's rigid features together with the pattern representatives, then
// through the rigid features met on configured faces. result is written only on failure, so on
// true it keeps the caller's value. The first feature that fails ends the evaluation, and the tool
// bodies made before it stay in temporaryToolBodies_.
bool UpdateManager::EvaluateProceduralFeatures(ConfigureManagerBase& configureManager,
                                               ResultType& result) {
  Tags features;
  solver_->GetRigidFeatures(features);
  const auto sparse = [this](Pattern* pattern) {
    return interaction_->IsStructureSupportedForSparseSolving(pattern);
  };
  // Patterns are looked at only when the solver has rigid features of its own; with an empty list
  // no representative faces are sought here.
  if (!features.empty() && std::ranges::any_of(interaction_->GetPatterns(), sparse)) {
    FindPatternRigidFeatureRepresentatives(configureManager);
    for (const auto& [feature, face] : rigidFeatureRepresentativeFaces_) {
      if (std::ranges::find(features, feature) == features.end()) features.push_back(feature);
    }
  }
  bool refused = false;
  if (!EvaluateRigidProceduralFeatures(features, /*skipMultipleBodyFeatures=*/true,
                                       /*forPreparation=*/false, refused)) {
    result = ToolBodyFailure(*interaction_);
    return false;
  }
  // An empty list goes through the call above without asking for a callback, so a model with
  // neither rigid nor GYX features succeeds even when the application has set none.
  if (features.empty() && !interaction_->ContainsGYXFeatures()) return true;

  // Toolkit features on the configured faces may need tool bodies as well.
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // Seeded with the features already evaluated, so that a feature with many faces is evaluated
  // once. On the replace callback's route this set alone prevents a second call, as that route
  // stores no tool body that EvaluateRigidProceduralFeatures could find.
  std::set<Tag> met(features.begin(), features.end());
  for (Tag entity : configuredEntities_) {
    if (!utils.IsFace(entity)) continue;
    const Tag feature = interaction_->TopolGetRigidFeature(entity);
    if (feature == kNullTag || !met.insert(feature).second) continue;
    if (!EvaluateRigidProceduralFeatures({feature}, true, false, refused)) {
      result = ToolBodyFailure(*interaction_);
      return false;
    }
  }
  return true;
}

// A replace callback, when set, takes the whole work; otherwise the procedure callback has to
// deliver a body for each feature. False stops at the first failure. refused becomes true only
// when the replace callback reports failure and is not reset here, so the caller has to initialise
// it.
bool UpdateManager::EvaluateRigidProceduralFeatures(const Tags& features,
                                                    bool skipMultipleBodyFeatures,
                                                    bool forPreparation, bool& refused) {
  (void)forPreparation;  // Both uses evaluate alike; the flag only names the caller's purpose.
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const Tag partition = interaction_->GetZELMOPartition();
  for (Tag feature : features) {
    // A body made by an earlier call is kept and used again. The same test covers a feature that
    // is listed twice.
    if (temporaryToolBodies_.contains(feature)) continue;
    // A feature skipped here counts as a success, although it gets neither a callback nor an
    // entry.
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
      // Read before Destroy, as the flag lives in the information object. Destroy in turn comes
      // before the status test, so that a failing callback does not leave the object behind.
      const bool force = information->GetForceRemoveRecreate();
      information->Destroy();
      if (status == FeatureProcedureCallbackStatusFailed) {
        refused = true;
        return false;
      }
      // This route makes no entry in temporaryToolBodies_; what it leaves in the update is this
      // note that the application asked for the feature to be removed and recreated.
      if (force) rigidProceduralFeatures_.insert(feature);
      continue;
    }
    const auto procedure = interaction_->GetFeatureProcedureCallback();
    // Reached only when there is no replace callback either, so ToolBodyFailure answers this case
    // with ResultTypeFeatureCallbackNotSet.
    if (!procedure) return false;
    auto* mapping = new MappingData(interaction_);
    int toolBody = kNullTag;
    int mappingTag = mapping->GetTag();
    ResultType status = ResultTypeOk;
    procedure(interaction_->GetTag(), feature, partition, toolBody, mappingTag, status);
    // The tests stop at the first that fails, and their order matters: the tag is known to be a
    // live body before its partition is asked for and before it is wrapped as a ZELMOBody. A body
    // from a partition other than the interaction's is turned down even when the callback reports
    // success.
    const bool usable =
        status == ResultTypeOk && utils.IsEntity(toolBody) && utils.IsBody(toolBody) &&
        utils.EntityGetPartition(toolBody) == partition &&
        ToolkitFeatIsComplete(feature,
                              interaction_->GetFeatureMultipleBodyParameters(ZELMOBody(toolBody)));
    // Until an entry takes its tag, the mapping belongs to this method, so it has to go when the
    // body is rejected. No entry is made for the feature.
    if (!usable) {
      mapping->Destroy();
      return false;
    }
    // From here the mapping is reached by the tag in the entry and no longer through the local
    // pointer, so it must live as long as the entry is used.
    TemporaryToolBody& entry = temporaryToolBodies_[feature];
    entry.body = toolBody;
    entry.data.mappingData = mapping->GetTag();
  }
  return true;
}

void UpdateManager::FindPatternRigidFeatureRepresentatives(ConfigureManagerBase& configureManager) {
  // A rigid feature in a rigid occurrence of a sparsely solved pattern moves with one of its faces
  // that configure holds pure; that face stands for the feature.
  for (Pattern* pattern : interaction_->GetPatterns()) {
    if (!pattern->GetRigidOccurrences() ||
        !interaction_->IsStructureSupportedForSparseSolving(pattern)) {
      continue;
    }
    std::vector<Reference*> faces;
    pattern->GetFilteredFaces(faces);
    for (const Reference* face : faces) {
      const Tag tag = face->GetEntityTag();
      const Tag feature = interaction_->TopolGetRigidFeature(tag);
      // The first pure face found stands for the feature. An entry from an earlier call is kept
      // too, so the representative does not change while the map holds it.
      if (feature == kNullTag || rigidFeatureRepresentativeFaces_.contains(feature)) continue;
      // An impure face leaves no entry, so a later face or pattern can still supply one for the
      // feature.
      if (configureManager.RefDefPairsArePure({face->GetRefDefPair()})) {
        rigidFeatureRepresentativeFaces_[feature] = tag;
      }
    }
  }
}

// ---- Complex procedural features, removed for the update and recreated after it

ResultType UpdateManager::RemoveFeaturesForUpdate() {
  ResultType result = ResultTypeOk;
  // The operation can then go back to the model with its features in place.
  if (operationStartMark_ == kNullTag) operationStartMark_ = interaction_->CreateMark();
  const auto journal = ZELMO::StaticData::GetJournalFeatureRemoveCallback2();
  // The callback is called with false before the removal and with true after it; only the first
  // answer counts. On a skip, entities stays empty and recreateFeatures_ keeps the order it has.
  const bool skip = journal && journal(interaction_->GetTag(), false);
  Tags entities;
  if (!skip) {
    // Has to run while the features are still in the model, since it asks them for their topology.
    // CheckEntitiesAfterFeatureRemoval then tests this list against what is left.
    CollectFeatureEntities(entities);
    FeatureSort::SortFeaturesInRecreateOrder(interaction_, recreateFeatures_);
  }
  // Heal faces are gathered only when there are contour flanges or corners to use them; otherwise
  // the removal is given null and the step that reads the map is left out.
  const bool sheetMetal =
      !interaction_->GetContourFlanges().empty() || !interaction_->GetCorners().empty();
  std::map<Tag, Tags> healFaces;
  RemoveProceduralFeatures(recreateFeatures_, true, &geomToFaceLateBinding_,
                           sheetMetal ? &healFaces : nullptr, skip, result);
  if (sheetMetal) DetermineContourFlangeAndCornerHealFaces(healFaces);
  CheckEntitiesAfterFeatureRemoval(entities, result);
  if (journal) journal(interaction_->GetTag(), true);
  return result;
}

// Removes in rounds. A round can report further features that have to go as well; these join
// recreateFeatures_ and the next round. Any result other than ResultTypeFurtherFeaturesFound ends
// the loop and is what the caller gets.
void UpdateManager::RemoveProceduralFeatures(const std::vector<FeatureBodyId>& features, bool flag,
                                             std::multimap<Tag, Tag>* lateBinding,
                                             std::map<Tag, Tags>* healFaces, bool skip,
                                             ResultType& result) {
  ComplexFeatureRemoval removal{
      .withMapping = flag, .lateBindings = lateBinding, .lateBoundValues = healFaces};
  // This route makes a single pass and passes no lists for checking or for reporting further
  // features.
  if (skip) {
    result = Model::RemoveComplexProceduralFeatures(interaction_, {}, features, removal);
    return;
  }
  // Copied before the loop because features can be recreateFeatures_ itself, as it is when
  // RemoveFeaturesForUpdate calls; the loop extends and sorts that vector, which would change the
  // argument underneath.
  std::vector<FeatureBodyId> remaining = features;
  Tags toCheck;
  for (const FeatureBodyId& feature : features) toCheck.push_back(feature.feature);
  std::set<Tag> removedSoFar;
  do {
    std::vector<FeatureBodyId> further;
    std::set<Tag> removed;
    // The pointers lead to locals, two of which are new in each round, so they have to be set
    // again before the call.
    removal.featuresToCheck = &toCheck;
    removal.furtherFeatures = &further;
    removal.removedFeatures = &removed;
    result = Model::RemoveComplexProceduralFeatures(interaction_, removedSoFar, remaining, removal);
    removedSoFar.insert(removed.begin(), removed.end());
    if (result != ResultTypeFurtherFeaturesFound) break;

    // The further features must go too, in recreate order with the others: put the removed ones
    // back for the sort, then return to where the removal had got.
    Tag partial = kNullTag;
    if (!removed.empty()) {
      // Marks the half-done removal before going back to the start. Without this mark the rollback
      // for the sort would lose the features already taken off, and there would be no state to
      // return to.
      partial = interaction_->CreateMark();
      if (operationStartMark_ != kNullTag) RollBackKeepingUpdateMethod(operationStartMark_);
    }
    recreateFeatures_.insert(recreateFeatures_.end(), further.begin(), further.end());
    FeatureSort::SortFeaturesInRecreateOrder(interaction_, recreateFeatures_);
    if (partial != kNullTag) {
      RollBackKeepingUpdateMethod(partial);
      interaction_->DeleteMark(partial);
    }
    const auto among = [](const std::vector<FeatureBodyId>& list, Tag feature) {
      return std::ranges::any_of(
          list, [feature](const FeatureBodyId& id) { return id.feature == feature; });
    };
    // Rebuilt from the sorted list rather than by appending, so that the further features fall
    // into place. Say the round had A, B, C, removed A and reported D, and the sort gives A, D, B,
    // C: A is dropped as removed, and the next round gets D, B, C. Features in recreateFeatures_
    // that are in neither list are left alone.
    std::vector<FeatureBodyId> next;
    for (const FeatureBodyId& feature : recreateFeatures_) {
      if (removedSoFar.contains(feature.feature)) continue;
      if (among(remaining, feature.feature) || among(further, feature.feature)) {
        next.push_back(feature);
      }
    }
    remaining = std::move(next);
    std::erase_if(toCheck, [&removedSoFar](Tag feature) { return removedSoFar.contains(feature); });
  } while (!remaining.empty());
}

// Adds the topology of the features, then the entities of references on their bodies. The set has
// each body searched once, however many features it carries. An entity can still be listed twice,
// which the later check bears, as it only tests each one.
void UpdateManager::CollectFeatureEntities(Tags& entities) const {
  const int version = interaction_->GetVersion();
  std::set<ZELMOBody> bodies;
  for (const FeatureBodyId& feature : recreateFeatures_) {
    ToolkitFeatAskTopolsFilter50681(version, feature.feature,
                                    interaction_->GetFeatureMultipleBodyParameters(feature.feature),
                                    entities);
    bodies.insert(ZELMOBody(feature.body));
  }
  for (const ZELMOBody& body : bodies) {
    std::vector<Reference*> references;
    Reference::FindInteractionReferencesForBody(interaction_, body, references);
    for (const Reference* reference : references) {
      // References left out here cannot count as lost later; one that dangles before the removal
      // is no sign that the removal went wrong.
      if (reference->GetObjectCount() > 0 && !reference->GetIsDangling()) {
        entities.push_back(reference->GetEntityTag());
      }
    }
  }
}

void UpdateManager::CheckEntitiesAfterFeatureRemoval(const Tags& entities, ResultType& result) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const bool alternateBodies = ZELMO::StaticData::GetGetAlternateBodyCallback() != nullptr;
  const bool alternateEntities = ZELMO::StaticData::GetGetAlternateEntitiesCallback() != nullptr;
  std::set<Tag> redirected;
  // A group stands as long as one member does. With members 11, 12 and 13 of which only 12 is
  // live, the solver is told to use 12 for 11 and 13, and both go into redirected.
  for (const Tags& group : entityGroups_) {
    const auto live =
        std::ranges::find_if(group, [&utils](Tag tag) { return utils.IsEntity(tag); });
    if (live == group.end()) {
      result = ResultTypeEntityGroupLost;
      continue;
    }
    // The solver stands the lost members on the one that is left.
    for (const Tag member : group) {
      if (utils.IsEntity(member)) continue;
      if (solver_) solver_->SetGeometryAltTopol(member, *live);
      redirected.insert(member);
    }
    if (!alternateBodies || !alternateEntities) continue;
    // A body without an alternate needs no more than the live member. With one, at least one
    // member of the group must have alternates, and then the whole group counts as redirected,
    // live members included.
    if (AlternateOf(interaction_->EntityGetParentBody(*live)).IsNull()) continue;
    if (std::ranges::none_of(group, [](Tag member) { return !AlternatesOf(member).empty(); })) {
      result = ResultTypeEntityGroupLost;
      continue;
    }
    redirected.insert(group.begin(), group.end());
  }
  if (result != ResultTypeOk) return;
  for (const Tag entity : entities) {
    const bool gone =
        !utils.IsEntity(entity) || (alternateEntities && AlternatesOf(entity).empty());
    // Configured entities are not judged here; the last loop does that, once the redirected ones
    // are out of the set.
    if (gone && !configuredEntities_.contains(entity)) {
      result = ResultTypeEntityLost;
      return;
    }
  }
  // A lost member left in the set would fail the loop below although its group still stands. The
  // erasure is lasting and happens only when the groups and the collected entities have passed.
  for (const Tag entity : redirected) configuredEntities_.erase(entity);
  for (const Tag entity : configuredEntities_) {
    const bool replaced = alternateBodies && alternateEntities && utils.IsTopol(entity) &&
                          AlternateOf(interaction_->EntityGetParentBody(entity)).IsNotNull();
    // In a replaced body a topological entity has to have alternates, whether or not its own tag
    // is still live. Anything else survives by being an entity still.
    const bool survives = replaced ? !AlternatesOf(entity).empty() : utils.IsEntity(entity);
    if (!survives) {
      result = ResultTypeEntityGroupLost;
      return;
    }
  }
}

void UpdateManager::AddDiscoveredFeaturesToRecreate() {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const int version = interaction_->GetVersion();
  // A feature that the update takes off already is taken off, and made again, once.
  std::set<Tag> collected;
  for (const FeatureBodyId& listed : recreateFeatures_) collected.insert(listed.feature);
  for (const FeatureBodyId& discovered : discoveredProceduralFeatures_) {
    collected.insert(discovered.feature);
  }
  // Kept apart until the loop is over, since adding to discoveredProceduralFeatures_ while walking
  // it could invalidate the iterators.
  std::vector<FeatureBodyId> reached;
  for (const FeatureBodyId& discovered : discoveredProceduralFeatures_) {
    if (!utils.IsEntity(discovered.feature)) continue;
    Tags features;
    ToolkitFeatTraverseByType(version, discovered.feature,
                              interaction_->GetFeatureMultipleBodyParameters(discovered.feature),
                              features);
    for (const Tag feature : features) {
      // The insertion is also the test: a feature reached from two discovered ones is added for
      // the first only.
      if (collected.insert(feature).second) reached.emplace_back(feature);
    }
  }
  discoveredProceduralFeatures_.insert(discoveredProceduralFeatures_.end(), reached.begin(),
                                       reached.end());
  recreateFeatures_.insert(recreateFeatures_.end(), discoveredProceduralFeatures_.begin(),
                           discoveredProceduralFeatures_.end());
}

void UpdateManager::RemoveDiscoveredProceduralFeatures(bool skip, ResultType& result) {
  if (skip) {
    // On a skip the list is forgotten without touching the model, and result keeps its value.
    discoveredProceduralFeatures_.clear();
    return;
  }
  std::vector<FeatureBodyId> features = discoveredProceduralFeatures_;
  if (discoveredProceduralFeatures_.size() >= 2) {
    // The repair has sorted the features to recreate; the discovered ones go in that order.
    features.clear();
    // With recreateFeatures_ at P, Q, R, S and S, Q discovered, the removal gets Q, S. A
    // discovered feature has to be in recreateFeatures_ by now, or this loop would leave it out.
    for (const FeatureBodyId& feature : recreateFeatures_) {
      if (std::ranges::find(discoveredProceduralFeatures_, feature) !=
          discoveredProceduralFeatures_.end()) {
        features.push_back(feature);
      }
    }
  }
  result = Model::RemoveComplexProceduralFeatures(interaction_, {}, features);
  discoveredProceduralFeatures_.clear();
}

}  // namespace ZELMOUNIT017
