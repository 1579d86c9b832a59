#pragma once

#include <map>
#include <set>
#include <utility>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

// What the application says about a rigid procedural feature that it has built anew. A label is
// the number by which a feature tells its faces apart.
struct RPFReintegrateData {
  // The shell of the new body that each label belongs to. May be empty.
  std::set<std::pair<int, Tag>> labelShells;
  // From the old labels to the new. When it is empty they are the same.
  std::map<int, int> labelRemap;
  Tag mappingData = kNullTag;
};

}  // namespace ZELMOUNIT017
