#pragma once

// Questions about features (gyx/features.h). Those that take parameters answer for all of the
// feature's counterparts, and replace their lists unless they say otherwise.
//
// A corner feature is one that carries the attribute which the API library names for filtering.
// The application does not see these, so most lists leave them out.

#include <map>
#include <set>
#include <vector>

#include "gyx/features.h"
#include "toolkit/call_frame.h"
#include "toolkit/feature_parameters.h"

namespace ZELMOUNIT017 {

// ---- One feature ----

GYX_feat_type ToolkitFeatAskType(int version, Tag feature);
bool ToolkitFeatIsOfType(int version, Tag feature, GYX_feat_type type);
int ToolkitFeatAskIdentifier(Tag feature);
// The border faces that a bend feature carries across its bend, each with every face it continues
// in. Replaces the map; false when there are none, as for a feature that is no bend.
bool ToolkitFeatureFacePartners(int version, Tag feature, FeatureMultipleBodyParameters& parameters,
                                std::multimap<Tag, Tag>& partners);
bool ToolkitFeatIsDormant(Tag feature);

bool ToolkitFeatAskTopols(Tag feature, FeatureMultipleBodyParameters& parameters,
                          std::vector<Tag>& topols, std::vector<int>& labels);
bool ToolkitFeatAskFirstTopols(Tag feature, FeatureMultipleBodyParameters& parameters,
                               std::vector<Tag>& topols);
// Returns the number of members.
int ToolkitFeatAskTopols2(int version, Tag feature, FeatureMultipleBodyParameters& parameters,
                          std::vector<Tag>* topols, std::vector<int>* labels,
                          std::vector<GYX_variational>* states);
bool ToolkitFeatAskTopolsByRole(int version, Tag feature, GYX_variational state,
                                FeatureMultipleBodyParameters& parameters,
                                std::vector<Tag>& topols);
// The members that are not variational, and those that remain so.
bool ToolkitFeatAskTopolsFilter50680(int version, Tag feature,
                                     FeatureMultipleBodyParameters& parameters,
                                     std::vector<Tag>& topols);
bool ToolkitFeatAskTopolsFilter50681(int version, Tag feature,
                                     FeatureMultipleBodyParameters& parameters,
                                     std::vector<Tag>& topols);
bool ToolkitFeatTopolsAreAllFaces(Tag feature, FeatureMultipleBodyParameters& parameters);

bool ToolkitFeatAskUnders(Tag feature, FeatureMultipleBodyParameters& parameters,
                          std::vector<Tag>& unders, std::vector<int>* labels = nullptr);
// Replaces the list by the rigid features that depend on `under` and own `member`; true when
// there is one.
bool ToolkitFeatAskRigidFeaturesBetween(int version, Tag under, Tag member,
                                        FeatureMultipleBodyParameters& parameters,
                                        std::vector<Tag>& features);
// Appends the unders that are layer faces, and tells whether the list then holds any.
bool ToolkitFeatAskLayerFaceUnders(int version, Tag feature,
                                   FeatureMultipleBodyParameters& parameters,
                                   std::vector<Tag>& unders);
// Whether the face is an under; and the other unders with its label that lie on its surface.
bool ToolkitFeatUndersCoincidentWithFace(Tag feature, Tag face,
                                         FeatureMultipleBodyParameters& parameters,
                                         std::vector<Tag>& coincident);

// Those of the first counterpart whose canonical count is not 0.
void ToolkitFeatAskNCanonical(int version, Tag feature, FeatureMultipleBodyParameters& parameters,
                              int& nCanonical, int& nCanonicalUnders, ResultType* result = nullptr);
void ToolkitFeatAskNCanonicalOfCopy(int version, Tag counterpart, int& nCanonical,
                                    int& nCanonicalUnders, ResultType* result = nullptr);

// The one counterpart on the body that has a canonical count, or the one that has none and only
// holds unders. False unless there is exactly one.
bool ToolkitFeatAskCounterpartOnBody(FeatureMultipleBodyParameters& parameters, Tag body,
                                     Tag feature, Tag& counterpart, bool canonical);
std::set<Tag> ToolkitFeatAskBodies(FeatureMultipleBodyParameters& parameters, Tag feature);

bool ToolkitFeatIsComplete(Tag feature, FeatureMultipleBodyParameters& parameters);
bool ToolkitFeatIsPristine(Tag feature, FeatureMultipleBodyParameters& parameters,
                           std::vector<int>* alteredLabels = nullptr, GYX_error* error = nullptr);

// ---- The features of a body ----
// Identifier 0 stands for all.

// Without corner features.
bool ToolkitPartFindFeats(Tag body, int identifier, std::vector<Tag>& features);
// Appends. Corner features are left out only among complex ones.
bool ToolkitPartFindFeatsOfType(int version, Tag body, int identifier, GYX_feat_type type,
                                std::vector<Tag>& features);
// The same two, reduced to representatives.
bool ToolkitQueryThenFilter(Tag body, int identifier, std::vector<Tag>& features,
                            FeatureMultipleBodyParameters& parameters);
bool ToolkitPartFindFeatsOfTypeThenFilter(int version, Tag body, int identifier, GYX_feat_type type,
                                          FeatureMultipleBodyParameters& parameters,
                                          std::vector<Tag>& features);

void FilterCornerFeats(SLB_tags features, std::vector<Tag>& kept);

// ---- The features of which a topology is a member ----
// Lists hold representatives.

// Without corner features. False for anything but a topology.
bool ToolkitTopolAskFeats(int version, Tag topol, FeatureMultipleBodyParameters& parameters,
                          std::vector<Tag>& features);
// Corner features are left out only among complex ones.
bool ToolkitTopolAskFeatsFiltered(int version, Tag topol, GYX_feat_type type,
                                  FeatureMultipleBodyParameters& parameters,
                                  std::vector<Tag>& features);
// Whether it has exactly one complex feature. With several, the last is written.
bool ToolkitTopolAskSingleComplexFeat(FeatureMultipleBodyParameters& parameters, Tag topol,
                                      Tag& feature);
bool ToolkitTopolHasFeatOfType(int version, Tag topol, GYX_feat_type type);
bool ToolkitFaceHasComplexFeat(int version, Tag face);
bool ToolkitTopolHasFeat(Tag topol, FeatureMultipleBodyParameters& parameters);
bool ToolkitTopolHasOtherFeats(Tag topol, Tag ignoredFeature,
                               FeatureMultipleBodyParameters& parameters);

// Whether one rigid feature holds them all.
bool ToolkitTopolsShareRigidFeat(int version, const std::vector<Tag>& topols,
                                 FeatureMultipleBodyParameters& parameters);
// Whether the topology is in a rigid feature that stands on the entity; such features are appended.
// When each has just one feature its type is not looked at, and the topology's is always appended.
bool ToolkitTopolsShareDependentRigidFeat(int version, Tag entity, Tag topol,
                                          FeatureMultipleBodyParameters& parameters,
                                          std::vector<Tag>* shared = nullptr);

// ---- Whether a member may vary ----

// Not variational, with a failure, when the feature has no counterpart on the topology's body.
GYX_variational ToolkitTopolAskVariational(int version, Tag topol, Tag feature,
                                           FeatureMultipleBodyParameters& parameters,
                                           ResultType* result = nullptr);
bool ToolkitTopolAskNonRemainVariationalFeats(int version, Tag topol,
                                              FeatureMultipleBodyParameters& parameters,
                                              std::vector<Tag>& features);
// In any of its features.
bool ToolkitTopolIsRemainVariational(int version, Tag topol,
                                     FeatureMultipleBodyParameters& parameters);
bool ToolkitTopolHasNonVariationalComplexFeat(int version, Tag topol);

// Whether the predicate holds for the topology, for a face at an edge or vertex or, with
// `followShell`, for the other side of such a face's wall.
using ToolkitTopolPredicate = bool (*)(int version, Tag topol);
bool ToolkitTopolWalk(int version, ToolkitTopolPredicate predicate, Tag topol, bool followShell);
// That walk for ToolkitTopolHasNonVariationalComplexFeat, through walls.
bool ToolkitTopolVariationalWalk(int version, Tag topol);

// ---- The features that stand on an entity ----

// Representatives. False for anything but a topology.
bool ToolkitEntityAskDependentFeats(int version, Tag entity,
                                    FeatureMultipleBodyParameters& parameters,
                                    std::vector<Tag>& features);
// Appends; true when the question could be asked.
bool ToolkitEntityAskComplexDependentFeats(int version, Tag entity,
                                           FeatureMultipleBodyParameters& parameters,
                                           std::vector<Tag>& features);
// Appends; true when there was one.
bool ToolkitEntityAskDependentFeatsOfType(int version, Tag entity, GYX_feat_type type,
                                          FeatureMultipleBodyParameters& parameters,
                                          std::vector<Tag>& features);
bool ToolkitEntityHasDependentFeats(Tag entity, FeatureMultipleBodyParameters& parameters);

}  // namespace ZELMOUNIT017
