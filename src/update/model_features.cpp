// Removing and recreating procedural features. The application changes the model, inside its
// callbacks; the scope round them only makes the references follow.

#include <memory>
#include <ranges>

#include "io/info_collector.h"
#include "model/datums/coordinate_system.h"
#include "session/interaction.h"
#include "solver/constructions/rigid_feature_csys.h"
#include "solver/constructions/solver_rigid_feature.h"
#include "solver/core/solver.h"
#include "toolkit/feature_traversal.h"
#include "update/mapping_data.h"
#include "update/model.h"
#include "update/rpf_information.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using ZELMO::FeatureDefinitionData;
using ZELMO::StaticData;

// An object that is lent to a callback, and lives no longer than the operation.
struct Destroyer {
  // The object is ended by its own Destroy() and not by delete, so a Lent pointer that leaves
  // scope on an early return still ends it that way.
  void operator()(TaggedEntity* object) const { object->Destroy(); }
};
template <typename T>
using Lent = std::unique_ptr<T, Destroyer>;

// An empty pointer gives kNullTag, which is how the remove callback is told that no mapping is
// wanted.
Tag TagOf(const Lent<MappingData>& mapping) { return mapping ? mapping->GetTag() : kNullTag; }

// The flag starts out false, so the work goes on unless the call sets it.
bool IsAbortedAt(CodePosition position) {
  bool abort = false;
  StaticData::SetAbortableCodePositionReached(position, abort);
  return abort;
}

// ---- Complex features

// One walk over the complex features that are to go.
class ComplexFeatureRemover {
 public:
  // The arguments are kept as references and must outlive the remover. Without withMapping both
  // mappings stay empty, and the later code tests for that before it reads them.
  ComplexFeatureRemover(Interaction& interaction, const std::set<Tag>& excluded,
                        const ComplexFeatureRemoval& removal)
      : interaction_(interaction), excluded_(excluded), removal_(removal) {
    if (!removal.withMapping) return;
    lateBindings_.reset(new MappingData(&interaction, MappingData::ValidateLateBinding));
    changedTags_.reset(new MappingData(&interaction, MappingData::ValidateChangedTags));
  }

  // Works from the last feature to the first and stops at the first obstacle. What was removed
  // before that stays removed and stays listed in removed_, so WriteOutputs is still worth calling
  // after a failure.
  ResultType RemoveAll(const std::vector<FeatureBodyId>& features) {
    // The whole request must be known before the first removal. Otherwise a neighbour whose turn
    // comes later would be reported as a further feature.
    for (const FeatureBodyId& entry : features) requested_.insert(entry.feature);
    for (const FeatureBodyId& entry : features | std::views::reverse) {
      if (IsAbortedAt(CodePositionBeforeFeatureRemove)) return ResultTypeAborted;
      // A feature may be listed for several bodies. With entries 4, 7, 4 the walk removes 4, then
      // 7, and skips the second 4.
      if (removed_.contains(entry.feature)) continue;

      FeatureMultipleBodyParameters& parameters =
          interaction_.GetFeatureMultipleBodyParameters(entry.feature);
      if (!ToolkitFeatIsPristine(entry.feature, parameters)) return ResultTypeFeatureNotPristine;
      if (const ResultType obstacle = FindFurtherFeatures(parameters)) return obstacle;
      if (!Remove(entry)) return ResultTypeFeatureCallbackFailed;
      // Entered after the callback has succeeded, so a feature whose callback failed is not
      // reported as removed.
      removed_.insert(entry.feature);
    }
    return ResultTypeOk;
  }

  // The outputs differ in how they treat what the caller already holds: removedFeatures and
  // changedTags are overwritten, while lateBindings is added to, so its entries pile up over
  // several calls.
  void WriteOutputs() const {
    if (removal_.removedFeatures) *removal_.removedFeatures = removed_;
    if (!removal_.withMapping) return;
    if (removal_.changedTags) *removal_.changedTags = changedTags_->GetEntries();
    if (removal_.lateBindings) {
      const std::multimap<int, int>& entries = lateBindings_->GetEntries();
      removal_.lateBindings->insert(entries.begin(), entries.end());
    }
  }

