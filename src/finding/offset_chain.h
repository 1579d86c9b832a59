#pragma once

// The offset pairs of one offset relationship: faces or edges at one offset value from each
// other, connected pair to pair, such as the two sides of a wall that runs on through several
// faces. The chain records how much of each entity faces its partners, and is strong once some
// entity's overlap reaches the strength ratio times the offset value; the finder stops growing a
// chain when it is strong. A pair and its swapped form are one pair.

#include <map>
#include <set>
#include <vector>

#include "configure/behaviour_graph/offset_entity_pair.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class OffsetChain {
 public:
  explicit OffsetChain(double strengthRatio) : strengthRatio_(strengthRatio) {}

  // Adds a run of pairs connected one to the next, and the overlaps of their entities. A
  // non-empty chain takes a run only at its own offset value and when it holds a pair of it.
  bool AddConnectedOffsetPairs(const std::vector<OffsetEntityPair>& pairs,
                               const std::map<Tag, double>& overlaps);
  // Adds the two pairs as far as they are missing and connects them.
  bool AddConnectedOffsetPairs(const OffsetEntityPair& a, const OffsetEntityPair& b);
  // In either orientation; -1 when the chain does not hold it.
  int FindOffsetPair(const OffsetEntityPair& pair) const;
  const std::vector<OffsetEntityPair>& GetOffsetEntityPairs() const { return pairs_; }
  // The entities on the same side of the pairs as this one, in pair order; none when no pair
  // holds it.
  void GetSameSideEntities(Tag entity, std::vector<Tag>& entities) const;
  bool IsEmpty() const { return pairs_.empty(); }
  bool IsStrong() const { return strong_; }
  double GetOffsetValue() const { return offsetValue_; }
  // Takes in a chain of the same value that shares a pair with this one; the other is unchanged.
  bool Merge(const OffsetChain& other);

 private:
  // For a pair that the chain does not hold yet; returns its index.
  int AddOffsetPair(const OffsetEntityPair& pair);
  // Keeps the first overlap of each entity; the strength test looks at those given.
  void AddEntityOverlaps(const std::map<Tag, double>& overlaps);
  void Connect(int a, int b);

  double offsetValue_ = 0.0;
  std::vector<OffsetEntityPair> pairs_;
  std::map<OffsetEntityPair, int, OffsetEntityPairLessThan> pairIndex_;
  std::map<int, std::set<int>> connections_;  // Symmetric.
  std::map<Tag, double> entityOverlaps_;
  bool strong_ = false;
  double strengthRatio_;
};

}  // namespace ZELMOUNIT017
