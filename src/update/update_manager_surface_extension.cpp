// Surfaces that the face change had to extend, offered to the application for replacement. The
// faces of each surface that the application answers with a replacement move onto it in a second
// face change; surfaces it declines, and those the filter rejects, are never offered again to this
// update manager.

#include <algorithm>

#include "configure/framework/coincident_control_data.h"
#include "configure/framework/reblend_chain.h"
#include "corvane/report.h"
#include "foundation/tolerance.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "options/chamfer_chain_array.h"
#include "options/driver_dependents.h"
#include "options/face_change_options.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/solver_replace.h"
#include "update/face_changer.h"
#include "update/tracking_manager.h"
#include "update/update_manager.h"
#include "zelmo/callback_records.h"
#include "zelmo/callbacks.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

using Tags = UpdateManager::Tags;

namespace {

SolverReplace* FindReplaceOperation(OperationsManager* operations) {
  if (!operations) return nullptr;
  return dynamic_cast<SolverReplace*>(operations->GetOperation(OperationTypeReplace));
}

// The faces that the pending replace operation moved onto the surface.
Tags FacesReplacedOnto(OperationsManager* operations, Tag surface) {
  SolverReplace* replace = FindReplaceOperation(operations);
  if (!replace) return {};
  std::map<Tag, Tag> extendedToOld;
  replace->GetExtendedSurfaceToOldSurfaceMap(extendedToOld);
  const auto old = extendedToOld.find(surface);
  if (old == extendedToOld.end()) return {};
  Tags features;
  Tags faces;
  OperationsManager::Replacements replacements;
  operations->GetReplacementData(features, faces, replacements);
  Tags onto;
  for (const Tag face : faces) {
    if (SLBUtils().GetGeometry(face) == old->second) onto.push_back(face);
  }
  return onto;
}

}  // namespace

bool UpdateManager::SurfaceExtensionCheckReport(std::map<Tag, SurfaceExtensionData>& extensions,
                                                Tags& surfaces) {
  const auto targets = ZELMO::StaticData::GetGetTargetEntitiesCallback();
  // Faces that this call's face changes deleted are of no interest.
  std::set<Tag> gone;
  if (TrackingManager* tracking = interaction_->GetTrackingManager()) {
    for (TrackingData* record : tracking->GetCorvaneMapData()) {
      if (record->GetType() != TrackingDataTypeMerged) continue;
      const Tags& newTags = record->GetNewTags();
      for (const Tag old : record->GetOldTags()) {
        if (std::ranges::find(newTags, old) == newTags.end()) gone.insert(old);
      }
    }
  }
  OperationsManager* operations = interaction_->GetOperationsManager();
  const SLBUtils& utils = interaction_->GetSLBUtils();
  bool found = false;
  for (const KernelReportRecord& record : faceChangeReport_.records) {
    if (record.id != SLB_REPORT_surface_extended_c) continue;
    for (size_t item = 0; item < record.firstListGroup.size(); ++item) {
      found = true;
      const std::vector<int>& entities = record.firstListGroup[item];
      if (entities.empty()) continue;
      Tag surface = entities.front();
      Tags faces(entities.begin() + 1, entities.end());
      if (faces.empty()) faces = FacesReplacedOnto(operations, surface);
      if (std::ranges::any_of(faces, [&gone](Tag face) { return gone.contains(face); })) continue;
      SurfaceExtensionData data;
      if (item < record.valueListGroup.size()) {
        const std::vector<double>& values = record.valueListGroup[item];
        std::copy_n(values.begin(), std::min(values.size(), data.values.size()),
                    data.values.begin());
      }
      if (targets && !faces.empty()) {
        ZELMO::Array<int> offered;
        for (const Tag face : faces) offered.Add(face);
        ZELMO::Array<int> answered;
        targets(offered, SLB_CLASS_face, answered);
        faces = answered.AsVector();
        if (!faces.empty()) surface = utils.GetGeometry(faces.front());
      }
      data.faces = faces;
      surfaces.push_back(surface);
      extensions.emplace(surface, std::move(data));
    }
  }
  return found;
}