 private:
  // Each removal may bring other features up against those that still stand, so this is asked anew
  // before every one.
  ResultType FindFurtherFeatures(FeatureMultipleBodyParameters& parameters) const {
    // Without a list of features to check, the search for neighbours is switched off and every
    // removal may go ahead.
    if (!removal_.featuresToCheck) return ResultTypeOk;
    std::vector<Tag> standing = *removal_.featuresToCheck;
    // Features removed earlier in this walk no longer exist in the model, so they must not be
    // handed to the toolkit as a starting point.
    std::erase_if(standing, [this](Tag feature) { return removed_.contains(feature); });
    if (standing.empty()) return ResultTypeOk;

    std::vector<Tag> neighbours;
    ToolkitFeatsGrowByAdjacentComplex(interaction_.GetVersion(), standing, parameters, neighbours);
    std::set<Tag> further;
    for (const Tag feature : neighbours) {
      // An excluded neighbour ends the whole removal at once. Further features found before it in
      // this loop have by then been written to the caller's list.
      if (excluded_.contains(feature)) return ResultTypeFeatureCallbackFailed;
      // Requested neighbours are no obstacle, and the insert filters out repeats. With neighbours
      // 7, 9, 9 and 7 requested, 9 is reported once and the result is
      // ResultTypeFurtherFeaturesFound.
      if (requested_.contains(feature) || !further.insert(feature).second) continue;
      if (removal_.furtherFeatures) removal_.furtherFeatures->emplace_back(feature);
    }
    return further.empty() ? ResultTypeOk : ResultTypeFurtherFeaturesFound;
  }

  // The inner block ends the timer right after the callback, so the bookkeeping below is not
  // counted as time spent in the application.
  bool Remove(const FeatureBodyId& entry) {
    FeatureProcedureCallbackStatus status;
    {
      const ScopedTimer timer(interaction_.GetInfoCollector(),
                              InfoCollectorType::kCPFRemoveCallbacks);
      status = callback_(interaction_.GetTag(), entry.feature, entry.body, entry.identifier,
                         TagOf(lateBindings_), TagOf(changedTags_));
    }
    // Runs before the status is judged, so faces bound by a callback that then failed are recorded
    // too.
    if (lateBindings_ && removal_.lateBoundValues) {
      for (const auto& [plane, face] : lateBindings_->GetRecentEntries()) {
        (*removal_.lateBoundValues)[entry.feature].push_back(face);
      }
      // The recent entries must be emptied after each feature, or the next one would be credited
      // with the faces of this one as well.
      lateBindings_->ClearRecentEntries();
    }
    // Any status other than Failed counts as success here. The rigid features are judged more
    // strictly, by Ok alone.
    return status != FeatureProcedureCallbackStatusFailed;
  }

  Interaction& interaction_;
  const std::set<Tag>& excluded_;
  const ComplexFeatureRemoval& removal_;
  // Initialised from interaction_, so it has to be declared after that member. The caller has
  // checked that the callback is set.
  const ZELMO::ComplexFeatureRemoveCallback callback_ =
      interaction_.GetComplexFeatureProcedureRemoveCallback();
  Lent<MappingData> lateBindings_;
  Lent<MappingData> changedTags_;
  std::set<Tag> requested_;
  // Serves three purposes: it skips repeated entries, thins out the features to check, and becomes
  // the removedFeatures output.
  std::set<Tag> removed_;
};

ResultType RecreateInOrder(Interaction& interaction, const std::vector<FeatureBodyId>& features,
                           Tag mapping) {
  // Fetched once and called without a test, so the caller must have made sure that it is set.
  const auto callback = interaction.GetComplexFeatureProcedureRecreateCallback();
  // Goes through the features in the order given, the reverse of the removal: for 4, 7 the removal
  // takes 7 first and this takes 4 first. After an abort or a failure, those already recreated
  // stay.
  for (const FeatureBodyId& entry : features) {
    if (IsAbortedAt(CodePositionBeforeFeatureRecreate)) return ResultTypeAborted;
    const ScopedTimer timer(interaction.GetInfoCollector(),
                            InfoCollectorType::kCPFRecreateCallbacks);
    if (callback(interaction.GetTag(), entry.feature, entry.body, entry.identifier, mapping) ==
        FeatureProcedureCallbackStatusFailed) {
      return ResultTypeFeatureCallbackFailed;
    }
  }
  return ResultTypeOk;
}

