#pragma once

#include "model/structures/structure_object.h"

namespace ZELMOUNIT017 {

// Two occurrences that are images of each other in a plane.
class Mirror : public StructureObject {
 public:
  bool IsPersistent() const;  // False for one that the last find made.
};

}  // namespace ZELMOUNIT017
