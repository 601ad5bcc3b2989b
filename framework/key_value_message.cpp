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

    const std::size_t length = text == nullptr ? 0 : std::strlen(text);
    if (length == 0) {
        return;
    }
    buffer = length < capacity ? storage : new char[length + 1];
    std::memcpy(buffer, text, length + 1);
    key = buffer;

    for (std::size_t position = 0; position < length; ++position) {
        if (partCount == orva_max_parts) {
            // The last part keeps the rest of the text, any "." or "=" included.
            break;
        }
        if (buffer[position] == '.') {
            buffer[position] = 0;
            parts[partCount++] = buffer + position + 1;
        } else if (buffer[position] == '=') {
            buffer[position] = 0;
            value = buffer + position + 1;
            hasValue = true;
            break;
        }
    }
}

keyValueMessage::~keyValueMessage() { delete[] buffer; }
