// Byte vectors written as hex in the test tables: hexBytes("FE 00 0e") gives FE 00 0E;
// blanks are ignored. Header only, shared by the tests, the seed writer and the peer
// vector tool.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ember/bytes.h"

inline ember::Bytes hexBytes(std::string_view text) {
    ember::Bytes bytes;
    int high = -1;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c == ' ' || c == '\n')
            continue;
        else
            throw std::invalid_argument("not hex: " + std::string(text));
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("odd number of hex digits: " + std::string(text));
    return bytes;
}

// "FE 00 0E": the reverse, for test output.
inline std::string hexText(ember::ByteView bytes) {
    std::string text;
    for (std::uint8_t byte : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        text += (text.empty() ? "" : " ") + std::string(digits);
    }
    return text;
}

inline std::string bytesText(const ember::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
