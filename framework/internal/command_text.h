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
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace orva::detail {

class commandText;

// The pieces of commandText::append: a text as it is, a field (the quote rule applied)
// and a field between single quotes.
struct plainPiece {
    std::string_view text;
    std::size_t size() const { return text.size(); }
    char* write(char* out) const;
};
struct fieldPiece {
    std::string_view text;
    std::size_t size() const { return text.size(); }
    char* write(char* out) const;
};
struct quotedPiece {
    std::string_view text;
    std::size_t size() const { return text.size() + 2; }
    char* write(char* out) const;
};

class commandText {
public:
    // Room for every command the panel sends in normal use, with space to spare.
    static constexpr std::size_t inlineCapacity = 256;

    commandText() { inline_[0] = 0; }
    commandText(const commandText&) = delete;
    commandText& operator=(const commandText&) = delete;

    // Inline, like append(), so that a literal piece is a store of known length.
    commandText& text(std::string_view piece) { return append(plainPiece{piece}); }
    commandText& field(std::string_view piece) { return append(fieldPiece{piece}); }
    commandText& quoted(std::string_view piece) { return append(quotedPiece{piece}); }
    commandText& number(int value);

    // Every piece at once, with one check for room: plainPiece, fieldPiece, quotedPiece.
    //   text.append(plainPiece{"CE "}, quotedPiece{"4"}, plainPiece{" "}, quotedPiece{"Confirm"})
    template <class... Pieces>
    commandText& append(const Pieces&... pieces) {
        char* out = reserve((pieces.size() + ...));
        ((out = pieces.write(out)), ...);
        size_ = static_cast<std::size_t>(out - data_);
        return *this;
    }

    // The text ends with its NUL only once asked for (pieces are appended without one).
    const char* c_str() const {
        data_[size_] = 0;
        return data_;
    }
    std::size_t size() const { return size_; }

private:
    friend struct fieldPiece;
    friend struct quotedPiece;

    // The field copied to `out` with the quote rule; returns its end. Whole words while
    // they hold no quote: eight characters at a time, the last few as the field's last
    // eight (overlapping what is copied); a field of four to seven as its first and last
    // four. From a word with a quote on, and under four characters, one by one. Inline,
    // like the other appends, so that a command is built in one function.
    static char* copyField(char* out, std::string_view piece) {
        const char* in = piece.data();
        const std::size_t size = piece.size();
        std::size_t done = 0;
        if (size >= 8) {
            std::uint64_t word;
            for (; done + 8 <= size; done += 8) {
                std::memcpy(&word, in + done, 8);
                if (hasQuote(word)) {
                    return copyEach(out, in, done, size);
                }
                std::memcpy(out + done, &word, 8);
            }
            if (done < size) {
                std::memcpy(&word, in + size - 8, 8);
                if (hasQuote(word)) {
                    return copyEach(out, in, done, size);
                }
                std::memcpy(out + size - 8, &word, 8);
            }
            return out + size;
        }
        if (size >= 4) {
            std::uint32_t head;
            std::uint32_t tail;
            std::memcpy(&head, in, 4);
            std::memcpy(&tail, in + size - 4, 4);
            if (!hasQuote(head) && !hasQuote(tail)) {
                std::memcpy(out, &head, 4);
                std::memcpy(out + size - 4, &tail, 4);
                return out + size;
            }
        }
        return copyEach(out, in, 0, size);
    }
    // A word holds a quote when the word XOR quotes has a zero byte.
    template <class Word>
    static bool hasQuote(Word word) {
        constexpr Word ones = static_cast<Word>(0x0101010101010101u);
        constexpr Word highs = static_cast<Word>(0x8080808080808080u);
        constexpr Word quotes = static_cast<Word>(ones * static_cast<unsigned char>('\''));
        const Word unquoted = word ^ quotes;
        return ((unquoted - ones) & ~unquoted & highs) != 0;
    }
    // Characters `from` to `size` of `in` to the same places after `out`, one by one.
    static char* copyEach(char* out, const char* in, std::size_t from, std::size_t size) {
        for (std::size_t i = from; i < size; ++i) {
            out[i] = in[i] == '\'' ? '`' : in[i];
        }
        return out + size;
    }

    // Makes room for `extra` more characters and the NUL; returns where they go.
    char* reserve(std::size_t extra) { return size_ + extra < capacity_ ? data_ + size_ : grow(extra); }
    char* grow(std::size_t extra);

    char inline_[inlineCapacity];
    std::unique_ptr<char[]> heap_;
    char* data_ = inline_;
    std::size_t size_ = 0;
    std::size_t capacity_ = inlineCapacity;  // including the NUL
};

inline char* plainPiece::write(char* out) const {
    if (!text.empty()) {
        std::memcpy(out, text.data(), text.size());
    }
    return out + text.size();
}
inline char* fieldPiece::write(char* out) const { return commandText::copyField(out, text); }
inline char* quotedPiece::write(char* out) const {
    *out = '\'';
    out = commandText::copyField(out + 1, text);
    *out = '\'';
    return out + 1;
}

}  // namespace orva::detail
