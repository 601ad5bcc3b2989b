#include "tests/support/debug_capture.h"

#include "hostlib/orva_debug_output.h"

DebugCapture::DebugCapture() { orva_set_debug_sink(&DebugCapture::collect, this); }

DebugCapture::~DebugCapture() { orva_set_debug_sink(nullptr, nullptr); }

void DebugCapture::collect(const char* text, void* context) {
    static_cast<DebugCapture*>(context)->texts_.emplace_back(text);
}
