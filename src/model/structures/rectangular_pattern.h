#pragma once

#include "model/structures/pattern.h"

namespace ZELMOUNIT017 {

// Occurrences on a grid of one or two directions.
class RectangularPattern : public Pattern {
 public:
  // Either may be null.
  Reference* GetXDirectionReference() const;
  Reference* GetYDirectionReference() const;
  // Appends, and returns the size of the list.
  int GetCornerOccurrences(std::vector<int>& occurrences) const;
};

}  // namespace ZELMOUNIT017
