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
//    copy of this library it cannot reach) can follow the component's debug output;
// 3. standard error.
// On a Windows build OutputDebugStringA is the platform's own function and none of
// this is compiled.
//
// Threads: like everything in a component, called on the host's thread only.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
// Receives each text; `context` is the pointer given with the sink.
using orva_debug_sink = void (*)(const char* text, void* context);

// Installs `sink` (null restores the default) for every later OutputDebugStringA call.
void orva_set_debug_sink(orva_debug_sink sink, void* context);

void OutputDebugStringA(const char* text);
#endif
