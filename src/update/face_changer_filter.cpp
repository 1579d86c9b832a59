// Choosing the records that reach the toolkit. Set-up may give one face several records; the
// toolkit takes one change for each face, and a patch beside it.
//
// Faces are filtered in passes: first the faces of the operation itself (both sides of a thin wall
// together), then faces whose change is their own, then the rest. Each chosen record is passed on
// to the face's equivalent faces, and then, layer by layer, to the faces that depend on it. A face
// is given its records once; a face whose records are all passed over may still get one later.

#include <algorithm>
#include <deque>

#include "configure/framework/configure_connection.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "model/relations/relation.h"
#include "options/shell_options.h"
#include "session/interaction.h"
#include "solver/operations/solution_change_data.h"
#include "update/face_change_operation.h"
#include "update/face_changer.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

struct FaceChanger::FaceGroups {
  std::map<Tag, Records> records;  // Each sorted by kind.
  Tags order;                      // The faces as first seen.

  const Records* Find(Tag face) const {
    const auto found = records.find(face);
    return found == records.end() ? nullptr : &found->second;
  }
};

namespace {

constexpr double kScaleTolerance = 1e-11;

bool IsPatch(const GYXFaceChangeOperationData* record) {
  return record->GetChangeType() == GYX_change_patch_c;
}

Tag OffsetReferenceFace(const GYXFaceChangeOperationData* record) {
  const auto* offset = record->GetChange().As<GYX_FACE_change_offset_s>();
  return offset ? offset->options.reference_face : kNullTag;
}

bool IsKindOf(const GYXFaceChangeOperationData* record, std::initializer_list<int> kinds) {
  return std::ranges::find(kinds, static_cast<int>(record->GetFaceChangeType())) != kinds.end();
}

bool IsScalingTransform(const SLBUtils& utils, const GYXFaceChangeOperationData* record) {
  const auto* transform = record->GetChange().As<GYX_FACE_change_transf_s>();
  if (!transform) return false;
  TransformMatrix matrix;
  if (!utils.TransfGetMatrix(transform->data.transform, matrix)) return false;
  return std::abs(matrix[15] - 1.0) > kScaleTolerance;
}

void InsertInOrder(std::vector<Tag>& list, Tag face) {
  if (std::ranges::find(list, face) == list.end()) list.push_back(face);
}

std::vector<Tag> Sorted(const std::set<Tag>& faces) { return {faces.begin(), faces.end()}; }

}  // namespace

void FaceChanger::FilterOperations() {
  filtered_.faces.clear();
  filtered_.changeIndices.clear();
  filtered_.records.clear();
  filtered_.bodies.clear();

  FaceGroups groups;
  GroupOperationsByFace(groups);
  Tags order, listA, listB, listC;
  ClassifyGroupedFaces(groups, order, listA, listB, listC);

  std::set<Tag> handled;
  Tags listE;
  SplitByShellSides(listE, listC, listA, groups, handled);
  FilterFaceGroup(listE, groups, handled);
  for (const Tag face : listB) FilterFaceGroup({face}, groups, handled);
  for (const Tag face : order) FilterFaceGroup({face}, groups, handled);

  if (interaction_) {
    if (!interaction_->GetUpdateManager()) interaction_->CreateUpdateManager();
    if (UpdateManager* update = interaction_->GetUpdateManager()) {
      // Without profiles or sketches no entity is a profile edge.
      const bool mayBeSwept =
          !interaction_->GetProfiles().empty() || !interaction_->GetSketches().empty();
      Tags first;
      for (Tags faces : GetOperationFaceLists()) {
        if (mayBeSwept) update->MapToSweptFacesIfEntitiesAreProfileEdges(faces);
        first.insert(first.end(), faces.begin(), faces.end());
      }
      if (!first.empty()) MoveOperationsToFront(filtered_, first);
    }
  }

  std::swap(packet_.faces, filtered_.faces);
  std::swap(packet_.changeIndices, filtered_.changeIndices);
  std::swap(packet_.records, filtered_.records);
  std::swap(packet_.bodies, filtered_.bodies);

  ShareTransformOperations();
  DeleteUnusedReplacementGeometry();
}

