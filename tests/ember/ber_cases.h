// The BER tables: values with their encodings, and inputs each reader must refuse.
// Shared by the unit tests and the fuzz seed writer.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "ember/ber.h"
#include "tests/ember/hex_bytes.h"

namespace ber_cases {

// A TLV and the value it holds, both ways.
template <typename T>
struct ValueCase {
    std::string name;
    std::string tlv;
    T value;
};
template <typename T>
void PrintTo(const ValueCase<T>& row, std::ostream* out) {
    *out << row.name;
}

inline const std::vector<ValueCase<std::int64_t>>& integerCases() {
    static const std::vector<ValueCase<std::int64_t>> cases = {
        {"Zero", "02 01 00", 0},
        {"Five", "02 01 05", 5},
        {"MinusHundred", "02 01 9C", -100},
        {"MinusOne", "02 01 FF", -1},
        {"OneTwentySeven", "02 01 7F", 127},
        {"OneTwentyEight", "02 02 00 80", 128},
        {"MinusOneTwentyNine", "02 02 FF 7F", -129},
        {"Int64Max", "02 08 7F FF FF FF FF FF FF FF", std::numeric_limits<std::int64_t>::max()},
        {"Int64Min", "02 08 80 00 00 00 00 00 00 00", std::numeric_limits<std::int64_t>::min()},
    };
    return cases;
}

// The peers' REAL convention (the mantissa's top 1 is the implicit bit).
inline const std::vector<ValueCase<double>>& realCases() {
    static const std::vector<ValueCase<double>> cases = {
        {"OneAndAHalf", "09 03 80 00 03", 1.5},      // captured
        {"TwoAndAQuarter", "09 03 80 01 09", 2.25},  // captured
        {"MinusTwoAndAHalf", "09 03 C0 01 05", -2.5},
        {"PowerOfTwo", "09 03 80 0A 01", 1024.0},
        {"MantissaTopBitSet", "09 04 80 00 00 FF", 1.9921875},
        {"OneTenth", "09 09 80 FC 0C CC CC CC CC CC CD", 0.1},
        {"Zero", "09 00", 0.0},
        {"PlusInfinity", "09 01 40", std::numeric_limits<double>::infinity()},
        {"MinusInfinity", "09 01 41", -std::numeric_limits<double>::infinity()},
        {"Largest", "09 0A 81 03 FF 1F FF FF FF FF FF FF", std::numeric_limits<double>::max()},
        {"SmallestNormal", "09 04 81 FC 02 01", std::numeric_limits<double>::min()},
        {"SmallestSubnormal", "09 04 81 FB CE 01", std::numeric_limits<double>::denorm_min()},
    };
    return cases;
}

// Read only: other senders' forms of a REAL.
inline const std::vector<ValueCase<double>>& realReadOnlyCases() {
    static const std::vector<ValueCase<double>> cases = {
        // The X.690 reading of 80 FF 03 would be 1.5; the peers read 0.75.
        {"TextbookForm", "09 03 80 FF 03", 0.75},
        {"ScaleBitsChangeNothing", "09 03 8C 00 03", 1.5},
        {"ExponentLengthOctet", "09 04 83 01 01 09", 2.25},
        {"LongExponentOverflows", "09 05 82 01 00 00 01", std::numeric_limits<double>::infinity()},
        {"LeadingZeroMantissaOctets", "09 05 80 00 00 00 03", 1.5},
        {"MinusZero", "09 01 43", -0.0},
        // The npm peers' form of exponents beyond one octet (see ber.h).
        {"PeerLargest", "09 0A 80 03 FF 1F FF FF FF FF FF FF", std::numeric_limits<double>::max()},
        {"PeerTiny", "09 0A C0 FC 1B 15 6E 1F C2 F8 F3 59", -1e-300},
        {"PeerFullSignificand", "09 0A 80 FC 02 10 00 00 00 00 00 00", std::numeric_limits<double>::min()},
    };
    return cases;
}

inline const std::vector<ValueCase<std::vector<std::uint32_t>>>& relativeOidCases() {
    static const std::vector<ValueCase<std::vector<std::uint32_t>>> cases = {
        {"Empty", "0D 00", {}},
        {"One", "0D 01 01", {1}},
        {"OneOne", "0D 02 01 01", {1, 1}},
        {"ZeroThree", "0D 02 00 03", {0, 3}},
        {"Arc128", "0D 02 81 00", {128}},
        {"LargestArc", "0D 05 8F FF FF FF 7F", {0xFFFFFFFF}},
    };
    return cases;
}

// `count` times the byte `hex`.
inline std::string repeated(const std::string& hex, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += hex + " ";
    return out;
}

// Reader::next on `tlv` gives `tag` and `content`; Writer writes the rows of tagCases
// back to the same bytes.
struct TagCase {
    std::string name;
    std::string tlv;
    ember::ber::Tag tag;
    std::string content;
};
inline void PrintTo(const TagCase& row, std::ostream* out) { *out << row.name; }

inline const std::vector<TagCase>& tagCases() {
    using ember::ber::Tag;
    using ember::ber::TagClass;
    static const std::vector<TagCase> cases = {
        {"Application13", "6D 00", ember::ber::application(13), ""},
        {"LongApplication31", "7F 1F 00", ember::ber::application(31), ""},
        {"LongContext200", "BF 81 48 00", ember::ber::context(200), ""},
        {"PrivatePrimitive", "C5 01 AA", Tag{TagClass::Private, false, 5}, "AA"},
        {"LongLength", "04 81 80 " + repeated("41", 128), ember::ber::universal::octetString, repeated("41", 128)},
        {"TwoOctetLength", "04 82 01 00 " + repeated("41", 256), ember::ber::universal::octetString,
         repeated("41", 256)},
    };
    return cases;
}

// Forms other senders use, read only.
inline const std::vector<TagCase>& tagReadOnlyCases() {
    static const std::vector<TagCase> cases = {
        {"IndefiniteLength", "60 80 02 01 05 00 00", ember::ber::application(0), "02 01 05"},
        {"NestedIndefinite", "60 80 6B 80 00 00 00 00", ember::ber::application(0), "6B 80 00 00"},
        {"NonMinimalLength", "04 82 00 01 AA", ember::ber::universal::octetString, "AA"},
    };
    return cases;
}

// `read` on `input` fails with `what` at `offset`.
struct FailureCase {
    std::string name;
    std::string input;
    std::function<void(const ember::ber::Tlv&)> read;  // after Reader::next; empty: next itself fails
    std::string what;
    std::size_t offset;
};
inline void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }

