# Installs the build BUILD_DIR to WORK_DIR/prefix, builds the example EXAMPLE from that
# prefix with the compiler CXX and flags CXX_FLAGS (-m32 in the 32-bit build), with KIT
# its tests on orva::testing (linked with EXE_LINK_FLAGS) and runs them, runs
# orva-validate on it at level 10 and runs it in orva-host with its scenario against
# the studio in CONFIG. Fails on the first step that does.
function(run_step name)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name} failed (${status}):\n${out}\n${err}")
  endif()
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run_step("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(installed include/interface/orva_interface.h include/framework/orva_script_helper.h
                  include/hostlib/orva_string.h lib/cmake/orva_framework/orva_framework-config.cmake)
  if(NOT EXISTS ${prefix}/${installed})
    message(FATAL_ERROR "the install has no ${installed}")
  endif()
endforeach()

set(example_build ${WORK_DIR}/build)
if(KIT)
  set(tests ON)
else()
  set(tests OFF)
endif()
run_step("configuring the example" ${CMAKE_COMMAND} -S ${EXAMPLE} -B ${example_build} -G Ninja
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
  "-DCMAKE_SHARED_LINKER_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${CXX_FLAGS} ${EXE_LINK_FLAGS}"
  -DMINIMAL_COMPONENT_TESTS=${tests})
run_step("building the example" ${CMAKE_COMMAND} --build ${example_build})
set(component ${example_build}/libminimal_component.so)

if(KIT)
  run_step("the example's tests" ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
    ${CMAKE_CTEST_COMMAND} --test-dir ${example_build} --output-on-failure)
  if(NOT step_output MATCHES "100% tests passed, 0 tests failed out of ([1-9][0-9]*)")
    message(FATAL_ERROR "the example's tests did not all run and pass:\n${step_output}")
  endif()
endif()

run_step("orva-validate" ${prefix}/bin/orva-validate --level 10 --junit ${WORK_DIR}/validate.xml ${component})
if(NOT step_output MATCHES " warned, 0 skipped, 0 failed")
  message(FATAL_ERROR "orva-validate did not pass every check:\n${step_output}")
endif()

run_step("orva-host" ${prefix}/bin/orva-host --component ${component} --panels ${EXAMPLE}/panels
  --config ${CONFIG} --virtual-time --script ${EXAMPLE}/run.scenario)
# The press writes the slot, its revertive reaches the panel, the timer writes it back.
foreach(expected "IW 101 '1' 1 1" "TP 'text=1' '1' 'Status'" "IW 101 '0' 1 1" "AS")
  string(FIND "${step_output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "orva-host's trace lacks \"${expected}\":\n${step_output}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
