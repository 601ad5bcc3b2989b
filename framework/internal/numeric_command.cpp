#include "framework/internal/numeric_command.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace orva::detail {

numericCommand::numericCommand(const char* name, std::initializer_list<int> values, bool add) {
    append(name);
    std::size_t written = 0;
    for (const int value : values) {
        if (written == maxValues) {
            break;
        }
        append(" ");
        append(value);
        ++written;
    }
    if (add) {
        append(" 'ADD'");
    }
}

// Both appends keep the last byte for the NUL; the capacity is sized so that the texts
// the builders make always fit whole.
void numericCommand::append(const char* piece) {
    const std::size_t room = capacity - 1 - length_;
    const std::size_t size = std::min(std::strlen(piece), room);
    std::memcpy(text_.data() + length_, piece, size);
    length_ += size;
    text_[length_] = 0;
}

void numericCommand::append(int value) {
    char* first = text_.data() + length_;
    const std::to_chars_result result = std::to_chars(first, text_.data() + capacity - 1, value);
    if (result.ec == std::errc()) {
        length_ = static_cast<std::size_t>(result.ptr - text_.data());
    }
    text_[length_] = 0;
}

}  // namespace orva::detail
