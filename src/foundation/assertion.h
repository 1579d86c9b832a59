#pragma once

// States something that the code expects to hold. The engine lives inside its host's process, so a
// broken expectation never stops the program or shows anything: the code that follows must have
// its own fallback. The condition is compiled but never evaluated; do not put work into it.
#define ZELMO_ASSERT(...) static_cast<void>(false && (__VA_ARGS__))
