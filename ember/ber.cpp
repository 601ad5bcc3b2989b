#include "ember/ber.h"

#include <bit>
#include <cmath>
#include <limits>

namespace ember::ber {
namespace {

[[noreturn]] void fail(std::string what, std::size_t offset) {
    throw DecodeFailure(Diagnostic{std::move(what), offset});
}

// The two's-complement octets of `value`, big-endian and minimal: 128 gives 00 80.
Bytes signedOctets(std::int64_t value) {
    Bytes out;
    for (int shift = 56; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> shift));
    }
    std::size_t skip = 0;
    while (skip + 1 < out.size() &&
           ((out[skip] == 0x00 && !(out[skip + 1] & 0x80)) || (out[skip] == 0xFF && (out[skip + 1] & 0x80)))) {
        ++skip;
    }
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(skip));
    return out;
}

// The octets of an unsigned value, big-endian, minimal, with a 00 in front when the
// top bit is set, as the peers send a REAL's mantissa.
Bytes unsignedOctets(std::uint64_t value) {
    Bytes out;
    while (value != 0) {
        out.insert(out.begin(), static_cast<std::uint8_t>(value & 0xFF));
        value >>= 8;
    }
    if (out.empty() || (out.front() & 0x80)) {
        out.insert(out.begin(), 0x00);
    }
    return out;
}

std::int64_t signExtended(ByteView octets) {
    std::uint64_t value = (octets.front() & 0x80) ? ~std::uint64_t{0} : 0;
    for (std::uint8_t octet : octets) {
        value = (value << 8) | octet;
    }
    return static_cast<std::int64_t>(value);
}

// Seven bits an octet, most significant first, bit 8 set on all but the last: 128 gives
// 81 00. Long tag numbers and RELATIVE-OID arcs are written so.
void appendBase128(Bytes& out, std::uint32_t value) {
    int shift = 28;
    while (shift > 0 && (value >> shift) == 0) {
        shift -= 7;
    }
    for (; shift > 0; shift -= 7) {
        out.push_back(static_cast<std::uint8_t>(0x80 | ((value >> shift) & 0x7F)));
    }
    out.push_back(static_cast<std::uint8_t>(value & 0x7F));
}

std::string hexByte(unsigned value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    return {digits[(value >> 4) & 0xF], digits[value & 0xF]};
}

}  // namespace

std::string tagName(const Tag& tag) {
    const std::string number = std::to_string(tag.number);
    switch (tag.tagClass) {
    case TagClass::Application:
        return "[APPLICATION " + number + "]";
    case TagClass::Context:
        return "[" + number + "]";
    case TagClass::Private:
        return "[PRIVATE " + number + "]";
    case TagClass::Universal:
        break;
    }
    switch (tag.number) {
    case 1:
        return "BOOLEAN";
    case 2:
        return "INTEGER";
    case 4:
        return "OCTET STRING";
    case 5:
        return "NULL";
    case 9:
        return "REAL";
    case 12:
        return "UTF8String";
    case 13:
        return "RELATIVE-OID";
    case 16:
        return "SEQUENCE";
    case 17:
        return "SET";
    default:
        return "[UNIVERSAL " + number + "]";
    }
}

Reader::Reader(ByteView bytes, std::size_t base, int depth) : bytes_(bytes), base_(base), depth_(depth) {
    if (depth_ > maxDepth) {
        fail("nesting deeper than " + std::to_string(maxDepth) + " levels", base_);
    }
}

Tlv Reader::next() {
    Tlv tlv;
    tlv.offset = offset();
    tlv.depth = depth_;
    auto take = [&](const char* what) -> std::uint8_t {
        if (atEnd()) {
            fail(std::string(what) + " missing: the input ends", offset());
        }
        return bytes_[position_++];
    };
    const std::uint8_t identifier = take("identifier");
    tlv.tag.tagClass = static_cast<TagClass>(identifier & 0xC0);
    tlv.tag.constructed = identifier & 0x20;
    tlv.tag.number = identifier & 0x1F;
    if (tlv.tag.number == 0x1F) {
        std::uint32_t number = 0;
        std::uint8_t octet = 0;
        do {
            octet = take("tag number octet");
            if (number > (std::numeric_limits<std::uint32_t>::max() >> 7)) {
                fail("tag number too large", tlv.offset);
            }
            number = (number << 7) | (octet & 0x7F);
        } while (octet & 0x80);
        tlv.tag.number = number;
    }
    const std::size_t lengthOffset = offset();
    const std::uint8_t first = take("length");
    if (first == 0x80) {
        if (!tlv.tag.constructed) {
            fail("indefinite length on primitive " + tagName(tlv.tag), lengthOffset);
        }
        // The content runs to the end marker 00 00 that follows the last inner TLV.
        Reader inner(bytes_.subspan(position_), offset(), depth_ + 1);
        while (true) {
            const std::size_t left = inner.bytes_.size() - inner.position_;
            if (left >= 2 && inner.bytes_[inner.position_] == 0 && inner.bytes_[inner.position_ + 1] == 0) {
                break;
            }
            if (left == 0) {
                fail("end marker of indefinite length missing", lengthOffset);
            }
            inner.next();
        }
        tlv.contentOffset = offset();
        tlv.content = bytes_.subspan(position_, inner.position_);
        position_ += inner.position_ + 2;
        return tlv;
    }
    std::size_t length = first;
    if (first & 0x80) {
        const int octets = first & 0x7F;
        if (octets > 4 || first == 0xFF) {
            fail("length of " + std::to_string(octets) + " octets", lengthOffset);
        }
        length = 0;
        for (int i = 0; i < octets; ++i) {
            length = (length << 8) | take("length octet");
        }
    }
    const std::size_t left = bytes_.size() - position_;
    if (length > left) {
        fail("length " + std::to_string(length) + " runs past the end (" + std::to_string(left) + " bytes left)",
             lengthOffset);
    }
    tlv.contentOffset = offset();
    tlv.content = bytes_.subspan(position_, length);
    position_ += length;
    return tlv;
}

