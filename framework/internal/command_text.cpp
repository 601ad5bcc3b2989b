#include "framework/internal/command_text.h"

#include <charconv>
#include <cstring>

namespace orva::detail {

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

commandText& commandText::number(int value) {
    // "-2147483648" is the longest decimal an int has.
    constexpr std::size_t longest = 11;
    char* out = reserve(longest);
    size_ = static_cast<std::size_t>(std::to_chars(out, out + longest, value).ptr - data_);
    return *this;
}

}  // namespace orva::detail
