// Applying the solved changes to faces: one face changer for each group of bodies that can change
// together, with chamfer labels kept alive, small changes watched and the reblended and
// rechamfered faces noted for the interaction.

#include <array>
#include <set>
#include <string>

#include "cache/offset_data_units.h"
#include "configure/framework/configure_connection.h"
#include "io/info_collector.h"
#include "io/unit_access_data.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/replacement_lookup.h"
#include "solver/operations/solution_change_data.h"
#include "toolkit/feature_traversal.h"
#include "update/chamfer_label_manager.h"
#include "update/face_changer.h"
#include "update/small_change_detector.h"
#include "update/tracking_manager.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// The face changer's counts of changes that change nothing, summed over the groups for tests.
struct FaceChangeTotals {
  // One count for each value in Add, in the same order. The size must match that list, because the
  // loop there runs to counts.size().
  std::array<int, 11> counts = {};

  void Add(const FaceChanger& changer) {
    const int values[] = {changer.GetNumberOfFacesToChange(),
                          changer.GetNumberOfOtherChanges(),
                          changer.GetNumberOfIdentityTransforms(),
                          changer.GetNumberOfZeroCylinderRadiusChanges(),
                          changer.GetNumberOfZeroSphereRadiusChanges(),
                          changer.GetNumberOfZeroTorusRadiusChanges(),
                          changer.GetNumberOfZeroMinorRadiusChanges(),
                          changer.GetNumberOfZeroHalfAngleChanges(),
                          changer.GetNumberOfUnchangedBlendUnders(),
                          changer.GetNumberOfUnchangedDependentChamferFaces(),
                          changer.GetNumberOfUnchangedOffsetFaces()};
    for (size_t i = 0; i < counts.size(); ++i) counts[i] += values[i];
  }

  void Report() const {
    std::vector<std::string> texts;
    for (int count : counts) texts.push_back(std::to_string(count));
    ZELMO::StaticData::ReportInfoTrueInTest(
        ZELMO::TestDataCallbackHandler::TestInfoType::FaceChangeStatistics, texts);
  }
};

// Without operations there is no step face choice, which counts as off.
StepFaceType GetOperationsStepFaceType(const OperationsManager* operations) {
  return operations ? operations->GetStepFaceType() : StepFaceOff;
}

}  // namespace

