# How the project's shared libraries are made.

include(GNUInstallDirs)
# Installed, the libraries find each other, and the engine they load, in their own folder.
set(CMAKE_INSTALL_RPATH $ORIGIN)

# Sets `variable` to the C++ sources below the given folders, noticing new files at each build.
function(zelmo_find_sources variable)
  list(TRANSFORM ARGN APPEND "/*.cpp" OUTPUT_VARIABLE patterns)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# zelmo_add_library(name SOURCE_DIR dir INCLUDE_DIR dir [PUBLIC libs] [PRIVATE libs] [OPTIONS flags])
#
# A shared library that must resolve every function it calls: it links with --no-undefined.
function(zelmo_add_library name)
  cmake_parse_arguments(arg "" "SOURCE_DIR;INCLUDE_DIR" "PUBLIC;PRIVATE;OPTIONS" ${ARGN})
  zelmo_find_sources(sources ${arg_SOURCE_DIR})

  add_library(${name}_objects OBJECT ${sources})
  target_include_directories(${name}_objects PRIVATE ${arg_INCLUDE_DIR} ${arg_SOURCE_DIR})
  target_link_libraries(${name}_objects PRIVATE ${arg_PUBLIC} ${arg_PRIVATE})
  target_compile_options(${name}_objects PRIVATE ${arg_OPTIONS})
  target_precompile_headers(${name}_objects PRIVATE ${ZELMO_STANDARD_HEADERS})
  set_target_properties(${name}_objects PROPERTIES OPTIMIZE_DEPENDENCIES ON)

  add_library(${name} SHARED $<TARGET_OBJECTS:${name}_objects>)
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${arg_INCLUDE_DIR}>)
  target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  target_link_options(${name} PRIVATE LINKER:--no-undefined)
endfunction()