bool UpdateManager::TestSurfaceExtensionCheckReport(std::map<Tag, SurfaceExtensionData>& extensions,
                                                    Tags& surfaces, bool) {
  const bool found = SurfaceExtensionCheckReport(extensions, surfaces);
  faceChangeReport_ = KernelReport();
  return found;
}

UpdateManager::Tags UpdateManager::RemoveSurfacesNotToExtend(Tags surfaces) const {
  std::erase_if(surfaces, [this](Tag surface) { return surfacesNotToExtend_.contains(surface); });
  return surfaces;
}

void UpdateManager::SurfaceExtensionFilterSurfacesReported(Tags& kept, Tags surfaces,
                                                           std::set<Tag> extendableWithoutFaces) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const int version = interaction_->GetVersion();
  std::set<Tag> offsetPartners;
  for (const Tag surface : surfaces) {
    Tags faces;
    utils.SurfGetFaces(surface, &faces);
    bool keep = faces.empty() ? extendableWithoutFaces.contains(surface) : true;
    if (!faces.empty()) {
      // Blends are remade by the toolkit, and only one of two offset partners may be offered.
      keep = std::ranges::none_of(faces, [this](Tag face) {
        return interaction_->EntityIsBlendWithMutuallyDependent(face);
      });
      for (size_t k = 0; keep && k < faces.size(); ++k) {
        Tags first;
        Tags second;
        interaction_->FaceGetOffsetFaces(faces[k], first, second);
        if (std::ranges::any_of(second, [&](Tag face) { return offsetPartners.contains(face); })) {
          keep = false;
        } else {
          offsetPartners.insert(first.begin(), first.end());
        }
      }
      if (keep && GetOwningBody(faces.front()).IsConstruction(version)) keep = false;
    }
    if (keep) {
      kept.push_back(surface);
    } else {
      surfacesNotToExtend_.insert(surface);
    }
  }
}

UpdateManager::Tags UpdateManager::TestSurfaceExtensionFilterSurfacesReported(
    const Tags& surfaces, const Tags& extendableWithoutFaces) {
  Tags kept;
  SurfaceExtensionFilterSurfacesReported(
      kept, surfaces, std::set<Tag>(extendableWithoutFaces.begin(), extendableWithoutFaces.end()));
  return kept;
}

bool UpdateManager::CheckSurfaceExtensionCallbackOutput(const Tags& offered,
                                                        const ZELMO::Array<int>& answer,
                                                        int expected, int& answered,
                                                        int& zeros) const {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  answered = answer.GetSize();
  zeros = 0;
  if (answered != 0 && answered != expected) return false;
  for (int i = 0; i < answered; ++i) {
    const Tag surface = answer.GetAt(i);
    if (surface == kNullTag) {
      ++zeros;
      continue;
    }
    if (!utils.IsEntity(surface) || !utils.IsSurf(surface) ||
        utils.EntityGetPartition(surface) != utils.EntityGetPartition(offered[i])) {
      return false;
    }
  }
  return true;
}

