// shortKeyValueMessage: a keyValueMessage that parses a text of up to
// shortKeyValueMessage::inlineLength characters in a buffer of its own, held inline,
// so that the dispatcher parses a parent's usual message ("return=all") without
// allocating. A longer text is parsed exactly as by keyValueMessage, in a buffer of
// its own on the heap. Use it on the stack within one dispatch.
#pragma once

#include <cstddef>

#include "framework/key_value_message.h"

namespace orva::detail {

// A base of its own, so that the storage exists before keyValueMessage fills it.
struct shortMessageStorage {
    static constexpr std::size_t capacity = 128;
    char characters[capacity];
};

class shortKeyValueMessage final : private shortMessageStorage, public keyValueMessage {
public:
    static constexpr std::size_t inlineLength = capacity - 1;

    explicit shortKeyValueMessage(const char* text) : keyValueMessage(text, characters, capacity) {}
    ~shortKeyValueMessage() {
        if (buffer == characters) {
            buffer = nullptr;
        }
    }
};

}  // namespace orva::detail
