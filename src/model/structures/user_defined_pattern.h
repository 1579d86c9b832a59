#pragma once

#include "model/structures/pattern.h"

namespace ZELMOUNIT017 {

// Occurrences wherever the application says they are.
class UserDefinedPattern : public Pattern {};

}  // namespace ZELMOUNIT017
