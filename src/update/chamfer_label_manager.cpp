/*
 * Keeps a map from face tag to chamfer data over a face change. StoreChamferLabels fills it from
 * what the toolkit identifies; RelabelChamfers then moves its entries along the tracking records,
 * picks the live faces that lack a label, and writes the labels back. The map is the only state
 * that the steps share, so an entry has to be stored before the change for the later steps to have
 * anything to work on.
 */
#include "update/chamfer_label_manager.h"

#include <algorithm>
#include <ranges>

#include "features/chamfer_finder.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "toolkit/blends.h"
#include "update/tracking_manager.h"

namespace ZELMOUNIT017 {
namespace {

constexpr std::size_t kVertexChamferSides = 3;

}  // namespace

void ChamferLabelManager::StoreChamferLabels(const std::set<Tag>& faces) {
  for (const Tag face : faces) {
    // The first label stored for a face stays, so repeated calls do not overwrite it with a later
    // state.
    if (chamfers_.contains(face)) continue;
    GYX_chamfer_data_s label;
    ResultType result = ResultTypeOk;
    const bool isChamfer = ToolkitFaceIdentifyChamferDetails(
        interaction_->GetVersion(), face, label.unders, label.orientations, label.parameter_type,
        label.parameters, &result);
    if (!isChamfer || result) continue;
    ChamferDataUnit& chamfer = chamfers_.try_emplace(face, face, label).first->second;
    // A label without parameters is a vertex chamfer's only if it has the sides for one.
    if (chamfer.GetChamferType() == ChamferTypeVertex &&
        label.unders.size() < kVertexChamferSides) {
      chamfer.SetChamferType(ChamferTypeFaceOffset);
    }
  }
}

void ChamferLabelManager::RelabelChamfers(const TrackingManager& tracking) {
  if (chamfers_.empty()) return;
  ProcessTrackingData(tracking);
  std::vector<Tag> faces;
  // The order of this list matters: labels are set from front to back, which puts vertex chamfers
  // after those they rest on.
  GetChamfersToRelabel(faces);
  for (const Tag face : faces) {
    GYX_chamfer_data_s label;
    chamfers_.at(face).PopulateGYXChamferStruct(label);
    ToolkitFaceSetChamfer(interaction_->GetVersion(), face, label);
  }
}

void ChamferLabelManager::ProcessTrackingData(const TrackingManager& tracking) {
  for (TrackingData* record : tracking.GetCorvaneMapData()) {
    const std::vector<Tag>& oldFaces = record->GetOldTags();
    const std::vector<Tag>& newFaces = record->GetNewTags();
    if (record->GetType() != TrackingDataTypeDerived) continue;
    if (oldFaces.size() != 1 && newFaces.size() != 1) continue;  // Nothing says which became which.

    // One old face with several new ones is a split, so the old entry stays and each new face gets
    // a copy. Several old faces with one new one is a merge, so the old tag is replaced. One to
    // one counts as a copy.
    const Succession succession = oldFaces.size() == 1 ? Succession::kCopy : Succession::kMove;
    for (const Tag newFace : newFaces) {
      for (const Tag oldFace : oldFaces) {
        if (oldFace == newFace) continue;
        chamfers_.contains(oldFace) ? FollowChamfer(oldFace, newFace, succession)
                                    : FollowUnder(oldFace, newFace, succession);
      }
    }
  }
}

void ChamferLabelManager::FollowChamfer(Tag oldFace, Tag newFace, Succession succession) {
  const ChamferDataUnit& old = chamfers_.at(oldFace);
  // Inserting into a std::map leaves references valid, so old can still be read afterwards. In a
  // merge of two chamfers the first one creates the entry and the second is merged into it.
  const auto [entry, isNew] = chamfers_.try_emplace(newFace, old);
  if (!isNew) {
    entry->second.Merge(old);
    return;
  }
  entry->second.SetChamferEntity(newFace);
  if (succession == Succession::kMove) chamfers_.erase(oldFace);
}

void ChamferLabelManager::FollowUnder(Tag oldFace, Tag newFace, Succession succession) {
  for (ChamferDataUnit& chamfer : chamfers_ | std::views::values) {
    for (std::size_t i = 0; i < chamfer.GetUnders().size(); ++i) {
      const std::vector<Tag>& side = chamfer.GetUnders()[i];
      // The check for the new face keeps it from being entered twice on one side when several
      // records or old faces lead to it.
      if (!std::ranges::count(side, oldFace) || std::ranges::count(side, newFace)) continue;
      // The sides are edited in a copy and set as a whole; side refers to the stored ones and is
      // not used after that.
      std::vector<std::vector<Tag>> unders = chamfer.GetUnders();
      if (succession == Succession::kCopy) {
        unders[i].push_back(newFace);
      } else {
        std::ranges::replace(unders[i], oldFace, newFace);
      }
      chamfer.SetUnders(unders);
    }
  }
}

void ChamferLabelManager::GetChamfersToRelabel(std::vector<Tag>& faces) {
  const Version version = interaction_->GetVersion();
  ChamferFinder finder(interaction_);
  for (auto& [face, chamfer] : chamfers_) {
    if (!interaction_->GetSLBUtils().IsEntity(face)) continue;
    ResultType result = ResultTypeOk;
    // A face that the toolkit still identifies as a chamfer has kept its label, and one for which
    // the query fails is left alone.
    if (ToolkitFaceIdentifyChamfers(version, face, &result) || result) continue;
    if (!finder.ChamferIsValid(version, chamfer)) continue;
    faces.insert(chamfer.GetChamferType() == ChamferTypeVertex ? faces.end() : faces.begin(), face);
  }
}

}  // namespace ZELMOUNIT017
