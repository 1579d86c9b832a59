#pragma once

#include "foundation/object.h"

namespace ZELMOUNIT017 {

// A pattern or a mirror: occurrences of the same members, with a behaviour under edits.
class StructureObject : public SerializableObject {};

}  // namespace ZELMOUNIT017
