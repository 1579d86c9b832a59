#pragma once

#include "foundation/object.h"

namespace ZELMOUNIT017 {

// A construction plane in which the axes of several entities lie.
class CoplaxisPlane : public SerializableObject {
 public:
  Reference* GetPlaneReference() const;
};

}  // namespace ZELMOUNIT017
