#pragma once

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

// Decides which blends, chamfers and other dependent faces are pure: moved only by what they
// depend on.
class PurityManager {
 public:
  // True when the entity is impure. A failed expansion gives false.
  bool ExpandPureAndGetResult(Tag entity);
};

}  // namespace ZELMOUNIT017
