// DebugCapture: collects every OutputDebugStringA text written while it lives, one
// entry per call, exactly as written. Installs itself as the debug sink on construction
// and restores the default sink on destruction; one capture at a time. Test thread only.
#pragma once

#include <string>
#include <vector>

class DebugCapture {
public:
    DebugCapture();
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;
    ~DebugCapture();

    const std::vector<std::string>& texts() const { return texts_; }

private:
    static void collect(const char* text, void* context);

    std::vector<std::string> texts_;
};
