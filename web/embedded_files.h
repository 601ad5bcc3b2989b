// The browser console's page: the files of web/page, built into the program (by
// embed_files.cmake), and nothing else: no path reaches the disk.
//   findEmbeddedFile("/")             index.html, "text/html; charset=utf-8"
//   findEmbeddedFile("/console.js")   console.js, "text/javascript; charset=utf-8"
//   findEmbeddedFile("/favicon.ico")  favicon.svg, "image/svg+xml"
//   findEmbeddedFile("/../etc/passwd") null
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace orva::web {

struct EmbeddedFile {
    struct Bytes {
        std::string_view path;  // "/index.html"
        std::string_view body;
    };
    std::string_view path;
    std::string_view body;
    std::string_view contentType;
};

// A path without its query ("?v=2") or fragment; "/" is "/index.html", "/favicon.ico"
// "/favicon.svg".
const EmbeddedFile* findEmbeddedFile(std::string_view path);

namespace detail {
extern const std::vector<EmbeddedFile::Bytes> pageFiles;
}  // namespace detail

}  // namespace orva::web
