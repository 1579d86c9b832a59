#include "finding/offset_chain.h"

#include <algorithm>
#include <cmath>

#include "foundation/ordering.h"
#include "foundation/tolerance.h"

namespace ZELMOUNIT017 {

int OffsetChain::FindOffsetPair(const OffsetEntityPair& pair) const {
  const auto found = pairIndex_.find(pair);
  return found != pairIndex_.end() ? found->second : -1;
}

int OffsetChain::AddOffsetPair(const OffsetEntityPair& pair) {
  if (pairs_.empty()) offsetValue_ = pair.GetOffsetValue();
  const int index = static_cast<int>(pairs_.size());
  pairIndex_[pair] = index;
  pairs_.push_back(pair);
  if (pair.IsStrong()) strong_ = true;
  return index;
}

void OffsetChain::AddEntityOverlaps(const std::map<Tag, double>& overlaps) {
  for (const auto& [entity, overlap] : overlaps) entityOverlaps_.emplace(entity, overlap);
  if (strong_) return;
  const double threshold = std::abs(offsetValue_) * strengthRatio_;
  strong_ = std::ranges::any_of(
      overlaps, [&](const auto& entry) { return !DoubleLessThan()(entry.second, threshold); });
}

void OffsetChain::Connect(int a, int b) {
  connections_[a].insert(b);
  connections_[b].insert(a);
}

bool OffsetChain::AddConnectedOffsetPairs(const std::vector<OffsetEntityPair>& pairs,
                                          const std::map<Tag, double>& overlaps) {
  if (pairs.empty()) return true;
  const double value = pairs.front().GetOffsetValue();
  if (std::ranges::any_of(pairs, [&](const OffsetEntityPair& pair) {
        return !IsLinearEqual(pair.GetOffsetValue(), value);
      })) {
    return false;
  }
  std::vector<int> indices;
  if (!IsEmpty()) {
    if (!IsLinearEqual(value, offsetValue_)) return false;
    for (const OffsetEntityPair& pair : pairs) indices.push_back(FindOffsetPair(pair));
    if (std::ranges::all_of(indices, [](int index) { return index < 0; })) return false;
    for (size_t i = 0; i < pairs.size(); ++i) {
      if (indices[i] < 0) indices[i] = AddOffsetPair(pairs[i]);
    }
  } else {
    for (const OffsetEntityPair& pair : pairs) indices.push_back(AddOffsetPair(pair));
  }
  for (size_t i = 0; i + 1 < indices.size(); ++i) Connect(indices[i], indices[i + 1]);
  AddEntityOverlaps(overlaps);
  return true;
}

bool OffsetChain::AddConnectedOffsetPairs(const OffsetEntityPair& a, const OffsetEntityPair& b) {
  if (!IsLinearEqual(a.GetOffsetValue(), b.GetOffsetValue())) return false;
  // One pair cannot be connected to itself, even in an empty chain.
  const OffsetEntityPairLessThan less;
  if (!less(a, b) && !less(b, a)) return false;
  int first = -1;
  int second = -1;
  if (!IsEmpty()) {
    if (!IsLinearEqual(a.GetOffsetValue(), offsetValue_)) return false;
    first = FindOffsetPair(a);
    second = FindOffsetPair(b);
    if (first < 0 && second < 0) return false;
    if (first < 0) first = AddOffsetPair(a);
    if (second < 0) second = AddOffsetPair(b);
  } else {
    first = AddOffsetPair(a);
    second = AddOffsetPair(b);
  }
  Connect(first, second);
  return true;
}

void OffsetChain::GetSameSideEntities(Tag entity, std::vector<Tag>& entities) const {
  entities.clear();
  std::vector<Tag> firsts;
  std::vector<Tag> seconds;
  const std::vector<Tag>* side = nullptr;
  for (const OffsetEntityPair& pair : pairs_) {
    firsts.push_back(pair.GetFirstEntity());
    seconds.push_back(pair.GetSecondEntity());
    if (side) continue;
    if (pair.GetFirstEntity() == entity) {
      side = &firsts;
    } else if (pair.GetSecondEntity() == entity) {
      side = &seconds;
    }
  }
  if (side) entities = *side;
}

bool OffsetChain::Merge(const OffsetChain& other) {
  if (other.IsEmpty()) return true;
  if (IsEmpty()) {
    *this = other;
    return true;
  }
  if (!IsLinearEqual(offsetValue_, other.offsetValue_)) return false;
  std::vector<int> mapped;
  for (const OffsetEntityPair& pair : other.pairs_) mapped.push_back(FindOffsetPair(pair));
  if (std::ranges::all_of(mapped, [](int index) { return index < 0; })) return false;
  for (size_t i = 0; i < mapped.size(); ++i) {
    if (mapped[i] < 0) mapped[i] = AddOffsetPair(other.pairs_[i]);
  }
  for (const auto& [from, tos] : other.connections_) {
    for (int to : tos) Connect(mapped[from], mapped[to]);
  }
  AddEntityOverlaps(other.entityOverlaps_);
  return true;
}

}  // namespace ZELMOUNIT017
