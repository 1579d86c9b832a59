// The face changer's store of records, its operation packet and the queries on both.

#include "update/face_changer.h"

#include <algorithm>
#include <deque>

#include "cache/offset_data_units.h"
#include "configure/framework/configure_connection.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/selection_manager.h"
#include "options/chamfer_label_data.h"
#include "session/interaction.h"
#include "update/face_change_operation.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {

// Compares the cheap sizes first, the faces themselves only on a tie, and the alignment last. So
// {9} sorts before {1, 2}. Data that agree in both sides and alignment are equivalent here
// whatever else differs, and swapping the two sides gives a different key.
bool OffsetDataOrder::operator()(const OffsetData& a, const OffsetData& b) const {
  const size_t a1 = a.GetSide1Faces().size(), b1 = b.GetSide1Faces().size();
  if (a1 != b1) return a1 < b1;
  const size_t a2 = a.GetSide2Faces().size(), b2 = b.GetSide2Faces().size();
  if (a2 != b2) return a2 < b2;
  if (a.GetSide1Faces() != b.GetSide1Faces()) return a.GetSide1Faces() < b.GetSide1Faces();
  if (a.GetSide2Faces() != b.GetSide2Faces()) return a.GetSide2Faces() < b.GetSide2Faces();
  return a.GetAlignment() < b.GetAlignment();
}

// ==== Life

FaceChanger::FaceChanger(Interaction* interaction, const std::set<ZELMOBody>& bodies,
                         ConfigureConnectionArray& connections,
                         const LaminarEdgeControlDataUnitArray& laminarEdgeControls,
                         Settings settings)
    : interaction_(interaction),
      settings_(settings),
      laminarEdgeControls_(std::make_unique<LaminarEdgeControlDataUnitArray>(laminarEdgeControls)),
      connections_(&connections),
      bodies_(bodies) {
  // These are the caller's connections, not a copy: the reset is visible to the caller, and the
  // array must outlive the face changer. The laminar edge controls, by contrast, are copied.
  connections_->ResetGYXPropagationFlags();
  connections_->SetCheckEntitiesAreLive(settings.liveFacesOnly);
}

FaceChanger::FaceChanger(Interaction* interaction, const DependentData& dependents,
                         Settings settings)
    : interaction_(interaction),
      settings_(settings),
      laminarEdgeControls_(
          std::make_unique<LaminarEdgeControlDataUnitArray>(dependents.laminarEdgeControls)),
      ownConnections_(std::make_unique<ConfigureConnectionArray>()),
      connections_(ownConnections_.get()) {
  // The live check is set before the old connections are assigned, and the flags are reset after,
  // so that the reset covers the connections just assigned.
  connections_->SetCheckEntitiesAreLive(settings.liveFacesOnly);
  connections_->AssignOldConfigureConnections(dependents.offsets, dependents.reblends,
                                              dependents.chamfers, dependents.coincidentControls);
  connections_->ResetGYXPropagationFlags();
}

FaceChanger::~FaceChanger() {
  // Frees the records, after which the pointers in the three packets dangle. Nothing may read
  // through them before they are cleared below.
  allRecords_.clear();
  RemoveTemporaryChamferLabels();
  packet_.records.clear();
  filtered_.records.clear();
  savedPacket_.records.clear();
  // Without an interaction there is no kernel access here, so the temporary bodies and geometry
  // are left alone. The records and labels have been dealt with by then.
  if (!interaction_) return;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  for (const Tag body : temporaryBodies_) {
    if (!utils.IsEntity(body)) continue;
    ResultType ignored = ResultTypeOk;
    ZELMOBody(body).Delete(interaction_->GetVersion(), &ignored);
  }
  // A roll back may have taken one already; tags are never used again.
  for (const Tag geometry : temporaryGeometry_) {
    if (utils.IsEntity(geometry)) utils.EntityDelete(geometry);
  }
}

// Hands the tag straight back so that a call that makes geometry can be wrapped in it. A null tag
// passes through and is not stored. The same tag may be kept twice, since the destructor checks
// each before deleting it.
Tag FaceChanger::KeepUntilDone(Tag item) {
  if (item != kNullTag) temporaryGeometry_.push_back(item);
  return item;
}

// Takes ownership and returns a plain pointer for the packets to hold. It stays valid as more
// records are added, because the container moves only the owning pointers.
GYXFaceChangeOperationData* FaceChanger::AdoptRecord(
    std::unique_ptr<GYXFaceChangeOperationData> record) {
  allRecords_.push_back(std::move(record));
  return allRecords_.back().get();
}