namespace {

// Each surface with its parameter bounds before and after the extension, every bound marked as
// changed or not.
ZELMO::Array<ZELMO::SurfaceChangeData> MakeSurfaceExtensionOffer(
    const Tags& offered, const std::map<Tag, UpdateManager::SurfaceExtensionData>& extensions) {
  ZELMO::Array<ZELMO::SurfaceChangeData> offer;
  for (const Tag surface : offered) {
    const UpdateManager::SurfaceExtensionData& data = extensions.at(surface);
    ZELMO::SurfaceChangeData change;
    change.surface = surface;
    for (int k = 0; k < 4; ++k) {
      change.oldBounds[k] = data.values[k];
      change.newBounds[k] = data.values[k + 4];
      change.changes[k] = IsAngularEqual(data.values[k], data.values[k + 4])
                              ? ZELMO::ParameterChangeTypeUnchanged
                              : ZELMO::ParameterChangeTypeChanged;
    }
    offer.Add(change);
  }
  return offer;
}

// The faces that the extension moved; when one of them lies on the surface, every other face on
// it goes along.
Tags FacesFollowingSurface(const SLBUtils& utils, Tags moving, Tag surface) {
  Tags using_;
  utils.SurfGetFaces(surface, &using_);
  const bool shares = std::ranges::any_of(
      moving, [&using_](Tag face) { return std::ranges::find(using_, face) != using_.end(); });
  if (!moving.empty() && shares) {
    for (const Tag face : using_) {
      if (std::ranges::find(moving, face) == moving.end()) moving.push_back(face);
    }
  }
  return moving;
}

// An input of the replace operation is the operation's to take, not a face change's.
ResultType GiveToReplaceOperation(SolverReplace* replace, const std::set<Tag>& surfaceInputs,
                                  Tag surface, Tag replacement) {
  if (!surfaceInputs.contains(surface)) return ResultTypeNotSupported;
  if (!replace || !replace->SetExtendedReplacementSurfaceData(surface, replacement)) {
    return ResultTypeReplacementSurfaceNotFound;
  }
  return ResultTypeOk;
}

}  // namespace

void UpdateManager::ReplaceExtendedSurfaces(const std::map<Tag, SurfaceExtensionData>& extensions,
                                            Tags surfaces, OperationsManager* operations,
                                            ResultType& result) {
  const ZELMO::SurfaceExtensionCallback callback = interaction_->GetSurfaceExtensionCallback();
  if (!callback || surfaces.empty()) return;
  SolverReplace* replace = FindReplaceOperation(operations);
  ExtendedSurfaceAnswer answer{
      .replace = replace,
      .inputs = replace ? replace->GetSurfacesOfAllInputParameters() : SolverReplace::TagSet(),
      .surfaceInputs = replace ? replace->GetSurfaceInputParameters() : SolverReplace::TagSet()};
  {
    const ScopedTimer timer(interaction_->GetInfoCollector(), InfoCollectorType::kFilterSurfaces);
    SurfaceExtensionFilterSurfacesReported(answer.offered, surfaces, answer.surfaceInputs);
    answer.offered = RemoveSurfacesNotToExtend(std::move(answer.offered));
  }
  const int count = static_cast<int>(answer.offered.size());
  if (count == 0) return;

  const ZELMO::Array<ZELMO::SurfaceChangeData> offer =
      MakeSurfaceExtensionOffer(answer.offered, extensions);
  ZELMO::Array<int> replacements;
  ZELMO::SurfaceExtensionCallbackStatus status;
  {
    const ScopedTimer timer(interaction_->GetInfoCollector(),
                            InfoCollectorType::kSurfaceExtensionCallback);
    status = callback(interaction_->GetTag(), offer, 0, replacements);
  }
  if (status != 0) {
    result = ResultTypeSurfaceExtensionCallbackFailed;
    return;
  }
  int zeros = 0;
  if (!CheckSurfaceExtensionCallbackOutput(answer.offered, replacements, count, answer.answered,
                                           zeros)) {
    result = ResultTypeRepairFailed;
    return;
  }
  for (int i = 0; i < count; ++i) {
    if (i >= answer.answered || replacements.GetAt(i) == kNullTag) {
      surfacesNotToExtend_.insert(answer.offered[i]);
    }
  }
  if (answer.answered == 0 || zeros == count) return;
  MoveFacesOntoExtendedSurfaces(extensions, answer, replacements, result);
}

