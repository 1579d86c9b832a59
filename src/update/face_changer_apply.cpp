// Applying the face changer's operations: one guarded face change, on the bodies themselves or on
// the application's alternates of them.

#include <algorithm>

#include "cache/offset_data_units.h"
#include "foundation/timer.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "update/cut_and_paster.h"
#include "update/face_change_operation.h"
#include "update/face_changer.h"
#include "update/model.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// Carries out a prepared packet of face changes through Model::FaceChange. ApplyOperations settles
// the options and the packet, then either changes the packet's own faces or, when one of its
// bodies has an alternate, hands over to ApplyOperationsToAlternateEntities, which builds a
// separate set of faces, records and bodies. Both paths meet in CallFaceChange, where the change
// index beside a face points to its record. RemoveDeletedFaces keeps that pairing when faces have
// vanished, and CollectFacesToCut reads the same packet to choose faces to cut.
constexpr int kFaceClassToken = 5004;

// Sets the update's face-change time to its duration; -1 while it runs.
class FaceChangeTime {
 public:
  FaceChangeTime() { UpdateManager::SetFaceChangeTime(-1.0); }
  // Written from the destructor, so the time replaces the -1 however the scope is left, an
  // exception included.
  ~FaceChangeTime() { UpdateManager::SetFaceChangeTime(timer_.GetElapsedSeconds()); }
  // A copy would write the time a second time when it is destroyed, so copying is barred.
  FaceChangeTime(const FaceChangeTime&) = delete;
  FaceChangeTime& operator=(const FaceChangeTime&) = delete;

 private:
  Timer timer_;
};

bool IsPreviewOnly(const Interaction& interaction) {
  return interaction.GetPreviewMode() == PreviewModeAlways;
}

// The first alternate of the entity, or the null tag.
Tag FirstAlternate(const SLBUtils& utils, Tag entity) {
  if (entity == kNullTag) return kNullTag;
  ZELMO::Array<int> alternates;
  ZELMO::StaticData::GetAlternateEntities(entity, utils.GetClassToken(entity), alternates);
  return alternates.AsVector().empty() ? kNullTag : alternates.AsVector().front();
}

// The list keeps its length and order: an entry without an alternate becomes the null tag and is
// not erased.
void ReplaceByAlternates(const SLBUtils& utils, GYX_tag_list& tags) {
  for (Tag& tag : tags) tag = FirstAlternate(utils, tag);
}

// The face's change, with the entities of its options replaced by their alternates.
void CarryChangeToAlternates(const SLBUtils& utils, GYX_FACE_change_s& change) {
  if (auto* offset = change.As<GYX_FACE_change_offset_s>()) {
    // A reference into the record, so the assignment below changes the option in place.
    Tag& reference = offset->options.reference_face;
    if (reference != kNullTag) reference = FirstAlternate(utils, reference);
  } else if (auto* taper = change.As<GYX_FACE_change_taper_s>()) {
    for (Tag& tag : taper->data.references) {
      // References that are neither faces nor edges keep their tags.
      if (utils.IsFace(tag) || utils.IsEdge(tag)) tag = FirstAlternate(utils, tag);
    }
    ReplaceByAlternates(utils, taper->options.tapered_edges);
    ReplaceByAlternates(utils, taper->options.normal_edges);
  } else if (auto* transform = change.As<GYX_FACE_change_transf_s>()) {
    // The carried record gets a transform entity of its own, apart from the one the source record
    // names.
    transform->data.transform = utils.EntityCopy(transform->data.transform);
  } else if (auto* patch = change.As<GYX_FACE_change_patch_s>()) {
    // As the record's own copy does: only a face with a single alternate is swapped.
    const GYX_FACE_change_patch_o_s source = patch->options;
    // The local copy keeps the input apart from the options being written, which are the same
    // object.
    CopyPatchOptions(patch->options, source);
  }
  // A replace keeps its surface, a blend its lists, none and bend are unchanged.
}

}  // namespace