inline const std::vector<FailureCase>& failureCases() {
    namespace ber = ember::ber;
    static const auto integer = [](const ber::Tlv& tlv) { ber::integer(tlv); };
    static const auto real = [](const ber::Tlv& tlv) { ber::real(tlv); };
    static const std::vector<FailureCase> cases = {
        {"Empty", "", {}, "identifier missing: the input ends", 0},
        {"NoLength", "02", {}, "length missing: the input ends", 1},
        {"LengthPastEnd", "02 03 01", {}, "length 3 runs past the end (1 bytes left)", 1},
        {"LongLengthPastEnd", "04 82 01", {}, "length octet missing: the input ends", 3},
        {"LengthOfFiveOctets", "04 85 00 00 00 00 01", {}, "length of 5 octets", 1},
        {"IndefinitePrimitive", "04 80 00 00", {}, "indefinite length on primitive OCTET STRING", 1},
        {"IndefiniteWithoutEnd", "30 80 02 01 05", {}, "end marker of indefinite length missing", 1},
        {"TagNumberEndsEarly", "7F 81", {}, "tag number octet missing: the input ends", 2},
        {"TagNumberTooLarge", "7F 90 80 80 80 80 00", {}, "tag number too large", 0},
        {"WrongTag", "01 01 FF", integer, "expected INTEGER, found BOOLEAN", 0},
        {"IntegerEmpty", "02 00", integer, "INTEGER without content octets", 0},
        {"IntegerNineOctets", "02 09 01 00 00 00 00 00 00 00 00", integer, "INTEGER of 9 octets does not fit 64 bits",
         0},
        {"BooleanTwoOctets", "01 02 00 01", [](const ber::Tlv& t) { ber::boolean(t); }, "BOOLEAN of 2 octets", 0},
        {"OidOpenArc", "0D 02 01 81", [](const ber::Tlv& t) { ber::relativeOid(t); }, "RELATIVE-OID ends inside an arc",
         0},
        {"OidArcTooLarge", "0D 06 90 80 80 80 80 00", [](const ber::Tlv& t) { ber::relativeOid(t); },
         "RELATIVE-OID arc does not fit 32 bits", 6},
        {"RealDecimal", "09 02 01 31", real, "decimal REAL is not supported", 2},
        {"RealBase8", "09 03 90 00 01", real, "REAL of base 8 is not supported", 2},
        {"RealBase16", "09 03 A0 00 01", real, "REAL of base 16 is not supported", 2},
        {"RealUnknownSpecial", "09 01 44", real, "REAL special value 44 is not known", 2},
        {"RealSpecialTooLong", "09 02 40 00", real, "REAL special value 40 is not known", 2},
        {"RealNoMantissa", "09 02 80 00", real, "REAL without room for its exponent and mantissa", 2},
        {"RealZeroMantissa", "09 03 80 00 00", real, "REAL mantissa is 0", 2},
        {"RealWideMantissa", "09 0A 81 00 00 3F FF FF FF FF FF FF", real, "REAL mantissa wider than 53 bits", 2},
        {"RealWideEitherWay", "09 0A 80 00 00 3F FF FF FF FF FF FF", real, "REAL mantissa wider than 53 bits", 2},
        {"RealExponentOfFiveOctets", "09 08 83 05 00 00 00 00 00 01", real, "REAL exponent of 5 octets", 2},
        {"RealNoExponentLength", "09 01 83", real, "REAL exponent length missing", 2},
    };
    return cases;
}

// `depth` constructed TLVs, each inside the one before: nesting beyond what readers follow.
inline std::string nested(int depth) {
    std::string hex;
    for (int i = 0; i < depth; ++i)
        hex += "30 80 ";
    for (int i = 0; i < depth; ++i)
        hex += "00 00 ";
    return hex;
}

}  // namespace ber_cases
