// ReplyTracker: the query replies the host has handed to a component.
//
// handOut() makes a NUL-terminated heap copy of a reply and returns its address as the
// word to hand out; the tracker owns the copy. takeBack() is called when the component
// hands a word back (message type 5): a reply handed out and not yet back is freed; a
// reply handed back a second time, or a word the tracker never handed out, is refused
// with the reason. outstanding() lists the replies not handed back yet, each once:
// after it has named a reply it does not name it again.
//
// Handed-back buffers stay allocated for the last `quarantine` hand-backs, so that a
// second hand-back of a recent reply is recognised instead of matching a new reply that
// reuses its address. Host thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/failure.h"

class ReplyTracker {
public:
    static constexpr std::size_t quarantine = 256;

    ReplyTracker() = default;
    ReplyTracker(const ReplyTracker&) = delete;
    ReplyTracker& operator=(const ReplyTracker&) = delete;

    // `query` is the text that asked for the reply, for the reports.
    intptr_t handOut(const std::string& reply, const std::string& query);
    Failure takeBack(intptr_t word);
    // The queries whose replies are still out and were not reported before.
    std::vector<std::string> outstanding();
    std::size_t outCount() const { return out_.size(); }

private:
    struct Reply {
        std::unique_ptr<char[]> buffer;
        std::string query;
        bool reported = false;
    };

    std::map<intptr_t, Reply> out_;
    std::deque<std::pair<intptr_t, Reply>> returned_;
};
