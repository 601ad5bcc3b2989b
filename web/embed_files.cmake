# Writes OUTPUT, a C++ source that holds every file of FOLDER byte for byte, as the
# table the browser console serves from (embedded_files.h):
#   cmake -DFOLDER=web/page -DOUTPUT=page_files.cpp -P embed_files.cmake
set(body "// Made by web/embed_files.cmake from the files of web/page; do not edit.\n")
string(APPEND body "#include \"web/embedded_files.h\"\n\nnamespace orva::web::detail {\n\n")
string(APPEND body "const std::vector<EmbeddedFile::Bytes> pageFiles = {\n")
file(GLOB files LIST_DIRECTORIES false ${FOLDER}/*)
foreach(file ${files})
  file(RELATIVE_PATH name ${FOLDER} ${file})
  file(READ ${file} hex HEX)
  file(SIZE ${file} size)
  # 32 bytes a line, each byte as \xHH: the next character is always a backslash or a
  # quote, so no escape runs into the next byte.
  string(LENGTH "${hex}" digits)
  set(escaped "")
  foreach(at RANGE 0 ${digits} 64)
    string(SUBSTRING "${hex}" ${at} 64 line)
    string(REGEX REPLACE "(..)" "\\\\x\\1" line "${line}")
    string(APPEND escaped "\n     \"${line}\"")
  endforeach()
  string(APPEND body "    {\"/${name}\", {${escaped}, ${size}}},\n")
endforeach()
string(APPEND body "};\n\n}  // namespace orva::web::detail\n")
# Only a changed text is written, so that an unchanged page rebuilds nothing.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL body)
  file(WRITE ${OUTPUT} "${body}")
endif()