void UpdateManager::MoveFacesOntoExtendedSurfaces(
    const std::map<Tag, SurfaceExtensionData>& extensions, const ExtendedSurfaceAnswer& answer,
    const ZELMO::Array<int>& replacements, ResultType& result) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  Tags faces;
  Tags surfacesOfFaces;
  std::vector<int> senses;
  for (int i = 0; i < answer.answered && result == ResultTypeOk; ++i) {
    const Tag replacement = replacements.GetAt(i);
    const Tag surface = answer.offered[i];
    if (replacement == kNullTag) continue;
    if (answer.inputs.contains(surface)) {
      result = GiveToReplaceOperation(answer.replace, answer.surfaceInputs, surface, replacement);
      continue;
    }
    for (const Tag face : FacesFollowingSurface(utils, extensions.at(surface).faces, surface)) {
      if (!utils.IsEntity(face)) {
        result = ResultTypeEntityNotFound;
        return;
      }
      bool aligned = true;
      utils.GetOrientedGeometry(face, aligned);
      faces.push_back(face);
      surfacesOfFaces.push_back(replacement);
      senses.push_back(aligned ? 1 : 0);
    }
  }
  if (result != ResultTypeOk || faces.empty()) return;
  bool raised = false;
  const ResultType changed = ReplaceSurfacesOfFaces(faces, surfacesOfFaces, senses, true, raised);
  if (raised) {
    result = ResultTypeExtensionRaisedFlag;
  } else if (changed == ResultTypeAborted) {
    // The caller's abort check follows.
  } else if (changed != ResultTypeOk) {
    result = ResultTypeExtendedSurfacesNotApplied;
  } else if (AreExtendedSurfacesStillTooSmall(answer.surfaceInputs)) {
    result = ResultTypeSurfacesStillTooSmall;
  }
}

bool UpdateManager::AreExtendedSurfacesStillTooSmall(const std::set<Tag>& surfaceInputs) {
  std::map<Tag, SurfaceExtensionData> again;
  Tags reported;
  SurfaceExtensionCheckReport(again, reported);
  Tags left;
  SurfaceExtensionFilterSurfacesReported(left, reported, surfaceInputs);
  return !RemoveSurfacesNotToExtend(left).empty();
}

namespace {

// Blend faces that the toolkit cannot remake on their own: blends by label only, on an under
// whose surface is not analytic.
std::set<Tag> FindBlendsOnFreeFormUnders(Interaction* interaction,
                                         const ReblendChainArray& chains) {
  const SLBUtils& utils = interaction->GetSLBUtils();
  std::set<Tag> found;
  for (const auto& [under, indices] : chains.GetDependentChainsByUnder()) {
    if (SLBUtils::IsAnalyticClass(utils.GetGeometricClass(under))) continue;
    for (const int index : indices) {
      Tags faces;
      chains.GetDependentChains()[index]->GetBlendFaces(&faces);
      for (const Tag face : faces) {
        if (interaction->EntityIsBlendLabelledOnly(face)) found.insert(face);
      }
    }
  }
  for (const ReblendChain* chain : chains.GetChains()) {
    Tags faces;
    chain->GetBlendFaces(&faces);
    for (const Tag face : faces) {
      Tags unders;
      if (!chains.ContainsTagAsDependentBlend(face, unders)) continue;
      const bool freeForm = std::ranges::any_of(unders, [&utils](Tag under) {
        return !SLBUtils::IsAnalyticClass(utils.GetGeometricClass(under));
      });
      if (freeForm && interaction->EntityIsBlendLabelledOnly(face)) found.insert(face);
    }
  }
  return found;
}

// The chains without those faces: a chain that holds them all is dropped, and the rest of a chain
// that held some is remade as a dependent chain of radius 0 on each face that stood on it.
ReblendChainArray WithoutBlends(const ReblendChainArray& chains, const std::set<Tag>& blends) {
  ReblendChainArray kept;
  for (const ReblendChain* chain : chains.GetChains()) {
    Tags faces;
    chain->GetBlendFaces(&faces);
    for (const Tag blend : blends) {
      if (std::ranges::find(faces, blend) != faces.end()) continue;
      Tags added;
      kept.AddChain(*chain, added, nullptr);
    }
  }
  for (const ReblendChain* chain : chains.GetChains()) {
    Tags faces;
    chain->GetBlendFaces(&faces);
    std::ranges::sort(faces);
    Tags rest;
    std::ranges::set_difference(faces, blends, std::back_inserter(rest));
    if (rest.empty()) continue;
    for (const auto& [under, indices] : chains.GetDependentChainsByUnder()) {
      if (std::ranges::find(faces, under) == faces.end()) continue;
      kept.AddDependentChain(under, ReblendChain(rest, 0.0));
    }
  }
  return kept;
}

}  // namespace

