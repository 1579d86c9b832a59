/*
 * Holds pairs of integers in a multimap and keeps their values current when a face change replaces
 * the entities that they name. New pairs enter through AddEntry, which can first ask a replaceable
 * validator. UpdateFromTracking sends each successor back through the same check. After
 * construction, entries and validator are altered through Modify, while the list of recent entries
 * lies outside those fields.
 */
#include "update/mapping_data.h"

#include <algorithm>

#include "gyx/types.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// What stands for one of the track's sources after the change; the null tag for nothing.
Tag SuccessorOf(const GYX_ENTITY_track_record_r_s& track, std::size_t index) {
  // All sources of a merge share the first product. Otherwise sources and products pair by
  // position: with sources 5 and 6 and the single product 9, 5 becomes 9, and 6 stays 6 if it is
  // still an entity.
  if (track.type == GYX_track_merged_c && !track.products.empty()) return track.products.front();
  if (index < track.products.size()) return track.products[index];
  return SLBUtils().IsEntity(track.sources[index]) ? track.sources[index] : kNullTag;
}

bool IsConfigured(const Interaction* interaction, Tag entity) {
  const UpdateManager* update = interaction ? interaction->GetUpdateManager() : nullptr;
  return update && update->IsAConfiguredEntity(entity);
}

}  // namespace

MappingData::MappingData(Interaction* interaction, MappingValidator validator)
    : Undoable(interaction, ObjectTypeMappingData) {
  // Set before NotifyCreated, so the object is announced with its validator in place.
  fields_.validator = validator;
  if (interaction) NotifyCreated();
}

// ---- Entries

bool MappingData::GetEntry(int index, int* key, int* value) const {
  if (index < 0 || index >= GetCount()) return false;
  const auto entry = std::next(fields_.entries.begin(), index);
  if (key) *key = entry->first;
  if (value) *value = entry->second;
  return true;
}

ResultType MappingData::AddEntry(int key, int value, bool validate) {
  if (validate && fields_.validator) {
    // Any nonzero result is a refusal, and it returns before either the entries or the recent list
    // is touched.
    if (const ResultType refusal = fields_.validator(this, key, value)) return refusal;
  }
  Modify().entries.emplace(key, value);
  recentEntries_.emplace_back(key, value);
  return ResultTypeOk;
}

bool MappingData::RemoveEntry(int index) {
  if (index < 0 || index >= GetCount()) return false;
  std::multimap<int, int>& entries = Modify().entries;
  // Later indices move down by one: with keys 3, 3, 7, removing index 1 takes the second 3 and
  // leaves 7 at index 1.
  entries.erase(std::next(entries.begin(), index));
  return true;
}

void MappingData::UpdateFromTracking(const GYX_ENTITY_track_r_s& tracking) {
  for (const GYX_ENTITY_track_record_r_s& track : tracking.records) {
    for (std::size_t i = 0; i < track.sources.size(); ++i) {
      const auto entry = std::ranges::find_if(
          fields_.entries, [&](const auto& pair) { return pair.second == track.sources[i]; });
      if (entry == fields_.entries.end()) continue;

      const int key = entry->first;
      // The key is copied first because erasing invalidates the iterator. Erasing must precede
      // AddEntry, or ValidateUniqueKey would refuse the successor for the key's own old entry.
      Modify().entries.erase(entry);
      if (const Tag successor = SuccessorOf(track, i)) AddEntry(key, successor, /*validate=*/true);
    }
  }
}

// ---- Validators

void MappingData::SetValidationFunction(MappingValidator validator) {
  if (validator != fields_.validator) Modify().validator = validator;
}

ResultType MappingData::ValidateUniqueKey(MappingData* mapping, int key, int /*value*/) {
  return mapping->GetEntries().contains(key) ? ResultTypeFailure : ResultTypeOk;
}

ResultType MappingData::ValidateChangedTags(MappingData* mapping, int key, int value) {
  return ValidateUniqueKey(mapping, key, value);
}

ResultType MappingData::ValidateLateBinding(MappingData* mapping, int plane, int face) {
  // lower_bound may land on a greater key or the end, hence the tests of both below.
  const auto first = mapping->GetEntries().lower_bound(plane);
  if (first != mapping->GetEntries().end() && first->first == plane && first->second == face) {
    return ResultTypeDuplicate;
  }

  const SLBUtils utils;
  const bool hasPlane = plane != kNullTag;
  // A null plane skips the tests that involve the plane, but the face must still pass its own.
  if (hasPlane && !utils.IsUnusedGeom(plane, /*mustBeUnused=*/true)) return ResultTypeBadInput;
  if (!utils.HasKnownClass(face)) return ResultTypeBadInput;
  if (hasPlane && !utils.IsEntityOfClass(plane, EntityClass::kPlane)) return ResultTypeNotSupported;
  if (!utils.IsPlanarFace(face)) return ResultTypeNotSupported;

  // With alternates, the plane may lie in the edited body and the face in its alternate.
  if (hasPlane && !ZELMO::StaticData::GetGetAlternateBodyCallback() &&
      GetOwningBody(face) != GetOwningBody(plane)) {
    return ResultTypeDifferentBodies;
  }
  if (IsConfigured(mapping->GetInteraction(), face)) return ResultTypeWrongEntityKind;
  // Compared last, when both sides are known to be planar.
  if (hasPlane && !utils.GeomIsCoincidentTags(plane, utils.GetGeometry(face))) {
    return ResultTypePlaneNotCoincident;
  }
  return ResultTypeOk;
}

}  // namespace ZELMOUNIT017
