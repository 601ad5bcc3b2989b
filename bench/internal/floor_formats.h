// The two ways the floor panel (floor_panel.h) writes a command into a buffer on its
// stack: SnprintfFormat with one std::snprintf call per command, ToCharsFormat by
// copying the pieces and writing numbers with std::to_chars. Both write exactly the
// same text, cut short to the buffer (the benchmark's texts always fit); every
// function returns the buffer.
//
//   Format::textPut(out, "text", "CAM 1", 2, "Video_to_Line")
//   gives "TP 'text=CAM 1' '2' 'Video_to_Line'"
//
// Texts are written as given: a caller applies the quote rule first (quoteRule).
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>

// The floor cuts a text too long for its buffer on purpose.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-truncation"
#endif

namespace orva::bench {

inline constexpr std::size_t floorBufferSize = 256;
using FloorBuffer = char[floorBufferSize];

// `text` with every "'" as "`", into `out`.
inline const char* quoteRule(FloorBuffer& out, const char* text) {
    std::size_t i = 0;
    for (; text[i] != 0 && i + 1 < floorBufferSize; ++i) {
        out[i] = text[i] == '\'' ? '`' : text[i];
    }
    out[i] = 0;
    return out;
}

struct SnprintfFormat {
    static const char* textPut(FloorBuffer& out, const char* property, const char* value, int panel,
                               const char* control) {
        std::snprintf(out, sizeof out, "TP '%s=%s' '%d' '%s'", property, value, panel, control);
        return out;
    }
    // The control is `prefix` and a number: "Page_3".
    static const char* textPutNumbered(FloorBuffer& out, const char* property, const char* value, int panel,
                                       const char* prefix, int number) {
        std::snprintf(out, sizeof out, "TP '%s=%s' '%d' '%s%d'", property, value, panel, prefix, number);
        return out;
    }
    // "CE" or "CD".
    static const char* control(FloorBuffer& out, const char* letters, int panel, const char* control) {
        std::snprintf(out, sizeof out, "%s '%d' '%s'", letters, panel, control);
        return out;
    }
    static const char* controlNumbered(FloorBuffer& out, const char* letters, int panel, const char* prefix,
                                       int number) {
        std::snprintf(out, sizeof out, "%s '%d' '%s%d'", letters, panel, prefix, number);
        return out;
    }
    // "PI" or "PS"; an empty path puts no "/".
    static const char* panelFile(FloorBuffer& out, const char* letters, int panel, const char* path, const char* file) {
        if (*path == 0) {
            std::snprintf(out, sizeof out, "%s '%d' '%s'", letters, panel, file);
        } else {
            std::snprintf(out, sizeof out, "%s '%d' '%s/%s'", letters, panel, path, file);
        }
        return out;
    }
    static const char* panelRemove(FloorBuffer& out, int panel) {
        std::snprintf(out, sizeof out, "PR '%d'", panel);
        return out;
    }
    static const char* infoWrite(FloorBuffer& out, int device, const char* value, int index) {
        std::snprintf(out, sizeof out, "IW %d '%s' %d 1", device, value, index);
        return out;
    }
    // The letters and each number after a space, then " 'ADD'" when `add`.
    static const char* numbers(FloorBuffer& out, const char* letters, std::initializer_list<int> values,
                               bool add = false) {
        const int* v = values.begin();
        switch (values.size()) {
        case 1:
            std::snprintf(out, sizeof out, "%s %d", letters, v[0]);
            break;
        case 2:
            std::snprintf(out, sizeof out, "%s %d %d", letters, v[0], v[1]);
            break;
        case 3:
            std::snprintf(out, sizeof out, "%s %d %d %d%s", letters, v[0], v[1], v[2], add ? " 'ADD'" : "");
            break;
        default:
            std::snprintf(out, sizeof out, "%s %d %d %d %d", letters, v[0], v[1], v[2], v[3]);
            break;
        }
        return out;
    }
};

struct ToCharsFormat {
    // Appends pieces to a buffer, keeping the last byte for the NUL.
    class Writer {
    public:
        explicit Writer(FloorBuffer& out) : out_(out) {}
        Writer& operator<<(const char* piece) {
            const std::size_t size = std::min(std::strlen(piece), floorBufferSize - 1 - length_);
            std::memcpy(out_ + length_, piece, size);
            length_ += size;
            return *this;
        }
        Writer& operator<<(int number) {
            length_ =
                static_cast<std::size_t>(std::to_chars(out_ + length_, out_ + floorBufferSize - 1, number).ptr - out_);
            return *this;
        }
        const char* done() {
            out_[length_] = 0;
            return out_;
        }

    private:
        FloorBuffer& out_;
        std::size_t length_ = 0;
    };

    static const char* textPut(FloorBuffer& out, const char* property, const char* value, int panel,
                               const char* control) {
        return (Writer(out) << "TP '" << property << "=" << value << "' '" << panel << "' '" << control << "'").done();
    }
    static const char* textPutNumbered(FloorBuffer& out, const char* property, const char* value, int panel,
                                       const char* prefix, int number) {
        return (Writer(out) << "TP '" << property << "=" << value << "' '" << panel << "' '" << prefix << number << "'")
            .done();
    }
    static const char* control(FloorBuffer& out, const char* letters, int panel, const char* control) {
        return (Writer(out) << letters << " '" << panel << "' '" << control << "'").done();
    }
    static const char* controlNumbered(FloorBuffer& out, const char* letters, int panel, const char* prefix,
                                       int number) {
        return (Writer(out) << letters << " '" << panel << "' '" << prefix << number << "'").done();
    }
    static const char* panelFile(FloorBuffer& out, const char* letters, int panel, const char* path, const char* file) {
        Writer writer(out);
        writer << letters << " '" << panel << "' '";
        if (*path != 0) {
            writer << path << "/";
        }
        return (writer << file << "'").done();
    }
    static const char* panelRemove(FloorBuffer& out, int panel) {
        return (Writer(out) << "PR '" << panel << "'").done();
    }
    static const char* infoWrite(FloorBuffer& out, int device, const char* value, int index) {
        return (Writer(out) << "IW " << device << " '" << value << "' " << index << " 1").done();
    }
    static const char* numbers(FloorBuffer& out, const char* letters, std::initializer_list<int> values,
                               bool add = false) {
        Writer writer(out);
        writer << letters;
        for (const int value : values) {
            writer << " " << value;
        }
        if (add) {
            writer << " 'ADD'";
        }
        return writer.done();
    }
};

}  // namespace orva::bench

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
