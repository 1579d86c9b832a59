// Applying a face changer's operations as the interaction's update method says: in one toolkit
// call, or with rigidly moving lumps of faces cut out first and pasted back after the change,
// always or only to recover from a plain failure.

#include <set>

#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/datums/coordinate_system.h"
#include "options/face_change_options.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "toolkit/feature_edits.h"
#include "toolkit/features.h"
#include "update/cut_and_paster.h"
#include "update/face_changer.h"
#include "update/update_manager.h"
#include "zelmo/update_records.h"

namespace ZELMOUNIT017 {
namespace {

// The statuses with which an attempt tells that some lumps failed and were let go, so that the
// next attempt has fewer.
constexpr int kLumpCutFailed = 18024;
// Either of these two codes makes the loop in CutChangeAndPaste restore the operations and try
// again; another status, zero included, ends it.
constexpr int kLumpPasteFailed = 18026;

// kRecovery starts out like kPlain and turns into a cut when the plain call returns a nonzero
// status; kCut never makes the plain attempt first.
enum class Path { kPlain, kRecovery, kCut, kNone };

// The step face and grow tests come before the method is looked at, so they win over it:
// UpdateMethodAutomatic together with GrowFaceTypeFixed gives kPlain, and even an unknown method
// does not reach kNone then.
Path ChoosePath(const Interaction& interaction) {
  // A step face needs the whole change at once, whatever the method, and so does growing only
  // the fixed faces.
  if (interaction.GetStepFaceType() != StepFaceOff ||
      interaction.GetStepFaceTypeDragging() != StepFaceOff ||
      interaction.GetGrowFaceType() == GrowFaceTypeFixed) {
    return Path::kPlain;
  }
  switch (interaction.GetUpdateMethod()) {
    case UpdateMethodFaceChange:
      return Path::kPlain;
    case UpdateMethodAutomaticRecovery:
      return Path::kRecovery;
    case UpdateMethodAutomatic:
      return Path::kCut;
    default:
      return Path::kNone;
  }
}

}  // namespace

// Returns the status of the last attempt made. The early return for an unknown method comes before
// the interaction is touched, so its set of changed faces and its cut count stay as they were.
int UpdateManager::ApplyFaceChangesByUpdateMethod(
    FaceChanger& faceChanger, FaceChangeOptions& options, GYX_ENTITY_track_r_s& tracking,
    std::vector<MappingData*>& mappingList, KernelReport& report, std::map<Tag, Tag>& replaced) {
  const Path path = ChoosePath(*interaction_);
  // An update method that the engine does not know changes nothing, and says so: the solved
  // change was not applied.
  if (path == Path::kNone) return GYX_ERROR_unsupported_c;

  int status = 0;
  bool cut = path == Path::kCut;
  if (path != Path::kCut) {
    status = faceChanger.ApplyOperations(&options, &tracking, &mappingList, &report);
    // After a failed plain call the status is overwritten by that of the cut, so a recovery that
    // succeeds returns zero and the first failure does not reach the caller.
    cut = path == Path::kRecovery && status != 0;
  } else {
    faceChanger.AddLaminarEdgeControlsToOptions(options);
    faceChanger.FilterOperations();
  }
  // Both stay zero and empty when nothing is cut, so the count added at the end is then 0.
  int firstCount = 0;
  std::set<Tag> facesToCut;
  if (cut) {
    status = CutChangeAndPaste(faceChanger, options, tracking, mappingList, report, replaced,
                               firstCount, facesToCut);
  }
  std::set<Tag> changed;
  // Asked for after the last attempt and whatever its status, so the interaction also gets the set
  // when the change has failed.
  faceChanger.GetFacesToChange(changed);
  interaction_->SetFaceChangedFaces(changed);
  // Adds what was given up between the first attempt and the last: with 10 faces counted at first
  // and 7 left in the set after the retries, 3 is added.
  interaction_->AddCutAndPasteCount(firstCount - static_cast<int>(facesToCut.size()));
  return status;
}

int UpdateManager::CutChangeAndPaste(FaceChanger& faceChanger, FaceChangeOptions& options,
                                     GYX_ENTITY_track_r_s& tracking,
                                     std::vector<MappingData*>& mappingList, KernelReport& report,
                                     std::map<Tag, Tag>& replaced, int& firstCount,
                                     std::set<Tag>& facesToCut) {
  Tags faces;
  faceChanger.CollectFacesToCut(faces);
  CutAndPaster cutAndPaster(interaction_);
  // With nothing to cut this is a plain application without a cutter, and firstCount and
  // facesToCut keep the caller's values. The test also guards the front() call below.
  if (faces.empty()) return faceChanger.ApplyOperations(&options, &tracking, &mappingList, &report);

  const ZELMOBody body = GetOwningBody(faces.front());
  CutAndPaster::UnderMap firstUnders;
  CutAndPaster::UnderMap secondUnders;
  std::map<int, CoordinateSystem*> coordinateSystems;
  // Must run before the faces are cut: the maps filled here are what the two restore calls read
  // once the lumps have been pasted back.
  cutAndPaster.PrepareRigidFeatures(body, faces, firstUnders, secondUnders, coordinateSystems);
  {
    const ScopedTimer timer(interaction_->GetInfoCollector(),
                            InfoCollectorType::kFormCutAndPasteLumps);
    cutAndPaster.FormCutAndPasteLumps(faces, solver_->GetRigidGroups());
  }
  firstCount = cutAndPaster.GetFacesToCut(facesToCut);
  int status = 0;
  do {
    // The packet is saved anew in each round, because a failed attempt is followed by a restore
    // and the next round has to start from the same operations.
    faceChanger.SaveOperationPacket();
    status = faceChanger.ApplyOperations(&options, &tracking, &mappingList, &report, &cutAndPaster);
    // Success and failures that have nothing to do with lumps leave here. The loop ends because
    // each of the two retry statuses means that fewer lumps remain.
    if (status != kLumpCutFailed && status != kLumpPasteFailed) break;
    faceChanger.RestoreOperationPacket();
    // Refreshes the set after lumps were let go, while firstCount keeps its first value; the
    // caller needs the difference.
    cutAndPaster.GetFacesToCut(facesToCut);
  } while (true);

  if (status == 0) {
    RestoreUnders(body, firstUnders, secondUnders);
    RestoreCoordinateSystems(body, coordinateSystems);
  }
  // Done on failure too, so the records also tell of lumps whose change did not succeed.
  AppendLumpUpdateInformation(lumpUpdates_, cutAndPaster);
  for (const auto& [before, after] : cutAndPaster.GetReplacedEntities()) {
    // An entry already in the map wins: if 5 is mapped to 9, a later pair of 5 and 12 is dropped.
    replaced.try_emplace(before, after);
  }
  return status;
}

void UpdateManager::RestoreUnders(const ZELMOBody& body, const CutAndPaster::UnderMap& firstUnders,
                                  const CutAndPaster::UnderMap& secondUnders) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  FeatureMultipleBodyParameters& parameters = interaction_->GetFeatureMultipleBodyParameters(body);
  // Features are looked up again by identifier instead of by a stored tag, and an identifier that
  // finds nothing is skipped.
  for (const auto& [identifier, stored] : firstUnders) {
    std::vector<Tag> features;
    if (!body.FindFeatures(identifier, parameters, features) || features.empty()) continue;
    std::vector<Tag> current;
    ToolkitFeatAskUnders(features.front(), parameters, current);
    // A feature that kept its unders through the paste is left alone.
    if (!current.empty()) continue;
    const auto partners = secondUnders.find(identifier);
    GYX_FEAT_set_unders_o_s options;
    options.version = 1;
    // The index runs over the stored list, so a dropped under does not shift the partners. With
    // stored 11, 12, 13, partners 21, 22 and 12 no longer an entity, the unders are 11, 13 and the
    // labels 21, 0.
    for (size_t index = 0; index < stored.size(); ++index) {
      if (!utils.IsEntity(stored[index])) continue;
      options.new_unders.push_back(stored[index]);
      const bool paired = partners != secondUnders.end() && index < partners->second.size();
      options.new_labels.push_back(paired ? partners->second[index] : 0);
    }
    if (options.new_unders.empty()) continue;
    ToolkitFeatUpdateUnders(interaction_->GetVersion(), features.front(),
                            static_cast<int>(options.new_unders.size()), parameters, options);
  }
}

