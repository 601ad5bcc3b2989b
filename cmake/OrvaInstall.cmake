# What `cmake --install` puts under the prefix, for building a component elsewhere:
#   include/interface/orva_interface.h      the binary interface
#   include/framework/*.h, include/hostlib/*.h   the framework and the string library
#   lib/liborva_framework.a, lib/liborva_hostlib.a   static, position-independent
#   lib/cmake/orva_framework/               the package: find_package(orva_framework)
#                                           gives the target orva::framework
#   bin/orva-validate                       to check the component (orva-host, which runs
#                                           it, is installed by host/)
# A component then needs one line:  target_link_libraries(my_component PRIVATE orva::framework)
# `cmake --build DIR --target orva_installable` builds exactly what `cmake --install`
# copies; scripts/run.sh builds it, so that install works straight after the first run.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(FILES interface/orva_interface.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/interface)
install(FILES
    framework/decode_orva_string.h
    framework/event_views.h
    framework/key_value_message.h
    framework/orva_script_helper.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/framework)
install(FILES
    hostlib/orva_debug_output.h
    hostlib/orva_string.h
    hostlib/orva_stringlist.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/hostlib)

set_target_properties(orva_framework PROPERTIES EXPORT_NAME framework)
set_target_properties(orva_hostlib PROPERTIES EXPORT_NAME hostlib)
set_target_properties(orva_interface_header PROPERTIES EXPORT_NAME interface)
install(TARGETS orva_framework orva_hostlib orva_interface_header EXPORT orva_framework_targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS orva-validate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/orva_framework)
install(EXPORT orva_framework_targets NAMESPACE orva:: DESTINATION ${package_folder})
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/orva_framework-config.cmake
  "include(\${CMAKE_CURRENT_LIST_DIR}/orva_framework_targets.cmake)\n")
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/orva_framework-config-version.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/orva_framework-config.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/orva_framework-config-version.cmake
  DESTINATION ${package_folder})

add_custom_target(orva_installable)
add_dependencies(orva_installable orva_framework orva_hostlib orva-validate orva-host studio_c_panel)
