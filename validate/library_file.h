// What a component library's file says about it, read without loading it.
//
//   LibraryFile file = readLibraryFile("libstudio_c_panel.so");
//   file.exports         {"load_orva_client_script"}
//   file.sanitized       true when it was built with AddressSanitizer
//   file.identification  "ORVA_SIG,name=orva_script_helper,type=LIB,..."
//
// exports lists the defined global and weak symbols of the dynamic symbol table with
// default or protected visibility, in table order. sanitized is true when the library
// needs the AddressSanitizer runtime (it refers to __asan_init or an __asan_report_
// function). identification is the first NUL-terminated text in the file that begins
// "ORVA_SIG,", or empty. A file that is no readable ELF shared object gives `error`
// (naming the file) and nothing else.
#pragma once

#include <string>
#include <vector>

namespace orva::validate {

struct LibraryFile {
    std::string error;
    std::vector<std::string> exports;
    bool sanitized = false;
    std::string identification;
};

LibraryFile readLibraryFile(const std::string& path);

}  // namespace orva::validate
