# Language, warnings and the tools that keep a large build quick.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)

set(ZELMO_PLATFORM_OPTIONS "" CACHE STRING "Extra compile options for the platform libraries")

# Fused multiply-add would make results depend on the processor and the optimiser.
add_compile_options(-ffp-contract=off -fno-semantic-interposition)

# Option records are filled by designated initialisers, leaving the other fields at their defaults.
add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 raises these falsely inside the standard library once it inlines.
  add_compile_options(-Wno-maybe-uninitialized -Wno-restrict -Wno-array-bounds
                      -Wno-stringop-overflow -Wno-stringop-overread -Wno-free-nonheap-object)
endif()

# Fuzzing instruments every library for coverage, so that the readers' own branches guide the
# fuzzer. The libraries and the targets then share clang's sanitizer runtime, found beside it.
option(ZELMO_FUZZ "Build the libFuzzer targets of fuzz/; needs clang" OFF)
if(ZELMO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZELMO_FUZZ needs clang: use the fuzz preset")
  endif()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-resource-dir
                  OUTPUT_VARIABLE ZELMO_CLANG_RESOURCES OUTPUT_STRIP_TRAILING_WHITESPACE)
  # Clang warns of more than GCC; the ordinary builds hold warnings as errors, this one need not.
  add_compile_options(-fsanitize=fuzzer-no-link -Wno-error)
  # The fuzz targets run under the address sanitizer, whose presence the code tests as GCC names
  # it; clang 16 does not, and the leak check would then not look away from Open CASCADE's statics.
  add_compile_definitions(__SANITIZE_ADDRESS__=1)
  add_link_options(-shared-libasan LINKER:-rpath,${ZELMO_CLANG_RESOURCES}/lib/linux)
endif()

find_program(CCACHE ccache)
if(CCACHE)
  # Relative paths let several checkouts share one cache; the sloppiness admits precompiled headers.
  set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()

find_program(MOLD mold)
if(MOLD)
  add_link_options(-fuse-ld=mold)
endif()

set(ZELMO_STANDARD_HEADERS
    <algorithm> <array> <cmath> <cstdint> <deque> <functional> <limits> <list> <map> <memory>
    <numbers> <numeric> <optional> <ranges> <set> <span> <sstream> <string> <string_view> <tuple>
    <unordered_map> <unordered_set> <utility> <variant> <vector>)
