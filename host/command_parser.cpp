/*
 * Turns command text into a typed HostCommand and back, both driven by the rows of one
 * compile-time grammar. parseHostCommand picks a row by the two letters, splitFields cuts the rest
 * into views without knowing the command, and parseWith counts those fields and reads them into
 * struct members through the FieldTraits of their kind. In the other direction withRule finds the
 * row from the command's type, and commandText writes the fields through the same traits. A
 * Failure travels up as an error string, the second alternative of ParsedCommand.
 */
#include "host/command_parser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

#include "host/internal/command_grammar.h"

namespace orva::host {

namespace {

using namespace detail;

// The text is a view into the command, without its quotes; `quoted` remembers that they were
// there, so that '5' and 5 stay different.
struct Field {
    bool quoted;
    std::string_view text;
};

// "field 3": a field named by its position, counted from 1; made only for an error.
std::string fieldName(std::size_t index) { return "field " + std::to_string(index + 1); }

// A signed decimal without "+" that fits in 32 bits.
std::optional<int> toNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    // from_chars skips no leading space, reports a value past int's range as an error, and leaves
    // `stop` at the first character it did not use: "12x" stops at the x and is refused.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// Quotes a piece of input for an error message and cuts it after 40 characters, so that a very
// long field cannot fill the message: 41 characters come out as the first 40 and "...".
std::string quoted(std::string_view text) {
    constexpr std::size_t shown = 40;
    std::string result(1, '\'');
    result += text.substr(0, shown);
    result += text.size() > shown ? "...'" : "'";
    return result;
}

// A text field as a component writes it: " 'text'".
void appendQuoted(std::string& text, std::string_view field) {
    text += " '";
    text += field;
    text += '\'';
}

// What one kind of field says about itself and how it reads a field into a command.
template <class F>
struct FieldTraits;

// A number field read into `into`; the error names the field by its position.
Failure readNumber(const Field& field, std::size_t position, int& into) {
    if (field.quoted) {
        return fieldName(position) + " must be a number, got the text " + quoted(field.text);
    }
    const std::optional<int> value = toNumber(field.text);
    if (!value) {
        return fieldName(position) + " is not a 32-bit decimal number: " + quoted(field.text);
    }
    into = *value;
    return std::nullopt;
}

Failure readText(const Field& field, std::size_t position, std::string_view& into) {
    if (!field.quoted) {
        return fieldName(position) + " must be a quoted text, got " + quoted(field.text);
    }
    into = field.text;
    return std::nullopt;
}

// In these specializations format() writes the form that read() accepts, so a change to one must
// be made in both or commandText no longer parses back. The primary template has no body, so a
// field kind without a specialization fails to compile where its traits are asked for.
template <class C>
struct FieldTraits<NumberField<C>> {
    static constexpr bool optional = false;
    static std::string usage(const NumberField<C>& f) { return std::string(f.name); }
    static Failure read(const NumberField<C>& f, const Field& field, std::size_t position, C& command) {
        return readNumber(field, position, command.*f.member);
    }
    static void format(const NumberField<C>& f, const C& command, std::string& text) {
        text += ' ';
        text += std::to_string(command.*f.member);
    }
};
template <class C>
struct FieldTraits<OptionalNumberField<C>> {
    static constexpr bool optional = true;
    static std::string usage(const OptionalNumberField<C>& f) { return "[" + std::string(f.name) + "]"; }
    static Failure read(const OptionalNumberField<C>& f, const Field& field, std::size_t position, C& command) {
        // readNumber needs a plain int, so the value goes through a local; the optional member is
        // set only on success and otherwise stays empty, which format() writes as nothing.
        int value = 0;
        Failure failure = readNumber(field, position, value);
        if (!failure) {
            command.*f.member = value;
        }
        return failure;
    }
    static void format(const OptionalNumberField<C>& f, const C& command, std::string& text) {
        if (command.*f.member) {
            text += ' ';
            text += std::to_string(*(command.*f.member));
        }
    }
};
template <class C>
struct FieldTraits<FlagField<C>> {
    static constexpr bool optional = false;
    static std::string usage(const FlagField<C>& f) { return std::string(f.name); }
    static Failure read(const FlagField<C>& f, const Field& field, std::size_t position, C& command) {
        int value = 0;
        if (Failure failure = readNumber(field, position, value)) {
            return failure;
        }
        if (value != 0 && value != 1) {
            return fieldName(position) + " must be 0 or 1, got " + std::to_string(value);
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
    static Failure read(const TextField<C>& f, const Field& field, std::size_t position, C& command) {
        return readText(field, position, command.*f.member);
    }
    static void format(const TextField<C>& f, const C& command, std::string& text) {
        appendQuoted(text, command.*f.member);
    }
};
template <class C>
struct FieldTraits<OptionalTextField<C>> {
    static constexpr bool optional = true;
    static std::string usage(const OptionalTextField<C>& f) { return "['" + std::string(f.name) + "']"; }
    static Failure read(const OptionalTextField<C>& f, const Field& field, std::size_t position, C& command) {
        std::string_view value;
        Failure failure = readText(field, position, value);
        if (!failure) {
            command.*f.member = value;
        }
        return failure;
    }
    static void format(const OptionalTextField<C>& f, const C& command, std::string& text) {
        if (command.*f.member) {
            appendQuoted(text, *(command.*f.member));
        }
    }
};
// Read whole into `property`; cut at its first "=" once every field is read (split()).
template <class C>
struct FieldTraits<AssignmentField<C>> {
    static constexpr bool optional = false;
    static std::string usage(const AssignmentField<C>& f) { return "'" + std::string(f.name) + "'"; }
    static Failure read(const AssignmentField<C>& f, const Field& field, std::size_t position, C& command) {
        return readText(field, position, command.*f.property);
    }
    static Failure split(const AssignmentField<C>& f, std::size_t position, C& command) {
        std::string_view& assignment = command.*f.property;
        const std::size_t equals = assignment.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            return fieldName(position) + " must be 'property=value', got " + quoted(assignment);
        }
        // `assignment` refers to the property member itself, so the value must be cut out before
        // the next line shortens it. Only the first '=' counts: 'text=a=b' gives "text" and "a=b",
        // and 'text=' gives an empty value.
        command.*f.value = assignment.substr(equals + 1);
        assignment = assignment.substr(0, equals);
        return std::nullopt;
    }
    static void format(const AssignmentField<C>& f, const C& command, std::string& text) {
        text += " '";
        text += command.*f.property;
        text += '=';
        text += command.*f.value;
        text += '\'';
    }
};

// Calls each(element) for every element of a tuple, in order: every field of a rule,
// or every rule of the grammar.
template <class Tuple, class Each>
constexpr void forEachOf(const Tuple& tuple, Each&& each) {
    // The fold over the comma operator runs left to right and cannot stop early, so a caller that
    // may fail guards the later elements itself, as parseWith does with `failure`.
    std::apply([&](const auto&... element) { (each(element), ...); }, tuple);
}

// This and isAssignment let if constexpr drop code that would not compile for the other kinds: the
// marker has no FieldTraits, and only an assignment has split().
template <class F>
constexpr bool isAddMarker = false;
template <class C>
constexpr bool isAddMarker<AddMarker<C>> = true;
template <class F>
constexpr bool isAssignment = false;
template <class C>
constexpr bool isAssignment<AssignmentField<C>> = true;

// The most fields a text of any command can have, its 'ADD' included.
constexpr std::size_t mostFields =
    std::apply([](const auto&... rule) { return std::max({std::tuple_size_v<decltype(rule.fields)>...}); }, grammar);

// The fields after the letters, seen in place in the text: every field is checked and
// counted, the first mostFields kept (a text with more fails on its count).
struct Fields {
    std::array<Field, mostFields> at{};
    std::size_t count = 0;
};

// Cuts the fields after the letters; each must follow exactly one space.
Failure splitFields(std::string_view rest, Fields& fields) {
    std::size_t pos = 0;
    // Each turn begins on the space before a field and ends just after that field. For " 12 x 3"
    // the cuts end at 3, 5 and 7, giving three fields.
    while (pos < rest.size()) {
        if (rest[pos] != ' ') {
            return fieldName(fields.count) + " does not follow a space";
        }
        ++pos;
        // A second space and a trailing space both end here: "RR  1" reports field 1 as empty, and
        // "RR 1 " reports field 2.
        if (pos == rest.size() || rest[pos] == ' ') {
            return fieldName(fields.count) + " is empty (one space between fields)";
        }
        Field field;
        if (rest[pos] == '\'') {
            const std::size_t close = rest.find('\'', pos + 1);
            if (close == std::string_view::npos) {
                return "unterminated quote in " + fieldName(fields.count);
            }
            field = {true, rest.substr(pos + 1, close - pos - 1)};
            pos = close + 1;
            if (pos < rest.size() && rest[pos] != ' ') {
                return fieldName(fields.count) + " goes on after its closing quote";
            }
        } else {
            // find gives npos for the last field, which min turns into the end of the text. A
            // quote further inside, as in ab'c, has no special meaning.
            const std::size_t end = std::min(rest.find(' ', pos), rest.size());
            field = {false, rest.substr(pos, end - pos)};
            pos = end;
        }
        if (fields.count < fields.at.size()) {
            fields.at[fields.count] = field;
        }
        ++fields.count;
    }
    return std::nullopt;
}

// The fields of a rule without its 'ADD' marker, and the marker (a null member when none).
template <class C>
struct Shape {
    std::size_t most = 0;      // fields without the marker
    std::size_t optional = 0;  // of those, how many may be left out at the end
    bool C::*add = nullptr;
};

template <class C, class... Fields>
constexpr Shape<C> shapeOf(const Rule<C, Fields...>& rule) {
    Shape<C> shape;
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

template <class C, class... RuleFields>
ParsedCommand parseWith(const Rule<C, RuleFields...>& rule, Fields& fields) {
    const Shape<C> shape = shapeOf(rule);
    C command{};
    // The marker is looked for only when there is one field more than the rule can otherwise take,
    // so at[shape.most] exists: mostFields counts the marker too. For "GR 301 39 41 'ADD'" most is
    // 3 and count is 4, at[3] is the marker, and the count drops to 3 so that the check below sees
    // only the plain fields.
    if (shape.add != nullptr && fields.count == shape.most + 1) {
        const Field& last = fields.at[shape.most];
        if (!last.quoted || last.text != "ADD") {
            return fieldName(shape.most) + " must be 'ADD', got " + quoted(last.text);
        }
        command.*shape.add = true;
        --fields.count;
    }
    // `optional` is never more than `most`, so the subtraction cannot wrap. Passing this check
    // also keeps the reads that follow inside `fields.at`.
    if (fields.count < shape.most - shape.optional || fields.count > shape.most) {
        return std::string(rule.letters) + " takes " + std::to_string(shape.most - shape.optional) +
               (shape.optional > 0 || shape.add != nullptr ? " or more" : "") + " fields (" + usageOf(rule) +
               "), got " + std::to_string(fields.count);
    }
    // Every field's form first, in order; then the conditions on whole fields.
    Failure failure;
    // The position leaves the marker out, so it matches both `fields.at` and the number in an
    // error. Positions from fields.count on are optional fields left out, whose members keep their
    // value from C{}.
    std::size_t index = 0;
    forEachOf(rule.fields, [&](const auto& field) {
        using F = std::decay_t<decltype(field)>;
        if constexpr (!isAddMarker<F>) {
            if (!failure && index < fields.count) {
                failure = FieldTraits<F>::read(field, fields.at[index], index, command);
            }
            ++index;
        }
    });
    // Runs before split(), so a check sees an assignment still whole in `property`, with `value`
    // not yet filled.
    if (!failure && rule.check != nullptr) {
        failure = rule.check(command);
    }
    index = 0;
    forEachOf(rule.fields, [&](const auto& field) {
        using F = std::decay_t<decltype(field)>;
        if constexpr (isAssignment<F>) {
            if (!failure) {
                failure = FieldTraits<F>::split(field, index, command);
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

// The row is taken by position alone, so the grammar's rows must stand in the order of the
// HostCommand alternatives: a swapped pair would make commandLetters return the other command's
// letters. std::visit also requires `visit` to return the same type for each alternative.
template <class Visit>
auto withRule(const HostCommand& command, Visit&& visit) {
    return std::visit(
        [&](const auto& each) {
            using C = std::decay_t<decltype(each)>;
            return visit(std::get<variantIndex<C>()>(grammar), each);
        },
        command);
}

// Dispatch in one step: the two letters index a table made from the grammar at compile
// time, which gives the row, whose parser the second table holds.
constexpr std::size_t rowCount = std::tuple_size_v<std::decay_t<decltype(grammar)>>;
constexpr std::size_t letterCount = 'Z' - 'A' + 1;

// Both letters must be 'A' to 'Z', which parseHostCommand checks first. "GR" gives 6 * 26 + 17 =
// 173, and the slots run from 0 for "AA" to 675 for "ZZ".
constexpr std::size_t letterSlot(char first, char second) {
    return static_cast<std::size_t>(first - 'A') * letterCount + static_cast<std::size_t>(second - 'A');
}

// For each pair of upper-case letters its grammar row plus one; 0 where no command has them.
constexpr auto rowOfLetters = [] {
    std::array<std::uint8_t, letterCount * letterCount> rows{};
    std::uint8_t row = 0;
    // `row` is incremented before it is stored, so the first row is stored as 1 and 0 stays free
    // for no command.
    forEachOf(grammar, [&](const auto& rule) { rows[letterSlot(rule.letters[0], rule.letters[1])] = ++row; });
    return rows;
}();
static_assert(rowCount < 255);
// Rows with the same letters share a slot, where the later overwrites the earlier, so fewer slots
// than rows would be filled.
static_assert(std::count_if(rowOfLetters.begin(), rowOfLetters.end(), [](std::uint8_t row) { return row != 0; }) ==
                  rowCount,
              "two rows of the grammar have the same letters");

// One function per row: they share a signature and so fit in a plain table, while each still works
// on a rule of its own type.
template <std::size_t Row>
ParsedCommand parseRow(std::string_view rest) {
    Fields fields;
    if (Failure failure = splitFields(rest, fields)) {
        return std::move(*failure);
    }
    return parseWith(std::get<Row>(grammar), fields);
}

using RowParser = ParsedCommand (*)(std::string_view rest);
constexpr auto rowParsers = []<std::size_t... Row>(std::index_sequence<Row...>) {
    return std::array<RowParser, rowCount>{&parseRow<Row>...};
}
(std::make_index_sequence<rowCount>{});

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
    const std::uint8_t row = rowOfLetters[letterSlot(text[0], text[1])];
    if (row == 0) {
        return "unknown command " + quoted(text.substr(0, 2));
    }
    // The table holds the row plus one, hence the minus one. The size check above makes substr(2)
    // valid; for a text of just two letters it is empty and gives no fields.
    return rowParsers[row - 1](text.substr(2));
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
                // The marker has no traits, so it is written here; when it is not set it adds
                // nothing, like an optional field without a value.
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