void FaceChanger::GroupOperationsByFace(FaceGroups& groups) const {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const auto& ownChanges = connections_->GetGeometryChanges();
  for (size_t i = 0; i < packet_.faces.size(); ++i) {
    Tag face = packet_.faces[i];
    if (UpdateManager* profiles = ProfileUpdate()) {
      Tag owner = kNullTag;
      if (!profiles->GetOwningProfileOrSelf(face, owner)) continue;
      face = owner;
    }
    if (ownChanges.contains(face) || utils.IsGeom(face)) continue;
    auto [entry, isNew] = groups.records.try_emplace(face);
    if (isNew) groups.order.push_back(face);
    entry->second.push_back(packet_.RecordAt(static_cast<int>(i)));
  }
  for (auto& [face, records] : groups.records) {
    std::ranges::stable_sort(records, FaceChangeOperationTypeLessThan);
  }
}

void FaceChanger::ClassifyGroupedFaces(const FaceGroups& groups, Tags& order, Tags& listA,
                                       Tags& listB, Tags& listC) const {
  order = groups.order;
  std::set<Tag> withoutReference;  // X
  std::set<Tag> offsetFromOther;   // Y
  for (const Tag face : order) {
    bool hasPatch = false;
    bool hasReferencedOffset = false;
    for (const GYXFaceChangeOperationData* record : groups.records.at(face)) {
      const int kind = record->GetFaceChangeType();
      if (kind == GYXFaceChangeTypePatch) hasPatch = true;
      if (kind >= 1 && kind <= GYXFaceChangeTypeOperationCeiling) {
        InsertInOrder(listA, face);
        if (record->GetChangeType() == GYX_change_offset_c &&
            OffsetReferenceFace(record) == kNullTag) {
          withoutReference.insert(face);
        }
      }
      const auto* blend = record->GetChange().As<GYX_FACE_change_blend_s>();
      const bool changesBlendValue = kind == GYXFaceChangeTypeBlend && blend &&
                                     std::abs(blend->options.radius) > kScaleTolerance;
      if (IsKindOf(record, {GYXFaceChangeTypeChamferEdit, GYXFaceChangeTypeTransform,
                            GYXFaceChangeTypeTaper, GYXFaceChangeTypeReplace}) ||
          changesBlendValue) {
        listB.push_back(face);
      }
      if (kind == GYXFaceChangeTypeOffset && OffsetReferenceFace(record) != kNullTag) {
        offsetFromOther.insert(face);
        hasReferencedOffset = true;
      }
    }
    if (hasPatch && hasReferencedOffset) InsertInOrder(listA, face);
  }
  listC.clear();
  std::ranges::set_difference(offsetFromOther, withoutReference, std::back_inserter(listC));
}

void FaceChanger::SplitByShellSides(Tags& listE, const Tags& listC, const Tags& listA,
                                    const FaceGroups& groups, std::set<Tag>& handled) {
  listE = listA;
  Tags next;
  while (SplitByShellSidesOnce(listC, listE, groups, handled, next)) listE = next;
}

bool FaceChanger::SplitByShellSidesOnce(const Tags& listC, const Tags& current,
                                        const FaceGroups& groups, std::set<Tag>& handled,
                                        Tags& next) {
  const std::set<Tag> inC(listC.begin(), listC.end());
  std::set<Tag> common;
  for (const Tag face : current) {
    if (inC.contains(face)) common.insert(face);
  }
  if (common.empty()) return false;

  Tags firstSide, secondSide;
  double thickness = 0.0;
  if (FindShellSides(*common.begin(), firstSide, secondSide, thickness) != ResultTypeOk ||
      (firstSide.empty() && secondSide.empty())) {
    return false;
  }
  const std::set<Tag> first(firstSide.begin(), firstSide.end());
  const std::set<Tag> second(secondSide.begin(), secondSide.end());
  std::set<Tag> onFirst, onSecond, rest;
  for (const Tag face : current) {
    if (first.contains(face)) {
      onFirst.insert(face);
    } else if (second.contains(face)) {
      onSecond.insert(face);
    } else {
      rest.insert(face);
    }
  }
  // A step that takes nothing out would repeat for ever.
  if (onFirst.empty() && onSecond.empty()) return false;
  FilterFaceGroup(Sorted(onFirst), groups, handled);
  FilterFaceGroup(Sorted(onSecond), groups, handled);
  next = Sorted(rest);
  return true;
}

