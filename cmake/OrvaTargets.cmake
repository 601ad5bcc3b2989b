# Helpers shared by every directory's CMakeLists.txt.

find_package(Threads REQUIRED)

# GoogleTest: the installed package for native builds; for the 32-bit build it is
# compiled from the sources Debian ships in /usr/src/googletest.
if(ORVA_32BIT)
  if(NOT TARGET GTest::gmock_main)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
    add_library(GTest::gmock ALIAS gmock)
    add_library(GTest::gmock_main ALIAS gmock_main)
  endif()
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# orva_add_test(NAME SOURCES src... LIBS lib...)
# One GoogleTest program, registered with ctest case by case.
function(orva_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ORVA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# orva_add_fuzzer(NAME SOURCE file LIBS lib... SEEDS dir)
# With ORVA_FUZZ a libFuzzer program NAME, and a ctest entry that runs it for a short,
# bounded time from the seed folder. Without ORVA_FUZZ the same source is built with a
# replay driver (tests/support/fuzz_replay_main.cpp) and ctest replays the seeds, so a
# crash input can be rerun anywhere:   NAME crash-file...
function(orva_add_fuzzer name)
  cmake_parse_arguments(F "" "SOURCE;SEEDS" "LIBS" ${ARGN})
  if(ORVA_32BIT)
    return()
  endif()
  if(ORVA_FUZZ)
    add_executable(${name} ${F_SOURCE})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    # A fresh corpus folder per run; the seeds are read, never written.
    set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
    set(seconds $ENV{ORVA_FUZZ_SECONDS})
    if(NOT seconds)
      set(seconds 20)
    endif()
    add_test(NAME fuzz.${name}
      COMMAND sh -c "rm -rf '${corpus}' && mkdir -p '${corpus}' && exec \"$0\" -max_total_time=${seconds} -max_len=4096 -timeout=10 -print_final_stats=0 '${corpus}' '${F_SEEDS}'"
              $<TARGET_FILE:${name}>)
  else()
    add_executable(${name}_replay ${F_SOURCE} ${PROJECT_SOURCE_DIR}/tests/support/fuzz_replay_main.cpp)
    target_link_libraries(${name}_replay PRIVATE ${F_LIBS})
    add_test(NAME replay.${name} COMMAND $<TARGET_FILE:${name}_replay> ${F_SEEDS})
  endif()
endfunction()
