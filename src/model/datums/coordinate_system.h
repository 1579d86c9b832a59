#pragma once

#include "foundation/object.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

// An origin and axes that a body or a feature carries.
class CoordinateSystem : public SerializableObject {
 public:
  ZELMOBody GetBody() const;
  bool SetAuxiliaryBody(Tag body);  // The null tag clears it.
  // Called when the instance is destroyed.
  void RemoveAuxiliaryBodyInstance(Instance* instance);
};

}  // namespace ZELMOUNIT017