bool FaceChanger::LeadsBackToFace(const GYXFaceChangeOperationData& record, Tag face) const {
  const Tag reference = OffsetReferenceFace(&record);
  return reference != kNullTag &&
         GetAllOffsetReferenceEntitiesOfSeedRecursively(reference).contains(face);
}

void FaceChanger::FilterFaceGroup(const Tags& faces, const FaceGroups& groups,
                                  std::set<Tag>& handled) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::map<Tag, Records> taken;
  for (const Tag face : faces) {
    if (handled.contains(face) || !connections_->IsPropagationTarget(face)) continue;
    const Records* records = groups.Find(face);
    if (!records || records->empty()) continue;

    const GYXFaceChangeOperationData* preferred = nullptr;
    for (const GYXFaceChangeOperationData* record : *records) {
      if (record->GetFaceChangeType() == GYXFaceChangeTypeTransform &&
          IsScalingTransform(utils, record)) {
        preferred = record;
      }
    }
    Records choice;
    for (GYXFaceChangeOperationData* record : *records) {
      if (IsPatch(record)) {
        choice.push_back(record);
        continue;
      }
      if (preferred && record != preferred) continue;
      const Tag reference = OffsetReferenceFace(record);
      if (IsKindOf(record, {GYXFaceChangeTypeIdenticalClassOffset,
                            GYXFaceChangeTypeOffsetRelationOffset, GYXFaceChangeTypeOffset}) &&
          reference != kNullTag && !handled.contains(reference) && records->size() > 1) {
        continue;
      }
      if (record->GetChangeType() == GYX_change_offset_c && LeadsBackToFace(*record, face)) {
        continue;
      }
      choice.push_back(record);
      break;
    }
    if (choice.empty()) continue;
    handled.insert(face);
    taken[face] = std::move(choice);
  }

  std::set<Tag> dependents;
  for (const Tag face : faces) {
    const auto found = taken.find(face);
    if (found == taken.end()) continue;
    for (GYXFaceChangeOperationData* record : found->second) {
      AddFilteredOperation(face, record);
      if (IsPatch(record)) continue;
      std::set<Tag> equivalents;
      GetEquivalentFaces(face, &equivalents);
      FilterEquivalentFaces(equivalents, groups, face, record, handled);
      GetDependentFaces(face, &dependents);
      for (const Tag equivalent : equivalents) GetDependentFaces(equivalent, &dependents);
    }
  }
  if (dependents.empty()) return;

  // Layer by layer: each layer's dependents that no earlier layer held.
  std::vector<std::set<Tag>> layers{dependents};
  std::set<Tag> seen = dependents;
  std::set<Tag> equivalentsMet;
  while (!layers.back().empty()) {
    std::set<Tag> next;
    for (const Tag face : layers.back()) {
      std::set<Tag> equivalents;
      GetEquivalentFaces(face, &equivalents);
      equivalentsMet.insert(equivalents.begin(), equivalents.end());
      GetDependentFaces(face, &next);
      for (const Tag equivalent : equivalents) GetDependentFaces(equivalent, &next);
    }
    std::erase_if(next,
                  [&](Tag face) { return seen.contains(face) || equivalentsMet.contains(face); });
    seen.insert(next.begin(), next.end());
    layers.push_back(std::move(next));
  }
  for (const std::set<Tag>& layer : layers) {
    for (const Tag face : layer) FilterDependentFace(face, groups, handled);
  }
}

