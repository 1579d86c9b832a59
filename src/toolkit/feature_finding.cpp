// From a body or a topology to its features.

#include <iterator>

#include "gyx/relations.h"
#include "kernel/slb_utils.h"
#include "toolkit/features.h"
#include "toolkit/items.h"
#include "toolkit/wrapper_support.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using namespace wrapping;

// While no attribute definition exists for corner features, no feature counts as one, so the
// filters below keep everything.
bool IsCornerFeature(Tag feature) {
  const Tag attdef = ZELMO::StaticData::GetCornerCPFAttDefForFiltering();
  return attdef != kNullTag && EntityHasAttributes(feature, attdef);
}

// Adds to what is already in the list, where FilterCornerFeats replaces it. Corner features are
// dropped only when complex ones are wanted; for any other type the attribute is not looked at.
void AppendOfType(int version, const Owned<Tag>& features, GYX_feat_type type, Tags& kept) {
  for (Tag feature : features) {
    if (!ToolkitFeatIsOfType(version, feature, type)) continue;
    if (type != GYX_feat_complex_c || !IsCornerFeature(feature)) kept.push_back(feature);
  }
}

// False both for a tag that is not a topology and for a toolkit error. In the first case the
// toolkit is not called and the list stays as it came.
bool AskOwners(Tag topol, Owned<Tag>& features) {
  return SLBUtils().IsTopol(topol) && !GYX_TOPOL_ask_feats(topol, &features.count, &features.data);
}

// Drops the success flag. A failed query therefore looks like a topology without features, and if
// some owner has no representative the list holds the plain owners instead.
Tags OwnersOf(Tag topol, FeatureMultipleBodyParameters& parameters) {
  Tags features;
  ToolkitTopolAskFeats(parameters.GetVersion(), topol, parameters, features);
  return features;
}

Tags ShellPartners(Tag face) {
  GYX_shell_side side = GYX_shell_side_none_c;
  Owned<Tag> partners;
  GYX_FACE_find_shell_partners(face, &side, &partners.count, &partners.data, nullptr);
  return partners.ToVector();
}

}  // namespace

// ---- The features of a body ----

void FilterCornerFeats(SLB_tags features, Tags& kept) {
  // Gathered in a separate list and then moved, so whatever the caller had in the output is gone.
  Tags visible;
  std::ranges::remove_copy_if(features, std::back_inserter(visible), IsCornerFeature);
  kept = std::move(visible);
}

// The list is filled before the error is reported, so look at the return value before using it.
bool ToolkitPartFindFeats(Tag body, int identifier, Tags& features) {
  Owned<Tag> found;
  const GYX_error error = GYX_PART_find_feats(body, identifier, &found.count, &found.data);
  FilterCornerFeats(found.ToVector(), features);
  return !error;
}

// Appends, so clear the list first if only this body's features are wanted. FileRigidFeatures
// passes identifier 0 to get the features of every identifier.
bool ToolkitPartFindFeatsOfType(int version, Tag body, int identifier, GYX_feat_type type,
                                Tags& features) {
  Owned<Tag> found;
  const GYX_error error = GYX_PART_find_feats(body, identifier, &found.count, &found.data);
  AppendOfType(version, found, type, features);
  return !error;
}

bool ToolkitQueryThenFilter(Tag body, int identifier, Tags& features,
                            FeatureMultipleBodyParameters& parameters) {
  if (!ToolkitPartFindFeats(body, identifier, features)) return false;
  // The outcome is not passed on: true means that the body could be searched. If a feature has no
  // representative, the list keeps the features as found on this body.
  parameters.ReplaceByRepresentatives(features);
  return true;
}

bool ToolkitPartFindFeatsOfTypeThenFilter(int version, Tag body, int identifier, GYX_feat_type type,
                                          FeatureMultipleBodyParameters& parameters,
                                          Tags& features) {
  // The new features are appended and then the whole list is resolved, including anything the
  // caller had put there before.
  if (!ToolkitPartFindFeatsOfType(version, body, identifier, type, features)) return false;
  parameters.ReplaceByRepresentatives(features);
  return true;
}

// ---- The features of which a topology is a member ----

bool ToolkitTopolAskFeats(int /*version*/, Tag topol, FeatureMultipleBodyParameters& parameters,
                          Tags& features) {
  // Cleared before the query, so a failed query leaves an empty list. A false from the last line
  // is different: the owners are then listed, but not replaced by representatives.
  features.clear();
  Owned<Tag> owners;
  if (!AskOwners(topol, owners)) return false;
  FilterCornerFeats(owners.ToVector(), features);
  return parameters.ReplaceByRepresentatives(features);
}

bool ToolkitTopolAskFeatsFiltered(int version, Tag topol, GYX_feat_type type,
                                  FeatureMultipleBodyParameters& parameters, Tags& features) {
  features.clear();
  Owned<Tag> owners;
  if (!AskOwners(topol, owners)) return false;
  // Filtering by type comes before resolving, so no counterparts are searched for features that
  // would be dropped anyway.
  AppendOfType(version, owners, type, features);
  return parameters.ReplaceByRepresentatives(features);
}

