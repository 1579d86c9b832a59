#pragma once

// That two entities are offsets of each other: the two tags, the offset value between them and
// how much they overlap. Two pairs are equal when they join the same two entities, in either
// order, whatever their values.

#include <utility>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class OffsetEntityPair {
 public:
  OffsetEntityPair(const std::pair<Tag, Tag>& entities, double offsetValue, double overlap)
      : OffsetEntityPair(entities.first, entities.second, offsetValue, overlap, false) {}
  // `strong` is for the finders that make the pair; nothing here reads it.
  OffsetEntityPair(Tag first, Tag second, double offsetValue, double overlap, bool strong)
      : first_(first),
        second_(second),
        offsetValue_(offsetValue),
        overlap_(overlap),
        strong_(strong) {}

  Tag GetFirstEntity() const { return first_; }
  Tag GetSecondEntity() const { return second_; }
  double GetOffsetValue() const { return offsetValue_; }
  double GetOverlap() const { return overlap_; }
  bool IsStrong() const { return strong_; }
  // The other entity of the pair; 0 for a tag that is in neither side.
  Tag GetPartnerEntity(Tag entity) const {
    if (entity == first_) return second_;
    return entity == second_ ? first_ : kNullTag;
  }
  void SwapSides() { std::swap(first_, second_); }

  bool operator==(const OffsetEntityPair& other) const {
    return (first_ == other.first_ && second_ == other.second_) ||
           (first_ == other.second_ && second_ == other.first_);
  }

 private:
  Tag first_;
  Tag second_;
  double offsetValue_;
  double overlap_;
  bool strong_;
};

// By the smaller tag, then the larger: a pair and its swapped form are one key.
struct OffsetEntityPairLessThan {
  bool operator()(const OffsetEntityPair& a, const OffsetEntityPair& b) const {
    const auto key = [](const OffsetEntityPair& pair) {
      const Tag first = pair.GetFirstEntity();
      const Tag second = pair.GetSecondEntity();
      return first < second ? std::pair(first, second) : std::pair(second, first);
    };
    return key(a) < key(b);
  }
};

}  // namespace ZELMOUNIT017