void FaceChanger::FilterDependentFace(Tag face, const FaceGroups& groups, std::set<Tag>& handled) {
  if (handled.contains(face) || !connections_->IsPropagationTarget(face)) return;
  const Records* records = groups.Find(face);
  if (!records) return;
  const auto counted = [](const GYXFaceChangeOperationData* record) {
    if (IsKindOf(record, {GYXFaceChangeTypePatch, GYXFaceChangeTypeOffset,
                          GYXFaceChangeTypeDependentChamfer, GYXFaceChangeTypeReblendFace})) {
      return true;
    }
    const ConfigureConnection* source = record->GetSourceConnection();
    return record->GetFaceChangeType() == GYXFaceChangeTypeOffsetRelationOffset && source &&
           source->IsPure();
  };
  const bool allCounted = std::ranges::all_of(*records, counted);

  GYXFaceChangeOperationData* patch = nullptr;
  GYXFaceChangeOperationData* chosen = nullptr;
  for (GYXFaceChangeOperationData* record : *records) {
    if (IsPatch(record)) {
      patch = record;
      continue;
    }
    const Tag reference = OffsetReferenceFace(record);
    if (record->GetChangeType() == GYX_change_offset_c && reference != kNullTag &&
        handled.contains(reference)) {
      if (LeadsBackToFace(*record, face)) continue;
      chosen = record;
      break;
    }
    if (allCounted &&
        IsKindOf(record, {GYXFaceChangeTypeReblendFace, GYXFaceChangeTypeDependentChamfer})) {
      chosen = record;
      break;
    }
  }
  if (!chosen) return;
  handled.insert(face);
  if (patch) AddFilteredOperation(face, patch);
  AddFilteredOperation(face, chosen);
  std::set<Tag> equivalents;
  GetEquivalentFaces(face, &equivalents);
  FilterEquivalentFaces(equivalents, groups, face, chosen, handled);
}

void FaceChanger::FilterEquivalentFaces(const std::set<Tag>& equivalents, const FaceGroups& groups,
                                        Tag face, GYXFaceChangeOperationData* record,
                                        std::set<Tag>& handled) {
  std::vector<std::pair<Tag, Records>> taken;
  for (const Tag equivalent : equivalents) {
    if (handled.contains(equivalent) || !connections_->IsPropagationTarget(equivalent)) continue;
    const Records* own = groups.Find(equivalent);
    Records choice;
    Records nonPatch;
    if (own) {
      if (!own->empty() && IsPatch(own->front())) choice.push_back(own->front());
      for (GYXFaceChangeOperationData* candidate : *own) {
        if (!IsPatch(candidate)) nonPatch.push_back(candidate);
      }
    }
    switch (record->GetChangeType()) {
      case GYX_change_blend_c: {
        const bool hasBlend = std::ranges::any_of(nonPatch, [](const auto* candidate) {
          return candidate->GetChangeType() == GYX_change_blend_c;
        });
        choice.push_back(hasBlend || nonPatch.empty() ? record : nonPatch.front());
        break;
      }
      case GYX_change_offset_c: {
        const Tag reference = OffsetReferenceFace(record);
        if (reference == kNullTag) {
          choice.push_back(record);
        } else if (reference != equivalent) {
          const auto* offset = record->GetChange().As<GYX_FACE_change_offset_s>();
          const bool opposed = offset->options.side == GYX_offset_opposed_c;
          const double value = opposed ? -offset->data.distance : offset->data.distance;
          const AlignmentType alignment = opposed ? AlignmentTypeOpposed : AlignmentTypeAligned;
          AlignmentType newAlignment = alignment;
          double newValue = value;
          Relation::ConvertOffsetToOtherPairOfCoiFaces(interaction_, {{reference}, {face}},
                                                       {{reference}, {equivalent}}, alignment,
                                                       value, newAlignment, newValue);
          GYXFaceChangeOperationData* converted = CreateRecord();
          GYXFaceChangeOperationData::GenerateDependentOffsetDataOperation(
              *converted, newValue,
              newAlignment == AlignmentTypeOpposed ? GYX_offset_opposed_c : GYX_offset_aligned_c,
              reference, GYXFaceChangeTypeIdenticalClassOffset);
          choice.push_back(converted);
        }
        break;
      }
      default:
        choice.push_back(record);
        break;
    }
    if (choice.empty()) continue;
    handled.insert(equivalent);
    taken.emplace_back(equivalent, std::move(choice));
  }
  for (const auto& [equivalent, records] : taken) {
    for (GYXFaceChangeOperationData* chosen : records) AddFilteredOperation(equivalent, chosen);
  }
}

