#pragma once

// What an over-defined solve reports to the application: per region, the found data at fault,
// which it may offer to relax.

#include <vector>

namespace ZELMOUNIT017 {

class FoundData;

struct OverdefinedGroup {
  std::vector<FoundData*> foundData;
  int marker = -1;  // Kept for the API's group record; the solver always leaves it at -1.
};

struct OverdefinedRegion {
  std::vector<OverdefinedGroup> groups;
};

}  // namespace ZELMOUNIT017
