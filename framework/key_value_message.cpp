#include "framework/key_value_message.h"

#include <algorithm>
#include <cstring>

#include "framework/internal/empty_text.h"

keyValueMessage::keyValueMessage(const char* text) : keyValueMessage(text, nullptr, 0) {}

// Every field is set here, so the layout is not zeroed first.
keyValueMessage::keyValueMessage(const char* text, char* storage, std::size_t capacity) {  // NOLINT
    using orva::detail::emptyText;
    key = emptyText;
    std::fill_n(parts, orva_max_parts, emptyText);
    value = emptyText;
    partCount = 0;
    hasValue = false;
    buffer = nullptr;

    if (text == nullptr || *text == 0) {
        return;
    }
    // A short text is measured while it is copied into the storage; a longer one (or
    // one without storage) gets a buffer of its own.
    std::size_t length = 0;
    while (length < capacity && text[length] != 0) {
        storage[length] = text[length];
        ++length;
    }
    if (length < capacity) {
        storage[length] = 0;
        buffer = storage;
    } else {
        length += std::strlen(text + length);
        buffer = new char[length + 1];
        std::memcpy(buffer, text, length + 1);
    }
    key = buffer;

    // Counted locally: the writes into the buffer could otherwise be taken to change it.
    int filled = 0;
    for (std::size_t position = 0; position < length; ++position) {
        if (filled == orva_max_parts) {
            // The last part keeps the rest of the text, any "." or "=" included.
            break;
        }
        if (buffer[position] == '.') {
            buffer[position] = 0;
            parts[filled++] = buffer + position + 1;
        } else if (buffer[position] == '=') {
            buffer[position] = 0;
            value = buffer + position + 1;
            hasValue = true;
            break;
        }
    }
    partCount = filled;
}

keyValueMessage::~keyValueMessage() { delete[] buffer; }
