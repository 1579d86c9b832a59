#pragma once

#include <cstddef>
#include <vector>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class Interaction;

// Faces that the toolkit holds on one surface.
class CoincidentControlData {
 public:
  const std::vector<Tag>& GetCoincidentFaces() const;
  bool AreFacesValidForConfigure(Interaction* interaction);
};

class CoincidentControlDataArray {
 public:
  CoincidentControlDataArray();
  ~CoincidentControlDataArray();

  std::size_t Size() const;
  CoincidentControlData* operator[](std::size_t index) const;
};

}  // namespace ZELMOUNIT017
