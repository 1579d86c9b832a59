#pragma once

#include "foundation/api_enums.h"
#include "zelmo/dispatch.h"

namespace ZELMOUNIT017 {

// The engine's side of the API: one static function for each row of zelmo/entries/, which is where
// they are documented. zelmo/dispatch.h says how one is added. Include this only within src/api.
class Implementation {
 public:
  Implementation() = delete;

#define ZELMO_ENTRY(name, ...) static ZELMO::Slot<ZELMO::Signatures::name>::type name;
#include "zelmo/entries/all.def"
#undef ZELMO_ENTRY

#define ZELMO_UNIT_ENTRY(name, ...) static ZELMO::Slot<ZELMO::Signatures::name>::unit name;
#include "zelmo/entries/unit.def"
#undef ZELMO_UNIT_ENTRY
};

}  // namespace ZELMOUNIT017
