/*
 * Lends replies out as raw addresses and checks each word that comes back. An entry sits in out_
 * while the component holds it, then moves to returned_, where its buffer still occupies the
 * address.
 */
#include "host/reply_tracker.h"

#include <algorithm>
#include <cstring>

intptr_t ReplyTracker::handOut(const std::string& reply, const std::string& query) {
    auto buffer = std::make_unique<char[]>(reply.size() + 1);
    std::memcpy(buffer.get(), reply.c_str(), reply.size() + 1);
    // Taken before the move below empties `buffer`; the allocation itself stays put.
    const auto word = reinterpret_cast<intptr_t>(buffer.get());
    out_.emplace(word, Reply{std::move(buffer), query, false});
    return word;
}

Failure ReplyTracker::takeBack(intptr_t word) {
    const auto found = out_.find(word);
    if (found != out_.end()) {
        returned_.emplace_back(word, std::move(found->second));
        out_.erase(found);
        // The 257th hand-back frees the oldest buffer; handing that one back again is then
        // reported as never handed out.
        if (returned_.size() > quarantine) {
            returned_.pop_front();
        }
        return std::nullopt;
    }
    const auto earlier =
        std::find_if(returned_.begin(), returned_.end(), [word](const auto& entry) { return entry.first == word; });
    if (earlier != returned_.end()) {
        return "the reply to " + earlier->second.query + " was handed back twice";
    }
    return std::string(word == 0 ? "a null pointer was handed back as a reply"
                                 : "a pointer the host never handed out was handed back as a reply");
}

std::vector<std::string> ReplyTracker::outstanding() {
    std::vector<std::string> queries;
    // Goes by address, not by the order of handing out.
    for (auto& [word, reply] : out_) {
        if (!reply.reported) {
            reply.reported = true;
            queries.push_back(reply.query);
        }
    }
    return queries;
}
