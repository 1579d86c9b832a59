#pragma once

#include "model/structures/pattern.h"

namespace ZELMOUNIT017 {

// Occurrences at equal angles about an axis.
class CircularPattern : public Pattern {
 public:
  Reference* GetAxisReference() const;  // May be null.
};

}  // namespace ZELMOUNIT017
