#pragma once

#include <map>
#include <utility>
#include <vector>

#include "foundation/undoable.h"

struct GYX_ENTITY_track_r_s;

namespace ZELMOUNIT017 {

// Judges an entry before it is added; anything but Ok refuses it.
using MappingValidator = ResultType (*)(MappingData* mapping, int key, int value);

struct MappingDataFields {
  std::multimap<int, int> entries;  // Those with equal keys stay in the order they were added.
  MappingValidator validator = nullptr;
};

// Pairs of tags or labels that the application's procedural-feature callbacks hand back.
class MappingData final : public Undoable<MappingData, MappingDataFields, Object> {
 public:
  using Entry = std::pair<int, int>;

  // The creator ends it with Destroy.
  explicit MappingData(Interaction* interaction, MappingValidator validator = nullptr);

  const char* GetClassName() const { return "MappingData"; }

  // ---- Entries. An index counts in the order of the keys; one out of range gives false.

  const std::multimap<int, int>& GetEntries() const { return fields_.entries; }
  int GetCount() const { return static_cast<int>(fields_.entries.size()); }
  bool GetEntry(int index, int* key, int* value) const;
  ResultType AddEntry(int key, int value, bool validate);
  bool RemoveEntry(int index);

  // All that were added since the last clearing, also if removed again. They do not roll back.
  const std::vector<Entry>& GetRecentEntries() const { return recentEntries_; }
  void ClearRecentEntries() { recentEntries_.clear(); }

  // For each entity that a face change touched, the first entry with that value gets the entity's
  // successor. It goes if there is none, or if the validator refuses the successor.
  void UpdateFromTracking(const GYX_ENTITY_track_r_s& tracking);

  // ---- Validators

  void SetValidationFunction(MappingValidator validator);

  static ResultType ValidateUniqueKey(MappingData* mapping, int key, int value);
  static ResultType ValidateChangedTags(MappingData* mapping, int key, int value);
  // The key is a free plane, or null. The value is a planar face on it that the solve leaves alone.
  static ResultType ValidateLateBinding(MappingData* mapping, int key, int value);

 private:
  std::vector<Entry> recentEntries_;
};

}  // namespace ZELMOUNIT017
