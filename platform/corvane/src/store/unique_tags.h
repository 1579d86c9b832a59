#pragma once

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "corvane/model.h"

namespace corvane {

// Gathers tags in the order in which they first come, passing over null ones.
class UniqueTags {
 public:
  // False when the tag was there already.
  bool Add(Tag tag) {
    if (tag == SLB_null_tag || Contains(tag)) return false;
    tags_.push_back(tag);
    if (!index_.empty()) {
      index_.insert(tag);
    } else if (tags_.size() > kLongestScan) {
      index_.insert(tags_.begin(), tags_.end());
    }
    return true;
  }

  void Add(SLB_tags tags) {
    for (Tag tag : tags) Add(tag);
  }

  bool Contains(Tag tag) const {
    return index_.empty() ? std::find(tags_.begin(), tags_.end(), tag) != tags_.end()
                          : index_.contains(tag);
  }

  const Tags& List() const { return tags_; }
  Tags Take() { return std::move(tags_); }

 private:
  // Most lists are the few neighbours of one entity, for which a scan beats a hash table.
  static constexpr std::size_t kLongestScan = 32;

  Tags tags_;
  std::unordered_set<Tag> index_;
};

}  // namespace corvane