GYXFaceChangeOperationData* FaceChanger::CreateRecord() {
  return GYXFaceChangeOperationData::Create(*this);
}

// ==== Reading

Tag FaceChanger::GetFaceToChange(int index, GYX_FACE_change_s* change) const {
  if (index < 0 || index >= GetNumberOfFacesToChange()) return kNullTag;
  // A plain copy: a transform in it still names the record's own kernel transform, so the caller
  // must not delete it.
  if (change) *change = packet_.RecordAt(index)->GetChange();
  return packet_.faces[index];
}

void FaceChanger::GetFacesToChange(std::set<Tag>& faces) const {
  faces.insert(packet_.faces.begin(), packet_.faces.end());
}

// The caller's set is replaced by the result, but is left as it was when the face has no entry.
// The face itself is neither returned nor counted, even if it stands in its own stored set.
int FaceChanger::GetEquivalentFaces(Tag face, std::set<Tag>* faces) const {
  const auto found = equivalentFaces_.find(face);
  if (found == equivalentFaces_.end()) return 0;
  std::set<Tag> others = found->second;
  others.erase(face);
  const int count = static_cast<int>(others.size());
  if (faces) *faces = std::move(others);
  return count;
}

int FaceChanger::GetDependentFaces(Tag face, std::set<Tag>* faces) const {
  const auto found = dependentFaces_.find(face);
  if (found == dependentFaces_.end()) return 0;
  // Adds to the caller's set, unlike GetEquivalentFaces. The count is that of the stored set: with
  // {5, 6} stored and 6 already held by the caller, it is still 2.
  if (faces) faces->insert(found->second.begin(), found->second.end());
  return static_cast<int>(found->second.size());
}

std::set<Tag> FaceChanger::GetAllOffsetReferenceEntitiesOfSeedRecursively(Tag face) const {
  std::set<Tag> reached;
  std::deque<Tag> waiting{face};
  while (!waiting.empty()) {
    const Tag current = waiting.front();
    waiting.pop_front();
    const auto found = offsetReferences_.find(current);
    if (found == offsetReferences_.end()) continue;
    for (const Tag reference : found->second) {
      // Only a face reached for the first time is queued, which ends the walk on cycles. The seed
      // appears in the result only if a chain leads back to it: 1 to 2 to 3 gives {2, 3}, and a
      // further link from 3 to 1 gives {1, 2, 3}.
      if (reached.insert(reference).second) waiting.push_back(reference);
    }
  }
  return reached;
}

void FaceChanger::RemoveTemporaryChamferLabels() {
  for (const auto& label : temporaryChamferLabels_) {
    ResultType ignored = ResultTypeOk;
    label->RemoveLabels(ignored);
  }
  // Emptying the list makes a second call harmless, and lets a chamfer labelled earlier be
  // labelled again.
  temporaryChamferLabels_.clear();
}

void FaceChanger::AddTemporaryChamferLabelData(const TemporaryChamferLabelData& label) {
  // Each face of a coincident group asks for the chamfer's label; it is put on once.
  if (std::ranges::any_of(temporaryChamferLabels_, [&](const auto& kept) {
        // Matched by chamfer entity alone, so a later label for the same entity is dropped even if
        // its contents differ.
        return kept->GetChamferEntity() == label.GetChamferEntity();
      })) {
    return;
  }
  // The copy that applies the labels is the one kept, because RemoveTemporaryChamferLabels later
  // takes them off through the same object.
  auto copy = std::make_unique<TemporaryChamferLabelData>(label);
  ResultType ignored = ResultTypeOk;
  copy->ApplyLabels(ignored);
  temporaryChamferLabels_.push_back(std::move(copy));
}

bool FaceChanger::TestFaceToChangeWithLaminarEdgeControls() const {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::set<int> identifiers;
  for (const Tag face : packet_.faces) {
    // Faces that share an identifier are looked up once, by the first of them in the packet.
    if (!identifiers.insert(utils.EntityGetIdentifier(face)).second) continue;
    std::vector<LaminarEdgeControlDataUnit> controls;
    if (!interaction_->EntityGetLaminarEdgeControls(face, controls)) continue;
    for (const LaminarEdgeControlDataUnit& control : controls) {
      const bool held = std::ranges::any_of(packet_.laminarEdgeControlIndices, [&](int index) {
        // Compared by value, since the controls read from the face are fresh objects. The packet's
        // indices must be valid positions in the face changer's own copy of the controls.
        return (*laminarEdgeControls_)[index] == control;
      });
      if (!held) return false;
    }
  }
  return true;
}

