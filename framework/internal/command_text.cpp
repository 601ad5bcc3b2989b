#include "framework/internal/command_text.h"

#include <charconv>
#include <cstring>

namespace orva::detail {

char* commandText::reserve(std::size_t extra) {
    const std::size_t needed = size_ + extra + 1;
    if (needed > capacity_) {
        std::size_t capacity = capacity_ * 2;
        while (capacity < needed) {
            capacity *= 2;
        }
        std::unique_ptr<char[]> grown(new char[capacity]);
        std::memcpy(grown.get(), data_, size_);
        heap_ = std::move(grown);
        data_ = heap_.get();
        capacity_ = capacity;
    }
    return data_ + size_;
}

commandText& commandText::text(std::string_view piece) {
    char* end = reserve(piece.size());
    if (!piece.empty()) {
        std::memcpy(end, piece.data(), piece.size());
    }
    size_ += piece.size();
    data_[size_] = 0;
    return *this;
}

commandText& commandText::field(std::string_view piece) {
    char* out = reserve(piece.size());
    // Whole runs between quotes are copied at once.
    while (!piece.empty()) {
        const std::size_t run = piece.find('\'');
        const std::size_t length = run == std::string_view::npos ? piece.size() : run;
        std::memcpy(out, piece.data(), length);
        out += length;
        if (run == std::string_view::npos) {
            break;
        }
        *out++ = '`';
        piece.remove_prefix(length + 1);
    }
    size_ = static_cast<std::size_t>(out - data_);
    data_[size_] = 0;
    return *this;
}

commandText& commandText::quoted(std::string_view piece) { return text("'").field(piece).text("'"); }

commandText& commandText::number(int value) {
    // "-2147483648" is the longest decimal an int has.
    constexpr std::size_t longest = 11;
    char* out = reserve(longest);
    size_ = static_cast<std::size_t>(std::to_chars(out, out + longest, value).ptr - data_);
    data_[size_] = 0;
    return *this;
}

}  // namespace orva::detail
