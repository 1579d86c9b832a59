// Where a call of an undefined function ends up; see make_traps.

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>

extern "C" [[noreturn, gnu::visibility("hidden")]] void ZelmoTrap(const char* symbol) {
  const char* readable = abi::__cxa_demangle(symbol, nullptr, nullptr, nullptr);
  std::fprintf(stderr, "ZELMO: called an undefined function: %s\n", readable ? readable : symbol);
  std::abort();
}
