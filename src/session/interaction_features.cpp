// Questions about the toolkit's features. The current cache answers them; without one the toolkit
// is asked afresh, which is cheaper than making a cache for one question.

#include "cache/model_data_cache.h"
#include "session/interaction_state.h"
#include "toolkit/feature_parameters.h"
#include "toolkit/feature_traversal.h"
#include "toolkit/features.h"

namespace ZELMOUNIT017 {
namespace {

// Turns an empty list into kNullTag, so that "no feature" can be returned as a tag.
Tag FirstOrNull(const std::vector<Tag>& tags) { return tags.empty() ? kNullTag : tags.front(); }

// Adds behind what the list already holds. The answer is true even when nothing was found, since
// the callers have already established that there are dependents.
bool Append(const std::vector<Tag>& found, std::vector<Tag>& list) {
  list.insert(list.end(), found.begin(), found.end());
  return true;
}

// When the topology belongs to several features of the type, the first one the toolkit lists is
// taken.
Tag FindFeatureOfType(Interaction& session, Tag topol, GYX_feat_type type) {
  std::vector<Tag> features;
  ToolkitTopolAskFeatsFiltered(session.GetVersion(), topol, type,
                               session.GetFeatureMultipleBodyParameters(topol), features);
  return FirstOrNull(features);
}

bool AppendDependentsOfType(Interaction& session, Tag entity, GYX_feat_type type,
                            std::vector<Tag>& features) {
  // The answer is the toolkit's own, not a test of the list, which may hold entries from before
  // the call.
  return ToolkitEntityAskDependentFeatsOfType(session.GetVersion(), entity, type,
                                              session.GetFeatureMultipleBodyParameters(entity),
                                              features);
}

}  // namespace

// ---- The features that stand on an entity ----

bool Interaction::EntityHasDependentFeature(Tag entity) {
  if (ModelDataCache* cache = state_->currentCache) return cache->EntityHasDependentFeature(entity);
  return ToolkitEntityHasDependentFeats(entity, GetFeatureMultipleBodyParameters(entity));
}

bool Interaction::EntityHasDependentComplexFeature(Tag entity) {
  if (ModelDataCache* cache = state_->currentCache) {
    return cache->EntityHasDependentComplexFeature(entity);
  }
  std::vector<Tag> features;
  // Only the answer matters here; the features gathered on the way go into a local list and are
  // dropped.
  return AppendDependentsOfType(*this, entity, GYX_feat_complex_c, features);
}

bool Interaction::EntityGetDependentFeatures(Tag entity, std::vector<Tag>& features) {
  // The cheaper question comes first, and through it the cache can spare the toolkit the
  // gathering. A "no" leaves the caller's list untouched.
  if (!EntityHasDependentFeature(entity)) return false;
  // The toolkit fills a list of its own, so the entries that the caller already had are kept
  // whatever it does with that list.
  std::vector<Tag> found;
  ToolkitEntityAskDependentFeats(GetVersion(), entity, GetFeatureMultipleBodyParameters(entity),
                                 found);
  return Append(found, features);
}

bool Interaction::EntityGetDependentFeaturesRecursive(Tag entity, std::vector<Tag>& features) {
  // An entity without any dependent feature has nothing to start a recursive walk from, so the
  // plain question guards this one as well.
  if (!EntityHasDependentFeature(entity)) return false;
  std::vector<Tag> found;
  ToolkitEntityAskAllDependentFeats(GetVersion(), entity, GetFeatureMultipleBodyParameters(entity),
                                    found);
  return Append(found, features);
}

bool Interaction::EntityGetDependentComplexFeatures(Tag entity, std::vector<Tag>& features) {
  // Here the final answer comes from the toolkit's gathering, not from the guard alone, so both
  // must say yes.
  return EntityHasDependentComplexFeature(entity) &&
         AppendDependentsOfType(*this, entity, GYX_feat_complex_c, features);
}

bool Interaction::EntityGetDependentComplexFeaturesRecursive(Tag entity,
                                                             std::vector<Tag>& features) {
  if (!EntityHasDependentComplexFeature(entity)) return false;
  std::vector<Tag> found;
  ToolkitEntityAskAllDependentFeatsOfType(GetVersion(), entity, GYX_feat_complex_c,
                                          GetFeatureMultipleBodyParameters(entity), found);
  return Append(found, features);
}

bool Interaction::EntityGetDependentRigidFeatures(Tag entity, std::vector<Tag>& features) {
  ModelDataCache* cache = state_->currentCache;
  // The cache is used only to say "no" early. If it says yes, or if there is no cache, the toolkit
  // gathers the features and gives the answer.
  if (cache && !cache->EntityHasDependentRigidFeature(entity)) return false;
  return AppendDependentsOfType(*this, entity, GYX_feat_rigid_c, features);
}

// ---- The features of which a topology is a member ----

Tag Interaction::TopolGetFeature(Tag topol) {
  // The cache pointer is read afresh on each call, so the source of the answer follows whatever
  // cache is current at that moment.
  if (ModelDataCache* cache = state_->currentCache) return cache->TopolGetFeature(topol);
  std::vector<Tag> features;
  ToolkitTopolAskFeats(GetVersion(), topol, GetFeatureMultipleBodyParameters(topol), features);
  // Any type of feature will do here; the two methods below narrow the question to one type.
  return FirstOrNull(features);
}

Tag Interaction::TopolGetComplexFeature(Tag topol) {
  if (ModelDataCache* cache = state_->currentCache) return cache->TopolGetComplexFeature(topol);
  return FindFeatureOfType(*this, topol, GYX_feat_complex_c);
}

Tag Interaction::TopolGetRigidFeature(Tag topol) {
  if (ModelDataCache* cache = state_->currentCache) return cache->TopolGetRigidFeature(topol);
  return FindFeatureOfType(*this, topol, GYX_feat_rigid_c);
}

bool Interaction::TopolHasFeature(Tag topol) {
  if (ModelDataCache* cache = state_->currentCache) return cache->TopolHasFeature(topol);
  return ToolkitTopolHasFeat(topol, GetFeatureMultipleBodyParameters(topol));
}

bool Interaction::TopolHasComplexFeature(Tag topol) {
  if (ModelDataCache* cache = state_->currentCache) return cache->TopolHasComplexFeature(topol);
  return ToolkitTopolHasFeatOfType(GetVersion(), topol, GYX_feat_complex_c);
}

bool Interaction::TopolHasRigidFeature(Tag topol) {
  if (ModelDataCache* cache = state_->currentCache) return cache->TopolHasRigidFeature(topol);
  return ToolkitTopolHasFeatOfType(GetVersion(), topol, GYX_feat_rigid_c);
}

bool Interaction::TopolHasNonVariationalComplexFeature(Tag topol) {
  if (ModelDataCache* cache = state_->currentCache) {
    return cache->TopolHasNonVariationalComplexFeature(topol);
  }
  return ToolkitTopolHasNonVariationalComplexFeat(GetVersion(), topol);
}

bool Interaction::TopolHasAssociatedNonVariationalComplexFeature(Tag topol) {
  if (ModelDataCache* cache = state_->currentCache) {
    return cache->TopolHasAssociatedNonVariationalComplexFeature(topol);
  }
  return ToolkitTopolVariationalWalk(GetVersion(), topol);
}

bool Interaction::TopolIsRemainVariational(Tag topol) {
  if (ModelDataCache* cache = state_->currentCache) return cache->TopolIsRemainVariational(topol);
  return ToolkitTopolIsRemainVariational(GetVersion(), topol,
                                         GetFeatureMultipleBodyParameters(topol));
}

// ---- What a rigid feature stands on ----

bool Interaction::GetRigidFeatureFirstAnalyticFace(Tag feature, Tag& face, Tag* representative,
                                                   std::vector<Tag>* counterparts) {
  // Cleared before the first test, so every return of false leaves a null face. The two optional
  // results are not touched on failure.
  face = kNullTag;
  if (!ToolkitFeatIsOfType(GetVersion(), feature, GYX_feat_rigid_c)) return false;
  FeatureMultipleBodyParameters& parameters = GetFeatureMultipleBodyParameters(feature);
  std::vector<Tag> unders;
  // Besides a failed query, an empty list must be refused, because front() is used from here on.
  if (!ToolkitFeatAskUnders(feature, parameters, unders) || unders.empty()) return false;

  // Several unders will do only when they are pieces of one face.
  std::vector<Tag> pieces;
  // A single under needs no comparison; the call is skipped and `pieces` stays empty, which the
  // count below allows for.
  if (unders.size() > 1 &&
      !ToolkitFeatUndersCoincidentWithFace(feature, unders.front(), parameters, pieces)) {
    return false;
  }
  // The pieces must account for every under except the first. One under passes as 1 = 0 + 1, and
  // three unders pass with two pieces; with only one piece, some under lies elsewhere and the
  // feature is refused.
  if (unders.size() != pieces.size() + 1) return false;
  // Testing the first under is enough, since the others have been found to coincide with it.
  if (!IsSurfaceClass(state_->utils.GetGeometricClass(unders.front()))) return false;

  face = unders.front();
  // The optional results are filled only now, after every test has passed, and each may be left
  // out by passing null.
  if (representative) *representative = parameters.GetRepresentativeFeature(feature);
  if (counterparts) parameters.GetFeaturesSharingIdentifier(feature, *counterparts);
  return true;
}

}  // namespace ZELMOUNIT017
