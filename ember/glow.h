// The Glow tree (Ember+ DTD 2.31) as typed values: what glow_decoder.h reads from a BER
// payload and glow_encoder.h writes into one. Every optional field is std::optional and
// absent unless the wire had it; an element's number or path is its Address.
//
// A consumer's first request, "list the root", is
//   Root{RootElements{{Command{CommandType::GetDirectory}}}}
// and a provider's answer that parameter 1.1 now has the value 7 is
//   Root{RootElements{{Parameter{Path{1, 1}, ParameterContents{.value = Value{std::int64_t{7}}}}}}}
// (a Parameter whose address is a Path is a QualifiedParameter on the wire).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "ember/bytes.h"

namespace ember::glow {

// A RELATIVE-OID: the numbers from the root down, {1, 4} for "1.4".
using Path = std::vector<std::uint32_t>;

// An element's place: its number among its parent's children, or, for the qualified
// forms, its full path.
using Address = std::variant<std::int32_t, Path>;

struct Octets {
    Bytes bytes;
    bool operator==(const Octets&) const = default;
};

enum class FieldFlags : std::int32_t {
    All = -1,
    Default = 0,
    Identifier,
    Description,
    Tree,
    Value,
    Connections,
};
// INTEGER, REAL, UTF8String, BOOLEAN or OCTET STRING.
using Value = std::variant<std::int64_t, double, std::string, bool, Octets>;
using MinMax = std::variant<std::int64_t, double>;

enum class ParameterType : std::int32_t { Integer = 1, Real, String, Boolean, Trigger, Enum, Octets };
enum class ParameterAccess : std::int32_t { None = 0, Read, Write, ReadWrite };
enum class MatrixType : std::int32_t { OneToN = 0, OneToOne, NToN };
enum class MatrixAddressingMode : std::int32_t { Linear = 0, NonLinear };
enum class ConnectionOperation : std::int32_t { Absolute = 0, Connect, Disconnect };
enum class ConnectionDisposition : std::int32_t { Tally = 0, Modified, Pending, Locked };
enum class CommandType : std::int32_t { Subscribe = 30, Unsubscribe = 31, GetDirectory = 32, Invoke = 33 };

struct StringIntegerPair {
    std::string entryString;
    std::int32_t entryInteger = 0;
    bool operator==(const StringIntegerPair&) const = default;
};

// `format` packs type, size and byte order: 12 is a signed 32-bit big-endian integer.
struct StreamDescription {
    std::int32_t format = 0;
    std::int32_t offset = 0;
    bool operator==(const StreamDescription&) const = default;
};

struct NodeContents {
    std::optional<std::string> identifier;
    std::optional<std::string> description;
    std::optional<bool> isRoot;
    std::optional<bool> isOnline;
    std::optional<std::string> schemaIdentifiers;
    std::optional<Path> templateReference;
    bool operator==(const NodeContents&) const = default;
};

struct ParameterContents {
    std::optional<std::string> identifier;
    std::optional<std::string> description;
    std::optional<Value> value;
    std::optional<MinMax> minimum;
    std::optional<MinMax> maximum;
    std::optional<ParameterAccess> access;
    std::optional<std::string> format;
    // Entries separated by "\n".
    std::optional<std::string> enumeration;
    std::optional<std::int32_t> factor;
    std::optional<bool> isOnline;
    std::optional<std::string> formula;
    std::optional<std::int32_t> step;
    std::optional<Value> defaultValue;
    std::optional<ParameterType> type;
    std::optional<std::int32_t> streamIdentifier;
    std::optional<std::vector<StringIntegerPair>> enumMap;
    std::optional<StreamDescription> streamDescriptor;
    std::optional<std::string> schemaIdentifiers;
    bool operator==(const ParameterContents&) const = default;
};

// The node at `basePath` has child 1 "targets" and child 2 "sources", whose string
// parameters, numbered by signal, hold the labels.
struct Label {
    Path basePath;
    std::string description;
    bool operator==(const Label&) const = default;
};

// A node path (parameters below it) or a parameter number.
using ParametersLocation = std::variant<Path, std::int32_t>;

// The DTD requires identifier, targetCount and sourceCount, but a provider's answer
// to a connection change may carry the identifier alone, so all are optional here.
struct MatrixContents {
    std::optional<std::string> identifier;
    std::optional<std::string> description;
    std::optional<MatrixType> type;
    std::optional<MatrixAddressingMode> addressingMode;
    std::optional<std::int32_t> targetCount;
    std::optional<std::int32_t> sourceCount;
    std::optional<std::int32_t> maximumTotalConnects;
    std::optional<std::int32_t> maximumConnectsPerTarget;
    std::optional<ParametersLocation> parametersLocation;
    std::optional<std::int32_t> gainParameterNumber;
    std::optional<std::vector<Label>> labels;
    std::optional<std::string> schemaIdentifiers;
    std::optional<Path> templateReference;
    bool operator==(const MatrixContents&) const = default;
};

// The sources of one target; on the wire the source numbers are a RELATIVE-OID.
struct Connection {
    std::int32_t target = 0;
    std::vector<std::uint32_t> sources;
    std::optional<ConnectionOperation> operation;
    std::optional<ConnectionDisposition> disposition;
    bool operator==(const Connection&) const = default;
};

struct TupleItemDescription {
    ParameterType type = ParameterType::Integer;
    std::optional<std::string> name;
    bool operator==(const TupleItemDescription&) const = default;
};

struct FunctionContents {
    std::optional<std::string> identifier;
    std::optional<std::string> description;
    std::optional<std::vector<TupleItemDescription>> arguments;
    std::optional<std::vector<TupleItemDescription>> result;
    std::optional<Path> templateReference;
    bool operator==(const FunctionContents&) const = default;
};

struct Invocation {
    std::optional<std::int32_t> invocationId;
    std::optional<std::vector<Value>> arguments;
    bool operator==(const Invocation&) const = default;
};

struct Command {
    CommandType type = CommandType::GetDirectory;
    // Only with GetDirectory.
    std::optional<FieldFlags> dirFieldMask;
    // Only with Invoke.
    std::optional<Invocation> invocation;
    bool operator==(const Command&) const = default;
};

struct Node;
struct Parameter;
struct Matrix;
struct Function;

// What a node, parameter, matrix or function holds in its children, and a Root's
// element collection holds.
using Element = std::variant<Node, Parameter, Matrix, Function, Command>;
using ElementCollection = std::vector<Element>;

struct Node {
    Address address;
    std::optional<NodeContents> contents;
    std::optional<ElementCollection> children;
    bool operator==(const Node& other) const;
};

struct Parameter {
    Address address;
    std::optional<ParameterContents> contents;
    std::optional<ElementCollection> children;
    bool operator==(const Parameter& other) const;
};

// Targets and sources are signal numbers.
struct Matrix {
    Address address;
    std::optional<MatrixContents> contents;
    std::optional<ElementCollection> children;
    std::optional<std::vector<std::int32_t>> targets;
    std::optional<std::vector<std::int32_t>> sources;
    std::optional<std::vector<Connection>> connections;
    bool operator==(const Matrix& other) const;
};

struct Function {
    Address address;
    std::optional<FunctionContents> contents;
    std::optional<ElementCollection> children;
    bool operator==(const Function& other) const;
};

// Compared once every element kind is complete: the children hold them all.
inline bool Node::operator==(const Node& other) const {
    return std::tie(address, contents, children) == std::tie(other.address, other.contents, other.children);
}
inline bool Parameter::operator==(const Parameter& other) const {
    return std::tie(address, contents, children) == std::tie(other.address, other.contents, other.children);
}
inline bool Function::operator==(const Function& other) const {
    return std::tie(address, contents, children) == std::tie(other.address, other.contents, other.children);
}
inline bool Matrix::operator==(const Matrix& other) const {
    return std::tie(address, contents, children, targets, sources, connections) ==
           std::tie(other.address, other.contents, other.children, other.targets, other.sources, other.connections);
}

struct StreamEntry {
    std::int32_t streamIdentifier = 0;
    Value value;
    bool operator==(const StreamEntry&) const = default;
};

struct InvocationResult {
    std::int32_t invocationId = 0;
    std::optional<bool> success;
    std::optional<std::vector<Value>> result;
    bool operator==(const InvocationResult&) const = default;
};

// The three things a message can carry. An empty Root (60 00, a provider's answer to
// an unknown path) reads as RootElements without elements.
struct RootElements {
    ElementCollection elements;
    bool operator==(const RootElements&) const = default;
};
struct StreamCollection {
    std::vector<StreamEntry> entries;
    bool operator==(const StreamCollection&) const = default;
};
using Root = std::variant<RootElements, StreamCollection, InvocationResult>;

// The path of an element whose address is `address` below `parent`: a number is
// appended, a path stands for itself. qualifiedPath(2, {1}) gives {1, 2}.
Path qualifiedPath(const Address& address, const Path& parent);

}  // namespace ember::glow
