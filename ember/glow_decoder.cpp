#include "ember/glow_decoder.h"

#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include "ember/ber.h"
#include "ember/internal/glow_fields.h"
#include "ember/internal/glow_tags.h"

namespace ember::glow {
namespace {

using ber::DecodeFailure;
using ber::Reader;
using ber::Tlv;
namespace tags = detail::tags;

[[noreturn]] void fail(std::string what, std::size_t offset) {
    throw DecodeFailure(Diagnostic{std::move(what), offset});
}

// Calls visit(number, value) for every [number] in `container`, with the one TLV it
// wraps.
template <typename Visit>
void forEachField(const Tlv& container, Visit&& visit) {
    Reader fields = Reader::inside(container);
    while (!fields.atEnd()) {
        const Tlv field = fields.next();
        if (field.tag.tagClass != ber::TagClass::Context || !field.tag.constructed) {
            fail("expected a context tag, found " + ber::tagName(field.tag), field.offset);
        }
        Reader inner = Reader::inside(field);
        const Tlv value = inner.next();
        if (!inner.atEnd()) {
            fail(ber::tagName(field.tag) + " holds more than one value", inner.offset());
        }
        visit(field.tag.number, value);
    }
}

// The SET inside a [1] contents field.
template <typename Visit>
void forEachMember(const Tlv& set, Visit&& visit) {
    ber::expectTag(set, ber::universal::set);
    forEachField(set, visit);
}

// The items of a SEQUENCE OF [0] item.
template <typename Item>
std::vector<Item> sequenceOf(const Tlv& sequence, Item (*item)(const Tlv&)) {
    ber::expectTag(sequence, ber::universal::sequence);
    std::vector<Item> items;
    forEachField(sequence, [&](std::uint32_t, const Tlv& value) { items.push_back(item(value)); });
    return items;
}

std::int32_t integer32(const Tlv& tlv) {
    const std::int64_t value = ber::integer(tlv);
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        fail("INTEGER " + std::to_string(value) + " does not fit 32 bits", tlv.offset);
    }
    return static_cast<std::int32_t>(value);
}

template <typename Enum>
Enum enumerated(const Tlv& tlv) {
    return static_cast<Enum>(integer32(tlv));
}

Path path(const Tlv& tlv) { return ber::relativeOid(tlv); }

// A Value; nothing for a NULL.
std::optional<Value> value(const Tlv& tlv) {
    if (tlv.tag == ber::universal::integer) return Value{ber::integer(tlv)};
    if (tlv.tag == ber::universal::real) return Value{ber::real(tlv)};
    if (tlv.tag == ber::universal::utf8String) return Value{ber::utf8(tlv)};
    if (tlv.tag == ber::universal::boolean) return Value{ber::boolean(tlv)};
    if (tlv.tag == ber::universal::octetString) return Value{Octets{ber::octets(tlv)}};
    if (tlv.tag == ber::universal::null) return std::nullopt;
    fail("expected a value, found " + ber::tagName(tlv.tag), tlv.offset);
}

Value requiredValue(const Tlv& tlv) {
    std::optional<Value> read = value(tlv);
    if (!read) {
        fail("NULL where a value is required", tlv.offset);
    }
    return *read;
}

MinMax minMax(const Tlv& tlv) {
    if (tlv.tag == ber::universal::real) return MinMax{ber::real(tlv)};
    return MinMax{ber::integer(tlv)};
}

template <typename T>
T required(const std::optional<T>& field, const char* name, const Tlv& owner) {
    if (!field) {
        fail(ber::tagName(owner.tag) + " without " + name, owner.offset);
    }
    return *field;
}

StringIntegerPair stringIntegerPair(const Tlv& tlv) {
    ber::expectTag(tlv, tags::stringIntegerPair);
    std::optional<std::string> entryString;
    std::optional<std::int32_t> entryInteger;
    forEachField(tlv, [&](std::uint32_t number, const Tlv& field) {
        if (number == 0) entryString = ber::utf8(field);
        if (number == 1) entryInteger = integer32(field);
    });
    return {required(entryString, "entryString", tlv), required(entryInteger, "entryInteger", tlv)};
}

std::vector<StringIntegerPair> stringIntegerCollection(const Tlv& tlv) {
    ber::expectTag(tlv, tags::stringIntegerCollection);
    std::vector<StringIntegerPair> pairs;
    forEachField(tlv, [&](std::uint32_t, const Tlv& item) { pairs.push_back(stringIntegerPair(item)); });
    return pairs;
}

StreamDescription streamDescription(const Tlv& tlv) {
    ber::expectTag(tlv, tags::streamDescription);
    std::optional<std::int32_t> format;
    std::optional<std::int32_t> offset;
    forEachField(tlv, [&](std::uint32_t number, const Tlv& field) {
        if (number == 0) format = integer32(field);
        if (number == 1) offset = integer32(field);
    });
    return {required(format, "format", tlv), required(offset, "offset", tlv)};
}

Label label(const Tlv& tlv) {
    ber::expectTag(tlv, tags::label);
    std::optional<Path> basePath;
    std::optional<std::string> description;
    forEachField(tlv, [&](std::uint32_t number, const Tlv& field) {
        if (number == 0) basePath = path(field);
        if (number == 1) description = ber::utf8(field);
    });
    return {required(basePath, "basePath", tlv), required(description, "description", tlv)};
}

TupleItemDescription tupleItemDescription(const Tlv& tlv) {
    ber::expectTag(tlv, tags::tupleItemDescription);
    std::optional<ParameterType> type;
    TupleItemDescription item;
    forEachField(tlv, [&](std::uint32_t number, const Tlv& field) {
        if (number == 0) type = enumerated<ParameterType>(field);
        if (number == 1) item.name = ber::utf8(field);
    });
    item.type = required(type, "type", tlv);
    return item;
}

// Reads one contents field into its member, by the member's type.
void readField(const Tlv& tlv, std::optional<std::string>& member) { member = ber::utf8(tlv); }
void readField(const Tlv& tlv, std::optional<bool>& member) { member = ber::boolean(tlv); }
void readField(const Tlv& tlv, std::optional<std::int32_t>& member) { member = integer32(tlv); }
void readField(const Tlv& tlv, std::optional<Path>& member) { member = path(tlv); }
void readField(const Tlv& tlv, std::optional<Value>& member) { member = value(tlv); }
void readField(const Tlv& tlv, std::optional<MinMax>& member) { member = minMax(tlv); }
void readField(const Tlv& tlv, std::optional<std::vector<StringIntegerPair>>& member) {
    member = stringIntegerCollection(tlv);
}
void readField(const Tlv& tlv, std::optional<StreamDescription>& member) { member = streamDescription(tlv); }
void readField(const Tlv& tlv, std::optional<std::vector<Label>>& member) { member = sequenceOf(tlv, label); }
void readField(const Tlv& tlv, std::optional<std::vector<TupleItemDescription>>& member) {
    member = sequenceOf(tlv, tupleItemDescription);
}
void readField(const Tlv& tlv, std::optional<ParametersLocation>& member) {
    if (tlv.tag == ber::universal::relativeOid) {
        member = ParametersLocation{path(tlv)};
    } else {
        member = ParametersLocation{integer32(tlv)};
    }
}
template <typename Enum>
requires std::is_enum_v<Enum>
void readField(const Tlv& tlv, std::optional<Enum>& member) { member = enumerated<Enum>(tlv); }

// A contents SET, each member read into the field of its number; unknown numbers are
// skipped.
template <typename Contents>
Contents contentsSet(const Tlv& set) {
    Contents contents;
    forEachMember(set, [&](std::uint32_t number, const Tlv& member) {
        detail::fields(contents, [&](std::uint32_t field, const char*, auto& slot) {
            if (field == number) readField(member, slot);
        });
    });
    return contents;
}

std::int32_t signalNumber(const Tlv& tlv) {
    std::optional<std::int32_t> number;
    forEachField(tlv, [&](std::uint32_t field, const Tlv& value) {
        if (field == 0) number = integer32(value);
    });
    return required(number, "number", tlv);
}

std::int32_t target(const Tlv& tlv) {
    ber::expectTag(tlv, tags::target);
    return signalNumber(tlv);
}

std::int32_t source(const Tlv& tlv) {
    ber::expectTag(tlv, tags::source);
    return signalNumber(tlv);
}

Connection connection(const Tlv& tlv) {
    ber::expectTag(tlv, tags::connection);
    std::optional<std::int32_t> targetNumber;
    Connection result;
    forEachField(tlv, [&](std::uint32_t number, const Tlv& field) {
        switch (number) {
        case 0:
            targetNumber = integer32(field);
            break;
        case 1:
            result.sources = path(field);
            break;
        case 2:
            result.operation = enumerated<ConnectionOperation>(field);
            break;
        case 3:
            result.disposition = enumerated<ConnectionDisposition>(field);
            break;
        default:
            break;
        }
    });
    result.target = required(targetNumber, "target", tlv);
    return result;
}

std::vector<Value> tuple(const Tlv& tlv) { return sequenceOf(tlv, requiredValue); }

Invocation invocation(const Tlv& tlv) {
    ber::expectTag(tlv, tags::invocation);
    Invocation result;
    forEachField(tlv, [&](std::uint32_t number, const Tlv& field) {
        if (number == 0) result.invocationId = integer32(field);
        if (number == 1) result.arguments = tuple(field);
    });
    return result;
}

Command command(const Tlv& tlv) {
    std::optional<CommandType> type;
    Command result;
    forEachField(tlv, [&](std::uint32_t number, const Tlv& field) {
        if (number == 0) type = enumerated<CommandType>(field);
        if (number == 1) result.dirFieldMask = enumerated<FieldFlags>(field);
        if (number == 2) result.invocation = invocation(field);
    });
    result.type = required(type, "number", tlv);
    return result;
}

std::optional<Element> element(const Tlv& tlv);

ElementCollection elementCollection(const Tlv& tlv) {
    ElementCollection elements;
    forEachField(tlv, [&](std::uint32_t, const Tlv& item) {
        if (std::optional<Element> read = element(item)) {
            elements.push_back(std::move(*read));
        }
    });
    return elements;
}

ElementCollection children(const Tlv& tlv) {
    ber::expectTag(tlv, tags::elementCollection);
    return elementCollection(tlv);
}

// Reads a node, parameter, matrix or function: field 0 its address (a number, or
// for the qualified form a path), field 1 its contents, field 2 its children, and
// hands every other field to `extra`.
template <typename Kind, typename Extra>
Kind treeElement(const Tlv& tlv, bool qualified, Extra&& extra) {
    Kind kind;
    bool addressed = false;
    forEachField(tlv, [&](std::uint32_t number, const Tlv& field) {
        switch (number) {
        case 0:
            kind.address = qualified ? Address{path(field)} : Address{integer32(field)};
            addressed = true;
            break;
        case 1:
            kind.contents = contentsSet<typename decltype(kind.contents)::value_type>(field);
            break;
        case 2:
            kind.children = children(field);
            break;
        default:
            extra(kind, number, field);
            break;
        }
    });
    if (!addressed) {
        fail(ber::tagName(tlv.tag) + " without " + (qualified ? "path" : "number"), tlv.offset);
    }
    return kind;
}

constexpr auto noExtraFields = [](auto&, std::uint32_t, const Tlv&) {};

void matrixFields(Matrix& matrix, std::uint32_t number, const Tlv& field) {
    switch (number) {
    case 3:
        matrix.targets = sequenceOf(field, target);
        break;
    case 4:
        matrix.sources = sequenceOf(field, source);
        break;
    case 5:
        matrix.connections = sequenceOf(field, connection);
        break;
    default:
        break;
    }
}

std::optional<Element> element(const Tlv& tlv) {
    if (tlv.tag.tagClass != ber::TagClass::Application || !tlv.tag.constructed) {
        fail("expected an element, found " + ber::tagName(tlv.tag), tlv.offset);
    }
    switch (tlv.tag.number) {
    case tags::parameter.number:
    case tags::qualifiedParameter.number:
        return treeElement<Parameter>(tlv, tlv.tag == tags::qualifiedParameter, noExtraFields);
    case tags::node.number:
    case tags::qualifiedNode.number:
        return treeElement<Node>(tlv, tlv.tag == tags::qualifiedNode, noExtraFields);
    case tags::matrix.number:
    case tags::qualifiedMatrix.number:
        return treeElement<Matrix>(tlv, tlv.tag == tags::qualifiedMatrix, matrixFields);
    case tags::function.number:
    case tags::qualifiedFunction.number:
        return treeElement<Function>(tlv, tlv.tag == tags::qualifiedFunction, noExtraFields);
    case tags::command.number:
        return command(tlv);
    default:
        return std::nullopt;
    }
}

StreamEntry streamEntry(const Tlv& tlv) {
    ber::expectTag(tlv, tags::streamEntry);
    std::optional<std::int32_t> identifier;
    std::optional<Value> streamValue;
    forEachField(tlv, [&](std::uint32_t number, const Tlv& field) {
        if (number == 0) identifier = integer32(field);
        if (number == 1) streamValue = requiredValue(field);
    });
    return {required(identifier, "streamIdentifier", tlv), required(streamValue, "streamValue", tlv)};
}

InvocationResult invocationResult(const Tlv& tlv) {
    std::optional<std::int32_t> identifier;
    InvocationResult result;
    forEachField(tlv, [&](std::uint32_t number, const Tlv& field) {
        if (number == 0) identifier = integer32(field);
        if (number == 1) result.success = ber::boolean(field);
        if (number == 2) result.result = tuple(field);
    });
    result.invocationId = required(identifier, "invocationId", tlv);
    return result;
}

Root root(const Tlv& tlv) {
    ber::expectTag(tlv, tags::root);
    Reader inner = Reader::inside(tlv);
    if (inner.atEnd()) {
        return RootElements{};
    }
    const Tlv choice = inner.next();
    if (!inner.atEnd()) {
        fail("Root holds more than one value", inner.offset());
    }
    if (choice.tag == tags::rootElementCollection) {
        return RootElements{elementCollection(choice)};
    }
    if (choice.tag == tags::streamCollection) {
        StreamCollection streams;
        forEachField(choice, [&](std::uint32_t, const Tlv& item) { streams.entries.push_back(streamEntry(item)); });
        return streams;
    }
    if (choice.tag == tags::invocationResult) {
        return invocationResult(choice);
    }
    fail("Root holds " + ber::tagName(choice.tag), choice.offset);
}

}  // namespace

std::variant<Root, Diagnostic> decode(ByteView payload) {
    try {
        Reader reader(payload);
        Root decoded = root(reader.next());
        if (!reader.atEnd()) {
            fail("bytes after the Root", reader.offset());
        }
        return decoded;
    } catch (const DecodeFailure& failure) {
        return failure.diagnostic;
    }
}

}  // namespace ember::glow
