#pragma once

#include <array>
#include <vector>

#include "foundation/api_enums.h"

namespace ZELMOUNIT017 {

// What an edit of a face pattern does at each old or new position along the X direction, then
// along Y; a circular pattern uses the first list. Either list may be empty.
using PatternEditActions = std::array<std::vector<EditFacePatternActionType>, 2>;

}  // namespace ZELMOUNIT017