GYX_error FaceChanger::ApplyOperations(FaceChangeOptions* options, GYX_ENTITY_track_r_s* tracking,
                                       const std::vector<MappingData*>* mappings,
                                       KernelReport* report, CutAndPaster* cutAndPaster) {
  if (!cutAndPaster) {
    // Runs before the merge below, so that the caller's options also receive these controls, and
    // before the loop over packet_.faces, because it can bring faces into the change.
    AddLaminarEdgeControlsToOptions(options_);
    FilterOperations();
  }
  FaceChangeOptions* inUse = &options_;
  if (options) {
    options->Merge(options_);
    inUse = options;
  }
  for (size_t i = 0; i < packet_.faces.size(); ++i) {
    AddEdgeGeometryData(packet_.faces[i], *packet_.RecordAt(static_cast<int>(i)), *inUse);
  }
  if (packet_.faces.empty() && packet_.laminarEdgeControlIndices.empty()) return GYX_ERROR_none_c;

  if (ZELMO::StaticData::GetGetAlternateEntitiesCallback() && !packet_.faces.empty()) {
    if (const auto alternateBody = ZELMO::StaticData::GetGetAlternateBodyCallback()) {
      // One body with an alternate is enough to send the whole packet down the alternate path; the
      // search stops at the first.
      const bool anyAlternate = std::ranges::any_of(packet_.bodies, [&](const ZELMOBody& body) {
        int alternate = kNullTag;
        alternateBody(body.GetTag(), alternate);
        return alternate != kNullTag;
      });
      if (anyAlternate) {
        return ApplyOperationsToAlternateEntities(*inUse, mappings, report, cutAndPaster);
      }
    }
  }

  GYX_ENTITY_track_r_s local;
  GYX_error error = GYX_ERROR_none_c;
  {
    // The inner scope ends the timing before the tracking is freed. In preview-only mode a time is
    // still recorded, though no change is made.
    const FaceChangeTime time;
    RemoveDeletedFaces(packet_);
    if (!packet_.faces.empty() && !IsPreviewOnly(*interaction_)) {
      error = CallFaceChange(packet_.faces, packet_.changeIndices, packet_.bodies, packet_.records,
                             *inUse, tracking ? *tracking : local, mappings, report, cutAndPaster);
    }
  }
  if (error != GYX_ERROR_none_c) return error;
  return GYX_ENTITY_track_r_f(&local);
}

GYX_error FaceChanger::CallFaceChange(Tags& faces, std::vector<int>& indices,
                                      const std::set<ZELMOBody>& bodies, const Records& records,
                                      FaceChangeOptions& options, GYX_ENTITY_track_r_s& tracking,
                                      const std::vector<MappingData*>* mappings,
                                      KernelReport* report, CutAndPaster* cutAndPaster) {
  // The changes are copied out in record order, so an index into the records is equally an index
  // into this list.
  std::vector<GYX_FACE_change_s> changes;
  changes.reserve(records.size());
  for (const GYXFaceChangeOperationData* record : records) changes.push_back(record->GetChange());
  const FaceChangeExtras extras{.mappings = mappings,
                                .procFeatures = featureBodyIds_,
                                .facesCreatedOrDeleted = faceChangeFlag_,
                                .report = report,
                                .cutAndPaster = cutAndPaster};
  return Model::FaceChange(interaction_, faces, indices, bodies, changes, options.GetGYXOptions(),
                           tracking, extras);
}

GYX_error FaceChanger::ApplyOperationsToAlternateEntities(FaceChangeOptions& options,
                                                          const std::vector<MappingData*>* mappings,
                                                          KernelReport* report,
                                                          CutAndPaster* cutAndPaster) {
  // Without the callback there are no alternates to ask for, and the call succeeds with nothing
  // changed.
  if (!ZELMO::StaticData::GetGetAlternateEntitiesCallback()) return GYX_ERROR_none_c;
  if (cutAndPaster) cutAndPaster->UseAlternateFaces();

  const SLBUtils& utils = interaction_->GetSLBUtils();
  Tags faces;
  std::vector<int> indices;
  Records records;
  std::set<ZELMOBody> bodies;
  std::set<Tag> used;
  for (size_t i = 0; i < packet_.faces.size(); ++i) {
    const GYXFaceChangeOperationData& source = *packet_.RecordAt(static_cast<int>(i));
    ZELMO::Array<int> alternates;
    ZELMO::StaticData::GetAlternateEntities(packet_.faces[i], kFaceClassToken, alternates);
    for (const int alternate : alternates.AsVector()) {
      const bool isPatch = source.GetChangeType() == GYX_change_patch_c;
      // An alternate reached from two faces takes only the first change, except that each patch is
      // kept. The insert runs before the patch test, so a patch also claims the alternate: a later
      // offset on it is skipped.
      if (!used.insert(alternate).second && !isPatch) continue;
      GYXFaceChangeOperationData* record = CreateRecord();
      // The source record may serve several faces and is left as it was; each kept alternate gets
      // a fresh record whose entities are then swapped.
      record->GetChange() = source.GetChange();
      CarryChangeToAlternates(utils, record->GetChange());
      faces.push_back(alternate);
      // Taken before the record is pushed, so it is the new record's position: the third kept
      // alternate gets index 2.
      indices.push_back(static_cast<int>(records.size()));
      records.push_back(record);
      // The bodies passed on are those that own the alternates, not packet_.bodies.
      const ZELMOBody body = interaction_->EntityGetParentBody(alternate);
      if (body.IsNotNull()) bodies.insert(body);
    }
  }
  if (faces.empty()) return GYX_ERROR_none_c;

  GYX_ENTITY_track_r_s local;
  GYX_error error = GYX_ERROR_none_c;
  {
    const FaceChangeTime time;
    if (!IsPreviewOnly(*interaction_)) {
      error = CallFaceChange(faces, indices, bodies, records, options, local, nullptr, report,
                             cutAndPaster);
    }
  }
  (void)mappings;  // The alternates have no mapping data of their own.
  if (error != GYX_ERROR_none_c) return error;
  return GYX_ENTITY_track_r_f(&local);
}

