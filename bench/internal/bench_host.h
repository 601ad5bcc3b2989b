// BenchHost: a host whose notify costs next to nothing, so that a benchmark of a command
// builder measures the builder. It reads the first byte of every command text, so the
// text must really be built, and answers 0 to everything.
//
// While `capture` points to a string, every command text is also copied there. A
// benchmark does that once, before its timed loop, to check what it sends; `capture`
// stays null while timing. The string must outlive the calls it captures.
//
// A panel keeps a pointer to its host: the host must outlive every panel that sends to
// it. One thread only.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "interface/orva_interface.h"

namespace orva::bench {

class BenchHost final : public orva_client_callback {
public:
    intptr_t notify(intptr_t data, int32_t type) override {
        if (type == orva_command && data != 0) {
            const char* text = reinterpret_cast<const char*>(data);
            benchmark::DoNotOptimize(text[0]);
            if (capture != nullptr) {
                *capture = text;
            }
        }
        return 0;
    }

    std::string* capture = nullptr;
};

}  // namespace orva::bench
