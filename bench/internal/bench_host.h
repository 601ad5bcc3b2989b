// BenchHost: a host whose notify costs next to nothing, so that a benchmark of a command
// builder or of a whole event measures the component. It reads the first byte of every
// command text, so the text must really be built, and allocates nothing.
//
// Answers: a query scripted with setReply gets its reply (a text the host keeps; the
// hand-back is accepted and ignored); "PI", "PS" and "PR" get 1; anything else 0.
//
// While `capture` points to a string, every command text is also appended there, each
// followed by a line feed. A benchmark does that once, before its timed loop, to check
// what it sends; `capture` stays null while timing. The string must outlive the calls
// it captures.
//
// A panel keeps a pointer to its host: the host must outlive every panel that sends to
// it. One thread only.
#pragma once

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "interface/orva_interface.h"

namespace orva::bench {

class BenchHost final : public orva_client_callback {
public:
    static constexpr std::size_t maxReplies = 8;

    intptr_t notify(intptr_t data, int32_t type) override {
        if (type != orva_command || data == 0) {
            return 0;
        }
        const char* text = reinterpret_cast<const char*>(data);
        benchmark::DoNotOptimize(text[0]);
        if (capture != nullptr) {
            capture->append(text).push_back('\n');
        }
        if (text[0] == 'P' && (text[1] == 'I' || text[1] == 'S' || text[1] == 'R')) {
            return 1;
        }
        for (std::size_t i = 0; i < replyCount_; ++i) {
            if (std::strcmp(text, replies_[i].query) == 0) {
                return reinterpret_cast<intptr_t>(replies_[i].reply);
            }
        }
        return 0;
    }

    // Both texts are kept as pointers and must outlive the host; at most maxReplies.
    void setReply(const char* query, const char* reply) {
        if (replyCount_ < maxReplies) {
            replies_[replyCount_++] = {query, reply};
        }
    }

    std::string* capture = nullptr;

private:
    struct Reply {
        const char* query;
        const char* reply;
    };
    std::array<Reply, maxReplies> replies_{};
    std::size_t replyCount_ = 0;
};

}  // namespace orva::bench
