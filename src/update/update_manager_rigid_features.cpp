// Rigid procedural features in the face change of a body group. Their faces follow the feature's
// transform instead of the general change: each affected feature is reintegrated from the tool
// body that configure kept. When the change still fails, or the application asked for it, the
// features are removed through its callbacks, the faces changed without them, and the features
// recreated.

#include <algorithm>

#include "foundation/tolerance.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "options/face_change_options.h"
#include "options/replace_options.h"
#include "session/interaction.h"
#include "session/reintegrate_data.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/replacement_lookup.h"
#include "solver/operations/solver_operation.h"
#include "toolkit/call_frame.h"
#include "toolkit/feature_traversal.h"
#include "toolkit/features.h"
#include "update/face_changer.h"
#include "update/feature_sort.h"
#include "update/mapping_data.h"
#include "update/model.h"
#include "update/tracking_manager.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// The status of a failed removal step when no face change has failed yet.
constexpr int kRemovalFailed = 18030;

// Keeps the code of a change that has already failed, so that a later removal failure doesn't hide
// it. With 0 it returns 18030, so a failed removal can never be read as success.
int FailedStatus(int status) { return status != 0 ? status : kRemovalFailed; }

// Whether the application asks to stop before the rigid features are taken off.
bool IsRigidFeatureRemovalAborted() {
  // The flag starts as false, so the step goes on unless the call sets it.
  bool abort = false;
  ZELMO::StaticData::SetAbortableCodePositionReached(CodePositionRigidFeatureRemoval, abort);
  return abort;
}

// Each feature takes the name that the application knows it by; false when one has none.
bool TakeApplicationNames(const std::map<int, Tag>& byIdentifier, std::vector<Tag>& features) {
  // The tags are swapped in place, so after a false return the list may hold a mix of old and new
  // names; the caller gives the list up in that case. An empty list succeeds.
  for (Tag& feature : features) {
    const auto found = byIdentifier.find(ToolkitFeatAskIdentifier(feature));
    if (found == byIdentifier.end()) return false;
    feature = found->second;
  }
  return true;
}

}  // namespace

// Handles the part of the affected features that lies in the given bodies. Those features leave
// the affected set only when the whole change succeeded, so after a failure the caller still finds
// them there.
bool UpdateManager::UpdateRigidGYXFeats(const std::set<ZELMOBody>& bodies, FaceChanger& faceChanger,
                                        GYX_ENTITY_track_r_s& tracking, std::set<Tag>& affected,
                                        std::map<Tag, Tag>& replaced, ResultType& result) {
  Tags features;
  for (Tag feature : affected) {
    if (interaction_->EntityIsInBodyList(feature, bodies)) features.push_back(feature);
  }
  const bool applied =
      ReintegrateAndApplyFaceChanges(features, faceChanger, tracking, replaced, result);
  if (applied) {
    for (Tag feature : features) affected.erase(feature);
  }
  return applied;
}