// ==== The packet

void FaceChanger::AddOperation(Tag face, GYXFaceChangeOperationData* record, bool keepFlag) {
  // Taken before the record is pushed, so it is the position the record is about to get: 3 when
  // three are already stored. Faces and indices must grow together for a face's index to find its
  // record.
  packet_.changeIndices.push_back(static_cast<int>(packet_.records.size()));
  packet_.faces.push_back(face);
  packet_.records.push_back(record);
  const ZELMOBody body = interaction_->EntityGetParentBody(face);
  if (body.IsNotNull()) packet_.bodies.insert(body);

  const auto file = [&](FaceChangeSet set) {
    packet_.FaceSet(set).insert(face);
    packet_.FaceSet(FaceChangeSet::kAnyChange).insert(face);
  };
  GYX_FACE_change_s& change = record->GetChange();
  switch (change.Type()) {
    case GYX_change_none_c:
      file(FaceChangeSet::kNoChange);
      break;
    case GYX_change_offset_c: {
      const GYX_offset_type side = change.As<GYX_FACE_change_offset_s>()->options.side;
      if (side == GYX_offset_opposed_c) file(FaceChangeSet::kOffsetOpposed);
      if (side == GYX_offset_aligned_c) file(FaceChangeSet::kOffsetAligned);
      break;
    }
    case GYX_change_taper_c:
      file(FaceChangeSet::kTaper);
      break;
    case GYX_change_transform_c:
      file(FaceChangeSet::kTransform);
      break;
    case GYX_change_replace_c:
      file(FaceChangeSet::kReplace);
      break;
    case GYX_change_blend_c:
      file(FaceChangeSet::kBlend);
      break;
    case GYX_change_patch_c:
      // Goes into patchFaces alone, not into kAnyChange, so EnsureFaceInChange still adds a
      // no-change record for a face that is only patched.
      packet_.patchFaces.insert(face);
      break;
    default:
      break;  // Bend and deform have no set of their own.
  }

  if (!keepFlag && fromOperation_) record->SetIsFromZELMOOperation(true);
  if (record->GetIsFromZELMOOperation()) {
    // Lowers the type but never raises it: a chamfer edit, 8, becomes 4, while a drag scale, 3,
    // stays 3. The API's own operations thus sort ahead of the engine's kinds from 5 up.
    if (record->GetFaceChangeType() > GYXFaceChangeTypeOperationCeiling) {
      record->SetFaceChangeType(GYXFaceChangeTypeOperationCeiling);
    }
  } else if (change.Type() == GYX_change_patch_c) {
    record->SetFaceChangeType(GYXFaceChangeTypePatch);
  } else if (change.Type() == GYX_change_offset_c) {
    record->GetEntityChange().offsetChanged = true;
  }
}

void FaceChanger::EnsureFaceInChange(Tag face) {
  // A no-change record is itself filed under kAnyChange, so calling this again for the same face
  // adds nothing more.
  if (packet_.FaceSet(FaceChangeSet::kAnyChange).contains(face)) return;
  AddUnchangedFace(face);
}

void FaceChanger::AddUnchangedFace(Tag face) {
  GYXFaceChangeOperationData* record = CreateRecord();
  record->SetFaceChangeType(GYXFaceChangeTypeNone);
  AddOperation(face, record);
}

bool FaceChanger::IsPatchFace(Tag face) const {
  for (size_t i = 0; i < packet_.faces.size(); ++i) {
    // A face may stand in the packet more than once, so the search goes on past its other
    // operations. It reads the record's present change, not the set filled when the operation was
    // added.
    if (packet_.faces[i] == face &&
        packet_.RecordAt(static_cast<int>(i))->GetChangeType() == GYX_change_patch_c) {
      return true;
    }
  }
  return false;
}

StepFaceType FaceChanger::GetStepFaceType(Tag face) const {
  // When the type for selected faces is off, the selection is not consulted, and a selected face
  // gets the same type as the others.
  if (settings_.selectedStepFaceType != StepFaceOff &&
      interaction_->GetSelectionManager().IsSelectedEntity(face)) {
    return settings_.selectedStepFaceType;
  }
  return settings_.otherStepFaceType;
}

}  // namespace ZELMOUNIT017
