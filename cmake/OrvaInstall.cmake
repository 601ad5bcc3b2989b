# What `cmake --install` puts under the prefix, for building a component elsewhere:
#   include/interface/orva_interface.h      the binary interface
#   include/framework/*.h, include/hostlib/*.h   the framework and the string library
#   lib/liborva_framework.a, lib/liborva_hostlib.a   static, position-independent
#   lib/cmake/orva_framework/               the package: find_package(orva_framework)
#                                           gives the target orva::framework
#   bin/orva-validate                       to check the component (orva-host, which runs
#                                           it, is installed by host/)
#   include/testing/*.h, lib/liborva_testing*.a   the kit for testing a component, the
#                                           package's component "testing": targets
#                                           orva::testing (on GoogleTest) and
#                                           orva::testing_core (no test framework),
#                                           with the host's units they are built on
#                                           (orva-host's studio among them) and the
#                                           headers they include, none of them Boost's
# A component then needs one line:  target_link_libraries(my_component PRIVATE orva::framework)
# and its tests:  find_package(orva_framework REQUIRED COMPONENTS testing)
#                 target_link_libraries(my_test PRIVATE orva::testing GTest::gtest_main)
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

# The testing kit links GoogleTest's installed package; the 32-bit build compiles
# GoogleTest from its sources instead, which installs nothing, so it has no kit to install.
if(NOT ORVA_32BIT)
  install(FILES
      testing/component_session.h
      testing/events.h
      testing/google_test.h
      testing/line_diff.h
      testing/orva_testing.h
      testing/simulated_studio.h
      testing/test_host.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/testing)
  install(FILES interface/host_records.h interface/reply_ledger.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/interface)
  install(FILES host/clock.h host/command_parser.h host/devices.h host/event_loop.h host/failure.h
      host/host_command.h host/interruption.h host/studio.h host/studio_config.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/host)
  install(FILES net/endpoint.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/net)
  set_target_properties(orva_testing PROPERTIES EXPORT_NAME testing)
  set_target_properties(orva_testing_core PROPERTIES EXPORT_NAME testing_core)
  set_target_properties(orva_interface PROPERTIES EXPORT_NAME host_records)
  set_target_properties(orva_host_component PROPERTIES EXPORT_NAME host_component)
  set_target_properties(orva_host_studio PROPERTIES EXPORT_NAME host_studio)
  set_target_properties(orva_net_endpoint PROPERTIES EXPORT_NAME net_endpoint)
  set_target_properties(orva_regular_file PROPERTIES EXPORT_NAME regular_file)
  install(TARGETS orva_testing orva_testing_core orva_interface orva_host_component orva_host_studio
      orva_net_endpoint orva_regular_file
    EXPORT orva_testing_targets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(EXPORT orva_testing_targets NAMESPACE orva:: DESTINATION ${package_folder})
endif()

file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/orva_framework-config.cmake [=[
include(CMakeFindDependencyMacro)
include(${CMAKE_CURRENT_LIST_DIR}/orva_framework_targets.cmake)
# COMPONENTS testing: the kit for testing a component, on GoogleTest; its studio reads
# the studio's configuration with pugixml.
foreach(component IN LISTS orva_framework_FIND_COMPONENTS)
  if(component STREQUAL "testing" AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/orva_testing_targets.cmake)
    find_dependency(GTest)
    find_dependency(pugixml)
    include(${CMAKE_CURRENT_LIST_DIR}/orva_testing_targets.cmake)
    set(orva_framework_testing_FOUND TRUE)
  elseif(NOT component STREQUAL "testing")
    set(orva_framework_${component}_FOUND FALSE)
  endif()
  if(orva_framework_FIND_REQUIRED_${component} AND NOT orva_framework_${component}_FOUND)
    set(orva_framework_FOUND FALSE)
    set(orva_framework_NOT_FOUND_MESSAGE "orva_framework has no component ${component} here")
  endif()
endforeach()
]=])
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/orva_framework-config-version.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/orva_framework-config.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/orva_framework-config-version.cmake
  DESTINATION ${package_folder})

add_custom_target(orva_installable)
add_dependencies(orva_installable orva_framework orva_hostlib orva-validate orva-host studio_c_panel)
if(NOT ORVA_32BIT)
  add_dependencies(orva_installable orva_testing orva_testing_core orva_interface orva_host_component orva_host_studio
    orva_net_endpoint orva_regular_file)
endif()
