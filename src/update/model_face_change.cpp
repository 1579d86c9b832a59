// The guarded face change, which is the main road of an update, and the answers to its clashes.

#include <algorithm>

#include "corvane/report.h"
#include "corvane/tracking.h"
#include "io/info_collector.h"
#include "io/unit_access_data.h"
#include "kernel/kernel_report.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "toolkit/modelling.h"
#include "toolkit/reports.h"
#include "update/cut_and_paster.h"
#include "update/mapping_data.h"
#include "update/model.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

// The caller's lists, which cutting lumps out shortens.
struct ChangeInput {
  // These are references, so removing cut faces changes the vectors that were passed to
  // Model::FaceChange, and they stay shortened after it returns.
  std::vector<Tag>& faces;
  std::vector<int>& indices;
  std::vector<GYX_FACE_change_s>& changes;
  const GYX_FACE_change_o_s& options;
};

// Replaces what the last change left in the unit's data. Types are stored one per change, not one
// per face, and the edges of all edge changes are joined in one collection. After a cut the lists
// are already shortened: with five faces of which two were cut out, three are recorded.
void RecordFaceChangeInput(UnitAccessData& data, const ChangeInput& input) {
  data.faceChangeFaces = input.faces;
  data.faceChangeIndices = input.indices;
  data.faceChangeTypes.clear();
  for (const GYX_FACE_change_s& change : input.changes)
    data.faceChangeTypes.push_back(change.Type());
  data.edgesWithEdgeGeomData.clear();
  for (const GYX_edge_change_s& change : input.options.edge_changes) {
    data.edgesWithEdgeGeomData.insert(change.edges.begin(), change.edges.end());
  }
}

GYX_error ChangeFaces(Interaction& interaction, const ChangeInput& input,
                      GYX_ENTITY_track_r_s& tracking, KernelReport* report) {
  // Clearing first keeps the records of an earlier call out of the report that is copied below and
  // that CheckSweptProfileFaces reads later.
  ToolkitReportClear();
  RecordFaceChangeInput(interaction.GetUnitAccessData(), input);
  GYX_error error;
  {
    // The inner block ends the timer right after the toolkit call, so copying the report is not
    // measured.
    const ScopedTimer timer(interaction.GetInfoCollector(), InfoCollectorType::kGYXFaceChange);
    error = ToolkitFaceChange(interaction.GetVersion(), input.faces, input.indices, input.changes,
                              interaction.GetModellingTolerance(), input.options, &tracking);
  }
  // The report is copied before the error is returned, so the caller gets it for a failed change
  // as well.
  if (report) ToolkitReportCopy(*report);
  return error;
}

// Any failure with a lump cut out leaves fewer lumps active, so that the caller can try again.
GYX_error ChangeFacesBetweenCutAndPaste(Interaction& interaction, const ChangeInput& input,
                                        GYX_ENTITY_track_r_s& tracking, KernelReport* report,
                                        CutAndPaster& lumps) {
  std::set<Tag> cutFaces;
  GYX_error cutError = GYX_ERROR_none_c;
  if (!lumps.CutFaces(cutFaces, cutError)) {
    lumps.ResetLumps();
    return GYX_ERROR_cut_failed_c;
  }
  // Faces that were cut out must leave the change, and the three lists are passed together so that
  // faces, indices and changes keep matching.
  lumps.RemoveCutFacesFromChange(cutFaces, input.faces, input.indices, input.changes);

  // If every face was cut out, there is nothing left to change and the work goes straight on to
  // pasting.
  if (!input.faces.empty()) {
    if (const GYX_error error = ChangeFaces(interaction, input, tracking, report)) {
      lumps.AddEntryToUnflaggedLumps(CutAndPaster::kFaceChangeFailed);
      // With no lump flagged, trying again with fewer lumps can't help, so the toolkit's own error
      // is returned. Otherwise the lumps are reset, their flags cleared, and cut_failed is
      // returned in place of that error.
      if (lumps.CountFlaggedLumps() == 0) return error;
      lumps.ResetLumps();
      lumps.ClearLumpFlags();
      return GYX_ERROR_cut_failed_c;
    }
    lumps.AddEntryToUnflaggedLumps(CutAndPaster::kFaceChangeSucceeded);
    lumps.SetCutRecord(tracking);
  }

  if (lumps.PasteFaces()) return GYX_ERROR_none_c;
  lumps.ResetLumps();
  return GYX_ERROR_paste_failed_c;
}