// Sets up one reintegration per feature, applies the faces and cleans up. With no features listed
// in rigidProceduralFeatures_ the change is first tried with all features in place, and the
// removal route follows only on failure. With features listed, the removal route is taken at once
// and needs both the remove and the recreate callback.
bool UpdateManager::ReintegrateAndApplyFaceChanges(const Tags& features, FaceChanger& faceChanger,
                                                   GYX_ENTITY_track_r_s& tracking,
                                                   std::map<Tag, Tag>& replaced,
                                                   ResultType& result) {
  const bool alternateBodies = ZELMO::StaticData::GetGetAlternateBodyCallback() != nullptr;
  std::map<Tag, ZELMOBody> featureBodies;
  // A failure here doesn't return early. The copies made so far are in featureBodies and must
  // still reach FinishReintegration, which deletes them; ok then makes the answer false whatever
  // the face change gives.
  bool ok = ReintegrateFeatures(features, faceChanger, replaced, featureBodies);

  FaceChangeOptions options;
  if (const OperationsManager* operations = interaction_->GetOperationsManager();
      operations && operations->Count() > 0) {
    // Only the first operation is asked, and only if its options are replace options; otherwise
    // the defaults stand.
    if (const auto* replace =
            dynamic_cast<const ReplaceOptions*>(operations->GetOperationOptions(0))) {
      replace->SetUpGYXFaceChangeOptions(options);
    }
  }
  AddBendVertexReplacements(options);

  std::vector<MappingData*> mappingList;
  for (const auto& [feature, body] : featureBodies) {
    // Both lookups find an existing entry, because ReintegrateFeatures puts a feature into
    // featureBodies only when it has a tool body, and stores the alternate result before it looks
    // at the outcome.
    const Tag mapping = alternateBodies ? alternateReintegrationResults_[feature].second
                                        : temporaryToolBodies_[feature].data.mappingData;
    if (MappingData* data = interaction_->FindMappingDataFromTag(mapping)) {
      mappingList.push_back(data);
    }
  }
  // Called once all reintegrations are set up and before any face is changed, so the callback gets
  // the face changer with the operations of the rigid features in it.
  CallFaceChangerCallback(faceChanger);

  int status = 0;
  if (rigidProceduralFeatures_.empty()) {
    const ScopedTimer timer(interaction_->GetInfoCollector(),
                            InfoCollectorType::kFaceChangeWithNoRPFRemoval);
    status = ApplyFaceChangesByUpdateMethod(faceChanger, options, tracking, mappingList,
                                            faceChangeReport_, replaced);
    if (status != 0) {
      // The non-zero status tells the callee that a change has failed, so it picks features from
      // the failure report instead of starting with the requested ones.
      status = ApplyFaceChangesWithRPFsRemoved(status, featureBodies, faceChanger, options,
                                               tracking, mappingList, replaced, result);
    }
  } else if (!interaction_->GetRigidFeatureProcedureRemoveCallback() ||
             !interaction_->GetRigidFeatureProcedureRecreateCallback()) {
    ok = false;
  } else {
    // The 0 stands for no change tried yet and makes the first pass take off the features in
    // rigidProceduralFeatures_.
    status = ApplyFaceChangesWithRPFsRemoved(0, featureBodies, faceChanger, options, tracking,
                                             mappingList, replaced, result);
  }
  // A change that the toolkit gave up at its bound of work, or refused at an edge or a vertex too
  // loose for its body, is told apart from one that has no geometry, and one that only the
  // distant-clash repair, left off, would have mended from one that cannot be mended: the caller
  // hears the code that the toolkit's errors map to, and knows what it could switch on.
  const bool tells = status == GYX_ERROR_search_bound_c || status == GYX_ERROR_bad_tolerance_c ||
                     status == GYX_ERROR_distant_clash_c;
  // A result that is already set, such as an abort or a failed removal, is more specific and isn't
  // overwritten.
  if (tells && result == ResultTypeOk) {
    result = ToolkitErrorToResult(status);
  }
  const bool answer = ok && status == 0;
  FinishReintegration(featureBodies, answer);
  return answer;
}

// Makes a copy of each kept tool body, places it by the feature's transform and has the
// interaction set up the operations in the face changer. A feature without a kept tool body is
// skipped and gets no entry in featureBodies. The first setup that fails ends the loop, so later
// features get no copy.
bool UpdateManager::ReintegrateFeatures(const Tags& features, FaceChanger& faceChanger,
                                        std::map<Tag, Tag>& replaced,
                                        std::map<Tag, ZELMOBody>& featureBodies) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const bool alternateBodies = ZELMO::StaticData::GetGetAlternateBodyCallback() != nullptr;
  const ReplacementLookup* lookup = solver_ ? solver_->GetReplacementLookup() : nullptr;
  for (Tag feature : features) {
    const auto tool = temporaryToolBodies_.find(feature);
    if (tool == temporaryToolBodies_.end()) continue;
    // A local copy, so that the shells renamed below don't alter the entry kept in
    // temporaryToolBodies_.
    RPFReintegrateData data = tool->second.data;
    const ZELMOBody copy = GetToolBodyCopy(feature);
    // The shells are named on the tool body; the copy has its own, with the same identifiers.
    std::set<std::pair<int, Tag>> shells;
    for (auto [label, shell] : data.labelShells) {
      const int identifier = utils.EntityGetIdentifier(shell);
      // Identifier 0 can't single out a shell, so no search is made for it. If the copy has no
      // match, the label keeps the shell of the tool body. For example, label 2 on a shell with
      // identifier 57 moves to the copy's shell with identifier 57.
      const Tag same =
          identifier == 0 ? kNullTag : copy.FindEntityByIdentifier(EntityClass::kShell, identifier);
      shells.emplace(label, same != kNullTag ? same : shell);
    }
    data.labelShells = shells;
    copy.ChangePartition(interaction_->GetVersion(), utils.EntityGetPartition(feature));
    // Recorded before the setup, which may fail, so that FinishReintegration deletes this copy in
    // that case too.
    featureBodies[feature] = copy;
    Xform placement;
    GetFeatureTransform(feature, placement);
    const bool replacing = lookup && lookup->IsReplacingRPF(feature);
    ResultType reintegrated = ResultTypeOk;
    if (!alternateBodies) {
      reintegrated = interaction_->SetupReintegrateOperations(feature, copy, placement, data,
                                                              faceChanger, replacing, replaced);
    } else {
      Tag alternateFeature = kNullTag;
      Tag alternateMapping = kNullTag;
      reintegrated = interaction_->SetupReintegrateOperationsForPFOnAlternateBody(
          feature, copy, placement, data, alternateFeature, alternateMapping, faceChanger,
          replacing, replaced);
      // Stored even if the setup failed, since the caller reads the entry for every feature in
      // featureBodies.
      alternateReintegrationResults_[feature] = {alternateFeature, alternateMapping};
    }
    if (reintegrated != ResultTypeOk) return false;
  }
  return true;
}