void FaceChanger::AddLaminarEdgeControlsToOptions(FaceChangeOptions& options) {
  if (laminarEdgeControls_->GetSize() == 0) return;
  // A snapshot of the packet's faces: those that EnsureFaceInChange brings in below do not sway
  // the choice for later controls.
  const std::set<Tag> faces(packet_.faces.begin(), packet_.faces.end());
  for (const int index : packet_.laminarEdgeControlIndices) {
    const LaminarEdgeControlDataUnit& control = (*laminarEdgeControls_)[index];
    const std::vector<Tag>& entities = control.GetFaces();
    if (entities.empty()) continue;
    Tag entity = entities.front();
    if (entities.size() >= 2 && !faces.empty()) {
      // Prefers the first listed face that the packet already changes. With faces {7, 9} and only
      // 9 in the packet, 9 is used; with neither there, 7 stays.
      const auto inPacket =
          std::ranges::find_if(entities, [&](Tag e) { return faces.contains(e); });
      if (inPacket != entities.end()) entity = *inPacket;
    }
    options.AddFaceChange(control.GetEdge(), entity, control.GetOffset(), 0.0, kNullTag,
                          control.GetSense());
    for (const Tag face : control.GetAdjacentFaces()) EnsureFaceInChange(face);
  }
}

// Drops faces that are no longer entities, then the records that no remaining face uses, and
// renumbers the indices. With faces {A, B, C}, indices {0, 1, 1} and A gone, the faces become {B,
// C}, record 0 goes, and the indices become {0, 0}.
void FaceChanger::RemoveDeletedFaces(OperationPacket& packet) const {
  // The two lists are erased in step, so lists of different length are left alone.
  if (packet.faces.empty() || packet.faces.size() != packet.changeIndices.size()) return;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  bool dropped = false;
  // Going from the back, an erase moves only entries that were already visited.
  for (size_t i = packet.faces.size(); i-- > 0;) {
    if (utils.IsEntity(packet.faces[i])) continue;
    packet.faces.erase(packet.faces.begin() + static_cast<std::ptrdiff_t>(i));
    packet.changeIndices.erase(packet.changeIndices.begin() + static_cast<std::ptrdiff_t>(i));
    dropped = true;
  }
  if (!dropped) return;

  // -1 marks a record without a face. Used ones are first marked 0, then given their position in
  // the kept list, which preserves the old order.
  std::vector<int> newPosition(packet.records.size(), -1);
  for (const int index : packet.changeIndices) newPosition[index] = 0;
  Records kept;
  for (size_t i = 0; i < packet.records.size(); ++i) {
    if (newPosition[i] < 0) continue;
    newPosition[i] = static_cast<int>(kept.size());
    kept.push_back(packet.records[i]);
  }
  for (int& index : packet.changeIndices) index = newPosition[index];
  packet.records = std::move(kept);
}

// Answers the faces with a transform or blend change, less the excluded ones. Exclusion wins
// whatever the order of the faces: if 12 is transformed and 20 is offset with 12 as its reference
// face, 12 is left out.
void FaceChanger::CollectFacesToCut(Tags& faces) const {
  std::set<ZELMOBody> withPlates;
  for (const ZELMOBody& body : packet_.bodies) {
    if (body.FindPlatesById(interaction_->GetVersion(), 0, nullptr) > 0) withPlates.insert(body);
  }
  std::set<Tag> candidates;
  std::set<Tag> excluded;
  for (size_t i = 0; i < packet_.faces.size(); ++i) {
    const Tag face = packet_.faces[i];
    // A face on a body with plates is excluded whatever its change, and its offset reference is
    // not looked at.
    if (withPlates.contains(interaction_->EntityGetParentBody(face))) {
      excluded.insert(face);
      continue;
    }
    const GYX_FACE_change_s& change = packet_.RecordAt(static_cast<int>(i))->GetChange();
    switch (change.Type()) {
      case GYX_change_transform_c:
      case GYX_change_blend_c:
        candidates.insert(face);
        break;
      case GYX_change_patch_c:
        excluded.insert(face);
        break;
      case GYX_change_offset_c:
        if (const Tag reference = change.As<GYX_FACE_change_offset_s>()->options.reference_face) {
          excluded.insert(reference);
        }
        break;
      default:
        break;
    }
  }
  faces.clear();
  // set_difference needs sorted input, which the two sets give; the result is in ascending tag
  // order without duplicates.
  std::ranges::set_difference(candidates, excluded, std::back_inserter(faces));
}

}  // namespace ZELMOUNIT017
