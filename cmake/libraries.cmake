# How the project's shared libraries are made.

# Sets `variable` to the C++ sources below the given folders, noticing new files at each build.
function(zelmo_find_sources variable)
  list(TRANSFORM ARGN APPEND "/*.cpp" OUTPUT_VARIABLE patterns)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# zelmo_add_library(name SOURCE_DIR dir INCLUDE_DIR dir [PUBLIC libs] [PRIVATE libs] [OPTIONS flags])
#
# A function that the library calls but nobody defines is linked to a generated trap, which prints
# the function's name and aborts. A first link, the probe, finds out which functions those are.
function(zelmo_add_library name)
  cmake_parse_arguments(arg "" "SOURCE_DIR;INCLUDE_DIR" "PUBLIC;PRIVATE;OPTIONS" ${ARGN})
  zelmo_find_sources(sources ${arg_SOURCE_DIR})
  set(traps ${CMAKE_CURRENT_BINARY_DIR}/${name}_traps.cpp)
  set(undefined ${CMAKE_CURRENT_BINARY_DIR}/${name}_undefined.txt)

  add_library(${name}_objects OBJECT ${sources} ${PROJECT_SOURCE_DIR}/cmake/trap.cpp)
  target_include_directories(${name}_objects PRIVATE ${arg_INCLUDE_DIR} ${arg_SOURCE_DIR})
  target_link_libraries(${name}_objects PRIVATE ${arg_PUBLIC} ${arg_PRIVATE})
  target_compile_options(${name}_objects PRIVATE ${arg_OPTIONS})
  target_precompile_headers(${name}_objects PRIVATE ${ZELMO_STANDARD_HEADERS})
  set_target_properties(${name}_objects PROPERTIES OPTIMIZE_DEPENDENCIES ON)

  add_library(${name}_probe SHARED $<TARGET_OBJECTS:${name}_objects>)
  target_link_libraries(${name}_probe PRIVATE ${arg_PUBLIC} ${arg_PRIVATE})
  target_link_options(${name}_probe PRIVATE -s)
  set_target_properties(${name}_probe PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  add_custom_command(
    OUTPUT ${traps} ${undefined}
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/make_traps $<TARGET_FILE:${name}_probe> ${traps} ${undefined}
    DEPENDS ${name}_probe ${PROJECT_SOURCE_DIR}/cmake/make_traps
    COMMENT "Finding the undefined functions of ${name}")
  set_property(GLOBAL APPEND PROPERTY ZELMO_LIBRARIES ${name})
  set_property(GLOBAL APPEND PROPERTY ZELMO_UNDEFINED_LISTS ${undefined})

  add_library(${name} SHARED $<TARGET_OBJECTS:${name}_objects> ${traps})
  target_include_directories(${name} PUBLIC ${arg_INCLUDE_DIR})
  target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  target_link_options(${name} PRIVATE LINKER:--no-undefined)
endfunction()

# Gathers the trapped functions of all libraries in undefined.txt, in the build folder.
function(zelmo_list_undefined)
  get_property(libraries GLOBAL PROPERTY ZELMO_LIBRARIES)
  get_property(lists GLOBAL PROPERTY ZELMO_UNDEFINED_LISTS)
  add_custom_target(undefined ALL COMMAND sort -u ${lists} -o ${PROJECT_BINARY_DIR}/undefined.txt)
  add_dependencies(undefined ${libraries})
endfunction()
