// decodeORVAString on any text; the first byte is the quote character. Every token is
// a readable text and there are tokens exactly when the text is not empty.
#include <cstdint>
#include <cstring>
#include <string>

#include "framework/decode_orva_string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char quote = size > 0 ? static_cast<char>(data[0]) : '\'';
    const std::string text = size > 0 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : "";
    const decodeORVAString decoded(text.c_str(), quote);
    std::size_t characters = 0;
    for (const char* token : decoded.tokens) {
        characters += std::strlen(token);
    }
    const bool countFits = decoded.tokenCount >= 0 && decoded.tokenCount <= decodeORVAString::maxTokens;
    if (!countFits || (decoded.tokenCount == 0) != (text.c_str()[0] == 0) || characters > text.size()) {
        __builtin_trap();
    }
    return 0;
}