// Passes the stored bend vertex positions on to the face change. A position that the options
// already hold for a vertex wins over the stored one, and if two vertices lead to the same
// alternate, the first one walked wins.
void UpdateManager::AddBendVertexReplacements(FaceChangeOptions& options) const {
  const double tolerance = interaction_->GetModellingTolerance();
  for (const auto& [vertex, position] : bendVertexReplacements_) {
    Tag target = vertex;
    if (ZELMO::StaticData::GetGetAlternateBodyCallback()) {
      ZELMO::Array<int> alternates;
      ZELMO::StaticData::GetAlternateEntities(vertex, SLB_CLASS_vertex, alternates);
      // Only a single alternate is unambiguous. With none, or with two or more, the position stays
      // on the vertex itself.
      if (alternates.GetSize() == 1) target = alternates.GetAt(0);
    }
    if (!options.HasVertexPosition(target)) options.AddVertexPosition(target, position, tolerance);
  }
}

// Ends a reintegration: the copies are deleted after success and failure alike, but the features
// are remade only after success. The remake runs before the first copy is deleted.
void UpdateManager::FinishReintegration(const std::map<Tag, ZELMOBody>& featureBodies,
                                        bool succeeded) {
  for (const auto& [feature, copy] : featureBodies) {
    // Objects destroyed on the first pass are not found again, so each is remade once.
    if (succeeded) RemakeFeaturesFromMappingData();
    ZELMOBody body = copy;
    if (body.IsEntity()) body.Delete(interaction_->GetVersion());
  }
}

// Hands each kept feature with live mapping data to the application's remake callback. It walks
// all of temporaryToolBodies_, not only the group just changed. Without a callback nothing is
// remade and the mapping data stays.
void UpdateManager::RemakeFeaturesFromMappingData() {
  const auto remake = interaction_->GetFeatureRemakeCallback();
  if (!remake) return;
  for (const auto& [feature, tool] : temporaryToolBodies_) {
    if (tool.data.mappingData == kNullTag) continue;
    MappingData* mapping = interaction_->FindMappingDataFromTag(tool.data.mappingData);
    if (!mapping) continue;
    Tag target = feature;
    MappingData* alternate = nullptr;
    // A feature reintegrated on an alternate body is remade under its alternate tag and with the
    // alternate mapping. If that mapping isn't found, the callback gets the feature's own mapping.
    if (const auto found = alternateReintegrationResults_.find(feature);
        found != alternateReintegrationResults_.end()) {
      target = found->second.first;
      alternate = interaction_->FindMappingDataFromTag(found->second.second);
    }
    int remade = target;
    ResultType status = ResultTypeOk;
    remake(interaction_->GetTag(), target, tool.body,
           alternate ? alternate->GetTag() : mapping->GetTag(), remade, status);
    // Destroyed only after the callback, which receives the tag of the mapping and may look it up.
    mapping->Destroy();
    if (alternate) alternate->Destroy();
  }
}

std::map<Tag, SolverRigidFeature*> UpdateManager::GetSolverRigidFeatures() const {
  std::map<Tag, SolverRigidFeature*> features;
  Tags tags;
  solver_->GetRigidFeatures(tags);
  for (Tag feature : tags) features[feature] = solver_->FindSolverRigidFeature(feature);
  return features;
}

