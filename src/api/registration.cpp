// How the API library finds its way into the engine.

#include "api/implementation.h"

using ZELMOUNIT017::Implementation;

const char* Implementation::GetUnitName(ResultType& /*result*/) { return "ZELMOUNIT017"; }

extern "C" void RegisterImplementation(ZELMO::Dispatch* dispatch) {
#define ZELMO_ENTRY(name, ...) dispatch->name = &Implementation::name;
#define ZELMO_UNIT_ENTRY ZELMO_ENTRY
#include "zelmo/entries/all.def"
#include "zelmo/entries/unit.def"
#undef ZELMO_UNIT_ENTRY
#undef ZELMO_ENTRY

#define ZELMO_VALIDATOR(name, ...) dispatch->checks.name = &Implementation::name;
#define ZELMO_VALIDATOR_SLOT(slot, function, ...) dispatch->checks.slot = &Implementation::function;
#include "zelmo/entries/validators.def"
#undef ZELMO_VALIDATOR_SLOT
#undef ZELMO_VALIDATOR
}
