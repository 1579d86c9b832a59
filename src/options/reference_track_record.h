#pragma once

#include <vector>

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

  Kind GetKind() const { return kind_; }
  void SetKind(Kind kind) { kind_ = kind; }
  const std::vector<Tag>& GetOldTags() const { return oldTags_; }
  const std::vector<Tag>& GetNewTags() const { return newTags_; }
  void AddOldTag(Tag tag) { oldTags_.push_back(tag); }
  void AddNewTag(Tag tag) { newTags_.push_back(tag); }
  // Removes from both lists the tags that both hold.
  void RemoveCommonTags();
  // Drops the new tags that are dead, and settles the kind from what remains.
  void Normalise();

 private:
  Kind kind_ = Kind::kNone;
  std::vector<Tag> oldTags_;
  std::vector<Tag> newTags_;
};

}  // namespace ZELMOUNIT017