// Takes rigid features off in passes and applies the face change again after each pass, until it
// succeeds or no candidate is left. An incoming status of 0 means that nothing was tried yet; any
// other value is the code of the change that failed. Definitions from all passes are gathered and
// recreated together once the status is 0.
int UpdateManager::ApplyFaceChangesWithRPFsRemoved(
    int status, const std::map<Tag, ZELMOBody>& featureBodies, FaceChanger& faceChanger,
    FaceChangeOptions& options, GYX_ENTITY_track_r_s& tracking,
    std::vector<MappingData*>& mappingList, std::map<Tag, Tag>& replaced, ResultType& result) {
  // Each pass overwrites status, so the incoming value is kept for the early returns and for
  // telling a forced removal from a retry.
  const int before = status;
  // The features that the application asked to have taken off and made again are removed on the
  // first pass, tool body or none: without them the group's face change would never be applied,
  // and the step would report as done a change that it did not make.
  const bool forced = before == 0 && !rigidProceduralFeatures_.empty();
  if (!interaction_->GetRigidFeatureProcedureRemoveCallback() ||
      !interaction_->GetRigidFeatureProcedureRecreateCallback() ||
      (featureBodies.empty() && !forced)) {
    return before;
  }
  // Built before the loop, while none of the features has been taken off and each can still be
  // asked for its identifier.
  const std::map<int, Tag> byIdentifier = ApplicationNamesByIdentifier(featureBodies, forced);

  std::set<Tag> handled;
  FeatureDefinitionGroups toRecreate;
  bool first = before == 0;
  bool aborted = false;
  do {
    // Asked on every pass, before the next features are touched.
    if (IsRigidFeatureRemovalAborted()) {
      result = ResultTypeAborted;
      aborted = true;
      break;
    }
    Tags remove = RigidFeaturesToRemove(first, faceChanger, featureBodies, handled);
    first = false;
    if (!TakeApplicationNames(byIdentifier, remove)) {
      result = ResultTypeRigidFeatureRemovalFailed;
      return FailedStatus(before);
    }
    // With nothing more to take off, another try would repeat the same change, so the loop ends
    // and the last status stands.
    if (result != ResultTypeOk || remove.empty()) break;
    // Kept apart for each pass, so that toRecreate receives definitions only from a removal that
    // went through.
    FeatureDefinitionGroups removedDefinitions;
    if (!RemoveRigidFeaturesFromFaceChange(remove, faceChanger, removedDefinitions, result)) {
      return FailedStatus(before);
    }
    {
      // The block ends the timer with the face change, so the bookkeeping below isn't measured.
      const ScopedTimer timer(interaction_->GetInfoCollector(),
                              InfoCollectorType::kFaceChangeWithRPFsRemoved);
      status = ApplyFaceChangesByUpdateMethod(faceChanger, options, tracking, mappingList,
                                              faceChangeReport_, replaced);
    }
    handled.insert(remove.begin(), remove.end());
    for (const auto& definitions : removedDefinitions) toRecreate.Add(definitions);
  } while (status != 0);

  if (status != 0) return status;
  // A change that was aborted stays reported as aborted, even when the features come back.
  const ResultType recreated = Model::RecreateRigidFeatures(interaction_, solver_.get(), toRecreate,
                                                            recreatedRigidFeatures_);
  if (!aborted || recreated != ResultTypeOk) result = recreated;
  return recreated == ResultTypeOk ? 0 : kRemovalFailed;
}

// Maps each feature's identifier to the tag that the application uses for it. If feature 120 has
// identifier 7 and 340 as its only alternate, the entry is 7 to 340, and TakeApplicationNames
// later turns 120 into 340. Without exactly one alternate the feature keeps its own tag.
std::map<int, Tag> UpdateManager::ApplicationNamesByIdentifier(
    const std::map<Tag, ZELMOBody>& featureBodies, bool forced) const {
  std::map<int, Tag> byIdentifier;
  const auto addNamed = [&](Tag feature) {
    Tag named = feature;
    if (ZELMO::StaticData::GetGetAlternateEntitiesCallback()) {
      ZELMO::Array<int> alternates;
      ZELMO::StaticData::GetAlternateEntities(
          feature, interaction_->GetSLBUtils().GetClassToken(feature), alternates);
      if (alternates.GetSize() == 1) named = alternates.GetAt(0);
    }
    // The first entry for an identifier stays, so reintegrated features, added first, take
    // precedence over the requested ones.
    byIdentifier.try_emplace(ToolkitFeatAskIdentifier(feature), named);
  };
  for (const auto& [feature, body] : featureBodies) addNamed(feature);
  if (forced) {
    for (const Tag feature : rigidProceduralFeatures_) addNamed(feature);
  }
  return byIdentifier;
}