void FaceChanger::AddFilteredOperation(Tag face, GYXFaceChangeOperationData* record) {
  const SolutionChangeData::EntityChangeData& change = record->GetEntityChange();
  if (settings_.recordChanges && settings_.solutionChanges &&
      (change.transformed || change.majorRadiusChanged || change.minorRadiusChanged ||
       change.reblended || change.chamferEdited || change.halfAngleChanged ||
       change.offsetChanged)) {
    Tag entity = face;
    if (UpdateManager* profiles = ProfileUpdate()) {
      profiles->MapToProfileEdgeIfEntityIsSweptFace(entity);
    }
    settings_.solutionChanges->AddEntityChange(entity, change);
  }

  filtered_.faces.push_back(face);
  filtered_.changeIndices.push_back(static_cast<int>(filtered_.records.size()));
  const ZELMOBody body = interaction_->EntityGetParentBody(face);
  if (body.IsNotNull()) filtered_.bodies.insert(body);
  if (record->GetChangeType() == GYX_change_offset_c) {
    offsetReferences_[face].insert(OffsetReferenceFace(record));
  }
  const bool listed = std::ranges::find(filtered_.records, record) != filtered_.records.end();
  filtered_.records.push_back(listed ? GYXFaceChangeOperationData::DuplicateOperation(*this, record)
                                     : record);
}

bool FaceChanger::MoveOperationsToFront(OperationPacket& packet, const Tags& faces) const {
  std::vector<bool> moved(packet.faces.size(), false);
  OperationPacket front;
  for (const Tag face : faces) {
    for (size_t i = 0; i < packet.faces.size(); ++i) {
      if (packet.faces[i] == face && !moved[i]) {
        MoveOperation(moved, static_cast<int>(i), packet, front);
      }
    }
  }
  if (front.faces.empty()) return false;
  for (size_t i = 0; i < packet.faces.size(); ++i) {
    if (!moved[i]) MoveOperation(moved, static_cast<int>(i), packet, front);
  }
  packet.faces = std::move(front.faces);
  packet.changeIndices = std::move(front.changeIndices);
  packet.records = std::move(front.records);
  return true;
}

void FaceChanger::MoveOperation(std::vector<bool>& moved, int position,
                                const OperationPacket& packet, OperationPacket& newPacket) {
  moved[position] = true;
  newPacket.changeIndices.push_back(static_cast<int>(newPacket.faces.size()));
  newPacket.faces.push_back(packet.faces[position]);
  newPacket.records.push_back(packet.RecordAt(position));
}

int FaceChanger::ShareTransformOperations() {
  Records records;
  std::vector<int> indices;
  std::map<std::pair<Tag, Tag>, int> byKey;  // (kernel transform, body) to place.
  int reused = 0;
  for (size_t i = 0; i < packet_.faces.size(); ++i) {
    GYXFaceChangeOperationData* record = packet_.RecordAt(static_cast<int>(i));
    const auto* transform = record->GetChange().As<GYX_FACE_change_transf_s>();
    if (!transform) {
      indices.push_back(static_cast<int>(records.size()));
      records.push_back(record);
      continue;
    }
    const std::pair key{transform->data.transform, GetOwningBodyTag(packet_.faces[i])};
    const auto [found, isNew] = byKey.try_emplace(key, static_cast<int>(records.size()));
    if (isNew) {
      records.push_back(record);
    } else {
      ++reused;
    }
    indices.push_back(found->second);
  }
  if (reused > 0) {
    packet_.records = std::move(records);
    packet_.changeIndices = std::move(indices);
  }
  return reused;
}

void FaceChanger::DeleteUnusedReplacementGeometry() {
  const std::set<const GYXFaceChangeOperationData*> inPacket(packet_.records.begin(),
                                                             packet_.records.end());
  if (inPacket.size() == allRecords_.size()) return;
  std::map<Tag, bool> surfaceKept;  // By surface: whether a record in the packet uses it.
  for (const auto& record : allRecords_) {
    const Tag surface = record->GetOperationReplaceSurface();
    if (surface == kNullTag) continue;
    surfaceKept[surface] = surfaceKept[surface] || inPacket.contains(record.get());
  }
  const SLBUtils& utils = interaction_->GetSLBUtils();
  for (const auto& [surface, kept] : surfaceKept) {
    if (!kept && utils.IsEntity(surface)) utils.EntityDelete(surface);
  }
}

}  // namespace ZELMOUNIT017