// Splits the changes into groups of bodies and runs one face changer for each, in order, stopping
// at the first group that fails. Groups already done are not undone here. A false return without
// an error in result is possible, when a group has only turned up further procedural features.
bool UpdateManager::ApplyFaceChangesPerBodyGroup(Interaction* interaction,
                                                 OperationsManager* operations,
                                                 EntityChangesForUpdate& changes,
                                                 SolutionChangeData* solution, ResultType& result,
                                                 GeometryChanges* wireframeChanges) {
  ClearGeometryChangesForGYX();
  std::set<Tag> rigidFeatures;
  for (const auto& [feature, tool] : temporaryToolBodies_) rigidFeatures.insert(feature);
  const StepFaceType selectedStepFaceType = GetOperationsStepFaceType(operations);
  const StepFaceType otherStepFaceType = interaction->GetStepFaceType();

  ConfigureConnectionArray connections(GetConfigureConnections());
  connections.DuplicateSweptConfigureConnections(*this);
  // Must come before the split, so that changes to profile edges and vertices are grouped by the
  // swept faces and edges they stand for.
  MapToSweptFacesAndEdgesIfEntitiesAreProfileEdgesAndVertices(changes);

  std::vector<std::set<ZELMOBody>> bodyGroups;
  std::vector<GeometryChanges> changeGroups;
  // The two vectors run in parallel: bodyGroups[i] holds the bodies to which changeGroups[i]
  // applies.
  changes.SplitBodyEntityChangesInCompatibleGroups(operations, *this, bodyGroups, changeGroups);

  const bool counting = ZELMO::StaticData::GetTestDataCallbackHandler() != nullptr;
  FaceChangeTotals totals;
  ChamferLabelManager chamferLabels(interaction);
  InfoCollector& collector = interaction->GetInfoCollector();
  const PreviewMode preview = interaction->GetPreviewMode();
  FaceChangerSettings settings;
  settings.recordChanges =
      preview != PreviewModeOff || interaction->GetSolutionDataMode() == SolutionDataModeOn;
  settings.solutionChanges = solution;
  settings.selectedStepFaceType = selectedStepFaceType;
  settings.otherStepFaceType = otherStepFaceType;
  settings.liveFacesOnly = true;

  bool failed = false;
  for (size_t group = 0; group < bodyGroups.size() && !failed; ++group) {
    // The collected changes grow from group to group; they were cleared once, before the loop, and
    // so cover the groups handled so far.
    AddGeometryChangesForGYX(changeGroups[group]);
    std::unique_ptr<FaceChanger> changer;
    {
      const ScopedTimer timer(collector,
                              InfoCollectorType::kApplyFaceTransformsFaceChangerConstructor);
      // Made through a pointer so that the timer's scope can end right after the construction
      // while the changer lives on for the rest of the pass.
      changer = std::make_unique<FaceChanger>(interaction, bodyGroups[group], connections,
                                              *laminarEdgeControls_, settings);
    }
    bool setUp = false;
    {
      const ScopedTimer timer(collector, InfoCollectorType::kApplyFaceTransformsFaceChangerSetup);
      setUp = changer->Setup(changeGroups[group], operations, this, wireframeChanges);
    }
    if (!setUp) result = ResultTypeFailure;
    std::set<Tag> facesToChange;
    std::set<Tag> topologicalFaces;
    {
      const ScopedTimer timer(collector, InfoCollectorType::kDetectHeadRef);
      changer->GetFacesToChange(facesToChange);
      const SLBUtils& utils = interaction->GetSLBUtils();
      for (Tag face : facesToChange) {
        // The changer may also list plain geometry. Chamfer labels are stored for topological
        // faces only, so these are kept in a set of their own.
        if (!utils.IsGeom(face)) topologicalFaces.insert(face);
      }
    }
    std::set<Tag> affected;
    GetRigidFeaturesAffectedByFaceChange(rigidFeatures, bodyGroups[group], affected, facesToChange);
    // Emptied for each group, since the changer is given its address and anything found in it
    // after the group is applied counts as a failure.
    discoveredProceduralFeatures_.clear();
    changer->SetFeatureBodyIds(&discoveredProceduralFeatures_);

    bool succeeded = false;
    // In the failure-only preview a group is applied even though its setup failed. The && setUp
    // after the call still makes the group count as failed, whatever ApplyGroup returns.
    if (setUp || preview == PreviewModeFailureOnly) {
      succeeded = ApplyGroup(*changer, bodyGroups[group], facesToChange, topologicalFaces, affected,
                             chamferLabels, solution, result) &&
                  setUp;
      if (counting) totals.Add(*changer);
    }
    failed = !succeeded || !discoveredProceduralFeatures_.empty();
  }

  // Runs after a failure too. try_emplace leaves a change that the caller's map already holds for
  // an entity as it is and adds only the missing ones.
  if (wireframeChanges) {
    for (const auto& [entity, change] : connections.GetGeometryChanges()) {
      wireframeChanges->try_emplace(entity, change);
    }
  }
  if (counting) totals.Report();
  return !failed;
}

// Applies one group between two halves of bookkeeping: labels and entity data are recorded while
// the old faces still exist, then carried over with the help of the tracking data. The steps after
// the update also run when it fails, and only the update's own success is returned.
bool UpdateManager::ApplyGroup(FaceChanger& changer, const std::set<ZELMOBody>& bodies,
                               const std::set<Tag>& facesToChange,
                               const std::set<Tag>& topologicalFaces, std::set<Tag>& affected,
                               ChamferLabelManager& chamferLabels, SolutionChangeData* solution,
                               ResultType& result) {
  Interaction& interaction = *interaction_;
  // Has to precede the update, as RelabelChamfers can only put back what was stored from the faces
  // before they changed.
  chamferLabels.StoreChamferLabels(topologicalFaces);
  const bool smallChanges = interaction.GetSmallChangeReportingFlag();
  if (smallChanges) {
    const ScopedTimer timer(interaction.GetInfoCollector(),
                            InfoCollectorType::kSmallChangesRecordEntityData);
    smallChanges_->RecordEntityData(facesToChange, GetProfileMappingData());
  }

  GYX_ENTITY_track_r_s tracking;
  std::map<Tag, Tag> replaced;
  bool applied = false;
  {
    const ScopedTimer timer(interaction.GetInfoCollector(),
                            InfoCollectorType::kUpdateRigidGYXFeats);
    applied = UpdateRigidGYXFeats(bodies, changer, tracking, affected, replaced, result);
  }
  TrackingManager* trackingManager = interaction.GetTrackingManager();
  if (smallChanges && trackingManager) {
    smallChanges_->ProcessTrackingData(*trackingManager, GetProfileMappingData());
  }
  if (trackingManager) chamferLabels.RelabelChamfers(*trackingManager);
  GYX_ENTITY_track_r_f(&tracking);
  // The update may have given entities new tags, so the recorded solution is switched from the old
  // tags to the new ones.
  if (solution) solution->ReplaceEntityTags(replaced);
  NoteReblendedFaces(changer);
  return applied;
}

