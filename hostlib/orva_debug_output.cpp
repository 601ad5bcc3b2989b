#include "hostlib/orva_debug_output.h"

#ifndef _WIN32

#include <atomic>
#include <cstdlib>
#include <new>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace orva {

DebugOutputWriter::DebugOutputWriter(const char* textPath, const char* countPath) {
    if (textPath == nullptr || *textPath == 0) {
        return;
    }
    text_ = std::fopen(textPath, "ae");
    if (text_ == nullptr || countPath == nullptr || *countPath == 0) {
        return;
    }
    const int descriptor = open(countPath, O_RDWR | O_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    void* mapped = mmap(nullptr, sizeof(DebugWriteCount), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    close(descriptor);
    if (mapped != MAP_FAILED) {
        count_ = static_cast<DebugWriteCount*>(mapped);
    }
}

DebugOutputWriter::~DebugOutputWriter() {
    if (count_ != nullptr) {
        munmap(count_, sizeof(DebugWriteCount));
    }
    if (text_ != nullptr) {
        std::fclose(text_);
    }
}

bool DebugOutputWriter::write(const char* text) {
    if (text_ == nullptr) {
        return false;
    }
    std::fputs(text, text_);
    std::fflush(text_);
    if (count_ != nullptr) {
        std::atomic_ref<DebugWriteCount>(*count_).fetch_add(1, std::memory_order_release);
    }
    return true;
}

}  // namespace orva

namespace {

orva_debug_sink installedSink = nullptr;
void* installedContext = nullptr;

// The files named by the environment, opened at the first text and then kept. It is
// never destroyed: a component may still write from a destructor run at process exit,
// and every text is flushed, so nothing is lost when the process ends. It lives in
// static storage, not on the heap, so that a library unloaded with it leaks nothing.
orva::DebugOutputWriter& debugFiles() {
    alignas(orva::DebugOutputWriter) static unsigned char storage[sizeof(orva::DebugOutputWriter)];
    static orva::DebugOutputWriter* const writer = new (storage)
        orva::DebugOutputWriter(std::getenv(orva::debugOutputVariable), std::getenv(orva::debugWritesVariable));
    return *writer;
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
    if (!debugFiles().write(text)) {
        std::fputs(text, stderr);
        std::fflush(stderr);
    }
}

#endif