bool ToolkitTopolAskSingleComplexFeat(FeatureMultipleBodyParameters& parameters, Tag topol,
                                      Tag& feature) {
  Tags complex;
  ToolkitTopolAskFeatsFiltered(parameters.GetVersion(), topol, GYX_feat_complex_c, parameters,
                               complex);
  // With several complex features this gives the last of them although the function returns false;
  // with none the caller's tag is untouched. Only a true return means that the tag is the one
  // complex feature.
  if (!complex.empty()) feature = complex.back();
  return complex.size() == 1;
}

// Needs no parameters because it looks at the toolkit features on the topology's own body and
// resolves no counterparts. A failed query answers no.
bool ToolkitTopolHasFeatOfType(int version, Tag topol, GYX_feat_type type) {
  Owned<Tag> owners;
  Tags features;
  if (AskOwners(topol, owners)) AppendOfType(version, owners, type, features);
  return !features.empty();
}

bool ToolkitFaceHasComplexFeat(int version, Tag face) {
  return ToolkitTopolHasFeatOfType(version, face, GYX_feat_complex_c);
}

bool ToolkitTopolHasFeat(Tag topol, FeatureMultipleBodyParameters& parameters) {
  // The test for all is true on an empty list, so a topology without owners answers false.
  return !std::ranges::all_of(OwnersOf(topol, parameters), IsCornerFeature);
}

// The owners are representatives, so the ignored feature must be one too. If 12 stands for 12 and
// 30, passing 30 would make the feature count as another one.
bool ToolkitTopolHasOtherFeats(Tag topol, Tag ignoredFeature,
                               FeatureMultipleBodyParameters& parameters) {
  return std::ranges::any_of(OwnersOf(topol, parameters),
                             [&](Tag feature) { return feature != ignoredFeature; });
}

bool ToolkitTopolsShareRigidFeat(int version, const Tags& topols,
                                 FeatureMultipleBodyParameters& parameters) {
  if (topols.empty()) return false;
  // Starts from the owners of the first topology and strikes out what each topology lacks: owners
  // {5, 8} and then {8, 9} leave {8}. As representatives are compared, topologies on different
  // bodies can share a feature.
  Tags shared = OwnersOf(topols.front(), parameters);
  for (Tag topol : topols) {
    const Tags owners = OwnersOf(topol, parameters);
    std::erase_if(shared, [&](Tag feature) { return !Contains(owners, feature); });
  }
  // The type is asked last, so the toolkit is queried only for features that survived every
  // topology.
  return std::ranges::any_of(
      shared, [&](Tag feature) { return ToolkitFeatIsOfType(version, feature, GYX_feat_rigid_c); });
}

bool ToolkitTopolsShareDependentRigidFeat(int version, Tag entity, Tag topol,
                                          FeatureMultipleBodyParameters& parameters, Tags* shared) {
  Tags dependents;
  ToolkitEntityAskDependentFeats(version, entity, parameters, dependents);
  const Tags owners = OwnersOf(topol, parameters);
  // With one feature on each side the answer is whether the two are the same, and the type test
  // further down is not reached.
  if (dependents.size() == 1 && owners.size() == 1) {
    if (shared) Append(*shared, owners);
    return dependents == owners;
  }
  // Otherwise a dependent feature must both own the topology and be rigid to remain.
  std::erase_if(dependents, [&](Tag feature) {
    return !Contains(owners, feature) || !ToolkitFeatIsOfType(version, feature, GYX_feat_rigid_c);
  });
  if (shared) Append(*shared, dependents);
  return !dependents.empty();
}

bool ToolkitFeatAskRigidFeaturesBetween(int version, Tag under, Tag member,
                                        FeatureMultipleBodyParameters& parameters, Tags& features) {
  // Needed because the next call appends to the list rather than replacing it.
  features.clear();
  ToolkitEntityAskDependentFeatsOfType(version, under, GYX_feat_rigid_c, parameters, features);
  const Tags owners = OwnersOf(member, parameters);
  // Keeps the rigid features that stand on the one entity and have the other as a member. The
  // return value follows from this remainder, not from whether the queries succeeded.
  std::erase_if(features, [&](Tag feature) { return !Contains(owners, feature); });
  return !features.empty();
}

// ---- Whether a member may vary ----

GYX_variational ToolkitTopolAskVariational(int version, Tag topol, Tag feature,
                                           FeatureMultipleBodyParameters& parameters,
                                           ResultType* result) {
  // This is also the answer when the feature has no counterpart on the topology's body. Without a
  // result argument a caller cannot tell that case from a real no.
  GYX_variational state = GYX_variational_no_c;
  Tag counterpart = kNullTag;
  // The feature passed in may be a representative that lies on another body, so the toolkit is
  // asked about its counterpart on the topology's own body.
  if (ToolkitFeatAskCounterpartOnBody(parameters, GetOwningBodyTag(topol), feature, counterpart,
                                      /*canonical=*/true)) {
    Report(GYX_TOPOL_ask_variational(topol, counterpart, OptionsFor(version), &state), result);
  } else {
    Set(result, ResultTypeFailure);
  }
  return state;
}