// Chooses what the next pass takes off: the requested features on a forced first pass, and after
// that the features blamed by the last face change report. An empty answer ends the caller's loop.
UpdateManager::Tags UpdateManager::RigidFeaturesToRemove(
    bool firstPass, FaceChanger& faceChanger, const std::map<Tag, ZELMOBody>& featureBodies,
    std::set<Tag>& handled) const {
  Tags remove;
  if (firstPass) {
    remove.assign(rigidProceduralFeatures_.begin(), rigidProceduralFeatures_.end());
    return remove;
  }
  CollectRigidFeaturesOfReportedFaces(faceChanger, featureBodies, remove);
  // Under an edit of features a report that names none takes every reintegrated feature not yet
  // taken off.
  if (remove.empty() && interaction_->GetOperationsManager() &&
      interaction_->GetOperationsManager()->HasOperationOfType(OperationTypeEditFeatures)) {
    for (const auto& [feature, body] : featureBodies) {
      // The insertion both tests and marks, so this fallback offers a feature once and a later
      // pass can come up empty.
      if (handled.insert(feature).second) remove.push_back(feature);
    }
  }
  return remove;
}

// Removes the features in sorted groups, then drops the face operations whose faces went with
// them. The order matters: faces can be asked of a feature only while it exists, and the
// operations must be gone before the change is applied again. The list must not be empty, which
// the caller ensures.
bool UpdateManager::RemoveRigidFeaturesFromFaceChange(const Tags& remove, FaceChanger& faceChanger,
                                                      FeatureDefinitionGroups& removedDefinitions,
                                                      ResultType& result) {
  std::vector<Tags> groups;
  if (!FeatureSort::GetSortedArrayOfFeaturesAndDependenciesInRemoveOrder(interaction_, remove,
                                                                         groups) ||
      groups.empty()) {
    return false;
  }
  std::set<Tag> removedFaces;
  for (const Tags& group : groups) {
    for (Tag feature : group) {
      Tags topologies;
      ToolkitFeatAskFirstTopolsCallback(
          interaction_->GetVersion(), feature,
          interaction_->GetFeatureMultipleBodyParameters(remove.front()), topologies);
      // Gathered over the sorted groups rather than the requested list, because the groups are
      // what is removed.
      removedFaces.insert(topologies.begin(), topologies.end());
    }
  }
  result = Model::RemoveRigidFeatures(interaction_, groups, GetSolverRigidFeatures(),
                                      removedDefinitions);
  if (result != ResultTypeOk) return false;
  std::set<Tag> keptFaces;
  const bool dropped = faceChanger.RemoveOperationsOnRemovedFaces(removedFaces, keptFaces);
  // If faces were removed, the face changer must also have dropped operations; otherwise the
  // removal counts as failed even when the toolkit reported success.
  if (!CheckRigidFeatureRemoval(removedFaces, keptFaces, groups) ||
      (!removedFaces.empty() && !dropped)) {
    result = ResultTypeRigidFeatureRemovalFailed;
    return false;
  }
  return true;
}

}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {

// Finds the features behind a failed change from its report. Patch faces in the first list are
// matched by their parent body to a tool body copy, and so to that copy's feature. Entities in the
// second list lead to a feature through the faces themselves, with edges replaced by the faces
// around them.
void UpdateManager::CollectRigidFeaturesOfReportedFaces(
    FaceChanger& faceChanger, const std::map<Tag, ZELMOBody>& featureBodies, Tags& features) const {
  features.clear();
  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::set<Tag> taken;
  const auto take = [&](Tag feature) {
    // Refuses the null tag and anything already seen, so a feature is listed once even if many of
    // its faces are reported.
    if (feature == kNullTag || !taken.insert(feature).second) return false;
    features.push_back(feature);
    return true;
  };
  for (const KernelReportRecord& entry : faceChangeReport_.records) {
    for (Tag entity : entry.firstList) {
      if (!faceChanger.IsPatchFace(entity)) continue;
      const ZELMOBody body = interaction_->EntityGetParentBody(entity);
      for (const auto& [feature, copy] : featureBodies) {
        if (copy != body || taken.contains(feature)) continue;
        // Marked before the type is asked, so a feature that isn't rigid is tested only once.
        taken.insert(feature);
        if (ToolkitFeatIsOfType(interaction_->GetVersion(), feature, GYX_feat_rigid_c)) {
          features.push_back(feature);
          break;
        }
      }
    }
    // The set grows while it is walked: an edge brings in its faces.
    std::vector<Tag> walk(entry.secondList.begin(), entry.secondList.end());
    // Walked by index because the insertion below may move the vector's storage and invalidate
    // iterators. An edge 10 between faces 21 and 22 turns the list 10 into 10, 21, 22. Only edges
    // add entries and they add faces, so the walk ends.
    for (size_t next = 0; next < walk.size(); ++next) {
      const Tag entity = walk[next];
      if (utils.IsEdge(entity)) {
        std::vector<Tag> faces;
        utils.EdgeGetFaces(entity, faces);
        walk.insert(walk.end(), faces.begin(), faces.end());
      }
      if (faceChanger.IsPatchFace(entity)) take(interaction_->TopolGetRigidFeature(entity));
    }
  }
}

// Compares what the removal was meant to do with what the change tracking recorded. With tracking
// switched off there are no records to compare, so the removal is accepted; without a tracking
// manager it is refused.
bool UpdateManager::CheckRigidFeatureRemoval(const std::set<Tag>& removedFaces,
                                             const std::set<Tag>& keptFaces,
                                             const std::vector<Tags>& groups) const {
  const TrackingManager* tracking = interaction_->GetTrackingManager();
  if (!tracking) return false;
  if (!tracking->GetTrackChanges()) return true;
  if (ZELMO::StaticData::GetGetAlternateEntitiesCallback()) {
    const auto alternateBody = ZELMO::StaticData::GetGetAlternateBodyCallback();
    if (!alternateBody) return true;
    for (const Tags& group : groups) {
      for (Tag feature : group) {
        int alternate = kNullTag;
        alternateBody(interaction_->EntityGetParentBody(feature).GetTag(), alternate);
        ZELMO::Array<int> alternates;
        ZELMO::StaticData::GetAlternateEntities(feature, SLB_CLASS_group, alternates);
        // Where the parent body has an alternate, a removed feature that still has alternate
        // entities shows that the removal didn't reach them.
        if (alternate != kNullTag && alternates.GetSize() > 0) return false;
      }
    }
    return true;
  }
  std::set<Tag> deleted;
  for (TrackingData* record : tracking->GetCorvaneMapData()) {
    if (record->GetType() != TrackingDataTypeDeleted) continue;
    deleted.insert(record->GetOldTags().begin(), record->GetOldTags().end());
  }
  if (deleted.empty()) return false;
  // Both sets are sorted, as this test requires. Every removed face must be recorded as deleted,
  // while extra deletions are allowed: removed faces 4 and 9 pass against deleted 4, 7, 9 but fail
  // against 4, 7.
  if (!std::ranges::includes(deleted, removedFaces)) return false;
  // A face that the face changer still works on must not be among the deleted ones.
  if (std::ranges::any_of(deleted, [&](Tag tag) { return keptFaces.contains(tag); })) return false;

  // Faces that the change merged must have moved alike.
  for (TrackingData* record : tracking->GetCorvaneMapData()) {
    if (record->GetType() != TrackingDataTypeMerged) continue;
    const GeometryChangeForUpdate* reference = nullptr;
    bool first = true;
    for (Tag entity : record->GetOldTags()) {
      const GeometryChangeForUpdate* change = FindGeometryChange(entity);
      // A separate flag is needed because the first face may have no geometry change. Testing the
      // reference for null instead would let the next face take its place and hide that one moved
      // while the first stayed.
      if (first) {
        reference = change;
        first = false;
        continue;
      }
      if (!change) continue;
      if (!reference) return false;
      // Compared within tolerances, since transforms that describe the same motion can differ by
      // rounding.
      if (!reference->GetXform().IsEqualWithin(change->GetXform(), LinearTolerance,
                                               AngularTolerance)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace ZELMOUNIT017
