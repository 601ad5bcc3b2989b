# Runs one shipped example: orva-host on the virtual clock with the checked-in studio,
# from the repository root as the README shows, and compares its output with the expected file. With
# ORVA_REGENERATE_GOLDEN set in the environment it rewrites the expected file instead.
# Variables: HOST, SCENARIO, EXPECTED, ACTUAL.
get_filename_component(actual_folder ${ACTUAL} DIRECTORY)
file(MAKE_DIRECTORY ${actual_folder})
execute_process(
  COMMAND ${HOST} --virtual-time --workstation 3 --panels panels --config config --script ${SCENARIO}
  OUTPUT_FILE ${ACTUAL}
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT errors STREQUAL "")
  message(FATAL_ERROR "orva-host wrote to standard error (status ${status}):\n${errors}")
endif()
if(DEFINED ENV{ORVA_REGENERATE_GOLDEN})
  file(COPY_FILE ${ACTUAL} ${EXPECTED})
  message(STATUS "rewrote ${EXPECTED}")
  return()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${EXPECTED} ${ACTUAL} RESULT_VARIABLE different)
if(different)
  execute_process(COMMAND diff -u ${EXPECTED} ${ACTUAL} OUTPUT_VARIABLE difference)
  message(FATAL_ERROR "${ACTUAL} differs from ${EXPECTED}:\n${difference}")
endif()