void UpdateManager::RestoreCoordinateSystems(
    const ZELMOBody& body, const std::map<int, CoordinateSystem*>& coordinateSystems) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  FeatureMultipleBodyParameters& parameters = interaction_->GetFeatureMultipleBodyParameters(body);
  // Points each system at the feature now found under its identifier. The map's pointers are
  // dereferenced directly, so they must not be null.
  for (const auto& [identifier, system] : coordinateSystems) {
    std::vector<Tag> features;
    if (!body.FindFeatures(identifier, parameters, features) || features.empty()) continue;
    system->SetCoordinateSystemEntity(features.front());
    if (utils.IsEntity(system->GetAttrib())) continue;
    std::vector<Tag> attributes;
    // A living attribute was kept above. A dead one is replaced when the feature carries exactly
    // one candidate; with none or several the choice would be unclear and the old tag stays.
    if (utils.EntityGetAttribs(features.front(), interaction_->GetCoordinateSystemAttDefTag(),
                               attributes) &&
        attributes.size() == 1) {
      system->SetAttrib(attributes.front());
    }
  }
}

void UpdateManager::AppendLumpUpdateInformation(std::vector<LumpUpdateRecord>& records,
                                                const CutAndPaster& cutAndPaster) {
  const std::vector<CutAndPasteLump>& lumps = cutAndPaster.GetLumps();
  // New records go behind those already present, so several cuts add up in the same list.
  records.reserve(records.size() + lumps.size());
  for (const CutAndPasteLump& lump : lumps) {
    records.push_back(
        LumpUpdateRecord{lump.GetFaces(), lump.GetNewFaces(), lump.GetMethodResults()});
  }
}

