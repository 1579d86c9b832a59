#pragma once

// Lets the engine name the API's enumerations without qualification. Its records stay qualified.

#include "zelmo/enums.h"

namespace ZELMOUNIT017 {
using namespace ZELMO::Enums;
}
