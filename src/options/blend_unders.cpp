/*
 * Has the toolkit build the unders that blends have consumed, then writes the new faces into the
 * blend records. The tracking links each blend face to its new faces, and
 * BuildBlendUndersPostProcess uses it to pick the side they belong to.
 * TemporaryNotchBlendLabelManager goes on to label the blends and remembers the construction
 * bodies, which it deletes when it is destroyed unless Clear has made it forget them.
 * DoBuildBlendUnders makes the same match but builds through Model and keeps no list of bodies.
 */
#include "options/blend_unders.h"

#include <algorithm>
#include <map>
#include <set>

#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "toolkit/blends.h"
#include "toolkit/offsets.h"
#include "update/model.h"

namespace ZELMOUNIT017 {
namespace {

using Sides = std::vector<std::vector<Tag>>;

// Some records, as the toolkit takes them.
struct ToolkitBlends {
  // Entry i of `faces` and entry i of `data` come from the same record, so the two must grow
  // together.
  explicit ToolkitBlends(const std::vector<BlendDataUnit>& blends) {
    for (const BlendDataUnit& blend : blends) {
      faces.push_back(blend.GetBlendFace());
      blend.PopulateGYXBlendStruct(data.emplace_back());
    }
  }

  std::vector<Tag> faces;
  std::vector<GYX_blend_data_s> data;
};

// Two created records, 40 to 90 and 40 to 91, give 40 the list {90, 91}. Records with several
// sources or products are passed over. Each list in the map has at least one face, which the
// caller relies on when it takes the front.
std::map<Tag, std::vector<Tag>> NewUndersByBlend(const GYX_ENTITY_track_r_s& tracking) {
  std::map<Tag, std::vector<Tag>> unders;
  for (const GYX_ENTITY_track_record_r_s& record : tracking.records) {
    if (record.type == GYX_track_created_c && record.sources.size() == 1 &&
        record.products.size() == 1) {
      unders[record.sources[0]].push_back(record.products[0]);
    }
  }
  return unders;
}

// None unless the face lies in a construction body.
std::set<Tag> FindCoincidentFacesOnParentBody(Version version, Tag face) {
  const ZELMOBody body = GetOwningBody(face);
  const ZELMOBody parent = body.GetParentBody(version);
  if (parent == body) return {};

  std::vector<Tag> group;
  ToolkitFaceAskCoincident(version, face, &group);
  // Coincident faces may lie in other bodies too, and only those of the parent can be a side that
  // the blend already names.
  std::erase_if(group, [&parent](Tag member) { return GetOwningBody(member) != parent; });
  return {group.begin(), group.end()};
}

Sides::iterator FindSideFor(Version version, Tag newUnder, Sides& sides) {
  // A side counts as missing only if it is exactly one null tag; an empty side does not match.
  // With sides {12} and {null}, a new face 90 takes the second. With {12} and {15}, it takes the
  // one whose face is coincident with 90, and gets the end iterator if there is none.
  const auto missing = std::ranges::find(sides, std::vector{kNullTag});
  if (missing != sides.end()) return missing;

  const std::set<Tag> coincident = FindCoincidentFacesOnParentBody(version, newUnder);
  return std::ranges::find_if(sides, [&](const std::vector<Tag>& side) {
    return std::ranges::any_of(side, [&](Tag face) { return coincident.contains(face); });
  });
}

}  // namespace

bool BuildBlendUndersPostProcess::MatchNotchBlendsToMissingUnders() {
  if (tracking_.records.empty()) return false;
  // The pointers stay good because no record is added or removed here. If two records name the
  // same face, the later one wins.
  std::map<Tag, BlendDataUnit*> recordOfFace;
  for (BlendDataUnit& blend : blends_) recordOfFace[blend.GetBlendFace()] = &blend;

  for (const auto& [face, newUnders] : NewUndersByBlend(tracking_)) {
    // For a face without a record, the lookup inserts a null pointer, which the next line catches.
    BlendDataUnit* blend = recordOfFace[face];
    if (!blend) return false;
    Sides sides = blend->GetBlendUnders();
    // The first new face alone chooses the side, but the whole list then replaces what that side
    // held. The edit is made on a copy, so the record changes only once a side has been found.
    const auto side = FindSideFor(version_, newUnders.front(), sides);
    if (side == sides.end()) return false;
    *side = newUnders;
    blend->SetBlendUnders(sides);
  }
  return true;
}

bool TemporaryNotchBlendLabelManager::LabelNotchBlends(std::vector<BlendDataUnit>& blends) {
  if (!BuildBlendUnders(blends)) return false;

  const Tag body = GetNotchConstructionBody(blends);
  const auto setLabel = [this](const BlendDataUnit& blend) { return SetLabel(blend); };
  // Labelling stops at the first failure. Deleting the body also ends the labels already set,
  // since they lapse with it. The null tag can get here too, and DeleteBody tests for a body
  // before it deletes.
  if (body == kNullTag || !std::ranges::all_of(blends, setLabel)) {
    DeleteBody(body);
    return false;
  }
  bodies_.push_back(body);
  return true;
}

bool TemporaryNotchBlendLabelManager::BuildBlendUnders(std::vector<BlendDataUnit>& blends) {
  const Version version = interaction_->GetVersion();
  // Copied out before the records are changed, so the toolkit sees the unders as the caller gave
  // them.
  const ToolkitBlends request(blends);
  std::vector<Tag> newFaces;
  GYX_ENTITY_track_r_s tracking;
  {
    // The inner scope ends the timing before the matching starts.
    const ScopedTimer timer(interaction_->GetInfoCollector(),
                            InfoCollectorType::kGYXBuildBlendUnders);
    if (ToolkitFaceMakeBlendUnders(version, request.faces, request.data, {}, newFaces, &tracking)) {
      return false;
    }
  }
  if (BuildBlendUndersPostProcess(version, blends, tracking).MatchNotchBlendsToMissingUnders()) {
    return true;
  }
  // Nobody could find the body again.
  if (!newFaces.empty()) DeleteBody(GetOwningBodyTag(newFaces.front()));
  return false;
}

Tag TemporaryNotchBlendLabelManager::GetNotchConstructionBody(
    const std::vector<BlendDataUnit>& blends) const {
  if (blends.empty()) return kNullTag;
  // The first record stands for all of them. Its under may be unset or no longer a face, so that
  // is tested before its body is asked for.
  const Tag under = blends.front().GetNotchBlendVirtualUnder();
  if (!interaction_->GetSLBUtils().IsFace(under)) return kNullTag;
  const ZELMOBody body = GetOwningBody(under);
  return body.IsConstruction(interaction_->GetVersion()) ? body.GetTag() : kNullTag;
}

bool TemporaryNotchBlendLabelManager::Contains(Tag body) const {
  return std::ranges::count(bodies_, body) > 0;
}

void TemporaryNotchBlendLabelManager::DeleteLabels() {
  // The list is emptied before the deleting starts, so a second call, or the destructor after an
  // explicit call, finds nothing left to do.
  for (const Tag body : std::exchange(bodies_, {})) DeleteBody(body);
}

bool TemporaryNotchBlendLabelManager::SetLabel(const BlendDataUnit& blend) {
  GYX_blend_data_s data;
  blend.PopulateGYXBlendStruct(data);
  const ScopedTimer timer(interaction_->GetInfoCollector(), InfoCollectorType::kGYXLabelNotches);
  ResultType result = ResultTypeOk;
  ToolkitFaceSetBlend(interaction_->GetVersion(), blend.GetBlendFace(), data, result);
  // Any result but Ok counts as failure, and makes LabelNotchBlends drop the whole body.
  return result == ResultTypeOk;
}

void TemporaryNotchBlendLabelManager::DeleteBody(Tag body) {
  if (ZELMOBody(body).IsBody()) ZELMOBody(body).Delete(interaction_->GetVersion());
}

ResultType DoBuildBlendUnders(Interaction* interaction, std::vector<BlendDataUnit>& blends) {
  const ToolkitBlends request(blends);
  std::vector<Tag> newFaces;
  GYX_ENTITY_track_r_s tracking;
  if (const GYX_error error = Model::FaceMakeBlendUnders(interaction, request.faces, request.data,
                                                         {}, newFaces, tracking)) {
    return ToolkitErrorToResult(error);
  }
  // Works on the caller's records directly, so some may already be changed when this returns
  // Failure.
  BuildBlendUndersPostProcess postProcess(interaction->GetVersion(), blends, tracking);
  return postProcess.MatchNotchBlendsToMissingUnders() ? ResultTypeOk : ResultTypeFailure;
}

}  // namespace ZELMOUNIT017
