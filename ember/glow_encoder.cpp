#include "ember/glow_encoder.h"

#include <type_traits>

#include "ember/ber.h"
#include "ember/internal/glow_fields.h"
#include "ember/internal/glow_tags.h"

namespace ember::glow {
namespace {

using ber::Writer;
namespace tags = detail::tags;

// Writes [number] around what `body` writes.
template <typename Body>
void field(Writer& w, std::uint32_t number, Body&& body) {
    w.constructed(ber::context(number), body);
}

void put(Writer& w, std::int64_t value) { w.integer(value); }
void put(Writer& w, std::int32_t value) { w.integer(value); }
void put(Writer& w, bool value) { w.boolean(value); }
void put(Writer& w, double value) { w.real(value); }
void put(Writer& w, const std::string& value) { w.utf8(value); }
void put(Writer& w, const Octets& value) { w.octets(value.bytes); }
void put(Writer& w, const Path& value) { w.relativeOid(value); }

template <typename Enum>
requires std::is_enum_v<Enum>
void put(Writer& w, Enum value) { w.integer(static_cast<std::int32_t>(value)); }

template <typename... Alternatives>
void put(Writer& w, const std::variant<Alternatives...>& value) {
    std::visit([&](const auto& alternative) { put(w, alternative); }, value);
}

void put(Writer& w, const StringIntegerPair& pair);
void put(Writer& w, const StreamDescription& description);
void put(Writer& w, const Label& label);
void put(Writer& w, const TupleItemDescription& item);
void put(Writer& w, const Connection& connection);
void put(Writer& w, const std::vector<StringIntegerPair>& pairs);
void put(Writer& w, const Invocation& invocation);

// SEQUENCE OF [0] item, the form of every untagged collection.
template <typename Item>
void putSequence(Writer& w, const std::vector<Item>& items) {
    w.constructed(ber::universal::sequence, [&] {
        for (const Item& item : items) {
            field(w, 0, [&] { put(w, item); });
        }
    });
}

void put(Writer& w, const std::vector<Label>& labels) { putSequence(w, labels); }
void put(Writer& w, const std::vector<TupleItemDescription>& items) { putSequence(w, items); }
void put(Writer& w, const std::vector<Value>& values) { putSequence(w, values); }

// [number] around the value, when there is one.
template <typename T>
void optionalField(Writer& w, std::uint32_t number, const std::optional<T>& value) {
    if (value) {
        field(w, number, [&] { put(w, *value); });
    }
}

// An element with a signal number only: Target and Source.
void putSignal(Writer& w, const ber::Tag& tag, std::int32_t number) {
    w.constructed(tag, [&] { field(w, 0, [&] { put(w, number); }); });
}

void put(Writer& w, const StringIntegerPair& pair) {
    w.constructed(tags::stringIntegerPair, [&] {
        field(w, 0, [&] { put(w, pair.entryString); });
        field(w, 1, [&] { put(w, pair.entryInteger); });
    });
}

void put(Writer& w, const std::vector<StringIntegerPair>& pairs) {
    w.constructed(tags::stringIntegerCollection, [&] {
        for (const StringIntegerPair& pair : pairs) {
            field(w, 0, [&] { put(w, pair); });
        }
    });
}

void put(Writer& w, const StreamDescription& description) {
    w.constructed(tags::streamDescription, [&] {
        field(w, 0, [&] { put(w, description.format); });
        field(w, 1, [&] { put(w, description.offset); });
    });
}

void put(Writer& w, const Label& label) {
    w.constructed(tags::label, [&] {
        field(w, 0, [&] { put(w, label.basePath); });
        field(w, 1, [&] { put(w, label.description); });
    });
}

void put(Writer& w, const TupleItemDescription& item) {
    w.constructed(tags::tupleItemDescription, [&] {
        field(w, 0, [&] { put(w, item.type); });
        optionalField(w, 1, item.name);
    });
}

void put(Writer& w, const Connection& connection) {
    w.constructed(tags::connection, [&] {
        field(w, 0, [&] { put(w, connection.target); });
        field(w, 1, [&] { put(w, connection.sources); });
        optionalField(w, 2, connection.operation);
        optionalField(w, 3, connection.disposition);
    });
}

// A contents SET inside [1], its fields in the order of their numbers.
template <typename Contents>
void putContents(Writer& w, const Contents& c) {
    field(w, 1, [&] {
        w.constructed(ber::universal::set, [&] {
            detail::fields(
                c, [&](std::uint32_t number, const char*, const auto& member) { optionalField(w, number, member); });
        });
    });
}

void put(Writer& w, const Invocation& invocation) {
    w.constructed(tags::invocation, [&] {
        optionalField(w, 0, invocation.invocationId);
        optionalField(w, 1, invocation.arguments);
    });
}

void put(Writer& w, const Element& element);

void putChildren(Writer& w, const std::optional<ElementCollection>& children) {
    if (!children) {
        return;
    }
    field(w, 2, [&] {
        w.constructed(tags::elementCollection, [&] {
            for (const Element& child : *children) {
                field(w, 0, [&] { put(w, child); });
            }
        });
    });
}

// Field 0 (number or path), 1 (contents) and 2 (children) of a tree element, then
// what `extra` writes.
template <typename Kind, typename Extra>
void putTreeElement(Writer& w, const Kind& kind, const ber::Tag& numbered, const ber::Tag& qualified, Extra&& extra) {
    w.constructed(std::holds_alternative<Path>(kind.address) ? qualified : numbered, [&] {
        field(w, 0, [&] { put(w, kind.address); });
        if (kind.contents) {
            putContents(w, *kind.contents);
        }
        putChildren(w, kind.children);
        extra();
    });
}

void put(Writer& w, const Element& element) {
    std::visit(
        [&](const auto& kind) {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, Node>) {
                putTreeElement(w, kind, tags::node, tags::qualifiedNode, [] {});
            } else if constexpr (std::is_same_v<Kind, Parameter>) {
                putTreeElement(w, kind, tags::parameter, tags::qualifiedParameter, [] {});
            } else if constexpr (std::is_same_v<Kind, Function>) {
                putTreeElement(w, kind, tags::function, tags::qualifiedFunction, [] {});
            } else if constexpr (std::is_same_v<Kind, Matrix>) {
                putTreeElement(w, kind, tags::matrix, tags::qualifiedMatrix, [&] {
                    auto signals = [&](std::uint32_t number, const auto& list, const ber::Tag& tag) {
                        if (list) {
                            field(w, number, [&] {
                                w.constructed(ber::universal::sequence, [&] {
                                    for (std::int32_t signal : *list) {
                                        field(w, 0, [&] { putSignal(w, tag, signal); });
                                    }
                                });
                            });
                        }
                    };
                    signals(3, kind.targets, tags::target);
                    signals(4, kind.sources, tags::source);
                    if (kind.connections) {
                        field(w, 5, [&] { putSequence(w, *kind.connections); });
                    }
                });
            } else {
                static_assert(std::is_same_v<Kind, Command>, "every element kind is written");
                w.constructed(tags::command, [&] {
                    field(w, 0, [&] { put(w, kind.type); });
                    optionalField(w, 1, kind.dirFieldMask);
                    optionalField(w, 2, kind.invocation);
                });
            }
        },
        element);
}

void put(Writer& w, const StreamEntry& entry) {
    w.constructed(tags::streamEntry, [&] {
        field(w, 0, [&] { put(w, entry.streamIdentifier); });
        field(w, 1, [&] { put(w, entry.value); });
    });
}

}  // namespace

Bytes encode(const Root& root) {
    Writer w;
    w.constructed(tags::root, [&] {
        std::visit(
            [&](const auto& choice) {
                using Choice = std::decay_t<decltype(choice)>;
                if constexpr (std::is_same_v<Choice, RootElements>) {
                    w.constructed(tags::rootElementCollection, [&] {
                        for (const Element& element : choice.elements) {
                            field(w, 0, [&] { put(w, element); });
                        }
                    });
                } else if constexpr (std::is_same_v<Choice, StreamCollection>) {
                    w.constructed(tags::streamCollection, [&] {
                        for (const StreamEntry& entry : choice.entries) {
                            field(w, 0, [&] { put(w, entry); });
                        }
                    });
                } else {
                    w.constructed(tags::invocationResult, [&] {
                        field(w, 0, [&] { put(w, choice.invocationId); });
                        optionalField(w, 1, choice.success);
                        optionalField(w, 2, choice.result);
                    });
                }
            },
            root);
    });
    return w.take();
}

}  // namespace ember::glow
