#include "ember/glow_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <type_traits>

#include "ember/internal/glow_fields.h"

namespace ember::glow {
namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char each : text) {
        const auto c = static_cast<unsigned char>(each);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string text(std::int64_t value) { return std::to_string(value); }
std::string text(std::int32_t value) { return std::to_string(value); }
std::string text(std::uint32_t value) { return std::to_string(value); }
std::string text(bool value) { return value ? "true" : "false"; }
std::string text(const std::string& value) { return quoted(value); }

std::string text(double value) {
    if (std::isnan(value)) return "nanr";
    if (std::isinf(value)) return value > 0 ? "infr" : "-infr";
    char out[40];
    const auto end = std::to_chars(out, out + sizeof out - 1, value).ptr;  // shortest form that reads back
    return std::string(out, end) + "r";
}

std::string text(const Octets& value) {
    std::string out = "<";
    for (std::uint8_t byte : value.bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        out += hex;
    }
    return out + ">";
}

std::string text(const Path& path) {
    std::string out;
    for (std::uint32_t arc : path) {
        out += (out.empty() ? "" : ".") + std::to_string(arc);
    }
    return out.empty() ? "-" : out;
}

template <typename Enum>
requires std::is_enum_v<Enum> std::string text(Enum value) { return std::to_string(static_cast<std::int32_t>(value)); }

template <typename... Alternatives>
std::string text(const std::variant<Alternatives...>& value) {
    return std::visit([](const auto& alternative) { return text(alternative); }, value);
}

std::string text(const Invocation& invocation);
std::string text(const StreamEntry& entry);

std::string text(const StringIntegerPair& pair) { return quoted(pair.entryString) + "=" + text(pair.entryInteger); }
std::string text(const StreamDescription& d) { return "format " + text(d.format) + " offset " + text(d.offset); }
std::string text(const Label& label) { return text(label.basePath) + " " + quoted(label.description); }
std::string text(const TupleItemDescription& item) {
    return text(item.type) + (item.name ? " " + quoted(*item.name) : "");
}

std::string text(const Connection& c) {
    std::string out = text(c.target) + "<-";
    for (std::size_t i = 0; i < c.sources.size(); ++i) {
        out += (i ? "," : "") + text(c.sources[i]);
    }
    if (c.operation) out += " op=" + text(*c.operation);
    if (c.disposition) out += " disposition=" + text(*c.disposition);
    return out;
}

template <typename Item>
std::string text(const std::vector<Item>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += (i ? " " : "") + text(items[i]);
    }
    return out + "]";
}

// Collects " name=value" for each field present.
class Fields {
public:
    template <typename T>
    Fields& add(const char* name, const std::optional<T>& value) {
        if (value) add(name, *value);
        return *this;
    }
    template <typename T>
    Fields& add(const char* name, const T& value) {
        out_ += (out_.empty() ? "" : " ") + std::string(name) + "=" + text(value);
        return *this;
    }
    std::string braced() const { return "{" + out_ + "}"; }

private:
    std::string out_;
};

template <typename Contents>
requires requires(const Contents& c) {
    detail::fields(c, [](std::uint32_t, const char*, const auto&) {});
}
std::string text(const Contents& c) {
    Fields present;
    detail::fields(c, [&](std::uint32_t, const char* name, const auto& member) { present.add(name, member); });
    return present.braced();
}

std::string text(const Invocation& invocation) {
    return Fields().add("invocationId", invocation.invocationId).add("arguments", invocation.arguments).braced();
}

std::string text(const Element& element);

std::string text(const ElementCollection& elements) {
    std::string out = "[";
    for (std::size_t i = 0; i < elements.size(); ++i) {
        out += (i ? " " : "") + text(elements[i]);
    }
    return out + "]";
}

template <typename Kind>
std::string treeElement(const char* name, const Kind& kind) {
    std::string out = std::string(name) + " " + text(kind.address);
    if (kind.contents) out += " " + text(*kind.contents);
    if (kind.children) out += " children" + text(*kind.children);
    return out;
}

std::string text(const Element& element) {
    return std::visit(
        [](const auto& kind) -> std::string {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, Node>) {
                return treeElement("Node", kind);
            } else if constexpr (std::is_same_v<Kind, Parameter>) {
                return treeElement("Parameter", kind);
            } else if constexpr (std::is_same_v<Kind, Function>) {
                return treeElement("Function", kind);
            } else if constexpr (std::is_same_v<Kind, Matrix>) {
                std::string out = treeElement("Matrix", kind);
                if (kind.targets) out += " targets" + text(*kind.targets);
                if (kind.sources) out += " sources" + text(*kind.sources);
                if (kind.connections) out += " connections" + text(*kind.connections);
                return out;
            } else {
                return "Command " + text(kind.type) +
                       (kind.dirFieldMask || kind.invocation ? " " + Fields()
                                                                         .add("dirFieldMask", kind.dirFieldMask)
                                                                         .add("invocation", kind.invocation)
                                                                         .braced()
                                                             : "");
            }
        },
        element);
}

std::string text(const StreamEntry& entry) { return text(entry.streamIdentifier) + "=" + text(entry.value); }

}  // namespace

std::string toText(const Root& root) {
    return std::visit(
        [](const auto& choice) -> std::string {
            using Choice = std::decay_t<decltype(choice)>;
            if constexpr (std::is_same_v<Choice, RootElements>) {
                return "elements" + text(choice.elements);
            } else if constexpr (std::is_same_v<Choice, StreamCollection>) {
                return "streams" + text(choice.entries);
            } else {
                return "invocationResult " + Fields()
                                                 .add("invocationId", choice.invocationId)
                                                 .add("success", choice.success)
                                                 .add("result", choice.result)
                                                 .braced();
            }
        },
        root);
}

std::string toText(const Element& element) { return text(element); }
std::string toText(const Value& value) { return text(value); }

}  // namespace ember::glow
