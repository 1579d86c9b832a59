#pragma once

#include "foundation/object.h"

namespace ZELMOUNIT017 {

// The application's view of the relationships that are being found.
class FoundRelationshipInformation : public Object {
 public:
  static FoundRelationshipInformation* Create(Interaction* interaction);
};

}  // namespace ZELMOUNIT017
