# Helpers shared by every directory's CMakeLists.txt.

find_package(Threads REQUIRED)

# GoogleTest: the installed package for native builds; for the 32-bit build it is
# compiled from the sources Debian ships in /usr/src/googletest (the installed
# libraries are 64-bit only), which define the same GTest:: targets.
if(ORVA_32BIT)
  if(NOT TARGET GTest::gmock_main)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endif()
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# orva_add_test(NAME SOURCES src... LIBS lib...)
# One GoogleTest program, registered with ctest case by case (label "unit"), under
# the case's own name: a table row named Plain of ToIntTest in suite Table is
# "Table/ToIntTest.ReadsLeadingNumber/Plain". Every case sees ORVA_SOURCE_DIR, the
# repository root, so it can find checked-in files from any working directory.
function(orva_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES NO_PRETTY_TYPES
    PROPERTIES ENVIRONMENT "ORVA_SOURCE_DIR=${PROJECT_SOURCE_DIR}" LABELS unit)
endfunction()

# Every fuzzer of an ORVA_FUZZ build, so that the test script can build just those:
#   cmake --build build/fuzz --target orva_fuzzers
if(ORVA_FUZZ AND NOT TARGET orva_fuzzers)
  add_custom_target(orva_fuzzers)
endif()

# orva_add_seed_writer(NAME SOURCE file LIBS lib...)
# A program NAME that writes fuzz seeds from the test tables, run by the build into
# ${CMAKE_CURRENT_BINARY_DIR}/seeds (one sub-folder per fuzz target, chosen by the
# program) before any fuzz run or replay that names it with SEED_WRITER. One writer
# per directory.
function(orva_add_seed_writer name)
  cmake_parse_arguments(W "" "SOURCE" "LIBS" ${ARGN})
  # The writer empties the folder first, so that seeds of renamed rows do not linger;
  # a second writer in the same directory would empty the first one's seeds.
  get_directory_property(existing ORVA_SEED_WRITER)
  if(existing)
    message(FATAL_ERROR "orva_add_seed_writer(${name}): ${existing} already writes the seeds of this directory")
  endif()
  set_directory_properties(PROPERTIES ORVA_SEED_WRITER ${name})
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/seeds)
  add_executable(${name} ${W_SOURCE})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${W_LIBS})
  add_custom_command(OUTPUT ${folder}/${name}.written
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder}
    COMMAND ${name} ${folder}
    COMMAND ${CMAKE_COMMAND} -E touch ${folder}/${name}.written
    DEPENDS ${name}
    COMMENT "Writing fuzz seeds with ${name}")
  add_custom_target(${name}_run ALL DEPENDS ${folder}/${name}.written)
endfunction()

# orva_add_fuzzer(NAME SOURCE file LIBS lib... SEEDS dir [SEED_WRITER writer])
# With ORVA_FUZZ a libFuzzer program NAME, and a ctest entry fuzz.NAME (label "fuzz")
# that runs it for a bounded time from the seed folder: ORVA_FUZZ_SECONDS in the
# environment of ctest (default 20) sets the time, and a crash input is written to
# <build>/fuzz-artifacts/NAME/. Without ORVA_FUZZ the same source is built as
# NAME_replay with a replay driver (tests/support/fuzz_replay_main.cpp), and ctest entry
# replay.NAME (label "replay") replays the seeds, so a crash input can be rerun in any
# build:   NAME_replay crash-file...
# With SEED_WRITER (from orva_add_seed_writer) the seeds are written before the program
# is built.
function(orva_add_fuzzer name)
  cmake_parse_arguments(F "" "SOURCE;SEEDS;SEED_WRITER" "LIBS" ${ARGN})
  if(NOT F_SEEDS)
    message(FATAL_ERROR "orva_add_fuzzer(${name}): SEEDS folder missing")
  endif()
  if(ORVA_FUZZ)
    add_executable(${name} ${F_SOURCE})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    add_dependencies(orva_fuzzers ${name})
    if(F_SEED_WRITER)
      add_dependencies(${name} ${F_SEED_WRITER}_run)
    endif()
    # A fresh corpus folder per run, so every run starts from the seeds alone;
    # the seed folder is read, never written.
    set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
    set(artifacts ${CMAKE_BINARY_DIR}/fuzz-artifacts/${name})
    add_test(NAME fuzz.${name}
      COMMAND sh -c "rm -rf '${corpus}' && mkdir -p '${corpus}' '${artifacts}' && exec \"$0\" -max_total_time=\${ORVA_FUZZ_SECONDS:-20} -max_len=4096 -timeout=10 -print_final_stats=0 -artifact_prefix='${artifacts}/' '${corpus}' '${F_SEEDS}'"
              $<TARGET_FILE:${name}>)
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz)
  else()
    add_executable(${name}_replay ${F_SOURCE} ${PROJECT_SOURCE_DIR}/tests/support/fuzz_replay_main.cpp)
    target_link_libraries(${name}_replay PRIVATE ${F_LIBS})
    if(F_SEED_WRITER)
      add_dependencies(${name}_replay ${F_SEED_WRITER}_run)
    endif()
    add_test(NAME replay.${name} COMMAND $<TARGET_FILE:${name}_replay> ${F_SEEDS})
    set_tests_properties(replay.${name} PROPERTIES LABELS replay)
  endif()
endfunction()
