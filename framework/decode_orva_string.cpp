#include "framework/decode_orva_string.h"

#include <cstring>

#include "framework/internal/empty_text.h"

decodeORVAString::decodeORVAString(const char* text, char quote)
    : tokens{}, tokenCount(0), buffer(nullptr), quoteChar(quote) {
    for (const char*& token : tokens) {
        token = orva::detail::emptyText;
    }
    const std::size_t length = text == nullptr ? 0 : std::strlen(text);
    if (length == 0) {
        return;
    }
    buffer = new char[length + 1];
    std::memcpy(buffer, text, length + 1);

    // Token 0 starts at the first character, whatever it is; every later token starts
    // at a character right after a terminator written by this scan.
    tokens[tokenCount++] = buffer;
    bool insideQuotes = false;
    for (std::size_t position = 0; position < length; ++position) {
        const char character = buffer[position];
        const bool afterTerminator = position != 0 && buffer[position - 1] == 0;
        bool startsToken = false;
        if (character == quoteChar) {
            buffer[position] = 0;
            // A closing quote right after a terminator closes an empty token.
            startsToken = insideQuotes && afterTerminator;
            insideQuotes = !insideQuotes;
        } else if (character == ' ' && !insideQuotes) {
            buffer[position] = 0;
        } else {
            startsToken = afterTerminator;
        }
        if (startsToken) {
            if (tokenCount == maxTokens) {
                // The rest of the text belongs to no token; the 32nd stays whole.
                break;
            }
            tokens[tokenCount++] = buffer + position;
        }
    }
}

decodeORVAString::~decodeORVAString() { delete[] buffer; }
