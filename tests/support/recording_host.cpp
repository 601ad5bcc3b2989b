#include "tests/support/recording_host.h"

#include <gtest/gtest.h>

#include <cstring>

RecordingHost::~RecordingHost() { reportOutstanding("when the host was destroyed"); }

intptr_t RecordingHost::notify(intptr_t data, int32_t type) {
    if (type == orva_release) {
        takeBack(data);
        return 0;
    }
    if (type != orva_command) {
        ADD_FAILURE() << "RecordingHost: a component sent message type " << type;
        return 0;
    }
    reportOutstanding("at the next command");
    if (data == 0) {
        ADD_FAILURE() << "RecordingHost: a command with a null text";
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data));
    commands_.push_back(text);
    return answer(text);
}

void RecordingHost::setReply(const std::string& queryText, std::optional<std::string> reply) {
    replies_[queryText] = std::move(reply);
}

void RecordingHost::verifyAllReturned() { reportOutstanding("at verifyAllReturned()"); }

intptr_t RecordingHost::answer(const std::string& text) {
    const auto scripted = replies_.find(text);
    if (scripted != replies_.end()) {
        if (!scripted->second.has_value()) {
            return 0;
        }
        const std::string& reply = *scripted->second;
        HandedOutReply& out = handedOut_.emplace_back();
        out.query = text;
        out.buffer = std::make_unique<char[]>(reply.size() + 1);
        std::memcpy(out.buffer.get(), reply.c_str(), reply.size() + 1);
        return reinterpret_cast<intptr_t>(out.buffer.get());
    }
    const std::string letters = text.substr(0, 3);
    if (letters == "PI " || letters == "PS " || letters == "PR ") {
        return panelAnswer_;
    }
    return 0;
}

void RecordingHost::takeBack(intptr_t data) {
    for (HandedOutReply& out : handedOut_) {
        if (reinterpret_cast<intptr_t>(out.buffer.get()) != data) {
            continue;
        }
        if (out.returned) {
            ADD_FAILURE() << "RecordingHost: the reply to \"" << out.query << "\" was handed back twice";
        } else {
            out.returned = true;
            ++returnedReplies_;
            // A component that still reads the reply now sees other text.
            std::memset(out.buffer.get(), handedBackFill, std::strlen(out.buffer.get()));
        }
        return;
    }
    ADD_FAILURE() << "RecordingHost: handed back a pointer it never gave out (" << data << ")";
}

void RecordingHost::reportOutstanding(const char* when) {
    for (HandedOutReply& out : handedOut_) {
        if (!out.returned && !out.reported) {
            out.reported = true;
            ADD_FAILURE() << "RecordingHost: the reply to \"" << out.query << "\" was not handed back " << when;
        }
    }
}
