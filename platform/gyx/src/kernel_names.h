#pragma once

// The toolkit is written in the kernel's C++ vocabulary: its values, its model and its editor.

#include "corvane/call.h"
#include "gyx/types.h"

namespace gyx {

using namespace corvane;

}  // namespace gyx
