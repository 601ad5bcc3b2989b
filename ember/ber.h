// The BER subset of Ember+: identifiers (short and long tag form), definite lengths
// (short and long form) and indefinite lengths, and the universal types Glow uses.
//
// Reader walks one level of TLVs; the value readers turn a primitive TLV into a value.
// Both throw DecodeFailure, naming what is wrong and the offset of the byte at fault,
// counted from the start of the input (Reader's `base` says where its bytes lie in it).
// Nothing is read outside the span handed in.
//   Reader(02 01 9C).next() gives Tlv{universal::integer, content 9C, offset 0};
//   integer() of it gives -100
//
// Writer appends TLVs with minimal definite lengths: Writer w; w.integer(128) gives
// 02 02 00 80; w.constructed(context(0), [&] { w.integer(5); }) gives A0 03 02 01 05.
//
// REAL follows the convention of every Ember+ library, not the X.690 textbook: the
// mantissa's highest 1 is the implicit bit of the IEEE significand, so 1.5 is 80 00 03
// (1.1b x 2^0) and 2.25 is 80 01 09 (1.001b x 2^1); 0 has no content octets; +inf, -inf,
// NaN, -0 are 40, 41, 42, 43. -0 is written as 0, which the peers can read. A preamble
// that announces a one-octet exponent but leaves a mantissa wider than 53 bits is read
// with a two-octet exponent: the npm peers write every exponent beyond -128..127 so
// (80 03 FF 1F FF FF FF FF FF FF is the largest double).
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "ember/bytes.h"

namespace ember::ber {

enum class TagClass : std::uint8_t {
    Universal = 0x00,
    Application = 0x40,
    Context = 0x80,
    Private = 0xC0,
};

struct Tag {
    TagClass tagClass = TagClass::Universal;
    bool constructed = false;
    std::uint32_t number = 0;

    bool operator==(const Tag&) const = default;
};

// Glow's context tags [n] and application tags [APPLICATION n], both constructed:
// context(2) is A2, application(13) is 6D.
constexpr Tag context(std::uint32_t number) { return {TagClass::Context, true, number}; }
constexpr Tag application(std::uint32_t number) { return {TagClass::Application, true, number}; }

namespace universal {
inline constexpr Tag boolean{TagClass::Universal, false, 1};
inline constexpr Tag integer{TagClass::Universal, false, 2};
inline constexpr Tag octetString{TagClass::Universal, false, 4};
inline constexpr Tag null{TagClass::Universal, false, 5};
inline constexpr Tag real{TagClass::Universal, false, 9};
inline constexpr Tag utf8String{TagClass::Universal, false, 12};
inline constexpr Tag relativeOid{TagClass::Universal, false, 13};
inline constexpr Tag sequence{TagClass::Universal, true, 16};
inline constexpr Tag set{TagClass::Universal, true, 17};
}  // namespace universal

// "A2", "[APPLICATION 31]", "UTF8String": how diagnostics name a tag.
std::string tagName(const Tag& tag);

struct DecodeFailure : std::exception {
    explicit DecodeFailure(Diagnostic d) : diagnostic(std::move(d)) {}
    const char* what() const noexcept override { return diagnostic.what.c_str(); }
    Diagnostic diagnostic;
};

// One TLV: its tag, its content octets (without an indefinite form's end marker), the
// offsets of its identifier and of its first content octet, and its nesting level.
struct Tlv {
    Tag tag;
    ByteView content;
    std::size_t offset = 0;
    std::size_t contentOffset = 0;
    int depth = 0;
};

// Nesting deeper than this is refused rather than followed.
inline constexpr int maxDepth = 200;

class Reader {
public:
    // `bytes` lie at offset `base` of the whole input; `depth` is their nesting level.
    // A DecodeFailure when `depth` is beyond maxDepth.
    explicit Reader(ByteView bytes, std::size_t base = 0, int depth = 0);
    // Reads the contents of `tlv`, one level down.
    static Reader inside(const Tlv& tlv) { return Reader(tlv.content, tlv.contentOffset, tlv.depth + 1); }

    bool atEnd() const { return position_ == bytes_.size(); }
    std::size_t offset() const { return base_ + position_; }

    // The next TLV; a DecodeFailure when the bytes end first or are not BER.
    Tlv next();

private:
    ByteView bytes_;
    std::size_t base_;
    std::size_t position_ = 0;
    int depth_;
};

// Value readers: each checks the TLV's tag and content and throws DecodeFailure.
std::int64_t integer(const Tlv& tlv);
bool boolean(const Tlv& tlv);
double real(const Tlv& tlv);
std::string utf8(const Tlv& tlv);
Bytes octets(const Tlv& tlv);
std::vector<std::uint32_t> relativeOid(const Tlv& tlv);

// The tag check the value readers use: a DecodeFailure "expected INTEGER, found A3".
void expectTag(const Tlv& tlv, const Tag& tag);

// The content octets of a REAL: realContent(1.5) gives 80 00 03, realContent(0) none.
Bytes realContent(double value);

class Writer {
public:
    // Appends tag, length and what `body` writes through this writer in between.
    template <typename Body>
    void constructed(const Tag& tag, Body&& body) {
        writeTag(tag);
        const std::size_t start = bytes_.size();
        body();
        insertLength(start);
    }

    void integer(std::int64_t value);
    void boolean(bool value);
    void real(double value);
    void utf8(std::string_view text);
    void octets(ByteView bytes);
    void relativeOid(const std::vector<std::uint32_t>& arcs);
    void null();
    // Any primitive TLV: primitive(universal::octetString, {AA}) gives 04 01 AA.
    void primitive(const Tag& tag, ByteView content);

    const Bytes& bytes() const { return bytes_; }
    Bytes take() { return std::move(bytes_); }

private:
    void writeTag(const Tag& tag);
    // Inserts at `start` the length of everything after it.
    void insertLength(std::size_t start);

    Bytes bytes_;
};

}  // namespace ember::ber