void expectTag(const Tlv& tlv, const Tag& tag) {
    if (tlv.tag != tag) {
        fail("expected " + tagName(tag) + ", found " + tagName(tlv.tag), tlv.offset);
    }
}

std::int64_t integer(const Tlv& tlv) {
    expectTag(tlv, universal::integer);
    if (tlv.content.empty()) {
        fail("INTEGER without content octets", tlv.offset);
    }
    if (tlv.content.size() > 8) {
        fail("INTEGER of " + std::to_string(tlv.content.size()) + " octets does not fit 64 bits", tlv.offset);
    }
    return signExtended(tlv.content);
}

bool boolean(const Tlv& tlv) {
    expectTag(tlv, universal::boolean);
    if (tlv.content.size() != 1) {
        fail("BOOLEAN of " + std::to_string(tlv.content.size()) + " octets", tlv.offset);
    }
    return tlv.content[0] != 0;
}

std::string utf8(const Tlv& tlv) {
    expectTag(tlv, universal::utf8String);
    return std::string(tlv.content.begin(), tlv.content.end());
}

Bytes octets(const Tlv& tlv) {
    expectTag(tlv, universal::octetString);
    return Bytes(tlv.content.begin(), tlv.content.end());
}

std::vector<std::uint32_t> relativeOid(const Tlv& tlv) {
    expectTag(tlv, universal::relativeOid);
    std::vector<std::uint32_t> arcs;
    std::uint32_t arc = 0;
    bool open = false;
    for (std::size_t i = 0; i < tlv.content.size(); ++i) {
        const std::uint8_t octet = tlv.content[i];
        if (arc > (std::numeric_limits<std::uint32_t>::max() >> 7)) {
            fail("RELATIVE-OID arc does not fit 32 bits", tlv.contentOffset + i);
        }
        arc = (arc << 7) | (octet & 0x7F);
        open = octet & 0x80;
        if (!open) {
            arcs.push_back(arc);
            arc = 0;
        }
    }
    if (open) {
        fail("RELATIVE-OID ends inside an arc", tlv.offset);
    }
    return arcs;
}

double real(const Tlv& tlv) {
    expectTag(tlv, universal::real);
    const ByteView content = tlv.content;
    if (content.empty()) {
        return 0.0;
    }
    const std::uint8_t preamble = content[0];
    if (!(preamble & 0x80)) {
        if (!(preamble & 0x40)) {
            fail("decimal REAL is not supported", tlv.contentOffset);
        }
        if (content.size() != 1 || preamble > 0x43) {
            fail("REAL special value " + hexByte(preamble) + " is not known", tlv.contentOffset);
        }
        switch (preamble) {
        case 0x40:
            return std::numeric_limits<double>::infinity();
        case 0x41:
            return -std::numeric_limits<double>::infinity();
        case 0x42:
            return std::numeric_limits<double>::quiet_NaN();
        default:
            return -0.0;
        }
    }
    if ((preamble >> 4) & 0x3) {
        fail("REAL of base " + std::string((preamble & 0x10) ? "8" : "16") + " is not supported", tlv.contentOffset);
    }
    // The scale bits (preamble bits 3-4) shift the mantissa, whose highest 1 is then
    // moved to the implicit bit anyway: in this convention they change nothing.
    std::size_t position = 1;
    std::size_t exponentLength = (preamble & 0x3) + 1u;
    if ((preamble & 0x3) == 0x3) {
        if (content.size() < 2) {
            fail("REAL exponent length missing", tlv.contentOffset);
        }
        exponentLength = content[1];
        position = 2;
    }
    if (exponentLength == 0 || exponentLength > 4) {
        fail("REAL exponent of " + std::to_string(exponentLength) + " octets", tlv.contentOffset);
    }
    // The mantissa after an exponent of `octets` octets; 0 when it is wider than 53 bits.
    auto mantissaAfter = [&](std::size_t octets) -> std::uint64_t {
        ByteView rest = content.subspan(position + octets);
        while (!rest.empty() && rest.front() == 0) {
            rest = rest.subspan(1);
        }
        if (rest.empty()) {
            fail("REAL mantissa is 0", tlv.contentOffset);
        }
        std::uint64_t value = 0;
        for (std::uint8_t octet : rest.first(std::min<std::size_t>(rest.size(), 8))) {
            value = (value << 8) | octet;
        }
        return rest.size() > 8 || std::bit_width(value) > 53 ? 0 : value;
    };
    if (content.size() < position + exponentLength + 1) {
        fail("REAL without room for its exponent and mantissa", tlv.contentOffset);
    }
    std::uint64_t mantissa = mantissaAfter(exponentLength);
    // The npm peers write a two-octet exponent (any beyond -128..127) under a preamble
    // that announces one octet; read so, the mantissa comes out too wide.
    if (mantissa == 0 && (preamble & 0x3) == 0 && content.size() >= position + 3) {
        exponentLength = 2;
        mantissa = mantissaAfter(exponentLength);
    }
    if (mantissa == 0) {
        fail("REAL mantissa wider than 53 bits", tlv.contentOffset);
    }
    const std::int64_t exponent = signExtended(content.subspan(position, exponentLength));
    const int width = static_cast<int>(std::bit_width(mantissa));
    // The highest 1 is the implicit bit: the value is 1.f x 2^exponent.
    const std::uint64_t significand = mantissa << (53 - width);
    const double magnitude = std::ldexp(static_cast<double>(significand), static_cast<int>(exponent - 52));
    return (preamble & 0x40) ? -magnitude : magnitude;
}