ResultType UpdateManager::ReplaceSurfacesOfFaces(const Tags& faces, const Tags& surfaces,
                                                 const std::vector<int>& senses, bool,
                                                 bool& faceChangeFlag) {
  DriverDependents dependents(interaction_);
  DependentData data = dependents.Get();
  ResultType result = interaction_->FindAllDependentDataRecursivelyFromFaces(
      interaction_->GetIncludeMutuallyDependentBlends(), std::set<Tag>(faces.begin(), faces.end()),
      data);
  for (CoincidentControlData* control : data.coincidentControls.GetAllCoincidentControlData()) {
    if (!control->AreFacesValidForConfigure(interaction_)) result = ResultTypeIncompatibleFaces;
  }
  if (const std::set<Tag> blends = FindBlendsOnFreeFormUnders(interaction_, data.reblends);
      !blends.empty()) {
    data.reblends = WithoutBlends(data.reblends, blends);
  }
  std::unique_ptr<FaceChanger> changer;
  {
    const ScopedTimer timer(interaction_->GetInfoCollector(),
                            InfoCollectorType::kReplaceExtendedSurfacesFaceChangerConstructor);
    changer = std::make_unique<FaceChanger>(interaction_, data);
  }
  {
    const ScopedTimer timer(interaction_->GetInfoCollector(),
                            InfoCollectorType::kReplaceExtendedSurfacesFaceChangerSetup);
    if (!changer->SetupReplaceExtendedSurfaces(faces, surfaces, senses,
                                               std::vector<bool>(faces.size(), true))) {
      return ResultTypeFailure;
    }
  }
  if (result != ResultTypeOk) return result;
  changer->SetFaceChangeFlag(&faceChangeFlag);
  FaceChangeOptions options;
  AddReplacedFaceBoundaryEdges(options, faces, data.reblends, data.chamfers);
  const ScopedTimer timer(interaction_->GetInfoCollector(),
                          InfoCollectorType::kReplaceExtendedSurfacesFaceChange);
  if (changer->ApplyOperations(&options, nullptr, nullptr, &faceChangeReport_) != 0) {
    return ResultTypeFaceChangeFailed;
  }
  return ResultTypeOk;
}

void UpdateManager::AddReplacedFaceBoundaryEdges(FaceChangeOptions& options, const Tags& faces,
                                                 const ReblendChainArray& chains,
                                                 const ChamferChainArray& chamfers) const {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const std::set<Tag> replaced(faces.begin(), faces.end());
  std::set<Tag> seen;
  Tags boundary;
  for (const Tag face : faces) {
    Tags edges;
    utils.FaceGetEdges(face, edges);
    for (const Tag edge : edges) {
      if (!seen.insert(edge).second) continue;
      Tags edgeFaces;
      if (utils.EdgeGetFaces(edge, edgeFaces) != 2) continue;
      const bool firstReplaced = replaced.contains(edgeFaces[0]);
      if (firstReplaced == replaced.contains(edgeFaces[1])) continue;
      const Tag other = firstReplaced ? edgeFaces[1] : edgeFaces[0];
      Tags unders;
      if (chains.ContainsTagAsDependentBlend(other, unders) ||
          chamfers.ContainsChamferEntity(other)) {
        continue;
      }
      boundary.push_back(edge);
    }
  }
  // The edge keeps to its faces' surfaces: no geometry of its own, at the usual tolerance.
  constexpr double kBoundaryTolerance = 1e-6;
  for (const Tag edge : boundary) {
    options.AddFaceChange(edge, kNullTag, 0.0, kBoundaryTolerance, kNullTag, EdgeSenseTypeForward);
  }
}

}  // namespace ZELMOUNIT017
