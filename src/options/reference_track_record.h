#pragma once

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

// What a modelling operation did to some referenced entities: the tags before and the tags after.
class ReferenceTrackRecord {
 public:
  enum class Kind {
    kNone = 0,
    kDeleted = 1,
    kMerged = 2,
    kCopied = 3,
    kSplit = 4,
    kReplaced = 5,  // Also several kinds of change combined.
    kPassive = 6,   // Changes nothing, and gives way to any later record.
  };

  void SetKind(Kind kind);
  void AddOldTag(Tag tag);
  void AddNewTag(Tag tag);
  // Removes from both lists the tags that both hold.
  void RemoveCommonTags();
  // Drops the new tags that are dead, and settles the kind from what remains.
  void Normalise();
};

}  // namespace ZELMOUNIT017