// ---- Rigid features

FeatureDefinitionData DefinitionOf(int version, Tag feature) {
  // Reads the body and the identifier from the feature itself, so it has to run while the feature
  // still exists, before the remove callback.
  FeatureDefinitionData definition;
  definition.SetFeatureTag(feature);
  definition.SetBody(GetOwningParentBody(version, feature).GetTag());
  definition.SetFeatureId(ToolkitFeatAskIdentifier(feature));
  return definition;
}

// The attribute would go with its feature. The update writes it again on the new one.
void DetachCoordinateSystem(const SolverRigidFeature* feature) {
  // Each step may come up empty: no solver feature, no frame, or no coordinate system. In any of
  // these cases there is nothing to detach.
  const RigidFeatureCSys* frame = feature ? feature->GetRigidFeatureFCS() : nullptr;
  CoordinateSystem* system = frame ? frame->GetCoordinateSystem() : nullptr;
  if (system) system->RemoveAttribute();
}

// Of the features that moved. The solver knows those of the edited body, not of its alternate.
std::map<Tag, Xform> SolvedTransforms(Solver& solver, const FeatureDefinitionGroups& definitions) {
  std::map<Tag, Xform> transforms;
  for (const FeatureDefinitionData& definition : definitions | std::views::join) {
    // Two tags are in play. The solver is asked by the tag on the original body, which differs
    // when alternate bodies are in use, but the result is filed under the tag in the definition,
    // the one the application was given.
    Tag solved = definition.GetFeatureTag();
    if (StaticData::GetGetAlternateBodyCallback()) {
      StaticData::GetRigidFeatureTagOnOriginalBody(definition.GetFeatureId(), definition.GetBody(),
                                                   solved);
    }
    Xform transform;
    solver.GetFeatureTransform(solved, transform);
    // Identity transforms are left out, so a feature that is missing from the map has no movement
    // to report.
    if (!transform.IsIdentity()) transforms.emplace(definition.GetFeatureTag(), transform);
  }
  return transforms;
}

std::map<Tag, Tag> FindNewTags(Interaction& interaction,
                               const FeatureDefinitionGroups& definitions) {
  std::map<Tag, Tag> newTags;
  for (const FeatureDefinitionData& definition : definitions | std::views::join) {
    const ZELMOBody body(definition.GetBody());
    // The new feature is looked up by body and identifier, since its tag is not known beforehand.
    std::vector<Tag> found;
    body.FindFeatures(definition.GetFeatureId(), interaction.GetFeatureMultipleBodyParameters(body),
                      found);
    // An entry is made for a single match with a different tag. For old tag 40, a find of 55 gives
    // 40 to 55; a find of 40 itself, of nothing, or of both 55 and 56 gives no entry.
    if (found.size() == 1 && found.front() != definition.GetFeatureTag()) {
      newTags.emplace(definition.GetFeatureTag(), found.front());
    }
  }
  return newTags;
}

}  // namespace

ResultType Model::RemoveComplexProceduralFeatures(Interaction* interaction,
                                                  const std::set<Tag>& excluded,
                                                  const std::vector<FeatureBodyId>& features,
                                                  const ComplexFeatureRemoval& removal) {
  // Tested before the callback, so an empty request succeeds even where no callback is set.
  if (features.empty()) return ResultTypeOk;
  if (!interaction->GetComplexFeatureProcedureRemoveCallback()) {
    return ResultTypeFeatureCallbackNotSet;
  }
  Model scope(interaction);
  // Must come before the first callback, since the changes to follow are noted while the callbacks
  // run.
  scope.SetupReferenceTracking();

  ComplexFeatureRemover remover(*interaction, excluded, removal);
  const ResultType result = remover.RemoveAll(features);
  remover.WriteOutputs();
  // Done whatever the result was: after an abort halfway, the features already removed have
  // changed the model, and the references must follow that.
  scope.FollowReferences();
  return result;
}

