// commandText: the text of one command or query, built piece by piece in a buffer on
// the caller's stack. A text longer than the buffer moves to the heap and keeps
// growing, so a text of any length is sent whole; the usual commands never leave the
// stack.
//
// field() copies a text field: every "'" becomes "`" (a grave accent) while it is
// copied, nothing else changes, since the host protocol has no escape for a quote
// inside one. quoted() is a field between single quotes.
//   commandText().text("TP ").quoted("Cam 1's view")      gives "TP 'Cam 1`s view'"
//   commandText().text("IW ").number(-12).text(" '")      gives "IW -12 '"
//
// Use it on the stack within one operation: c_str() is valid until the next append or
// the end of the object. Nothing throws but std::bad_alloc.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace orva::detail {

class commandText {
public:
    // Room for every command the panel sends in normal use, with space to spare.
    static constexpr std::size_t inlineCapacity = 256;

    commandText() { inline_[0] = 0; }
    commandText(const commandText&) = delete;
    commandText& operator=(const commandText&) = delete;

    // Inline, so that a literal piece is a store of known length.
    commandText& text(std::string_view piece) {
        char* end = reserve(piece.size());
        if (!piece.empty()) {
            std::memcpy(end, piece.data(), piece.size());
        }
        size_ += piece.size();
        return *this;
    }
    commandText& field(std::string_view piece);
    commandText& quoted(std::string_view piece);
    commandText& number(int value);

    // The text ends with its NUL only once asked for (pieces are appended without one).
    const char* c_str() const {
        data_[size_] = 0;
        return data_;
    }
    std::size_t size() const { return size_; }

private:
    // Makes room for `extra` more characters and the NUL; returns where they go.
    char* reserve(std::size_t extra) { return size_ + extra < capacity_ ? data_ + size_ : grow(extra); }
    char* grow(std::size_t extra);

    char inline_[inlineCapacity];
    std::unique_ptr<char[]> heap_;
    char* data_ = inline_;
    std::size_t size_ = 0;
    std::size_t capacity_ = inlineCapacity;  // including the NUL
};

}  // namespace orva::detail
