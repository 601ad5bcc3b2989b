// parentMessage: a parent's text cut into the key and value a keyValueMessage of it
// would give, for the dispatcher's type 3 ("return=all" gives "return" and "all",
// "k.p=v" gives "k" and "v"). Only those two reach the handler, so the parts are cut
// (the grammar needs them) but not kept. A text of up to inlineLength characters is cut
// in a buffer held inline, so that a parent's usual message costs no allocation; a
// longer one gets a buffer on the heap. Use it on the stack within one dispatch.
#pragma once

#include <cstddef>
#include <memory>

#include "framework/event_views.h"
#include "framework/internal/empty_text.h"

namespace orva::detail {

class parentMessage {
public:
    static constexpr std::size_t inlineLength = 127;

    // `text` may be null, which reads as the empty text.
    explicit parentMessage(const char* text);
    parentMessage(const parentMessage&) = delete;
    parentMessage& operator=(const parentMessage&) = delete;

    // The view the handler reads, valid while this message lives.
    parentEvent event() const { return parentEvent(key_, value_); }

private:
    char inline_[inlineLength + 1];
    std::unique_ptr<char[]> heap_;
    // Both end at a NUL.
    std::string_view key_ = emptyText;
    std::string_view value_ = emptyText;
};

}  // namespace orva::detail
