#include "hostlib/orva_debug_output.h"

#ifndef _WIN32

#include <cstdio>
#include <cstdlib>

namespace {

orva_debug_sink installedSink = nullptr;
void* installedContext = nullptr;

// The file named by ORVA_DEBUG_OUTPUT, opened at the first text and then kept. It is
// never closed: a component may still write from a destructor run at process exit, and
// every text is flushed, so nothing is lost when the process ends.
std::FILE* debugFile() {
    static std::FILE* const file = [] {
        const char* path = std::getenv("ORVA_DEBUG_OUTPUT");
        return path == nullptr || *path == 0 ? nullptr : std::fopen(path, "a");
    }();
    return file;
}

}  // namespace

void orva_set_debug_sink(orva_debug_sink sink, void* context) {
    installedSink = sink;
    installedContext = sink == nullptr ? nullptr : context;
}

void OutputDebugStringA(const char* text) {
    if (text == nullptr) {
        return;
    }
    if (installedSink != nullptr) {
        installedSink(text, installedContext);
        return;
    }
    std::FILE* out = debugFile();
    if (out == nullptr) {
        out = stderr;
    }
    std::fputs(text, out);
    std::fflush(out);
}

#endif