Bytes realContent(double value) {
    if (std::isnan(value)) {
        return {0x42};
    }
    if (std::isinf(value)) {
        return {static_cast<std::uint8_t>(value > 0 ? 0x40 : 0x41)};
    }
    // -0 is written as 0: neither npm peer reads the 43 that stands for it.
    if (value == 0.0) {
        return {};
    }
    int binaryExponent = 0;
    const double fraction = std::frexp(std::fabs(value), &binaryExponent);  // in [0.5, 1)
    std::uint64_t mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    while (!(mantissa & 1)) {
        mantissa >>= 1;
    }
    const Bytes exponent = signedOctets(binaryExponent - 1);
    Bytes out = {static_cast<std::uint8_t>(0x80 | (value < 0 ? 0x40 : 0) | (exponent.size() - 1))};
    out.insert(out.end(), exponent.begin(), exponent.end());
    const Bytes significand = unsignedOctets(mantissa);
    out.insert(out.end(), significand.begin(), significand.end());
    return out;
}

void Writer::writeTag(const Tag& tag) {
    const std::uint8_t leading =
        static_cast<std::uint8_t>(static_cast<std::uint8_t>(tag.tagClass) | (tag.constructed ? 0x20 : 0));
    if (tag.number < 0x1F) {
        bytes_.push_back(static_cast<std::uint8_t>(leading | tag.number));
        return;
    }
    bytes_.push_back(static_cast<std::uint8_t>(leading | 0x1F));
    appendBase128(bytes_, tag.number);
}

void Writer::insertLength(std::size_t start) {
    const std::size_t length = bytes_.size() - start;
    Bytes encoded;
    if (length < 0x80) {
        encoded.push_back(static_cast<std::uint8_t>(length));
    } else {
        for (std::size_t rest = length; rest != 0; rest >>= 8) {
            encoded.insert(encoded.begin(), static_cast<std::uint8_t>(rest & 0xFF));
        }
        encoded.insert(encoded.begin(), static_cast<std::uint8_t>(0x80 | encoded.size()));
    }
    bytes_.insert(bytes_.begin() + static_cast<std::ptrdiff_t>(start), encoded.begin(), encoded.end());
}

void Writer::primitive(const Tag& tag, ByteView content) {
    writeTag(tag);
    const std::size_t start = bytes_.size();
    bytes_.insert(bytes_.end(), content.begin(), content.end());
    insertLength(start);
}

void Writer::integer(std::int64_t value) { primitive(universal::integer, signedOctets(value)); }

void Writer::boolean(bool value) {
    const std::uint8_t octet = value ? 0xFF : 0x00;
    primitive(universal::boolean, ByteView(&octet, 1));
}

void Writer::real(double value) { primitive(universal::real, realContent(value)); }

void Writer::utf8(std::string_view text) {
    primitive(universal::utf8String, ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void Writer::octets(ByteView bytes) { primitive(universal::octetString, bytes); }

void Writer::relativeOid(const std::vector<std::uint32_t>& arcs) {
    Bytes content;
    for (std::uint32_t arc : arcs) {
        appendBase128(content, arc);
    }
    primitive(universal::relativeOid, content);
}

void Writer::null() { primitive(universal::null, {}); }

}  // namespace ember::ber
