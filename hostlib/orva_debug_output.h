// The platform's debug output: one text at a time handed to an attached debugger or
// monitor. Our stand-in for it on platforms that have none.
//
// OutputDebugStringA(text) hands `text` exactly as given (no newline added) to the
// current sink; a null text is ignored. It returns nothing and never fails.
//
// Where the text goes, in order of precedence:
// 1. a sink installed with orva_set_debug_sink (tests and hosts linked with this library);
// 2. the file named by the environment variable ORVA_DEBUG_OUTPUT, appended to and
//    flushed after every text, so that a host that loaded a component library (whose
//    copy of this library it cannot reach) can follow the component's debug output.
//    When ORVA_DEBUG_WRITES names a count file as well (see DebugOutputWriter), every
//    text also bumps its count, so the host learns of new text without a system call;
// 3. standard error.
// On a Windows build OutputDebugStringA is the platform's own function and none of
// this is compiled.
//
// Threads: like everything in a component, called on the host's thread only.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdint>
#include <cstdio>

// Receives each text; `context` is the pointer given with the sink.
using orva_debug_sink = void (*)(const char* text, void* context);

// Installs `sink` (null restores the default) for every later OutputDebugStringA call.
void orva_set_debug_sink(orva_debug_sink sink, void* context);

void OutputDebugStringA(const char* text);

namespace orva {

// The two files a host hands the debug output of the components it loads: the text,
// and the count of texts written to it. The count file's first four bytes are a
// std::uint32_t in the machine's order, bumped (atomically, wrapping) after each text
// is written and flushed; a follower that finds it unchanged has nothing to read.
inline constexpr char debugOutputVariable[] = "ORVA_DEBUG_OUTPUT";
inline constexpr char debugWritesVariable[] = "ORVA_DEBUG_WRITES";
using DebugWriteCount = std::uint32_t;

// Writes texts to a debug output file and bumps its count file, as OutputDebugStringA
// does for a component. A missing or unusable file is left out: without the text file
// write() returns false; without the count file the texts are written uncounted.
//
//   DebugOutputWriter writer(std::getenv(debugOutputVariable), std::getenv(debugWritesVariable));
//   writer.write("lamp 40 on\n");
class DebugOutputWriter {
public:
    DebugOutputWriter(const char* textPath, const char* countPath);
    DebugOutputWriter(const DebugOutputWriter&) = delete;
    DebugOutputWriter& operator=(const DebugOutputWriter&) = delete;
    ~DebugOutputWriter();

    bool write(const char* text);

private:
    std::FILE* text_ = nullptr;
    DebugWriteCount* count_ = nullptr;  // the count file, mapped shared
};

}  // namespace orva
#endif
