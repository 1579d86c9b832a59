#pragma once

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class Interaction;

// Hides the features of a session's corners from the toolkit's enquiries for a scope, or shows
// them. A session without corners changes nothing.
class FilterCornerCPFs {
 public:
  FilterCornerCPFs(Interaction* interaction, bool filter);
  FilterCornerCPFs(const FilterCornerCPFs&) = delete;
  FilterCornerCPFs& operator=(const FilterCornerCPFs&) = delete;
  ~FilterCornerCPFs();

 private:
  Tag previousDefinition_;
};

}  // namespace ZELMOUNIT017
