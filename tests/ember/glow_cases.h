// The Glow tables: payloads with the tree they hold, payloads the decoder must refuse,
// and whole frames as the peers put them on the wire. Shared by the unit tests, the
// fuzz seed writer and the peer vector tool. Rows marked "captured" are bytes taken on
// loopback between the npm peers; the others follow the DTD.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ember/glow.h"
#include "ember/glow_text.h"
#include "tests/ember/hex_bytes.h"

namespace glow_cases {

using namespace ember::glow;

inline Root elements(ElementCollection list) { return RootElements{std::move(list)}; }
inline Command command(CommandType type) { return Command{type, std::nullopt, std::nullopt}; }
inline Value integer(std::int64_t value) { return Value{value}; }
inline Value text(const std::string& value) { return Value{value}; }

inline NodeContents rootNodeContents() {
    NodeContents contents;
    contents.identifier = "root";
    contents.description = "Root node";
    contents.isOnline = true;
    return contents;
}

// The captured trees' integer parameter "gain".
inline ParameterContents gain(std::int64_t value) {
    ParameterContents contents;
    contents.identifier = "gain";
    contents.value = integer(value);
    contents.minimum = MinMax{std::int64_t{-100}};
    contents.maximum = MinMax{std::int64_t{100}};
    contents.access = ParameterAccess::ReadWrite;
    contents.type = ParameterType::Integer;
    return contents;
}

inline ParameterContents valueOnly(Value value) {
    ParameterContents contents;
    contents.value = std::move(value);
    return contents;
}

// The captured 2x3 matrix "mtx" at 1.4, target 0 connected to source 1.
inline Matrix capturedMatrix() {
    MatrixContents contents;
    contents.identifier = "mtx";
    contents.type = MatrixType::OneToN;
    contents.addressingMode = MatrixAddressingMode::Linear;
    contents.targetCount = 2;
    contents.sourceCount = 3;
    return Matrix{Path{1, 4},
                  contents,
                  ElementCollection{},
                  std::vector<std::int32_t>{0, 1},
                  std::vector<std::int32_t>{0, 1, 2},
                  std::vector<Connection>{{0, {1}, std::nullopt, std::nullopt}}};
}

// A matrix answer: target 1 now has source 2.
inline Matrix matrixAnswer(Path path, std::optional<std::string> identifier,
                           std::optional<ConnectionDisposition> disposition) {
    std::optional<MatrixContents> contents;
    if (identifier) {
        contents = MatrixContents{};
        contents->identifier = identifier;
    }
    return Matrix{std::move(path), contents,     std::nullopt,
                  std::nullopt,    std::nullopt, std::vector<Connection>{{1, {2}, std::nullopt, disposition}}};
}

inline Matrix labelledRouter() {
    MatrixContents contents;
    contents.identifier = "router";
    contents.description = "Studio router";
    contents.targetCount = 4;
    contents.sourceCount = 8;
    contents.maximumConnectsPerTarget = 1;
    contents.labels = std::vector<Label>{{Path{1, 1000}, "Primary"}};
    return Matrix{Path{1}, contents, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
}

inline Parameter enumParameter() {
    ParameterContents contents;
    contents.identifier = "mode";
    contents.value = integer(1);
    contents.enumeration = "off\non";
    contents.type = ParameterType::Enum;
    contents.enumMap = std::vector<StringIntegerPair>{{"off", 0}, {"on", 1}};
    return Parameter{3, contents, std::nullopt};
}

inline Parameter streamParameter() {
    ParameterContents contents;
    contents.identifier = "meter";
    contents.value = Value{-12.5};
    contents.access = ParameterAccess::Read;
    contents.type = ParameterType::Real;
    contents.streamIdentifier = 5;
    contents.streamDescriptor = StreamDescription{22, 8};
    return Parameter{Path{2, 4}, contents, std::nullopt};
}

inline Function invokedFunction() {
    Command invoke = command(CommandType::Invoke);
    invoke.invocation = Invocation{7, std::vector<Value>{integer(1), text("x")}};
    FunctionContents contents;
    contents.identifier = "add";
    contents.arguments =
        std::vector<TupleItemDescription>{{ParameterType::Integer, "a"}, {ParameterType::String, std::nullopt}};
    contents.result = std::vector<TupleItemDescription>{{ParameterType::Integer, "sum"}};
    return Function{5, contents, ElementCollection{invoke}};
}

// decode(payload) gives root, and encode(root) gives payload.
struct GlowCase {
    std::string name;
    std::string payload;
    Root root;
};
inline void PrintTo(const GlowCase& row, std::ostream* out) { *out << row.name; }

inline const std::vector<GlowCase>& glowCases() {
    static const std::vector<GlowCase> cases = {
        {"GetDirectoryOnRoot", "60 0B 6B 09 A0 07 62 05 A0 03 02 01 20",  // captured
         elements({command(CommandType::GetDirectory)})},
        {"GetDirectoryWithFieldMask", "60 10 6B 0E A0 0C 62 0A A0 03 02 01 20 A1 03 02 01 FF",
         elements({Command{CommandType::GetDirectory, FieldFlags::All, std::nullopt}})},
        {"NodeWithContents",  // captured
         "60 29 6B 27 A0 25 63 23 A0 03 02 01 01 A1 1C 31 1A A0 06 0C 04 72 6F 6F 74 A1 0B 0C 09 52 6F 6F 74 20 6E 6F "
         "64 65 A3 03 01 01 FF",
         elements({Node{1, rootNodeContents(), std::nullopt}})},
        {"QualifiedGetDirectoryEchoingContents",  // captured
         "60 36 6B 34 A0 32 6A 30 A0 03 0D 01 01 A1 1C 31 1A A0 06 0C 04 72 6F 6F 74 A1 0B 0C 09 52 6F 6F 74 20 6E 6F "
         "64 65 A3 03 01 01 FF A2 0B 64 09 A0 07 62 05 A0 03 02 01 20",
         elements({Node{Path{1}, rootNodeContents(), ElementCollection{command(CommandType::GetDirectory)}}})},
        {"IntegerParameter",  // captured
         "60 30 6B 2E A0 2C 61 2A A0 03 02 01 01 A1 23 31 21 A0 06 0C 04 67 61 69 6E A2 03 02 01 05 A3 03 02 01 9C A4 "
         "03 02 01 64 A5 03 02 01 03 AD 03 02 01 01",
         elements({Parameter{1, gain(5), std::nullopt}})},
        {"QualifiedSetValue",  // captured
         "60 31 6B 2F A0 2D 69 2B A0 04 0D 02 01 01 A1 23 31 21 A0 06 0C 04 67 61 69 6E A2 03 02 01 2A A3 03 02 01 9C "
         "A4 03 02 01 64 A5 03 02 01 03 AD 03 02 01 01",
         elements({Parameter{Path{1, 1}, gain(42), std::nullopt}})},
        {"NestedSetValue",  // captured
         "60 26 6B 24 A0 22 63 20 A0 03 02 01 01 A2 19 64 17 A0 15 61 13 A0 03 02 01 01 A1 0C 31 0A A2 03 02 01 2A AD "
         "03 02 01 01",
         elements({Node{1, std::nullopt,
                        ElementCollection{Parameter{1,
                                                    [] {
                                                        ParameterContents c = valueOnly(integer(42));
                                                        c.type = ParameterType::Integer;
                                                        return c;
                                                    }(),
                                                    std::nullopt}}}})},
        {"RealValue", "60 16 6B 14 A0 12 61 10 A0 03 02 01 02 A1 09 31 07 A2 05 09 03 80 00 03",
         elements({Parameter{2, valueOnly(Value{1.5}), std::nullopt}})},
        {"StringBooleanOctetsValues",
         "60 3C 6B 3A A0 12 69 10 A0 04 0D 02 03 01 A1 08 31 06 A2 04 0C 02 4F 4B A0 11 69 0F A0 04 0D 02 03 02 A1 "
         "07 31 05 A2 03 01 01 FF A0 11 69 0F A0 04 0D 02 03 03 A1 07 31 05 A2 03 04 01 00",
         elements({Parameter{Path{3, 1}, valueOnly(text("OK")), std::nullopt},
                   Parameter{Path{3, 2}, valueOnly(Value{true}), std::nullopt},
                   Parameter{Path{3, 3}, valueOnly(Value{Octets{{0x00}}}), std::nullopt}})},
        {"Subscribe", "60 19 6B 17 A0 15 69 13 A0 04 0D 02 01 01 A2 0B 64 09 A0 07 62 05 A0 03 02 01 1E",
         elements({Parameter{Path{1, 1}, std::nullopt, ElementCollection{command(CommandType::Subscribe)}}})},
        {"Unsubscribe", "60 19 6B 17 A0 15 71 13 A0 04 0D 02 01 04 A2 0B 64 09 A0 07 62 05 A0 03 02 01 1F",
         elements({Matrix{Path{1, 4}, std::nullopt, ElementCollection{command(CommandType::Unsubscribe)}, std::nullopt,
                          std::nullopt, std::nullopt}})},
        {"MatrixDirectory",  // captured
         "60 76 6B 74 A0 72 71 70 A0 04 0D 02 01 04 A1 1D 31 1B A0 05 0C 03 6D 74 78 A2 03 02 01 00 A3 03 02 01 00 A4 "
         "03 02 01 02 A5 03 02 01 03 A2 02 64 00 A3 14 30 12 A0 07 6E 05 A0 03 02 01 00 A0 07 6E 05 A0 03 02 01 01 A4 "
         "1D 30 1B A0 07 6F 05 A0 03 02 01 00 A0 07 6F 05 A0 03 02 01 01 A0 07 6F 05 A0 03 02 01 02 A5 10 30 0E A0 0C "
         "70 0A A0 03 02 01 00 A1 03 0D 01 01",
         elements({capturedMatrix()})},
        {"MatrixAnswerWithoutDisposition",  // captured
         "60 29 6B 27 A0 25 71 23 A0 04 0D 02 01 04 A1 09 31 07 A0 05 0C 03 6D 74 78 A5 10 30 0E A0 0C 70 0A A0 03 02 "
         "01 01 A1 03 0D 01 02",
         elements({matrixAnswer(Path{1, 4}, "mtx", std::nullopt)})},
        {"MatrixAnswerModified",  // captured
         "60 23 6B 21 A0 1F 71 1D A0 04 0D 02 00 02 A5 15 30 13 A0 11 70 0F A0 03 02 01 01 A1 03 0D 01 02 A3 03 02 01 "
         "01",
         elements({matrixAnswer(Path{0, 2}, std::nullopt, ConnectionDisposition::Modified)})},
        {"MatrixConnectOperation",
         "60 21 6B 1F A0 1D 6D 1B A0 03 02 01 04 A5 14 30 12 A0 10 70 0E A0 03 02 01 00 A1 02 0D 00 A2 03 02 01 02",
         elements({Matrix{4, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                          std::vector<Connection>{{0, {}, ConnectionOperation::Disconnect, std::nullopt}}}})},
        {"MatrixLabels",
         "60 53 6B 51 A0 4F 71 4D A0 03 0D 01 01 A1 46 31 44 A0 08 0C 06 72 6F 75 74 65 72 A1 0F 0C 0D 53 74 75 64 "
         "69 6F 20 72 6F 75 74 65 72 A4 03 02 01 04 A5 03 02 01 08 A7 03 02 01 01 AA 18 30 16 A0 14 72 12 A0 05 0D "
         "03 01 87 68 A1 09 0C 07 50 72 69 6D 61 72 79",
         elements({labelledRouter()})},
        {"EnumParameter",
         "60 4E 6B 4C A0 4A 61 48 A0 03 02 01 03 A1 41 31 3F A0 06 0C 04 6D 6F 64 65 A2 03 02 01 01 A7 08 0C 06 6F "
         "66 66 0A 6F 6E AD 03 02 01 06 AF 21 68 1F A0 0E 67 0C A0 05 0C 03 6F 66 66 A1 03 02 01 00 A0 0D 67 0B A0 "
         "04 0C 02 6F 6E A1 03 02 01 01",
         elements({enumParameter()})},
        {"StreamParameter",
         "60 3D 6B 3B A0 39 69 37 A0 04 0D 02 02 04 A1 2F 31 2D A0 07 0C 05 6D 65 74 65 72 A2 05 09 03 C0 03 19 A5 03 "
         "02 01 01 AD 03 02 01 02 AE 03 02 01 05 B0 0C 6C 0A A0 03 02 01 16 A1 03 02 01 08",
         elements({streamParameter()})},
        {"StreamEntries", "60 12 66 10 A0 0E 65 0C A0 03 02 01 05 A1 05 09 03 80 00 03",
         StreamCollection{{{5, Value{1.5}}}}},
        {"FunctionInvoke",
         "60 69 6B 67 A0 65 73 63 A0 03 02 01 05 A1 38 31 36 A0 05 0C 03 61 64 64 A2 19 30 17 A0 0C 75 0A A0 03 02 "
         "01 01 A1 03 0C 01 61 A0 07 75 05 A0 03 02 01 03 A3 12 30 10 A0 0E 75 0C A0 03 02 01 01 A1 05 0C 03 73 75 "
         "6D A2 22 64 20 A0 1E 62 1C A0 03 02 01 21 A2 15 76 13 A0 03 02 01 07 A1 0C 30 0A A0 03 02 01 01 A0 03 0C "
         "01 78",
         elements({invokedFunction()})},
        {"InvocationResult", "60 15 77 13 A0 03 02 01 07 A1 03 01 01 FF A2 07 30 05 A0 03 02 01 2A",
         InvocationResult{7, true, std::vector<Value>{integer(42)}}},
        {"EmptyChildren", "60 0F 6B 0D A0 0B 63 09 A0 03 02 01 02 A2 02 64 00",
         elements({Node{2, std::nullopt, ElementCollection{}}})},
    };
    return cases;
}

// decode(payload) gives root; what encode writes for root differs.
inline const std::vector<GlowCase>& glowReadOnlyCases() {
    static const std::vector<GlowCase> cases = {
        {"EmptyRoot", "60 00", elements({})},  // captured: a provider's answer to an unknown path
        {"IndefiniteLengths", "60 80 6B 80 A0 80 62 80 A0 03 02 01 20 00 00 00 00 00 00 00 00",
         elements({command(CommandType::GetDirectory)})},
        {"NullValueIsNoValue", "60 13 6B 11 A0 0F 61 0D A0 03 02 01 01 A1 06 31 04 A2 02 05 00",
         elements({Parameter{1, ParameterContents{}, std::nullopt}})},
        {"UnknownElementSkipped", "60 0F 6B 0D A0 02 78 00 A0 07 62 05 A0 03 02 01 20",
         elements({command(CommandType::GetDirectory)})},
        {"UnknownFieldSkipped", "60 0F 6B 0D A0 0B 63 09 A0 03 02 01 01 A9 02 05 00",
         elements({Node{1, std::nullopt, std::nullopt}})},
        {"SetMembersInAnyOrder",
         "60 22 6B 20 A0 1E 63 1C A0 03 02 01 01 A1 15 31 13 A1 0B 0C 09 52 6F 6F 74 20 6E 6F 64 65 A0 04 0C 02 72 74",
         elements({Node{1,
                        [] {
                            NodeContents c;
                            c.identifier = "rt";
                            c.description = "Root node";
                            return c;
                        }(),
                        std::nullopt}})},
        {"AnyNonZeroBooleanIsTrue", "60 15 6B 13 A0 11 69 0F A0 04 0D 02 03 02 A1 07 31 05 A2 03 01 01 01",
         elements({Parameter{Path{3, 2}, valueOnly(Value{true}), std::nullopt}})},
    };
    return cases;
}

// decode(payload) gives Diagnostic{what, offset}.
struct GlowFailureCase {
    std::string name;
    std::string payload;
    std::string what;
    std::uint64_t offset;
};
inline void PrintTo(const GlowFailureCase& row, std::ostream* out) { *out << row.name; }

inline const std::vector<GlowFailureCase>& glowFailureCases() {
    static const std::vector<GlowFailureCase> cases = {
        {"Nothing", "", "identifier missing: the input ends", 0},
        {"NotARoot", "63 00", "expected [APPLICATION 0], found [APPLICATION 3]", 0},
        {"RootHoldsANode", "60 02 63 00", "Root holds [APPLICATION 3]", 2},
        {"RootHoldsTwo", "60 04 6B 00 6B 00", "Root holds more than one value", 4},
        {"BytesAfterRoot", "60 00 00", "bytes after the Root", 2},
        {"TruncatedCommand", "60 05 6B 03 A0 01 62", "length missing: the input ends", 7},
        {"NodeWithoutNumber", "60 06 6B 04 A0 02 63 00", "[APPLICATION 3] without number", 6},
        {"QualifiedNodeWithoutPath", "60 06 6B 04 A0 02 6A 00", "[APPLICATION 10] without path", 6},
        {"CommandWithoutNumber", "60 06 6B 04 A0 02 62 00", "[APPLICATION 2] without number", 6},
        {"ElementNotApplicationTagged", "60 06 6B 04 A0 02 30 00", "expected an element, found SEQUENCE", 6},
        {"FieldNotContextTagged", "60 09 6B 07 A0 05 63 03 02 01 01", "expected a context tag, found INTEGER", 8},
        {"FieldHoldsTwoValues", "60 0D 6B 0B A0 09 63 07 A0 05 02 01 01 05 00", "[0] holds more than one value", 13},
        {"IdentifierNotUtf8", "60 14 6B 12 A0 10 63 0E A0 03 02 01 01 A1 07 31 05 A0 03 02 01 05",
         "expected UTF8String, found INTEGER", 19},
        {"ContentsNotASet", "60 0F 6B 0D A0 0B 63 09 A0 03 02 01 01 A1 02 30 00", "expected SET, found SEQUENCE", 15},
        {"NumberBeyond32Bits", "60 0F 6B 0D A0 0B 63 09 A0 07 02 05 00 80 00 00 00",
         "INTEGER 2147483648 does not fit 32 bits", 10},
        {"ValueOfNoValueType", "60 13 6B 11 A0 0F 61 0D A0 03 02 01 01 A1 06 31 04 A2 02 30 00",
         "expected a value, found SEQUENCE", 19},
        {"StreamEntryWithoutValue", "60 0B 66 09 A0 07 65 05 A0 03 02 01 05", "[APPLICATION 5] without streamValue", 6},
        {"ConnectionWithoutTarget", "60 12 6B 10 A0 0E 6D 0C A0 03 02 01 01 A5 05 30 03 A0 01 70",
         "length missing: the input ends", 20},
    };
    return cases;
}

// frame(root) gives exactly `frames`, captured between the peers.
struct FramedCase {
    std::string name;
    Root root;
    std::string frames;
};
inline void PrintTo(const FramedCase& row, std::ostream* out) { *out << row.name; }

// The glowCases row of that name.
inline const GlowCase& glowCase(const std::string& name) {
    for (const GlowCase& row : glowCases()) {
        if (row.name == name) return row;
    }
    throw std::invalid_argument("no glow case " + name);
}

inline std::string capturedFrame(const std::string& row, const std::string& crc) {
    return "FE 00 0E 00 01 C0 01 02 1F 02 " + glowCase(row).payload + " " + crc + " FF";
}

inline const std::vector<FramedCase>& framedCases() {
    static const std::vector<FramedCase> cases = {
        {"GetDirectoryOnRoot", glowCase("GetDirectoryOnRoot").root, capturedFrame("GetDirectoryOnRoot", "B4 EC")},
        {"NodeWithContents", glowCase("NodeWithContents").root,
         "FE 00 0E 00 01 C0 01 02 1F 02 60 29 6B 27 A0 25 63 23 A0 03 02 01 01 A1 1C 31 1A A0 06 0C 04 72 6F 6F 74 "
         "A1 0B 0C 09 52 6F 6F 74 20 6E 6F 64 65 A3 03 01 01 FD DF B0 4F FF"},
        {"QualifiedGetDirectory", glowCase("QualifiedGetDirectoryEchoingContents").root,
         "FE 00 0E 00 01 C0 01 02 1F 02 60 36 6B 34 A0 32 6A 30 A0 03 0D 01 01 A1 1C 31 1A A0 06 0C 04 72 6F 6F 74 "
         "A1 0B 0C 09 52 6F 6F 74 20 6E 6F 64 65 A3 03 01 01 FD DF A2 0B 64 09 A0 07 62 05 A0 03 02 01 20 86 22 FF"},
        {"QualifiedSetValue", glowCase("QualifiedSetValue").root, capturedFrame("QualifiedSetValue", "6B B8")},
        {"ProviderPush", elements({Parameter{Path{1, 1}, gain(7), std::nullopt}}),
         "FE 00 0E 00 01 C0 01 02 1F 02 60 31 6B 2F A0 2D 69 2B A0 04 0D 02 01 01 A1 23 31 21 A0 06 0C 04 67 61 69 6E "
         "A2 03 02 01 07 A3 03 02 01 9C A4 03 02 01 64 A5 03 02 01 03 AD 03 02 01 01 20 3C FF"},
        {"MatrixDirectory", glowCase("MatrixDirectory").root, capturedFrame("MatrixDirectory", "EE 45")},
        {"MatrixAnswerWithoutDisposition", glowCase("MatrixAnswerWithoutDisposition").root,
         capturedFrame("MatrixAnswerWithoutDisposition", "DC 60")},
        {"MatrixAnswerModified", glowCase("MatrixAnswerModified").root, capturedFrame("MatrixAnswerModified", "CF C3")},
    };
    return cases;
}

// A chain of `depth` nodes, each the only child of the one before.
inline Root nestedNodes(int depth) {
    Node node{1, std::nullopt, std::nullopt};
    for (int level = 1; level < depth; ++level) {
        node = Node{1, std::nullopt, ElementCollection{node}};
    }
    return elements({node});
}

}  // namespace glow_cases