bool ToolkitTopolAskNonRemainVariationalFeats(int version, Tag topol,
                                              FeatureMultipleBodyParameters& parameters,
                                              Tags& features) {
  const bool wasAsked = ToolkitTopolAskFeats(version, topol, parameters, features);
  // A feature without a counterpart on this body answers no, which is not remain, and so it stays
  // in the list.
  std::erase_if(features, [&](Tag feature) {
    return ToolkitTopolAskVariational(version, topol, feature, parameters) ==
           GYX_variational_remain_c;
  });
  return wasAsked;
}

bool ToolkitTopolIsRemainVariational(int version, Tag topol,
                                     FeatureMultipleBodyParameters& parameters) {
  return std::ranges::any_of(OwnersOf(topol, parameters), [&](Tag feature) {
    return ToolkitTopolAskVariational(version, topol, feature, parameters) ==
           GYX_variational_remain_c;
  });
}

// Takes just a version and a tag so that it can serve as the predicate of ToolkitTopolWalk. For
// that reason it makes its own parameters, with empty caches, on every call.
bool ToolkitTopolHasNonVariationalComplexFeat(int version, Tag topol) {
  FeatureMultipleBodyParameters parameters = SingleBodyParameters(version, topol);
  Tags complex;
  ToolkitTopolAskFeatsFiltered(version, topol, GYX_feat_complex_c, parameters, complex);
  return std::ranges::any_of(complex, [&](Tag feature) {
    return ToolkitTopolAskVariational(version, topol, feature, parameters) == GYX_variational_no_c;
  });
}

bool ToolkitTopolWalk(int version, ToolkitTopolPredicate predicate, Tag topol, bool followShell) {
  if (predicate(version, topol)) return true;
  const SLBUtils slb;
  Tags next;
  // Edges and vertices pass the shell flag on unchanged, so the faces around them may still step
  // to their shell partners. The longest path is edge, face, partner.
  if (slb.IsEdge(topol) || slb.IsVertex(topol)) {
    slb.GetAdjacentFaces(topol, next);
  } else if (followShell && slb.IsFace(topol)) {
    next = ShellPartners(topol);
    // Ends the walk at the partners. Two faces that are partners of each other would otherwise
    // recurse without end.
    followShell = false;
  }
  return std::ranges::any_of(
      next, [&](Tag face) { return ToolkitTopolWalk(version, predicate, face, followShell); });
}

bool ToolkitTopolVariationalWalk(int version, Tag topol) {
  return ToolkitTopolWalk(version, ToolkitTopolHasNonVariationalComplexFeat, topol,
                          /*followShell=*/true);
}

// ---- The features that stand on an entity ----

bool ToolkitEntityAskDependentFeats(int /*version*/, Tag entity,
                                    FeatureMultipleBodyParameters& parameters, Tags& features) {
  // Returns before the list is touched, so a caller that passes a filled list gets it back
  // unchanged. On the other path the list is replaced.
  if (!SLBUtils().IsTopol(entity)) return false;
  Owned<Tag> found;
  const GYX_error error = GYX_ENTITY_ask_dependent_feats(entity, &found.count, &found.data);
  // Corner features are not filtered out here, unlike in the queries for the owners of a topology.
  features = found.ToVector();
  parameters.ReplaceByRepresentatives(features);
  return !error;
}

bool ToolkitEntityAskComplexDependentFeats(int version, Tag entity,
                                           FeatureMultipleBodyParameters& parameters,
                                           Tags& features) {
  Tags dependents;
  // The return value says whether the entity could be asked, not whether a complex feature was
  // found. Matches are added to the caller's list.
  const bool wasAsked = ToolkitEntityAskDependentFeats(version, entity, parameters, dependents);
  for (Tag feature : dependents) {
    if (ToolkitFeatIsOfType(version, feature, GYX_feat_complex_c)) features.push_back(feature);
  }
  return wasAsked;
}

bool ToolkitEntityAskDependentFeatsOfType(int version, Tag entity, GYX_feat_type type,
                                          FeatureMultipleBodyParameters& parameters,
                                          Tags& features) {
  Tags dependents;
  ToolkitEntityAskDependentFeats(version, entity, parameters, dependents);
  std::erase_if(dependents, [&](Tag tag) { return !ToolkitFeatIsOfType(version, tag, type); });
  Append(features, dependents);
  // Unlike the complex variant above, this tells whether any feature of the type was found; a
  // failed query and an empty answer are both false.
  return !dependents.empty();
}

bool ToolkitEntityHasDependentFeats(Tag entity, FeatureMultipleBodyParameters& parameters) {
  Tags features;
  // The list starts empty here, so its content comes from this query alone.
  return ToolkitEntityAskDependentFeats(parameters.GetVersion(), entity, parameters, features) &&
         !features.empty();
}

}  // namespace ZELMOUNIT017
