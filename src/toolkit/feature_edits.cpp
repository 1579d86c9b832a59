/*
 * Edits to a feature that may have a counterpart on each of several bodies are split into one
 * share per body by the planning functions, and the shares are then applied one after another
 * through the GYX calls. After an edit the feature properties are brought up to date, so that
 * counterparts record whether the feature still spans bodies. The order matters throughout:
 * counterparts are listed before a call can delete them, and read afresh without caches
 * afterwards. Counterparts left with nothing but unders get special treatment, as they have no
 * canonical members to keep them.
 */
#include "toolkit/feature_edits.h"

#include <map>
#include <set>

#include "foundation/feature_properties.h"
#include "toolkit/feature_plans.h"
#include "toolkit/features.h"
#include "toolkit/items.h"
#include "toolkit/wrapper_support.h"

namespace ZELMOUNIT017 {
namespace {

using namespace wrapping;

// Each edit has result codes of its own; any other error is a plain failure.
using ErrorResults = std::initializer_list<std::pair<GYX_error, ResultType>>;

// These tables differ from ToolkitErrorToResult on purpose of the edit: a duplicate member gives
// Duplicate here, not DuplicateFeatureMember, and codes such as not_a_member, which would be a
// plain Failure there, have a result.
constexpr ErrorResults kRemoveResults = {
    {GYX_ERROR_duplicate_member_c, ResultTypeDuplicate},
    {GYX_ERROR_not_a_member_c, ResultTypeBadInput},
    {GYX_ERROR_bad_boundary_c, ResultTypeBadInput},
    {GYX_ERROR_empty_list_c, ResultTypeBadInput},
};

constexpr ErrorResults kRestoreResults = {
    {GYX_ERROR_duplicate_member_c, ResultTypeDuplicate},
    {GYX_ERROR_bad_label_c, ResultTypeBadLabel},
    {GYX_ERROR_wrong_body_c, ResultTypeDifferentBodies},
    {GYX_ERROR_too_many_labels_c, ResultTypeFeatureMismatch},
    {GYX_ERROR_not_canonical_c, ResultTypeCanonicalCountMismatch},
    {GYX_ERROR_wrong_entity_c, ResultTypeWrongEntityKind},
};

constexpr ErrorResults kSetUndersResults = {
    {GYX_ERROR_duplicate_member_c, ResultTypeDuplicate},
    {GYX_ERROR_conflict_c, ResultTypeIncompatibleFaces},
    {GYX_ERROR_bad_label_c, ResultTypeBadLabel},
    {GYX_ERROR_wrong_body_c, ResultTypeDifferentBodies},
    {GYX_ERROR_too_many_labels_c, ResultTypeFeatureMismatch},
};

// Only the table passed in counts: a conflict becomes IncompatibleFaces when unders are set, but
// Failure when members are removed.
ResultType ResultOf(GYX_error error, ErrorResults results) {
  for (const auto& [known, result] : results) {
    if (error == known) return result;
  }
  return error ? ResultTypeFailure : ResultTypeOk;
}

// The null tag is the only sign of failure, since the error code is not passed on. The guard lives
// until the function returns and so brackets the call.
Tag MakeCounterpart(int version, const MakeFeatureParameters& share) {
  const KernelJournalGuard journal("GYX_TOPOL_make_feat");
  Tag feature = kNullTag;
  GYX_TOPOL_make_feat(share.topols, share.labels, share.nCanonical, share.identifier,
                      ForVersion(share.options, version), &feature);
  return feature;
}

// The call returns an error code, where nonzero means failure. True therefore means that no call
// failed, which also holds for an empty list.
template <typename Call>
bool ForEachCounterpart(Tag feature, FeatureMultipleBodyParameters& parameters, Call&& call) {
  // Stops at the first failure. If the second of three counterparts fails, the first stays changed
  // and the third is not touched.
  return std::ranges::none_of(parameters.GetCounterparts(feature), call);
}

// An edit may have deleted the very feature it was given, so the tag is tested before it is used
// again.
void UpdatePropertiesIfAlive(FeatureMultipleBodyParameters& parameters, Tag feature) {
  if (ToolkitIsItem(parameters.GetVersion(), feature)) {
    ToolkitFeatUpdatePropertiesAcrossBodies(parameters, feature);
  }
}

// Of what was a feature across bodies, only a holder of unders may be left. False if it is, and
// cannot be deleted.
bool DeleteLoneUnderHolder(int version, const Tags& counterparts,
                           const FeatureMultipleBodyParameters& parameters) {
  // Removal can delete counterparts, so the tags listed beforehand are tested one by one until a
  // live one turns up.
  const auto alive =
      std::ranges::find_if(counterparts, [&](Tag tag) { return ToolkitIsItem(version, tag); });
  if (alive == counterparts.end()) return true;
  // The caches may still list counterparts that the edit has just deleted, which would make the
  // survivor look accompanied.
  FeatureMultipleBodyParameters fresh = parameters.WithoutCaches();
  if (fresh.GetCounterparts(*alive) != Tags{*alive} || !fresh.GetFeatureProperty(*alive)) {
    return true;
  }
  int nCanonical = 0, nCanonicalUnders = 0;
  ToolkitFeatAskNCanonicalOfCopy(version, *alive, nCanonical, nCanonicalUnders);
  // A survivor with canonical members is a feature in its own right and stays. Only one with none
  // is deleted.
  return nCanonical != 0 || ToolkitFeatDelete(*alive);
}

ResultType RemoveTopols(int version, Tag feature, const Tags& topols,
                        const GYX_FEAT_remove_topols_o_s& options,
                        FeatureMultipleBodyParameters& parameters) {
  std::map<Tag, FeatureRemoveTopolsParameters> plan;
  if (!ToolkitFeatPlanRemoveTopols(feature, version, parameters, topols, options, plan)) {
    return ResultTypeFailure;
  }
  // Must be read before the loop, because afterwards a deleted counterpart could no longer be
  // found from the feature.
  const Tags counterparts = parameters.GetCounterparts(feature);
  GYX_error error = GYX_ERROR_none_c;
  for (const auto& [body, share] : plan) {
    const KernelJournalGuard journal("GYX_FEAT_remove_topols");
    error = GYX_FEAT_remove_topols(share.feature, share.topols, ForVersion(share.options, version));
    // Leaves the loop but not the function: bodies handled earlier have already changed, so the
    // cleanup and the property update below are still needed.
    if (error) break;
  }
  // A failed cleanup outranks the error of the removal itself.
  if (!DeleteLoneUnderHolder(version, counterparts, parameters)) return ResultTypeFailure;
  UpdatePropertiesIfAlive(parameters, feature);
  return ResultOf(error, kRemoveResults);
}

// Counts distinct labels over old and new members together. Old labels 0, 1 and 2 with new labels
// 2 and 3 make 1, 2 and 3, so the count is 3.
std::ptrdiff_t CountLabelsAfterRestore(Tag feature, FeatureMultipleBodyParameters& parameters,
                                       const std::vector<int>& newLabels) {
  Tags topols;
  std::vector<int> labels;
  ToolkitFeatAskTopols(feature, parameters, topols, labels);
  std::set<int> distinct(labels.begin(), labels.end());
  distinct.insert(newLabels.begin(), newLabels.end());
  // Label 0 takes up none of the canonical places and must not count against their number.
  distinct.erase(0);
  return std::ssize(distinct);
}

// Restores members on bodies that have a counterpart, and makes a new counterpart on those that
// have none.
ResultType RestoreTopols(int version, Tag feature, const Tags& topols,
                         const std::vector<int>& labels, const GYX_FEAT_restore_topols_o_s& options,
                         FeatureMultipleBodyParameters& parameters) {
  ResultType result = ResultTypeOk;
  // Gathers what a new counterpart must share with the feature: identifier, type and canonical
  // counts. Only the members and labels differ from body to body, and the loop fills them in.
  MakeFeatureParameters made{.identifier = ToolkitFeatAskIdentifier(feature),
                             .options = {.type = ToolkitFeatAskType(version, feature)}};
  ToolkitFeatAskNCanonical(version, feature, parameters, made.nCanonical,
                           made.options.n_canonical_unders, &result);
  // Checked before any body is touched. Three distinct labels pass for a feature with three
  // canonical members, and a fourth is a mismatch.
  if (CountLabelsAfterRestore(feature, parameters, labels) > made.nCanonical) {
    return ResultTypeFeatureMismatch;
  }
  if (result != ResultTypeOk) return result;
  std::map<Tag, FeatureRestoreTopolsParameters> plan;
  if (!ToolkitFeatPlanRestoreTopols(feature, version, parameters, topols, labels, options, plan)) {
    return ResultTypeFailure;
  }

  for (const auto& [body, share] : plan) {
    Tag counterpart = kNullTag;
    if (ToolkitFeatAskCounterpartOnBody(parameters, body, feature, counterpart, true)) {
      const KernelJournalGuard journal("GYX_FEAT_restore_topols");
      const GYX_error error = GYX_FEAT_restore_topols(counterpart, share.topols, share.labels,
                                                      ForVersion(share.options, version));
      // Ends the whole edit, and bodies already handled keep their restored members.
      if (error) return ResultOf(error, kRestoreResults);
    } else {
      made.topols = share.topols;
      made.labels = share.labels;
      if (MakeCounterpart(version, made) == kNullTag) return ResultTypeBadInput;
    }
  }
  // Runs after all bodies are done, since a counterpart made above can turn a feature on one body
  // into one that spans several.
  ToolkitFeatUpdatePropertiesAcrossBodies(parameters, feature);
  return ResultTypeOk;
}

ResultType EditUnders(int version, const FeatureSetUndersParameters& share,
                      FeatureMultipleBodyParameters& parameters) {
  // From a feature that spans bodies, unders are only taken a whole counterpart at a time.
  Owned<Tag> unders;
  // This path is for pure removals. As soon as there are new unders, or the feature has no feature
  // property, the normal call below does the work.
  if (share.options.new_unders.empty() && parameters.GetFeatureProperty(share.feature) &&
      !GYX_FEAT_ask_unders(share.feature, &unders.count, &unders.data, nullptr)) {
    // The counterpart must hold a single under, and it must be the one to delete. The counterpart
    // then goes as a whole, because nothing would be left on it.
    const bool losesOnlyUnder =
        unders.count == 1 && unders.ToVector() == share.options.delete_unders;
    return losesOnlyUnder && ToolkitFeatDelete(share.feature) ? ResultTypeOk : ResultTypeFailure;
  }
  const KernelJournalGuard journal("GYX_FEAT_set_unders");
  return ResultOf(GYX_FEAT_set_unders(share.feature, share.nCanonicalUnders,
                                      ForVersion(share.options, version)),
                  kSetUndersResults);
}

// Plans first, then creates counterparts on bodies that need one, and last edits those that exist.
ResultType UpdateUnders(int version, Tag feature, int nCanonicalUnders,
                        FeatureMultipleBodyParameters& parameters,
                        const GYX_FEAT_set_unders_o_s& options) {
  std::map<Tag, FeatureSetUndersParameters> edits, creations;
  if (!ToolkitFeatPlanUnders(feature, version, parameters, nCanonicalUnders, options, edits,
                             creations)) {
    return ResultTypeFailure;
  }
  // Creations come before edits because they read the type and identifier from the feature, and an
  // edit may delete it.
  for (const auto& [body, share] : creations) {
    const GYX_TOPOL_make_feat_o_s holder{.unders = share.options.new_unders,
                                         .under_labels = share.options.new_labels,
                                         .n_canonical_unders = nCanonicalUnders,
                                         .type = ToolkitFeatAskType(version, feature)};
    // A holder has no members and a canonical count of 0, the one case in which
    // ToolkitTopolMakeFeat accepts an empty list.
    if (!ToolkitTopolMakeFeat(parameters, {}, {}, 0, ToolkitFeatAskIdentifier(feature), holder)) {
      return ResultTypeFailure;
    }
  }
  for (const auto& [body, share] : edits) {
    // Relies on Ok being zero: any other result ends the edit and is returned.
    if (const ResultType result = EditUnders(version, share, parameters)) return result;
  }
  UpdatePropertiesIfAlive(parameters, feature);
  return ResultTypeOk;
}

// Appends the feature if it is an orphan. False when that cannot be told.
bool NoteIfOrphan(Tag feature, FeatureMultipleBodyParameters& parameters, Tags& orphans) {
  // A feature without the feature property is no candidate, and is passed over without an error.
  if (!parameters.GetFeatureProperty(feature)) return true;
  int nCanonical = 0, nCanonicalUnders = 0;
  ResultType result = ResultTypeOk;
  ToolkitFeatAskNCanonicalOfCopy(parameters.GetVersion(), feature, nCanonical, nCanonicalUnders,
                                 &result);
  if (result != ResultTypeOk) return false;
  // Canonical members of its own keep a feature, whatever has become of its counterparts.
  if (nCanonical != 0) return true;
  // Without canonical members, a copy is an orphan once its counterparts are gone, or when it
  // holds no unders either.
  if (parameters.GetCounterparts(feature) != Tags{feature}) {
    // Counterparts still exist here, so the copy may stay as long as it holds at least one under.
    // A copy without counterparts skips this test and is an orphan even with unders.
    int underCount = 0;
    if (GYX_FEAT_ask_unders(feature, &underCount, nullptr, nullptr)) return false;
    if (underCount != 0) return true;
  }
  orphans.push_back(feature);
  return true;
}

}  // namespace

Tag ToolkitTopolMakeFeat(FeatureMultipleBodyParameters& parameters, const Tags& topols,
                         const std::vector<int>& labels, int nCanonical, int identifier,
                         const GYX_TOPOL_make_feat_o_s& options) {
  // Canonical members cannot exist without topols. With a canonical count of 0 the list may be
  // empty, which makes a feature that only holds unders.
  if (topols.empty() && nCanonical != 0) return kNullTag;
  std::map<Tag, MakeFeatureParameters> plan, underPlan;
  Tags underBodies;
  if (!ToolkitMakeFeatPlan(parameters, topols, labels, options, identifier, nCanonical, plan,
                           underPlan, underBodies)) {
    return kNullTag;
  }
  Tag first = kNullTag;
  // Counterparts that come from the unders are made first, so the returned tag is one of those if
  // there are any.
  for (const auto* shares : {&underPlan, &plan}) {
    for (const auto& [body, share] : *shares) {
      const Tag made = MakeCounterpart(parameters.GetVersion(), share);
      if (made == kNullTag) return kNullTag;
      if (first == kNullTag) first = made;
    }
  }
  // Has to wait until every counterpart exists, because the flag it writes depends on their
  // number.
  ToolkitFeatUpdatePropertiesAcrossBodies(parameters, first);
  return first;
}

// Deletes this one counterpart and leaves those on other bodies alone, unlike
// ToolkitFeatDeleteAll.
bool ToolkitFeatDelete(Tag counterpart) { return !GYX_FEAT_delete(counterpart); }

bool ToolkitFeatDeleteAll(Tag feature, FeatureMultipleBodyParameters& parameters) {
  return ForEachCounterpart(feature, parameters, GYX_FEAT_delete);
}

bool ToolkitFeatSetDormant(Tag feature, bool dormant, FeatureMultipleBodyParameters& parameters) {
  return ForEachCounterpart(feature, parameters,
                            [&](Tag tag) { return GYX_FEAT_set_dormant(tag, dormant); });
}

bool ToolkitFeatSetIdentifier(int version, Tag feature, int identifier,
                              FeatureMultipleBodyParameters& parameters) {
  return ForEachCounterpart(feature, parameters, [&](Tag tag) {
    // Opened inside the loop, so that each counterpart gets a journal report of its own.
    const KernelJournalGuard journal("GYX_FEAT_set_identifier");
    return GYX_FEAT_set_identifier(tag, identifier,
                                   ForVersion(GYX_options_s{.version = 2}, version));
  });
}

bool ToolkitFeatRemoveTopols(int version, Tag feature, const Tags& topols,
                             const GYX_FEAT_remove_topols_o_s& options,
                             FeatureMultipleBodyParameters& parameters, ResultType* result) {
  const ResultType outcome = RemoveTopols(version, feature, topols, options, parameters);
  // Written on success and failure alike, and always in step with the returned value.
  Set(result, outcome);
  return outcome == ResultTypeOk;
}

void ToolkitFeatRestoreTopols(int version, Tag feature, const Tags& topols,
                              const std::vector<int>& labels,
                              const GYX_FEAT_restore_topols_o_s& options,
                              FeatureMultipleBodyParameters& parameters, ResultType* result) {
  Set(result, RestoreTopols(version, feature, topols, labels, options, parameters));
}

void ToolkitFeatUpdateUnders(int version, Tag feature, int nCanonicalUnders,
                             FeatureMultipleBodyParameters& parameters,
                             const GYX_FEAT_set_unders_o_s& options, ResultType* result) {
  Set(result, UpdateUnders(version, feature, nCanonicalUnders, parameters, options));
}

// Works in two passes. A failure while features are being judged returns before anything has been
// deleted.
bool ToolkitDeleteOrphanUnderOnlyFeatures(FeatureMultipleBodyParameters& parameters) {
  Tags orphans;
  for (Tag body : parameters.GetBodies()) {
    Tags features;
    if (!ToolkitPartFindFeats(body, 0, features)) return false;
    for (Tag feature : features) {
      if (!NoteIfOrphan(feature, parameters, orphans)) return false;
    }
  }
  // Deleting during the search would change the counterparts by which later features are judged.
  // Take A without unders and B with one, neither with canonical members: A is an orphan, while B
  // stays because A still counted as its counterpart.
  for (Tag orphan : orphans) ToolkitFeatDelete(orphan);
  return true;
}

void ToolkitFeatUpdatePropertiesAcrossBodies(const FeatureMultipleBodyParameters& parameters,
                                             Tag feature) {
  const Tag attdef = parameters.GetFeaturePropertiesAttDef();
  // Without the attribute definition there is nothing to write the flag to.
  if (attdef == kNullTag) return;
  // The caller has just changed the counterparts, so a cached list could be out of date.
  FeatureMultipleBodyParameters fresh = parameters.WithoutCaches();
  const Tags counterparts = fresh.GetCounterparts(feature);
  const bool spansBodies = counterparts.size() > 1;
  for (Tag counterpart : counterparts) {
    // A feature on one body is written to only if it already has the property, to clear the flag.
    // On two bodies both counterparts get true, and once one is deleted, an update sets the other
    // to false.
    if (spansBodies || fresh.GetFeatureProperty(counterpart)) {
      FeaturePropertiesAttribData(attdef, fresh.GetVersion(), counterpart)
          .SetThirdFlag(spansBodies);
    }
  }
}

}  // namespace ZELMOUNIT017
