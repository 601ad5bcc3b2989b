#include "host/command_parser.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "host/internal/command_grammar.h"

namespace orva::host {

namespace {

using namespace detail;

struct Field {
    bool quoted;
    std::string_view text;
};

// Cuts the fields after the letters; each must follow exactly one space.
std::variant<std::vector<Field>, std::string> splitFields(std::string_view rest) {
    std::vector<Field> fields;
    std::size_t pos = 0;
    while (pos < rest.size()) {
        const std::string number = std::to_string(fields.size() + 1);
        if (rest[pos] != ' ') {
            return "field " + number + " does not follow a space";
        }
        ++pos;
        if (pos == rest.size() || rest[pos] == ' ') {
            return "field " + number + " is empty (one space between fields)";
        }
        if (rest[pos] == '\'') {
            const std::size_t close = rest.find('\'', pos + 1);
            if (close == std::string_view::npos) {
                return "unterminated quote in field " + number;
            }
            fields.push_back({true, rest.substr(pos + 1, close - pos - 1)});
            pos = close + 1;
            if (pos < rest.size() && rest[pos] != ' ') {
                return "field " + number + " goes on after its closing quote";
            }
        } else {
            const std::size_t end = std::min(rest.find(' ', pos), rest.size());
            fields.push_back({false, rest.substr(pos, end - pos)});
            pos = end;
        }
    }
    return fields;
}

// A signed decimal without "+" that fits in 32 bits.
std::optional<int> toNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::string quoted(std::string_view text) {
    constexpr std::size_t shown = 40;
    std::string result(1, '\'');
    result += text.substr(0, shown);
    result += text.size() > shown ? "...'" : "'";
    return result;
}

// What one kind of field says about itself and how it reads a field into a command.
template <class F>
struct FieldTraits;

// A number field read into `into`; the error names the field by its position.
Failure readNumber(const Field& field, const std::string& position, int& into) {
    if (field.quoted) {
        return "field " + position + " must be a number, got the text " + quoted(field.text);
    }
    const std::optional<int> value = toNumber(field.text);
    if (!value) {
        return "field " + position + " is not a 32-bit decimal number: " + quoted(field.text);
    }
    into = *value;
    return std::nullopt;
}

Failure readText(const Field& field, const std::string& position, std::string& into) {
    if (!field.quoted) {
        return "field " + position + " must be a quoted text, got " + quoted(field.text);
    }
    into = field.text;
    return std::nullopt;
}

template <class C>
struct FieldTraits<NumberField<C>> {
    static constexpr bool optional = false;
    static std::string usage(const NumberField<C>& f) { return std::string(f.name); }
    static Failure read(const NumberField<C>& f, const Field& field, const std::string& position, C& command) {
        return readNumber(field, position, command.*f.member);
    }
    static void format(const NumberField<C>& f, const C& command, std::string& text) {
        text += ' ' + std::to_string(command.*f.member);
    }
};
template <class C>
struct FieldTraits<OptionalNumberField<C>> {
    static constexpr bool optional = true;
    static std::string usage(const OptionalNumberField<C>& f) { return "[" + std::string(f.name) + "]"; }
    static Failure read(const OptionalNumberField<C>& f, const Field& field, const std::string& position, C& command) {
        int value = 0;
        Failure failure = readNumber(field, position, value);
        if (!failure) {
            command.*f.member = value;
        }
        return failure;
    }
    static void format(const OptionalNumberField<C>& f, const C& command, std::string& text) {
        if (command.*f.member) {
            text += ' ' + std::to_string(*(command.*f.member));
        }
    }
};
template <class C>
struct FieldTraits<FlagField<C>> {
    static constexpr bool optional = false;
    static std::string usage(const FlagField<C>& f) { return std::string(f.name); }
    static Failure read(const FlagField<C>& f, const Field& field, const std::string& position, C& command) {
        int value = 0;
        if (Failure failure = readNumber(field, position, value)) {
            return failure;
        }
        if (value != 0 && value != 1) {
            return "field " + position + " must be 0 or 1, got " + std::to_string(value);
        }
        command.*f.member = value == 1;
        return std::nullopt;
    }
    static void format(const FlagField<C>& f, const C& command, std::string& text) {
        text += command.*f.member ? " 1" : " 0";
    }
};
template <class C>
struct FieldTraits<TextField<C>> {
    static constexpr bool optional = false;
    static std::string usage(const TextField<C>& f) { return "'" + std::string(f.name) + "'"; }
    static Failure read(const TextField<C>& f, const Field& field, const std::string& position, C& command) {
        return readText(field, position, command.*f.member);
    }
    static void format(const TextField<C>& f, const C& command, std::string& text) {
        text += " '" + command.*f.member + "'";
    }
};
template <class C>
struct FieldTraits<OptionalTextField<C>> {
    static constexpr bool optional = true;
    static std::string usage(const OptionalTextField<C>& f) { return "['" + std::string(f.name) + "']"; }
    static Failure read(const OptionalTextField<C>& f, const Field& field, const std::string& position, C& command) {
        std::string value;
        Failure failure = readText(field, position, value);
        if (!failure) {
            command.*f.member = std::move(value);
        }
        return failure;
    }
    static void format(const OptionalTextField<C>& f, const C& command, std::string& text) {
        if (command.*f.member) {
            text += " '" + *(command.*f.member) + "'";
        }
    }
};
// Read whole into `property`; cut at its first "=" once every field is read (split()).
template <class C>
struct FieldTraits<AssignmentField<C>> {
    static constexpr bool optional = false;
    static std::string usage(const AssignmentField<C>& f) { return "'" + std::string(f.name) + "'"; }
    static Failure read(const AssignmentField<C>& f, const Field& field, const std::string& position, C& command) {
        return readText(field, position, command.*f.property);
    }
    static Failure split(const AssignmentField<C>& f, const std::string& position, C& command) {
        std::string& assignment = command.*f.property;
        const std::size_t equals = assignment.find('=');
        if (equals == std::string::npos || equals == 0) {
            return "field " + position + " must be 'property=value', got " + quoted(assignment);
        }
        command.*f.value = assignment.substr(equals + 1);
        assignment.resize(equals);
        return std::nullopt;
    }
    static void format(const AssignmentField<C>& f, const C& command, std::string& text) {
        text += " '" + command.*f.property + "=" + command.*f.value + "'";
    }
};

// Calls each(element) for every element of a tuple, in order: every field of a rule,
// or every rule of the grammar.
template <class Tuple, class Each>
void forEachOf(const Tuple& tuple, Each&& each) {
    std::apply([&](const auto&... element) { (each(element), ...); }, tuple);
}

template <class F>
constexpr bool isAddMarker = false;
template <class C>
constexpr bool isAddMarker<AddMarker<C>> = true;
template <class F>
constexpr bool isAssignment = false;
template <class C>
constexpr bool isAssignment<AssignmentField<C>> = true;

// The fields of a rule without its 'ADD' marker, and the marker (a null member when none).
template <class C, class... Fields>
struct Shape {
    std::size_t most = 0;      // fields without the marker
    std::size_t optional = 0;  // of those, how many may be left out at the end
    bool C::*add = nullptr;
};

template <class C, class... Fields>
Shape<C, Fields...> shapeOf(const Rule<C, Fields...>& rule) {
    Shape<C, Fields...> shape;
    forEachOf(rule.fields, [&](const auto& field) {
        using F = std::decay_t<decltype(field)>;
        if constexpr (isAddMarker<F>) {
            shape.add = field.member;
        } else {
            ++shape.most;
            shape.optional += FieldTraits<F>::optional ? 1 : 0;
        }
    });
    return shape;
}

template <class C, class... Fields>
std::string usageOf(const Rule<C, Fields...>& rule) {
    std::string usage(rule.letters);
    forEachOf(rule.fields, [&](const auto& field) {
        using F = std::decay_t<decltype(field)>;
        if constexpr (isAddMarker<F>) {
            usage += " ['ADD']";
        } else {
            usage += ' ' + FieldTraits<F>::usage(field);
        }
    });
    return usage;
}

template <class C, class... Fields>
ParsedCommand parseWith(const Rule<C, Fields...>& rule, std::vector<Field>& fields) {
    const auto shape = shapeOf(rule);
    C command{};
    if (shape.add != nullptr && fields.size() == shape.most + 1) {
    if (!fields.back().quoted || fields.back().text != "ADD") {
        return "field " + std::to_string(shape.most + 1) + " must be 'ADD', got " + quoted(fields.back().text);
    }
    command.*shape.add = true;
    fields.pop_back();
    }
    if (fields.size() < shape.most - shape.optional || fields.size() > shape.most) {
    return std::string(rule.letters) + " takes " + std::to_string(shape.most - shape.optional) +
           (shape.optional > 0 || shape.add != nullptr ? " or more" : "") + " fields (" + usageOf(rule) +
           "), got " + std::to_string(fields.size());
    }
    // Every field's form first, in order; then the conditions on whole fields.
    Failure failure;
    std::size_t index = 0;
    forEachOf(rule.fields, [&](const auto& field) {
        using F = std::decay_t<decltype(field)>;
        if constexpr (!isAddMarker<F>) {
            if (!failure && index < fields.size()) {
                failure = FieldTraits<F>::read(field, fields[index], std::to_string(index + 1), command);
            }
            ++index;
        }
    });
    if (!failure && rule.check != nullptr) {
    failure = rule.check(command);
    }
    index = 0;
    forEachOf(rule.fields, [&](const auto& field) {
        using F = std::decay_t<decltype(field)>;
        if constexpr (isAssignment<F>) {
            if (!failure) {
                failure = FieldTraits<F>::split(field, std::to_string(index + 1), command);
            }
        }
        index += isAddMarker<F> ? 0 : 1;
    });
    if (failure) {
    return std::move(*failure);
    }
    return HostCommand(std::move(command));
}

// The position of a command's type among the HostCommand alternatives, which is also
// the position of its grammar row.
template <class C, std::size_t I = 0>
constexpr std::size_t variantIndex() {
    if constexpr (std::is_same_v<std::variant_alternative_t<I, HostCommand>, C>) {
    return I;
    } else {
    return variantIndex<C, I + 1>();
    }
}

template <class Visit>
auto withRule(const HostCommand& command, Visit&& visit) {
    return std::visit(
    [&](const auto& each) {
        using C = std::decay_t<decltype(each)>;
        return visit(std::get<variantIndex<C>()>(grammar), each);
    },
    command);
}

}  // namespace

ParsedCommand parseHostCommand(std::string_view text) {
    if (text.empty()) {
    return std::string("empty command");
    }
    if (text.size() > maxCommandLength) {
    return "command of " + std::to_string(text.size()) + " characters is too long (max " +
           std::to_string(maxCommandLength) + ")";
    }
    const auto isUpper = [](char c) { return c >= 'A' && c <= 'Z'; };
    if (text.size() < 2 || !isUpper(text[0]) || !isUpper(text[1])) {
    return "a command begins with two upper-case letters, got " + quoted(text.substr(0, 2));
    }
    const std::string_view letters = text.substr(0, 2);
    std::optional<ParsedCommand> parsed;
    forEachOf(grammar, [&](const auto& rule) {
        if (!parsed && rule.letters == letters) {
            auto split = splitFields(text.substr(2));
            if (auto* error = std::get_if<std::string>(&split)) {
                parsed = std::move(*error);
            } else {
                parsed = parseWith(rule, std::get<std::vector<Field>>(split));
            }
        }
    });
    if (!parsed) {
        return "unknown command " + quoted(letters);
    }
    return std::move(*parsed);
}

std::string_view commandLetters(const HostCommand& command) {
    return withRule(command, [](const auto& rule, const auto&) { return rule.letters; });
}

std::string commandUsage(const HostCommand& command) {
    return withRule(command, [](const auto& rule, const auto&) { return usageOf(rule); });
}

std::string commandText(const HostCommand& command) {
    return withRule(command, [](const auto& rule, const auto& each) {
        std::string text(rule.letters);
        forEachOf(rule.fields, [&](const auto& field) {
            using F = std::decay_t<decltype(field)>;
            if constexpr (isAddMarker<F>) {
                if (each.*field.member) {
                    text += " 'ADD'";
                }
            } else {
                FieldTraits<F>::format(field, each, text);
            }
        });
        return text;
    });
}

}  // namespace orva::host
