// Questions about one feature, answered over all its counterparts.

#include "toolkit/features.h"

#include "kernel/slb_utils.h"
#include "toolkit/plates.h"
#include "toolkit/wrapper_support.h"

namespace ZELMOUNIT017 {
namespace {

using namespace wrapping;

using LabelledListQuery = GYX_error (*)(Tag, int*, Tag**, int**);

bool GatherLabelled(LabelledListQuery ask, Tag feature, FeatureMultipleBodyParameters& parameters,
                    Tags& entities, std::vector<int>* labels) {
  entities.clear();
  if (labels) labels->clear();
  for (Tag counterpart : parameters.GetCounterparts(feature)) {
    Owned<Tag> found;
    Owned<int> foundLabels;
    if (ask(counterpart, &found.count, &found.data, &foundLabels.data)) return false;
    foundLabels.count = found.count;
    Append(entities, found);
    if (labels) Append(*labels, foundLabels);
  }
  return true;
}

}  // namespace

GYX_feat_type ToolkitFeatAskType(int version, Tag feature) {
  return CheckedValue(GYX_FEAT_ask_type, version, feature, nullptr, GYX_feat_unknown_c);
}

bool ToolkitFeatIsOfType(int version, Tag feature, GYX_feat_type type) {
  return ToolkitFeatAskType(version, feature) == type;
}

int ToolkitFeatAskIdentifier(Tag feature) {
  int identifier = 0;
  GYX_FEAT_ask_identifier(feature, &identifier);
  return identifier;
}

bool ToolkitFeatIsDormant(Tag feature) {
  bool dormant = false;
  GYX_FEAT_is_dormant(feature, &dormant);
  return dormant;
}

bool ToolkitFeatAskTopols(Tag feature, FeatureMultipleBodyParameters& parameters, Tags& topols,
                          std::vector<int>& labels) {
  return GatherLabelled(GYX_FEAT_ask_topols, feature, parameters, topols, &labels);
}

bool ToolkitFeatAskFirstTopols(Tag feature, FeatureMultipleBodyParameters& parameters,
                               Tags& topols) {
  return GatherLabelled(GYX_FEAT_ask_topols, feature, parameters, topols, nullptr);
}

int ToolkitFeatAskTopols2(int version, Tag feature, FeatureMultipleBodyParameters& parameters,
                          Tags* topols, std::vector<int>* labels,
                          std::vector<GYX_variational>* states) {
  const GYX_FEAT_ask_topols_2_o_s options{.behaviour = GetToolkitVersion(version),
                                          .want_topols = topols != nullptr,
                                          .want_labels = labels != nullptr,
                                          .want_states = states != nullptr};
  Set(topols, {});
  Set(labels, {});
  Set(states, {});
  int total = 0;
  for (Tag counterpart : parameters.GetCounterparts(feature)) {
    Owned<Tag> found;
    Owned<int> foundLabels;
    Owned<GYX_variational> foundStates;
    GYX_FEAT_ask_topols_2(counterpart, options, &found.count, &found.data, &foundLabels.data,
                          &foundStates.data);
    foundLabels.count = foundStates.count = found.count;
    if (topols) Append(*topols, found);
    if (labels) Append(*labels, foundLabels);
    if (states) Append(*states, foundStates);
    total += found.count;
  }
  return total;
}

bool ToolkitFeatAskTopolsByRole(int version, Tag feature, GYX_variational state,
                                FeatureMultipleBodyParameters& parameters, Tags& topols) {
  Tags all;
  std::vector<GYX_variational> states;
  ToolkitFeatAskTopols2(version, feature, parameters, &all, nullptr, &states);
  topols.clear();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (states[i] == state) topols.push_back(all[i]);
  }
  return true;
}

bool ToolkitFeatAskTopolsFilter50680(int version, Tag feature,
                                     FeatureMultipleBodyParameters& parameters, Tags& topols) {
  return ToolkitFeatAskTopolsByRole(version, feature, GYX_variational_no_c, parameters, topols);
}

bool ToolkitFeatAskTopolsFilter50681(int version, Tag feature,
                                     FeatureMultipleBodyParameters& parameters, Tags& topols) {
  return ToolkitFeatAskTopolsByRole(version, feature, GYX_variational_remain_c, parameters, topols);
}

bool ToolkitFeatTopolsAreAllFaces(Tag feature, FeatureMultipleBodyParameters& parameters) {
  Tags topols;
  ToolkitFeatAskFirstTopols(feature, parameters, topols);
  return std::ranges::all_of(topols, [](Tag topol) { return SLBUtils().IsFace(topol); });
}

bool ToolkitFeatAskUnders(Tag feature, FeatureMultipleBodyParameters& parameters, Tags& unders,
                          std::vector<int>* labels) {
  return GatherLabelled(GYX_FEAT_ask_unders, feature, parameters, unders, labels);
}

