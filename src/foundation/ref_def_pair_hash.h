#pragma once

#include <cstddef>
#include <functional>

#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

// A hash of a ref-def pair, for tables that are only looked into. A table keyed by it must never be
// walked to decide an order: the order of a hash table follows the instance's address.
struct RefDefPairHash {
  std::size_t operator()(const RefDefPair& pair) const {
    const std::size_t entity = std::hash<Tag>()(pair.entity);
    return entity ^ (std::hash<const Instance*>()(pair.instance) + 0x9e3779b97f4a7c15ULL +
                     (entity << 6) + (entity >> 2));
  }
};

}  // namespace ZELMOUNIT017
