#pragma once

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class Instance;

// A piece of geometry in an interaction: a kernel entity and the instance that places it, null for
// an entity taken where its part has it.
struct RefDefPair {
  Tag entity = kNullTag;
  Instance* instance = nullptr;

  bool operator==(const RefDefPair&) const = default;
};

// Orders instances by tag, null first, for code that knows the class only by name.
bool InstanceSortsBefore(const Instance* a, const Instance* b);

// By entity, then by instance.
struct RefDefPairLessThan {
  bool operator()(const RefDefPair& a, const RefDefPair& b) const {
    if (a.entity != b.entity) return a.entity < b.entity;
    if (!a.instance || !b.instance) return b.instance != nullptr;
    return a.instance != b.instance && InstanceSortsBefore(a.instance, b.instance);
  }
};

// The same order, so that pairs and tuples which hold a RefDefPair sort repeatably by themselves.
inline bool operator<(const RefDefPair& a, const RefDefPair& b) {
  return RefDefPairLessThan()(a, b);
}

}  // namespace ZELMOUNIT017
