#pragma once

#include "foundation/object.h"

namespace ZELMOUNIT017 {

// The construction geometry that an interaction keeps for the bend of one connector.
class BendConstruction : public SerializableObject {};

}  // namespace ZELMOUNIT017