// Notes the faces with a blend change for the interaction, chamfers apart from other blends. A
// chamfer on a face swept from a profile is noted by its profile edge; one without such an edge,
// and any other blend, is noted by the face itself.
void UpdateManager::NoteReblendedFaces(const FaceChanger& changer) {
  UnitAccessData& records = interaction_->GetUnitAccessData();
  for (int index = 0; index < changer.GetNumberOfFacesToChange(); ++index) {
    GYX_FACE_change_s change;
    const Tag face = changer.GetFaceToChange(index, &change);
    const auto* blend = change.As<GYX_FACE_change_blend_s>();
    // Null for a change of another kind, which leaves nothing to note.
    if (!blend) continue;
    if (blend->options.section == GYX_section_chamfer_c) {
      Tag profileEdge = kNullTag;
      const bool swept = EntityIsProfileSweptFace(face, &profileEdge) && profileEdge != kNullTag;
      records.rechamferEntities.push_back(swept ? profileEdge : face);
    } else {
      records.reblendEntities.push_back(face);
    }
  }
}

// Adds to affected the rigid features in the group's bodies that are being replaced, or that have
// a face which changes or borders on one that changes. If a feature has faces 12 and 13 and only
// face 20 beside 13 changes, the feature is still affected. Entries already in the set are kept.
void UpdateManager::GetRigidFeaturesAffectedByFaceChange(const std::set<Tag>& rigidFeatures,
                                                         const std::set<ZELMOBody>& groupBodies,
                                                         std::set<Tag>& affected,
                                                         const std::set<Tag>& facesToChange) const {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const ReplacementLookup* lookup = solver_ ? solver_->GetReplacementLookup() : nullptr;
  for (Tag feature : rigidFeatures) {
    if (!interaction_->EntityIsInBodyList(feature, groupBodies)) continue;
    if (lookup && lookup->IsReplacingRPF(feature)) {
      affected.insert(feature);
      // A replaced feature is affected whatever its faces do, so its topology need not be asked
      // for.
      continue;
    }
    std::vector<Tag> topologies;
    ToolkitFeatAskFirstTopolsCallback(interaction_->GetVersion(), feature,
                                      interaction_->GetFeatureMultipleBodyParameters(feature),
                                      topologies);
    for (Tag topology : topologies) {
      if (!utils.IsFace(topology)) continue;
      bool touches = facesToChange.contains(topology);
      // The neighbours are fetched only if the face itself does not change, which saves the query
      // in the plain case.
      if (!touches) {
        std::vector<Tag> neighbours;
        utils.FaceGetAdjacentFaces(topology, neighbours);
        touches =
            std::ranges::any_of(neighbours, [&](Tag face) { return facesToChange.contains(face); });
      }
      if (touches) {
        affected.insert(feature);
        break;
      }
    }
  }
}

// The first change recorded for an entity stays; a later group does not overwrite it.
void UpdateManager::AddGeometryChangesForGYX(const GeometryChanges& changes) {
  for (const auto& [entity, change] : changes) geometryChangesForGYX_.try_emplace(entity, change);
}

// Unlike AddGeometryChangesForGYX, this overwrites an entry that is already there, so the last
// change given for an entity holds.
void UpdateManager::TestAddGeometryChangeForGYX(Tag entity, const GeometryChangeForUpdate& change) {
  geometryChangesForGYX_[entity] = change;
}

}  // namespace ZELMOUNIT017
