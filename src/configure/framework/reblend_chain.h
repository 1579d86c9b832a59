#pragma once

#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

// The chains of blends that are remade when their unders change.
class ReblendChainArray {
 public:
  ReblendChainArray();
  ~ReblendChainArray();

  // Adds a chain of its own for each face that is in none yet; returns how many.
  int FindAndAddReblendChainData(Version version, const std::vector<Tag>& faces);
};

}  // namespace ZELMOUNIT017