// A B-surface counts at once. A swept surface counts if its profile curve is a B-curve or a conic;
// every other surface or profile gives false.
bool IsSweptFromFreeFormCurve(const SLBUtils& utils, Tag face) {
  const EntityClass surface = utils.GetGeometricClass(face);
  if (surface != EntityClass::kSweptSurface) return surface == EntityClass::kBSurface;
  Dir direction;
  Tag curve = kNullTag;
  utils.SweptGetDirection(utils.GetGeometry(face), direction, curve);
  const EntityClass profile = utils.GetGeometricClass(curve);
  return profile == EntityClass::kBCurve || profile == EntityClass::kConic;
}

GYX_clash_answer AskApplication(const Interaction& interaction, const GYX_clash_s& clash) {
  void* data = nullptr;
  const ZELMO::ClashCallback callback = interaction.GetClashCallback(&data);
  // An application without a callback leaves the decision to the toolkit.
  if (!callback) return GYX_clash_default_c;

  ClashCallbackBehaviour behaviour = ClashCallbackBehaviourDefault;
  // The application knows two kinds of clash, so everything that is not distant is reported as
  // local. The behaviour starts as default in case the callback doesn't set it.
  callback(interaction.GetTag(),
           clash.type == GYX_clash_distant_c ? ClashTypeDistant : ClashTypeLocal,
           ZELMO::Array<int>(clash.moving_faces), ZELMO::Array<int>(clash.fixed_faces),
           ZELMO::Array<int>(clash.host_faces), data, &behaviour);
  // The application writes this value through a pointer, so it is checked before it is used for
  // arithmetic and a cast.
  if (behaviour < ClashCallbackBehaviourAuto || behaviour > ClashCallbackBehaviourDefault) {
    return GYX_clash_default_c;
  }
  // The two enumerations run side by side.
  const int offset = behaviour - ClashCallbackBehaviourAuto;
  // Behaviour Auto gives offset 0 and so grow_auto; the value after it gives the answer after
  // grow_auto. Reordering either enumeration would break this.
  return static_cast<GYX_clash_answer>(GYX_clash_grow_auto_c + offset);
}

}  // namespace

GYX_error Model::FaceChange(Interaction* interaction, Tags& faces, std::vector<int>& changeIndices,
                            const std::set<ZELMOBody>& bodies,
                            std::vector<GYX_FACE_change_s>& changes,
                            const GYX_FACE_change_o_s& options, GYX_ENTITY_track_r_s& tracking,
                            const FaceChangeExtras& extras) {
  if (faces.empty()) return GYX_ERROR_none_c;
  // The scope carries the feature list so that FaceClashCallback, which receives nothing but the
  // clash, can reach it during the toolkit call.
  Model scope(interaction, extras.procFeatures);
  scope.facesCreatedOrDeleted_ = extras.facesCreatedOrDeleted;
  scope.SetupReferenceTracking(bodies);
  if (!scope.CreatePMarks({faces.front()})) return GYX_ERROR_caller_failed_c;

  GYX_error error;
  {
    const ScopedTimer timer(interaction->GetInfoCollector(), InfoCollectorType::kFaceChange);
    // The adjusted options need a name of their own because ChangeInput keeps a reference to them.
    // The first face is read here, before cutting can shorten the list.
    const GYX_FACE_change_o_s adjusted = scope.AdjustOptions(options, faces.front());
    const ChangeInput input{faces, changeIndices, changes, adjusted};
    error = extras.cutAndPaster ? ChangeFacesBetweenCutAndPaste(*interaction, input, tracking,
                                                                extras.report, *extras.cutAndPaster)
                                : ChangeFaces(*interaction, input, tracking, extras.report);
  }
  // The error is handled before the early return, so a failed change passes through HandleGYXError
  // too.
  const bool collected = scope.HandleGYXError(error);
  if (error != GYX_ERROR_none_c) return error;

  if (extras.mappings) {
    for (MappingData* mapping : *extras.mappings) mapping->UpdateFromTracking(tracking);
  }
  // The order matters: each step runs only if the ones before it succeeded. A spoilt swept face
  // therefore stops the reference records from being applied, and the caller gets TrackingFailed.
  const bool followed = collected &&
                        scope.ProcessFaceChangeTracking(tracking, extras.cutAndPaster) &&
                        scope.CheckSweptProfileFaces() && scope.ApplyReferenceRecords();
  return followed ? GYX_ERROR_none_c : TrackingFailed(tracking);
}