ResultType Model::RecreateComplexProceduralFeatures(Interaction* interaction,
                                                    const std::vector<FeatureBodyId>& features,
                                                    std::multimap<int, int>* mapping) {
  if (features.empty()) return ResultTypeOk;
  if (!interaction->GetComplexFeatureProcedureRecreateCallback()) {
    return ResultTypeFeatureCallbackNotSet;
  }
  Model scope(interaction);
  scope.SetupReferenceTracking();

  // Handed to every callback of the run under one tag, so the entries of all the features gather
  // in it.
  const Lent<MappingData> entered(new MappingData(interaction));
  const ResultType result = RecreateInOrder(*interaction, features, entered->GetTag());
  // Replaces what the caller's map held, and is done after a failure or an abort too.
  if (mapping) *mapping = entered->GetEntries();
  scope.FollowReferences();
  return result;
}

ResultType Model::RemoveRigidFeatures(Interaction* interaction, const std::vector<Tags>& groups,
                                      const std::map<Tag, SolverRigidFeature*>& solverFeatures,
                                      FeatureDefinitionGroups& definitions) {
  // Emptied before the callback is looked up, so the caller never reads definitions left from an
  // earlier call.
  definitions.RemoveAll();
  const auto callback = interaction->GetRigidFeatureProcedureRemoveCallback();
  // A missing callback is no error for rigid features: there is nothing to do, and the definitions
  // stay empty.
  if (!callback) return ResultTypeOk;
  Model scope(interaction);
  scope.SetupReferenceTracking();

  for (const Tags& group : groups) {
    ZELMO::Array<FeatureDefinitionData> ofGroup;
    // The groups keep their order, but each one is turned round: groups {1, 2} and {3} are passed
    // on as {2, 1} and {3}.
    for (const Tag feature : group | std::views::reverse) {
      ofGroup.Add(DefinitionOf(interaction->GetVersion(), feature));
      // Has to happen before the callback, as the frame's attribute sits on a feature that is
      // about to go.
      if (solverFeatures.contains(feature)) DetachCoordinateSystem(solverFeatures.at(feature));
    }
    definitions.Add(std::move(ofGroup));
  }

  // One callback takes all the groups together. If it does not return Ok, the method leaves
  // without following the references.
  if (callback(interaction->GetTag(), definitions, kNullTag) != FeatureProcedureCallbackStatusOk) {
    return ResultTypeFeatureCallbackFailed;
  }
  return scope.FollowReferences() ? ResultTypeOk : ResultTypeFailure;
}

ResultType Model::RecreateRigidFeatures(Interaction* interaction, Solver* solver,
                                        const FeatureDefinitionGroups& definitions,
                                        std::map<Tag, Tag>& newTags) {
  const auto callback = interaction->GetRigidFeatureProcedureRecreateCallback();
  if (!callback) return ResultTypeOk;
  Model scope(interaction);
  scope.SetupReferenceTracking();

  const Lent<FeatureProcedureRecreateCallbackInformation> information(
      FeatureProcedureRecreateCallbackInformation::Create(interaction));
  // Without a solver the application gets the information object with no transforms set.
  if (solver) information->SetFeatureTagToXformMap(SolvedTransforms(*solver, definitions));

  const auto status = callback(interaction->GetTag(), definitions, information->GetTag());
  // Must wait for the callback, which makes the features to be found. It comes before the status
  // test, so the caller learns the new tags of those that were recreated even when the callback
  // reports a failure.
  newTags = FindNewTags(*interaction, definitions);
  if (status != FeatureProcedureCallbackStatusOk) return ResultTypeFeatureCallbackFailed;
  return scope.FollowReferences() ? ResultTypeOk : ResultTypeFailure;
}

}  // namespace ZELMOUNIT017
