// Dropping the operations that can no longer be applied once faces have been removed, such as
// those of rigid features that are taken out and made again around the change.

#include <algorithm>

#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "update/face_change_operation.h"
#include "update/face_changer.h"

namespace ZELMOUNIT017 {
namespace {

// Filters the packet of face changes after faces have been removed. RemoveOperationsOnRemovedFaces
// keeps an entry if its face still exists and its record refers to no removed tag, then writes the
// surviving faces, indices and records back together. The check on a record picks a test by the
// kind of change it holds. The tests share no state, and a null options pointer means that there
// are no option tags to look at. This helper serves their tag lists, and an empty list passes.
bool NamesNone(const GYX_tag_list& tags, const std::set<Tag>& removed) {
  return std::ranges::none_of(tags, [&](Tag tag) { return removed.contains(tag); });
}

// Whether the record's data and options name no removed entity.
bool IsValidWithFacesRemoved(const GYX_FACE_change_s& change, const std::set<Tag>& removed) {
  if (const auto* offset = change.As<GYX_FACE_change_offset_s>()) {
    return FaceChanger::TestOffsetOperationParamsAndOptionsValidWithFacesRemoved(
        offset->data, &offset->options, removed);
  }
  if (const auto* taper = change.As<GYX_FACE_change_taper_s>()) {
    return FaceChanger::TestTaperOperationParamsAndOptionsValidWithFacesRemoved(
        taper->data, &taper->options, removed);
  }
  if (const auto* transform = change.As<GYX_FACE_change_transf_s>()) {
    return FaceChanger::TestTransformOperationParamsAndOptionsValidWithFacesRemoved(
        transform->data, &transform->options, removed);
  }
  if (const auto* replace = change.As<GYX_FACE_change_replace_s>()) {
    return FaceChanger::TestReplaceOperationParamsAndOptionsValidWithFacesRemoved(
        replace->data, &replace->options, removed);
  }
  // A blend has no data to look at, so null is passed and its options alone decide.
  if (const auto* blend = change.As<GYX_FACE_change_blend_s>()) {
    return FaceChanger::TestBlendOperationParamsAndOptionsValidWithFacesRemoved(
        nullptr, &blend->options, removed);
  }
  if (const auto* bend = change.As<GYX_FACE_change_bend_s>()) {
    return FaceChanger::TestBendOperationParamsAndOptionsValidWithFacesRemoved(
        bend->data, &bend->options, removed);
  }
  if (const auto* patch = change.As<GYX_FACE_change_patch_s>()) {
    return FaceChanger::TestPatchOperationParamsAndOptionsValidWithFacesRemoved(
        patch->data, &patch->options, removed);
  }
  if (const auto* deform = change.As<GYX_FACE_change_deform_s>()) {
    return FaceChanger::TestDeformOperationParamsAndOptionsValidWithFacesRemoved(
        deform->data, &deform->options, removed);
  }
  // A record whose kind matched none of the tests is kept only if it asks for no change; any other
  // kind is treated as invalid and its entry is dropped.
  return change.Type() == GYX_change_none_c;
}

}  // namespace

// Returns whether entries were dropped. With nothing removed it returns false at once and leaves
// the kept set empty, so an empty set does not by itself mean that the packet is empty.
bool FaceChanger::RemoveOperationsOnRemovedFaces(const std::set<Tag>& removed,
                                                 std::set<Tag>& kept) {
  kept.clear();
  if (removed.empty()) return false;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  Tags faces;
  std::vector<int> indices;
  Records records;
  for (size_t i = 0; i < packet_.faces.size(); ++i) {
    const Tag face = packet_.faces[i];
    GYXFaceChangeOperationData* record = packet_.RecordAt(static_cast<int>(i));
    // A face can be gone without being named in the removed set, so its existence is tested as
    // well.
    if (removed.contains(face) || !utils.IsEntity(face) ||
        !IsValidWithFacesRemoved(record->GetChange(), removed)) {
      continue;
    }
    // Indices are numbered afresh so that each kept face points at its own slot. If faces 5, 6, 7
    // lose 6, the lists become faces 5, 7 with indices 0, 1. A record shared by two faces is then
    // listed once for each.
    indices.push_back(static_cast<int>(faces.size()));
    faces.push_back(face);
    records.push_back(record);
  }
  // Must be worked out before the moves below replace the packet's list.
  const bool dropped = faces.size() != packet_.faces.size();
  packet_.faces = std::move(faces);
  packet_.changeIndices = std::move(indices);
  packet_.records = std::move(records);
  kept.insert(packet_.faces.begin(), packet_.faces.end());
  return dropped;
}

// Only the reference face can tie an offset to another entity here; the distance plays no part.
bool FaceChanger::TestOffsetOperationParamsAndOptionsValidWithFacesRemoved(
    const GYX_FACE_change_data_offset_s&, const GYX_FACE_change_offset_o_s* options,
    const std::set<Tag>& removed) {
  return !options || !removed.contains(options->reference_face);
}

// The references in the data are needed whether or not options are given, so they are tested
// before the null check. One removed edge in any of the three lists is enough to reject the taper.
bool FaceChanger::TestTaperOperationParamsAndOptionsValidWithFacesRemoved(
    const GYX_FACE_change_data_taper_s& data, const GYX_FACE_change_taper_o_s* options,
    const std::set<Tag>& removed) {
  if (!NamesNone(data.references, removed)) return false;
  return !options ||
         (NamesNone(options->tapered_edges, removed) && NamesNone(options->normal_edges, removed) &&
          NamesNone(options->parting_edges, removed));
}

bool FaceChanger::TestTransformOperationParamsAndOptionsValidWithFacesRemoved(
    const GYX_FACE_change_data_transf_s&, const GYX_FACE_change_transf_o_s* options,
    const std::set<Tag>& removed) {
  return !options || NamesNone(options->step_edges, removed);
}

// The replacing surface is the one tag tested; the options are ignored.
bool FaceChanger::TestReplaceOperationParamsAndOptionsValidWithFacesRemoved(
    const GYX_FACE_change_data_replace_s& data, const GYX_FACE_change_replace_o_s*,
    const std::set<Tag>& removed) {
  return !removed.contains(data.surface);
}

bool FaceChanger::TestBlendOperationParamsAndOptionsValidWithFacesRemoved(
    const void*, const GYX_FACE_change_blend_o_s* options, const std::set<Tag>& removed) {
  return !options || NamesNone(options->unders, removed);
}

// A bend cannot do without its fixed face, so losing that face rejects it.
bool FaceChanger::TestBendOperationParamsAndOptionsValidWithFacesRemoved(
    const GYX_FACE_change_data_bend_s& data, const GYX_FACE_change_bend_o_s*,
    const std::set<Tag>& removed) {
  return !removed.contains(data.fixed_face);
}

bool FaceChanger::TestPatchOperationParamsAndOptionsValidWithFacesRemoved(
    const GYX_FACE_change_data_patch_s& data, const GYX_FACE_change_patch_o_s* options,
    const std::set<Tag>& removed) {
  if (removed.contains(data.tool)) return false;
  if (!options) return true;
  // A pair is lost as soon as either of its two sides is removed.
  const bool pairsValid = std::ranges::none_of(options->pairs, [&](const auto& pair) {
    return removed.contains(pair.first) || removed.contains(pair.second);
  });
  return pairsValid && NamesNone(options->kept_faces, removed);
}

// One removed face among those to be held fixed rejects the deformation.
bool FaceChanger::TestDeformOperationParamsAndOptionsValidWithFacesRemoved(
    const GYX_FACE_change_data_deform_s&, const GYX_FACE_change_deform_o_s* options,
    const std::set<Tag>& removed) {
  return !options || NamesNone(options->fixed_faces, removed);
}

}  // namespace ZELMOUNIT017