// ---- Options

GYX_grow Model::GetGrowToken(const Interaction& interaction, GYX_grow fallback) {
  // A setting outside the range from Auto to Fail means that the caller's value stands. BodyHollow
  // uses this as well.
  const GrowFaceType type = interaction.GetGrowFaceType();
  if (type < GrowFaceTypeAuto || type > GrowFaceTypeFail) return fallback;
  // The two enumerations run side by side.
  const int offset = type - GrowFaceTypeAuto;
  return static_cast<GYX_grow>(GYX_grow_auto_c + offset);
}

GYX_FACE_change_o_s Model::AdjustOptions(GYX_FACE_change_o_s options, Tag firstFace) const {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // The body of the first face speaks for the whole list. A mesh body never grows, whatever the
  // interaction asks for.
  const bool isMesh = utils.BodyHasGeomCategory(utils.EntityGetOwner(firstFace));
  options.grow = isMesh ? GYX_grow_no_c : GetGrowToken(*interaction_, options.grow);
  options.merge_faces = interaction_->GetMergeFaces();
  options.clash_callback = FaceClashCallback;

  // A mode that is neither Off nor On leaves the caller's clash options alone. Repairing also
  // turns the clash check on.
  const RepairDistantClashMode repair = interaction_->GetRepairDistantClashMode();
  if (repair == RepairDistantClashModeOff) options.distant_clash = GYX_distant_clash_fail_c;
  if (repair == RepairDistantClashModeOn) {
    options.distant_clash = GYX_distant_clash_repair_c;
    options.check_clash = GYX_check_clash_yes_c;
  }

  // This comes last because it overrides the settings above. With repair On, a profile entity
  // still ends with no clash check, distant clashes set to fail, and no growing.
  if (interaction_->GetAllowSelfIntersectingProfileBodies() &&
      interaction_->IsProfileEntity(firstFace)) {
    options.check_clash = GYX_check_clash_no_c;
    options.self_intersection = GYX_self_intersection_allow_c;
    options.distant_clash = GYX_distant_clash_fail_c;
    options.grow = GYX_grow_no_c;
  }
  return options;
}

// ---- After the change

bool Model::ProcessFaceChangeTracking(const GYX_ENTITY_track_r_s& tracking,
                                      CutAndPaster* cutAndPaster) {
  // After a cut and paste the records come from the CutAndPaster, and the tracking argument is not
  // read. They are added in the order of the work: cut, change, paste, tidying. The tidying
  // records are of the SLB kind.
  if (cutAndPaster) {
    for (const auto& ofCut : cutAndPaster->GetCutRecords()) AddGYXTrackRecords(ofCut);
    for (const auto& ofChange : cutAndPaster->GetFaceChangeRecords()) AddGYXTrackRecords(ofChange);
    for (const auto& ofPaste : cutAndPaster->GetPasteRecords()) AddGYXTrackRecords(ofPaste);
    for (const auto& ofTidying : cutAndPaster->GetRedundantTopologyRecords()) {
      AddSLBTrackRecords(ofTidying);
    }
  } else {
    AddGYXTrackRecords(tracking);
  }
  CollectReferenceRecords(nullptr, cutAndPaster);
  // The result is kept so that the CutAndPaster's data is cleared whether or not the reporting
  // succeeded. Clearing must wait until the records have been collected from it.
  const bool reported = ReportReferenceChanges();
  if (cutAndPaster) cutAndPaster->ClearGYXData(/*reset=*/false);
  return reported;
}