bool ToolkitFeatAskLayerFaceUnders(int version, Tag feature,
                                   FeatureMultipleBodyParameters& parameters, Tags& unders) {
  Tags all;
  ToolkitFeatAskUnders(feature, parameters, all);
  for (Tag under : all) {
    if (ToolkitFaceIsLayerFace(version, under)) unders.push_back(under);
  }
  return !unders.empty();
}

bool ToolkitFeatUndersCoincidentWithFace(Tag feature, Tag face,
                                         FeatureMultipleBodyParameters& parameters,
                                         Tags& coincident) {
  Tags unders;
  std::vector<int> labels;
  if (!ToolkitFeatAskUnders(feature, parameters, unders, &labels)) return false;
  coincident.clear();
  const auto place = std::ranges::find(unders, face);
  if (place == unders.end()) return false;

  const SLBUtils slb;
  const int label = labels[place - unders.begin()];
  for (std::size_t i = 0; i < unders.size(); ++i) {
    if (unders[i] != face && labels[i] == label &&
        slb.GeomIsCoincidentTags(slb.GetGeometryTag(unders[i]), slb.GetGeometryTag(face))) {
      coincident.push_back(unders[i]);
    }
  }
  return true;
}

void ToolkitFeatAskNCanonical(int version, Tag feature, FeatureMultipleBodyParameters& parameters,
                              int& nCanonical, int& nCanonicalUnders, ResultType* result) {
  ResultType outcome = ResultTypeOk;
  for (Tag counterpart : parameters.GetCounterparts(feature)) {
    ToolkitFeatAskNCanonicalOfCopy(version, counterpart, nCanonical, nCanonicalUnders, &outcome);
    if (outcome != ResultTypeOk || nCanonical != 0) break;
  }
  if (outcome != ResultTypeOk) nCanonical = nCanonicalUnders = 0;
  Set(result, outcome);
}

void ToolkitFeatAskNCanonicalOfCopy(int version, Tag counterpart, int& nCanonical,
                                    int& nCanonicalUnders, ResultType* result) {
  Report(GYX_FEAT_ask_n_canonical(counterpart, OptionsFor(version), &nCanonical, &nCanonicalUnders),
         result);
}

bool ToolkitFeatAskCounterpartOnBody(FeatureMultipleBodyParameters& parameters, Tag body,
                                     Tag feature, Tag& counterpart, bool canonical) {
  Tags matches;
  for (Tag candidate : parameters.GetCounterparts(feature)) {
    if (parameters.GetCounterpartBody(candidate) != body) continue;
    int nCanonical = 0, nCanonicalUnders = 0;
    ToolkitFeatAskNCanonicalOfCopy(parameters.GetVersion(), candidate, nCanonical,
                                   nCanonicalUnders);
    if ((nCanonical != 0) == canonical) matches.push_back(candidate);
  }
  if (matches.size() != 1) return false;
  counterpart = matches.front();
  return true;
}

std::set<Tag> ToolkitFeatAskBodies(FeatureMultipleBodyParameters& parameters, Tag feature) {
  std::set<Tag> bodies;
  for (Tag counterpart : parameters.GetCounterparts(feature)) {
    bodies.insert(parameters.GetCounterpartBody(counterpart));
  }
  return bodies;
}

bool ToolkitFeatIsComplete(Tag feature, FeatureMultipleBodyParameters& parameters) {
  if (parameters.GetCounterparts(feature).size() == 1) {
    bool complete = false;
    GYX_FEAT_is_complete(feature, &complete);
    return complete;
  }
  const int version = parameters.GetVersion();
  int nCanonical = 0, nCanonicalUnders = 0;
  ResultType result = ResultTypeOk;
  ToolkitFeatAskNCanonical(version, feature, parameters, nCanonical, nCanonicalUnders, &result);
  if (result != ResultTypeOk) return false;

  std::vector<int> labels;
  ToolkitFeatAskTopols2(version, feature, parameters, nullptr, &labels, nullptr);
  std::set<int> distinct(labels.begin(), labels.end());
  distinct.erase(0);
  return std::ssize(distinct) == nCanonical;
}

bool ToolkitFeatIsPristine(Tag feature, FeatureMultipleBodyParameters& parameters,
                           std::vector<int>* alteredLabels, GYX_error* error) {
  Set(alteredLabels, {});
  Set(error, GYX_ERROR_none_c);
  bool allPristine = true;
  for (Tag counterpart : parameters.GetCounterparts(feature)) {
    bool pristine = false;
    Owned<int> labels;
    if (const GYX_error code =
            GYX_FEAT_is_pristine(counterpart, &pristine, &labels.count, &labels.data)) {
      Set(error, code);
      return false;
    }
    if (alteredLabels) Append(*alteredLabels, labels);
    allPristine = allPristine && pristine;
  }
  return allPristine;
}

}  // namespace ZELMOUNIT017
