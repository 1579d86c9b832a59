# What `cmake --install` gives a host application: the libraries, their headers and a package
# file, so that it can say find_package(ZELMO) and link ZELMO::zelmo and ZELMO::corvane.

include(CMakePackageConfigHelpers)

set(ZELMO_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ZELMO)

install(TARGETS zelmo corvane gyx pexol corvane_step EXPORT ZELMOTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The engine is loaded at run time from beside the API library, not linked, and so are the kernel's
# booleans, blends and cutting into cells from beside the kernel.
install(TARGETS ZELMOUNIT017 corvane_operations LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

foreach(folder zelmo/include corvane/include corvane/step/include gyx/include pexol/include)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/${folder}/
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endforeach()

install(EXPORT ZELMOTargets NAMESPACE ZELMO:: DESTINATION ${ZELMO_PACKAGE_DIR})
configure_package_config_file(cmake/ZELMOConfig.cmake.in ${PROJECT_BINARY_DIR}/ZELMOConfig.cmake
                              INSTALL_DESTINATION ${ZELMO_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ZELMOConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ZELMOConfig.cmake ${PROJECT_BINARY_DIR}/ZELMOConfigVersion.cmake
        DESTINATION ${ZELMO_PACKAGE_DIR})
