#pragma once

#include <vector>

#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

// What a redundant condition is made from when a structure already ties some entities together, so
// that finding need not report the relationships between them.
struct RCDataForStructureObject {
  std::vector<std::vector<RefDefPair>> subsets;
  // Lets later data for the same structure replace this; 0 for data that nothing replaces.
  int structureIdentifier = 0;
};

}  // namespace ZELMOUNIT017
