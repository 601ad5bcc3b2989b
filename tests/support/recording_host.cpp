#include "tests/support/recording_host.h"

#include <gtest/gtest.h>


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
        return scripted->second ? ledger_.handOut(*scripted->second, text) : 0;
    }
    const std::string letters = text.substr(0, 3);
    if (letters == "PI " || letters == "PS " || letters == "PR ") {
        return panelAnswer_;
    }
    return 0;
}

void RecordingHost::takeBack(intptr_t data) {
    using orva::interface::HandBack;
    const HandBack back = ledger_.takeBack(data);
    if (back.kind == HandBack::Twice) {
        ADD_FAILURE() << "RecordingHost: the reply to \"" << back.query << "\" was handed back twice";
    } else if (back.kind != HandBack::Taken) {
        ADD_FAILURE() << "RecordingHost: handed back a pointer it never gave out (" << data << ")";
    }
}

void RecordingHost::reportOutstanding(const char* when) {
    for (const std::string& query : ledger_.unreported()) {
        ADD_FAILURE() << "RecordingHost: the reply to \"" << query << "\" was not handed back " << when;
    }
}
