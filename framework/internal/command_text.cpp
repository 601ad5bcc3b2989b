#include "framework/internal/command_text.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace orva::detail {

namespace {

// The field copied to `out` with the quote rule; returns its end. Eight characters at a
// time while they hold no quote (a word has a quote when the word XOR eight quotes has a
// zero byte), the rest one by one.
char* copyField(char* out, std::string_view piece) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    constexpr std::uint64_t quotes = ones * static_cast<unsigned char>('\'');
    const char* in = piece.data();
    std::size_t left = piece.size();
    for (; left >= 8; in += 8, out += 8, left -= 8) {
        std::uint64_t word;
        std::memcpy(&word, in, 8);
        const std::uint64_t unquoted = word ^ quotes;
        if (((unquoted - ones) & ~unquoted & highs) != 0) {
            break;
        }
        std::memcpy(out, &word, 8);
    }
    for (; left > 0; --left) {
        const char c = *in++;
        *out++ = c == '\'' ? '`' : c;
    }
    return out;
}

}  // namespace

char* commandText::grow(std::size_t extra) {
    const std::size_t needed = size_ + extra + 1;
    std::size_t capacity = capacity_ * 2;
    while (capacity < needed) {
        capacity *= 2;
    }
    std::unique_ptr<char[]> grown(new char[capacity]);
    std::memcpy(grown.get(), data_, size_);
    heap_ = std::move(grown);
    data_ = heap_.get();
    capacity_ = capacity;
    return data_ + size_;
}

commandText& commandText::field(std::string_view piece) {
    copyField(reserve(piece.size()), piece);
    size_ += piece.size();
    return *this;
}

commandText& commandText::quoted(std::string_view piece) {
    char* out = reserve(piece.size() + 2);
    *out = '\'';
    *copyField(out + 1, piece) = '\'';
    size_ += piece.size() + 2;
    return *this;
}

commandText& commandText::number(int value) {
    // "-2147483648" is the longest decimal an int has.
    constexpr std::size_t longest = 11;
    char* out = reserve(longest);
    size_ = static_cast<std::size_t>(std::to_chars(out, out + longest, value).ptr - data_);
    return *this;
}

}  // namespace orva::detail
