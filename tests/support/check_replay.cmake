cmake_minimum_required(VERSION 3.25)
# Checks how a fuzz replay program REPLAY (cmake -DREPLAY=path -DSEEDS=folder -P this-file)
# answers its arguments. Each row: a name, the arguments, the exit status expected
# (0, or NONZERO), and a text the output must contain.
set(work ${CMAKE_CURRENT_BINARY_DIR}/check_replay_work)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/with_dangling_link)
file(CREATE_LINK ${work}/nowhere ${work}/with_dangling_link/gone SYMBOLIC)

set(rows
  "no_arguments||NONZERO|usage:"
  "missing_file|${work}/no-such-input|NONZERO|cannot read"
  "unreadable_entry_in_folder|${work}/with_dangling_link|NONZERO|cannot read"
  "seed_folder|${SEEDS}|0|replayed")

set(failures)
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 arguments)
  list(GET fields 2 expected_status)
  list(GET fields 3 expected_text)
  separate_arguments(arguments)
  execute_process(COMMAND ${REPLAY} ${arguments}
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
  if(expected_status STREQUAL "NONZERO")
    if(status EQUAL 0)
      list(APPEND failures "${name}: exit status 0, expected non-zero")
    endif()
  elseif(NOT status EQUAL expected_status)
    list(APPEND failures "${name}: exit status ${status}, expected ${expected_status}")
  endif()
  string(FIND "${output}" "${expected_text}" at)
  if(at EQUAL -1)
    list(APPEND failures "${name}: output lacks '${expected_text}':\n${output}")
  endif()
endforeach()
file(REMOVE_RECURSE ${work})
if(failures)
  list(JOIN failures "\n" failures)
  message(FATAL_ERROR "${REPLAY}:\n${failures}")
endif()
