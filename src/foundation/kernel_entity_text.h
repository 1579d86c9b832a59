#pragma once

// How debug output and test diagnostics name a kernel entity.

#include <string>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

struct KernelEntityDescription {
  // F, E, V, S or B for topology, C for editable geometry, G for another surface, else "?".
  std::string letter;
  int identifier = 0;
  std::string geometryName;  // "null" without geometry.
  Tag geometry = kNullTag;
};

// Empty for the null tag; for a dead one the letter says so.
KernelEntityDescription DescribeKernelEntity(Tag entity);

// Letter, tag, identifier and geometry, as in "F(120)[7]plane(121)"; "Null" unless it is live.
std::string KernelEntityToString(Tag entity);

}  // namespace ZELMOUNIT017