// A free-form curve of a profile must keep its shape, which it has not if the toolkit had to extend
// the surface that was swept from it.
bool Model::CheckSweptProfileFaces() const {
  const UpdateManager* update = interaction_->GetUpdateManager();
  KernelReport report;
  // Without an update manager or a report there is nothing to judge by, so the check passes.
  if (!update || !ToolkitReportCopy(report)) return true;

  const SLBUtils& utils = interaction_->GetSLBUtils();
  const auto isSpoilt = [&](Tag entity) {
    // The tag is tested first, because a reported entity may no longer exist and the later
    // questions need a real one.
    return utils.IsEntity(entity) && update->EntityIsProfileSweptFace(entity) &&
           IsSweptFromFreeFormCurve(utils, entity);
  };
  for (const KernelReportRecord& record : report.records) {
    if (record.id != SLB_REPORT_surface_extended_c) continue;
    for (const Tags& entities : record.firstListGroup) {
      if (std::ranges::any_of(entities, isSpoilt)) return false;
    }
  }
  return true;
}

// ---- Clashes

// A clash with a complex feature is not the application's to decide: the update removes the feature
// and tries again.
GYX_clash_answer Model::FaceClashCallback(const GYX_clash_s& clash) {
  // The toolkit passes no Model along, so the callback finds its own through Innermost. Without a
  // scope or an interaction the toolkit decides.
  Model* scope = Innermost();
  if (!scope || !scope->interaction_) return GYX_clash_default_c;
  const Interaction& interaction = *scope->interaction_;
  const ScopedTimer timer(interaction.GetInfoCollector(), InfoCollectorType::kFaceClashCallback);

  if (scope->procFeatures_) {
    const bool discovered =
        scope->AddProceduralFeatures(scope->GetNonVariationalComplexFeatures(clash));
    // Failing at once is for newly found features only; a feature that was already listed does not
    // trigger it.
    if (discovered &&
        interaction.GetDiscoveredCPFUpdateBehaviour() == DiscoveredCPFUpdateBehaviourTypeFail) {
      return GYX_clash_fail_c;
    }
    // The whole list counts, not just this clash. Once one clash has listed a feature, later
    // clashes get the default answer too, and the application is not asked.
    if (!scope->procFeatures_->empty()) return GYX_clash_default_c;
  }
  return AskApplication(interaction, clash);
}

std::set<Tag> Model::GetNonVariationalComplexFeatures(const GYX_clash_s& clash) const {
  std::set<Tag> features;
  // Moving and fixed faces are searched, host faces are not. A face counts if it has a complex
  // feature and is not marked as remaining variational; the set drops repeats.
  for (const Tags* faces : {&clash.moving_faces, &clash.fixed_faces}) {
    for (const Tag face : *faces) {
      const Tag feature = interaction_->TopolGetComplexFeature(face);
      if (feature != kNullTag && !interaction_->TopolIsRemainVariational(face)) {
        features.insert(feature);
      }
    }
  }
  return features;
}

// True when one of them was not listed yet; the list is then in tag order.
bool Model::AddProceduralFeatures(std::set<Tag> features) {
  // The caller must have checked that procFeatures_ is not null. With 12 and 30 listed, adding 20
  // and 30 gives 12, 20, 30 and returns true. Adding 30 alone, or nothing, returns false and
  // leaves the list as it was.
  std::set<Tag> listed;
  for (const FeatureBodyId& entry : *procFeatures_) listed.insert(entry.feature);
  // std::ranges::includes needs both ranges sorted, which std::set provides.
  if (std::ranges::includes(listed, features)) return false;

  features.merge(listed);
  procFeatures_->clear();
  for (const Tag feature : features) procFeatures_->emplace_back(feature);
  return true;
}

}  // namespace ZELMOUNIT017
