#pragma once

#include "foundation/object.h"

namespace ZELMOUNIT017 {

// The construction geometry that an interaction keeps for one plate.
class PlateConstruction : public SerializableObject {};

}  // namespace ZELMOUNIT017
