#include "framework/key_value_message.h"

#include <algorithm>
#include <cstring>

#include "framework/internal/empty_text.h"
#include "framework/internal/key_value_cuts.h"

// Every field is set here, so the layout is not zeroed first.
keyValueMessage::keyValueMessage(const char* text) {  // NOLINT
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
    const std::size_t length = std::strlen(text);
    buffer = new char[length + 1];
    std::memcpy(buffer, text, length + 1);
    key = buffer;
    // Counted locally: the writes into the buffer could otherwise be taken to change the
    // count.
    const orva::detail::keyValueCut cut =
        orva::detail::cutKeyValue(buffer, length, [this](int index, char* part) { parts[index] = part; });
    partCount = cut.partCount;
    if (cut.value != nullptr) {
        value = cut.value;
        hasValue = true;
    }
}

keyValueMessage::~keyValueMessage() { delete[] buffer; }
