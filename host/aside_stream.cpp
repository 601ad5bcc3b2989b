#include "host/aside_stream.h"

namespace orva::host {

void AsideStream::Lines::putOutHeld() {
    if (!held_.empty()) {
        trace_.aside(to_, held_);
        held_.clear();
    }
}

void AsideStream::Lines::take(char c) {
    if (c == '\n') {
        trace_.aside(to_, held_);
        held_.clear();
        return;
    }
    held_ += c;
    if (held_.size() == lineAtMost) {
        putOutHeld();
    }
}

AsideStream::Lines::int_type AsideStream::Lines::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        take(traits_type::to_char_type(c));
    }
    return traits_type::not_eof(c);
}

std::streamsize AsideStream::Lines::xsputn(const char* text, std::streamsize count) {
    for (std::streamsize at = 0; at < count; ++at) {
        take(text[at]);
    }
    return count;
}

}  // namespace orva::host
