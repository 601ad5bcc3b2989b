// cutKeyValue: the key.part.part=value grammar, cut in place, written once for
// keyValueMessage and for the dispatcher's parent message.
//
// `text` holds `length` characters and a NUL. Each "." before the first "=" becomes a
// NUL, and `onPart(index, part)` is told where each part starts, at most orva_max_parts
// of them; then that "=" becomes a NUL too, and the value starts after it. The key is
// the text before the first cut. After the
// 32nd "." the cutting stops: the last part keeps the rest of the text, any "." or "="
// included, and there is no value. A const text is only read: the same key length,
// parts and value, and nothing written, so that the key and value are views into it.
//   "k.p.q=v"   gives parts "p" and "q", value "v"
//   "k=v.w"     gives no part, value "v.w"
//   "abc"       gives no part and no value (value null)
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "interface/orva_interface.h"

namespace orva::detail {

template <class Char>
struct keyValueCut {
    std::size_t keyLength;  // up to the first cut
    int partCount;
    Char* value;  // null: no value
};

// Char is char or const char.
template <class Char, class OnPart>
keyValueCut<Char> cutKeyValue(Char* text, std::size_t length, OnPart onPart) {
    constexpr bool cuts = !std::is_const_v<Char>;
    Char* const equals = static_cast<Char*>(std::memchr(text, '=', length));
    Char* const partsEnd = equals == nullptr ? text + length : equals;
    int count = 0;
    Char* dot = static_cast<Char*>(std::memchr(text, '.', static_cast<std::size_t>(partsEnd - text)));
    const std::size_t keyLength = static_cast<std::size_t>((dot == nullptr ? partsEnd : dot) - text);
    while (dot != nullptr) {
        if constexpr (cuts) {
            *dot = 0;
        }
        onPart(count, dot + 1);
        if (++count == orva_max_parts) {
            return {keyLength, count, nullptr};
        }
        dot = static_cast<Char*>(std::memchr(dot + 1, '.', static_cast<std::size_t>(partsEnd - dot - 1)));
    }
    if (equals == nullptr) {
        return {keyLength, count, nullptr};
    }
    if constexpr (cuts) {
        *equals = 0;
    }
    return {keyLength, count, equals + 1};
}

}  // namespace orva::detail
