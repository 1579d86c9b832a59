#pragma once

#include <string>
#include <utility>

#include "zelmo/array.h"

namespace ZELMO {

// The ids under which a snapshot stores a body or a free geometry.
struct SnapshotEntityData {
  int tag = 0;
  int bodyId = 0;
  int entityId = 0;
  bool isVirtualGeometry = false;

  bool operator==(const SnapshotEntityData&) const = default;
};

using SnapshotEntityDataArray = Array<SnapshotEntityData>;

// A snapshot of an interaction, held in memory.
class SnapshotRepresentation {
 public:
  // The XML text.
  const std::string& GetCharRep() const { return text_; }
  void SetCharRep(std::string text) { text_ = std::move(text); }

  const SnapshotEntityDataArray& GetEntityData() const { return entities_; }
  SnapshotEntityDataArray& GetEntityData() { return entities_; }

  // Whether the text has a journal's layout, in which object ids need not be unique.
  bool IsJournalling() const { return journalling_; }
  void SetJournalling(bool journalling) { journalling_ = journalling; }

 private:
  std::string text_;
  SnapshotEntityDataArray entities_;
  bool journalling_ = false;
};

}  // namespace ZELMO
