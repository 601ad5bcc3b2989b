# Checks the built component library LIBRARY (cmake -DLIBRARY=path -DPOINTER_BYTES=4|8
# [-DSANITIZED=ON] -P this-file):
# - it is an ELF shared object of the build's layout: ELF32 for 4-byte pointers, ELF64
#   for 8;
# - the only defined dynamic symbol is load_orva_client_script;
# - the identification text "ORVA_SIG,name=orva_script_helper,..." is in the file;
# - it needs at run time only the C and C++ runtimes and pugixml (and, when SANITIZED,
#   the sanitizer runtimes).
if(NOT EXISTS "${LIBRARY}")
  message(FATAL_ERROR "no library at '${LIBRARY}'")
endif()

execute_process(COMMAND readelf -h "${LIBRARY}" OUTPUT_VARIABLE header RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "readelf failed on ${LIBRARY}: not an ELF file")
endif()
if(POINTER_BYTES EQUAL 4)
  set(expected_class ELF32)
else()
  set(expected_class ELF64)
endif()
if(NOT header MATCHES "Class: +${expected_class}\n")
  message(FATAL_ERROR "${LIBRARY} should be ${expected_class}:\n${header}")
endif()
if(NOT header MATCHES "Type: +DYN ")
  message(FATAL_ERROR "${LIBRARY} is not a shared object:\n${header}")
endif()

execute_process(COMMAND nm -D --defined-only --format=posix "${LIBRARY}"
  OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX REPLACE "\n$" "" symbols "${symbols}")
string(REPLACE "\n" ";" symbols "${symbols}")
set(names)
foreach(line IN LISTS symbols)
  string(REGEX REPLACE " .*" "" name "${line}")
  list(APPEND names "${name}")
endforeach()
if(NOT names STREQUAL "load_orva_client_script")
  message(FATAL_ERROR "defined dynamic symbols should be only load_orva_client_script, are: ${names}")
endif()

file(STRINGS "${LIBRARY}" signature REGEX "^ORVA_SIG,name=orva_script_helper,type=LIB,")
if(NOT signature)
  message(FATAL_ERROR "the identification text is missing from ${LIBRARY}")
endif()

execute_process(COMMAND readelf -d "${LIBRARY}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "readelf failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" entries "${dynamic}")
set(needed)
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "Shared library: \\[(.*)\\]" "\\1" soname "${entry}")
  list(APPEND needed "${soname}")
  set(allowed "libc|libm|libstdc\\+\\+|libgcc_s|libpugixml")
  if(SANITIZED)
    string(APPEND allowed "|libasan|libubsan")
  endif()
  if(NOT soname MATCHES "^(${allowed})\\.so")
    message(FATAL_ERROR "${LIBRARY} needs ${soname} at run time")
  endif()
endforeach()
list(JOIN needed ", " needed)
message(STATUS "${LIBRARY}: ${expected_class} shared object, exports only load_orva_client_script; needs ${needed}")