void UpdateManager::CopyLumpUpdateInformation(const std::vector<LumpUpdateRecord>& records,
                                              ZELMO::UpdateInformation& information) {
  ZELMO::Array<ZELMO::LumpUpdateInformation> lumps;
  for (const LumpUpdateRecord& record : records) {
    ZELMO::LumpUpdateInformation lump;
    ZELMO::Array<int> faces;
    for (Tag face : record.faces) faces.Add(face);
    ZELMO::Array<int> newFaces;
    for (Tag face : record.newFaces) newFaces.Add(face);
    ZELMO::Array<ZELMO::AppliedUpdateMethod> methods;
    ZELMO::Array<ZELMO::AppliedUpdateMethodResult> results;
    // Method and result are added in the same step, so equal positions in the two arrays belong
    // together.
    for (const auto& [method, result] : record.methodResults) {
      methods.Add(static_cast<ZELMO::AppliedUpdateMethod>(method));
      results.Add(static_cast<ZELMO::AppliedUpdateMethodResult>(result));
    }
    lump.SetOriginalFaces(std::move(faces));
    lump.SetNewFaces(std::move(newFaces));
    lump.SetAppliedUpdateMethodArray(std::move(methods));
    lump.SetAppliedUpdateMethodResultArray(std::move(results));
    lumps.Add(std::move(lump));
  }
  // Sets the whole array, so no records at all give an empty one.
  information.SetLumpUpdateInformationArray(std::move(lumps));
}

}  // namespace ZELMOUNIT017
