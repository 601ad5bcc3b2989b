# Runs PROGRAM (cmake -DPROGRAM=path -P this-file), built from deliberate_overflow.cpp
# with the sanitizers, and checks that its report is symbolized: it names the function,
# the file and the line of the faulty read. Without a symbolizer the report has only
# addresses ("(/path/program+0x1234)").
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${PROGRAM} OUTPUT_VARIABLE output ERROR_VARIABLE report RESULT_VARIABLE status)
if(status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} exited 0: the sanitizer did not catch the read")
endif()
if(NOT report MATCHES "heap-buffer-overflow")
  message(FATAL_ERROR "no heap-buffer-overflow report:\n${report}")
endif()
if(NOT report MATCHES "in [^\n]*readPastTheEnd[^\n]* [^\n]*deliberate_overflow\\.cpp:8")
  message(FATAL_ERROR "the report does not name readPastTheEnd at deliberate_overflow.cpp:8 "
                      "(is llvm-symbolizer found? ASAN_SYMBOLIZER_PATH='$ENV{ASAN_SYMBOLIZER_PATH}'):\n${report}")
endif()
