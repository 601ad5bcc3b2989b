#include "web/embedded_files.h"

#include <array>
#include <utility>

namespace orva::web {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> contentTypes{{
    {".html", "text/html; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
}};

std::string_view contentTypeOf(std::string_view path) {
    for (const auto& [ending, type] : contentTypes) {
        if (path.ends_with(ending)) {
            return type;
        }
    }
    return "application/octet-stream";
}

std::vector<EmbeddedFile> servedFiles() {
    std::vector<EmbeddedFile> files;
    files.reserve(detail::pageFiles.size());
    for (const EmbeddedFile::Bytes& file : detail::pageFiles) {
        files.push_back({file.path, file.body, contentTypeOf(file.path)});
    }
    return files;
}

}  // namespace

const EmbeddedFile* findEmbeddedFile(std::string_view path) {
    static const std::vector<EmbeddedFile> files = servedFiles();
    path = path.substr(0, path.find_first_of("?#"));
    if (path == "/") {
        path = "/index.html";
    } else if (path == "/favicon.ico") {
        path = "/favicon.svg";  // what a browser asks for without reading the page
    }
    for (const EmbeddedFile& file : files) {
        if (file.path == path) {
            return &file;
        }
    }
    return nullptr;
}

}  // namespace orva::web
