#include "interface/reply_ledger.h"

#include <algorithm>
#include <cstring>

namespace orva::interface {

std::optional<std::string> handBackFailure(const HandBack& handBack) {
    switch (handBack.kind) {
    case HandBack::Taken:
        return std::nullopt;
    case HandBack::Twice:
        return "the reply to " + handBack.query + " was handed back twice";
    case HandBack::Null:
        return std::string("a null pointer was handed back as a reply");
    case HandBack::Foreign:
        break;
    }
    return std::string("a pointer the host never handed out was handed back as a reply");
}

intptr_t ReplyLedger::handOut(std::string_view reply, std::string query) {
    auto buffer = std::make_unique<char[]>(reply.size() + 1);
    std::memcpy(buffer.get(), reply.data(), reply.size());
    buffer[reply.size()] = 0;
    const auto word = reinterpret_cast<intptr_t>(buffer.get());
    out_.emplace(word, Reply{std::move(buffer), reply.size(), std::move(query), false});
    return word;
}

HandBack ReplyLedger::takeBack(intptr_t word) {
    if (word == 0) {
        return {HandBack::Null, {}};
    }
    const auto found = out_.find(word);
    if (found != out_.end()) {
        Reply& reply = found->second;
        std::memset(reply.buffer.get(), handedBackFill, reply.length);
        HandBack taken{HandBack::Taken, reply.query};
        returned_.emplace_back(word, std::move(reply));
        out_.erase(found);
        if (returned_.size() > quarantine_) {
            returned_.pop_front();
        }
        ++taken_;
        return taken;
    }
    const auto earlier =
        std::find_if(returned_.begin(), returned_.end(), [word](const auto& entry) { return entry.first == word; });
    if (earlier != returned_.end()) {
        return {HandBack::Twice, earlier->second.query};
    }
    return {HandBack::Foreign, {}};
}

std::vector<std::string> ReplyLedger::unreported() {
    std::vector<std::string> queries;
    for (auto& [word, reply] : out_) {
        if (!reply.reported) {
            reply.reported = true;
            queries.push_back(reply.query);
        }
    }
    return queries;
}

}  // namespace orva::interface
