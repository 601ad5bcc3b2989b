// Text from outside (a request's member, a Host or Origin header) as a diagnostic quotes
// it: whole up to maxQuotedBytes, else its first bytes (never a part of a UTF-8
// character) and how long it was:
//
//   quotedPrefix("shutdown") == "shutdown"
//   quotedPrefix(std::string(60000, 'x')) == "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx… (60000 bytes)"
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orva::web::detail {

inline constexpr std::size_t maxQuotedBytes = 32;

inline std::string quotedPrefix(std::string_view text) {
    if (text.size() <= maxQuotedBytes) {
        return std::string(text);
    }
    std::size_t end = maxQuotedBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) {
        --end;  // text[end] continues a character: cut before that character
    }
    return std::string(text.substr(0, end)) + "\xe2\x80\xa6 (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace orva::web::detail
