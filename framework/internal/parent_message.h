// parentMessage: a parent's text cut into the key and value a keyValueMessage of it
// would give, for the dispatcher's type 3 ("return=all" gives "return" and "all",
// "k.p=v" gives "k" and "v"). Only those two reach the handler, so the parts are found
// (the grammar needs them) but not kept. The text is only read, never copied: the key
// and value are views into it, so a parent's message of any length costs no allocation.
// Use it on the stack within one dispatch, while the host's text lives.
#pragma once

#include <string_view>

#include "framework/event_views.h"
#include "framework/internal/empty_text.h"

namespace orva::detail {

class parentMessage {
public:
    // `text` may be null, which reads as the empty text; it must outlive the message.
    explicit parentMessage(const char* text);
    parentMessage(const parentMessage&) = delete;
    parentMessage& operator=(const parentMessage&) = delete;

    // The view the handler reads, valid while this message and its text live.
    parentEvent event() const { return parentEvent(key_, value_); }

private:
    std::string_view key_ = emptyText;
    std::string_view value_ = emptyText;
};

}  // namespace orva::detail
