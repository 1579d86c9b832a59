#pragma once

#include <map>

#include "foundation/undoable.h"

namespace ZELMOUNIT017 {

struct MappingDataFields {
  std::multimap<int, int> entries;  // Those with equal keys stay in the order they were added.
};

// Pairs of tags or labels that the application's procedural-feature callbacks hand back.
class MappingData final : public Undoable<MappingData, MappingDataFields, Object> {
 public:
  // Entries are addressed by their position in key order.
  int GetCount() const { return static_cast<int>(fields_.entries.size()); }
  bool GetEntry(int index, int* key, int* value) const;
  bool RemoveEntry(int index);
  ResultType AddEntry(int key, int value, bool validate);

 private:
  friend Undoable;
  explicit MappingData(Interaction* interaction);
};

}  // namespace ZELMOUNIT017
