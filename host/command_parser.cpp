#include "host/command_parser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "host/internal/careful_command_parser.h"
#include "host/internal/command_grammar.h"

namespace orva::host {

namespace {

using namespace detail;

// A field as cut from the text: its characters, without the quotes when it had them.
struct Field {
    bool quoted;
    std::string_view text;
};

// "field 3": a field named by its position, counted from 1; made only for an error.
std::string fieldName(std::size_t index) { return "field " + std::to_string(index + 1); }

// Reads the signed decimal without "+" that begins at `at`, into `into` if it fits in 32
// bits: where its digits stop, or null (`into` left alone) when there are none or it
// does not fit. It reads what std::from_chars reads, at a third of the cost on the short
// numbers of a command.
const char* readDecimal(const char* at, const char* end, int& into) {
    const bool negative = at != end && *at == '-';
    at += negative ? 1 : 0;
    const auto digitAt = [](const char* c) { return static_cast<unsigned>(static_cast<unsigned char>(*c)) - '0'; };
    if (at == end || digitAt(at) > 9) {
        return nullptr;
    }
    const std::uint64_t most = (std::uint64_t{1} << 31) - (negative ? 0 : 1);  // the magnitude of the end
    std::uint64_t magnitude = digitAt(at);
    for (++at; at != end && digitAt(at) <= 9; ++at) {
        magnitude = magnitude * 10 + digitAt(at);
        if (magnitude > most) {
            return nullptr;
        }
    }
    into = static_cast<int>(negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude));
    return at;
}

// A text that is a whole such decimal.
bool toNumber(std::string_view text, int& into) {
    const char* end = text.data() + text.size();
    int value = 0;
    if (readDecimal(text.data(), end, value) != end) {
        return false;
    }
    into = value;
    return true;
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

// The fields after the letters, read from the front.
struct Cursor {
    const char* at;
    const char* end;
};

// Every field follows exactly one space and ends at a space or the end of the text; a
// field that begins with a quote runs to the next quote, any other to where it ends.
bool endsField(const char* at, const char* end) { return at == end || *at == ' '; }

enum class Cut { Field, Empty, Unterminated, AfterQuote };

// Cuts the field at the cursor, which is just past the space the field follows, and
// moves the cursor past the field; on a fault the cursor is left anywhere.
Cut cutField(Cursor& cursor, Field& field) {
    const char* at = cursor.at;
    if (endsField(at, cursor.end)) {
        return Cut::Empty;
    }
    if (*at == '\'') {
        ++at;
        const auto* close = static_cast<const char*>(std::memchr(at, '\'', static_cast<std::size_t>(cursor.end - at)));
        if (close == nullptr) {
            return Cut::Unterminated;
        }
        field = {true, std::string_view(at, static_cast<std::size_t>(close - at))};
        cursor.at = close + 1;
        return endsField(cursor.at, cursor.end) ? Cut::Field : Cut::AfterQuote;
    }
    const char* stop = at;
    while (!endsField(stop, cursor.end)) {
        ++stop;
    }
    field = {false, std::string_view(at, static_cast<std::size_t>(stop - at))};
    cursor.at = stop;
    return Cut::Field;
}

// A cut field read as a number: false, `into` unspecified, when it is not one;
// numberFault() says why, made only for an error.
bool readNumber(const Field& field, int& into) { return !field.quoted && toNumber(field.text, into); }

std::string numberFault(const Field& field, std::size_t position) {
    if (field.quoted) {
        return fieldName(position) + " must be a number, got the text " + quoted(field.text);
    }
    return fieldName(position) + " is not a 32-bit decimal number: " + quoted(field.text);
}

// cutField() and readNumber() at once: a number field is its decimal up to where the
// field ends.
bool takeNumber(Cursor& cursor, int& into) {
    const char* stop = readDecimal(cursor.at, cursor.end, into);
    if (stop == nullptr || !endsField(stop, cursor.end)) {
        return false;
    }
    cursor.at = stop;
    return true;
}

std::string textFault(const Field& field, std::size_t position) {
    return fieldName(position) + " must be a quoted text, got " + quoted(field.text);
}

// What one kind of field says about itself: whether it is a number or a quoted text,
// how it keeps a value of that form in the command (false when the value is refused),
// why a field was refused, and how it is written.
template <class F>
struct FieldTraits;

template <class C>
struct FieldTraits<NumberField<C>> {
    static constexpr bool optional = false;
    static constexpr bool number = true;
    static std::string usage(const NumberField<C>& f) { return std::string(f.name); }
    static bool store(const NumberField<C>& f, int value, C& command) {
        command.*f.member = value;
        return true;
    }
    static std::string fault(const Field& field, std::size_t position) { return numberFault(field, position); }
    static void format(const NumberField<C>& f, const C& command, std::string& text) {
        text += ' ';
        text += std::to_string(command.*f.member);
    }
};
template <class C>
struct FieldTraits<OptionalNumberField<C>> {
    static constexpr bool optional = true;
    static constexpr bool number = true;
    static std::string usage(const OptionalNumberField<C>& f) { return "[" + std::string(f.name) + "]"; }
    static bool store(const OptionalNumberField<C>& f, int value, C& command) {
        command.*f.member = value;
        return true;
    }
    static std::string fault(const Field& field, std::size_t position) { return numberFault(field, position); }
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
    static constexpr bool number = true;
    static std::string usage(const FlagField<C>& f) { return std::string(f.name); }
    static bool store(const FlagField<C>& f, int value, C& command) {
        command.*f.member = value == 1;
        return value == 0 || value == 1;
    }
    static std::string fault(const Field& field, std::size_t position) {
        int value = 0;
        if (!readNumber(field, value)) {
            return numberFault(field, position);
        }
        return fieldName(position) + " must be 0 or 1, got " + std::to_string(value);
    }
    static void format(const FlagField<C>& f, const C& command, std::string& text) {
        text += command.*f.member ? " 1" : " 0";
    }
};
template <class C>
struct FieldTraits<TextField<C>> {
    static constexpr bool optional = false;
    static constexpr bool number = false;
    static std::string usage(const TextField<C>& f) { return "'" + std::string(f.name) + "'"; }
    static bool store(const TextField<C>& f, std::string_view value, C& command) {
        command.*f.member = value;
        return true;
    }
    static std::string fault(const Field& field, std::size_t position) { return textFault(field, position); }
    static void format(const TextField<C>& f, const C& command, std::string& text) {
        appendQuoted(text, command.*f.member);
    }
};
template <class C>
struct FieldTraits<OptionalTextField<C>> {
    static constexpr bool optional = true;
    static constexpr bool number = false;
    static std::string usage(const OptionalTextField<C>& f) { return "['" + std::string(f.name) + "']"; }
    static bool store(const OptionalTextField<C>& f, std::string_view value, C& command) {
        command.*f.member = value;
        return true;
    }
    static std::string fault(const Field& field, std::size_t position) { return textFault(field, position); }
    static void format(const OptionalTextField<C>& f, const C& command, std::string& text) {
        if (command.*f.member) {
            appendQuoted(text, *(command.*f.member));
        }
    }
};
// Kept whole in `property`; cut at its first "=" once every field is read (split()).
template <class C>
struct FieldTraits<AssignmentField<C>> {
    static constexpr bool optional = false;
    static constexpr bool number = false;
    static std::string usage(const AssignmentField<C>& f) { return "'" + std::string(f.name) + "'"; }
    static bool store(const AssignmentField<C>& f, std::string_view value, C& command) {
        command.*f.property = value;
        return true;
    }
    static std::string fault(const Field& field, std::size_t position) { return textFault(field, position); }
    // False, the command unchanged, when there is no "=" or nothing before it.
    static bool split(const AssignmentField<C>& f, C& command) {
        std::string_view& assignment = command.*f.property;
        const std::size_t equals = assignment.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            return false;
        }
        command.*f.value = assignment.substr(equals + 1);
        assignment = assignment.substr(0, equals);
        return true;
    }
    static std::string splitFault(const AssignmentField<C>& f, std::size_t position, const C& command) {
        return fieldName(position) + " must be 'property=value', got " + quoted(command.*f.property);
    }
    static void format(const AssignmentField<C>& f, const C& command, std::string& text) {
        text += " '";
        text += command.*f.property;
        text += '=';
        text += command.*f.value;
        text += '\'';
    }
};

// Reads a cut field into the command: false when it does not have the kind's form.
template <class F, class C>
bool readField(const F& f, const Field& field, C& command) {
    if constexpr (FieldTraits<F>::number) {
        int value = 0;
        return readNumber(field, value) && FieldTraits<F>::store(f, value, command);
    } else {
        return field.quoted && FieldTraits<F>::store(f, field.text, command);
    }
}

// cutField() and readField() at once, for the quick pass: a number field is read where
// it stands, its characters looked at once.
template <class F, class C>
bool takeField(const F& f, Cursor& cursor, C& command) {
    if constexpr (FieldTraits<F>::number) {
        int value = 0;
        return takeNumber(cursor, value) && FieldTraits<F>::store(f, value, command);
    } else {
        Field field;
        return cutField(cursor, field) == Cut::Field && readField(f, field, command);
    }
}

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

// Cuts every field after the letters, or says what the first that is not a field is.
Failure splitFields(std::string_view rest, Fields& fields) {
    Cursor cursor{rest.data(), rest.data() + rest.size()};
    while (cursor.at != cursor.end) {
        if (*cursor.at != ' ') {
            return fieldName(fields.count) + " does not follow a space";
        }
        ++cursor.at;
        Field field;
        switch (cutField(cursor, field)) {
        case Cut::Empty:
            return fieldName(fields.count) + " is empty (one space between fields)";
        case Cut::Unterminated:
            return "unterminated quote in " + fieldName(fields.count);
        case Cut::AfterQuote:
            return fieldName(fields.count) + " goes on after its closing quote";
        case Cut::Field:
            break;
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

bool isAddField(const Field& field) { return field.quoted && field.text == "ADD"; }

// The careful pass, and the reference: every field cut first, then the 'ADD' and the
// count, then each field's form in order, then the conditions on whole fields; the first
// fault in that order is the error.
template <class C, class... RuleFields>
ParsedCommand parseWith(const Rule<C, RuleFields...>& rule, Fields& fields) {
    const Shape<C> shape = shapeOf(rule);
    C command{};
    if (shape.add != nullptr && fields.count == shape.most + 1) {
        const Field& last = fields.at[shape.most];
        if (!isAddField(last)) {
            return fieldName(shape.most) + " must be 'ADD', got " + quoted(last.text);
        }
        command.*shape.add = true;
        --fields.count;
    }
    if (fields.count < shape.most - shape.optional || fields.count > shape.most) {
        return std::string(rule.letters) + " takes " + std::to_string(shape.most - shape.optional) +
               (shape.optional > 0 || shape.add != nullptr ? " or more" : "") + " fields (" + usageOf(rule) +
               "), got " + std::to_string(fields.count);
    }
    // Every field's form first, in order; then the conditions on whole fields.
    Failure failure;
    std::size_t index = 0;
    forEachOf(rule.fields, [&](const auto& field) {
        using F = std::decay_t<decltype(field)>;
        if constexpr (!isAddMarker<F>) {
            if (!failure && index < fields.count && !readField(field, fields.at[index], command)) {
                failure = FieldTraits<F>::fault(fields.at[index], index);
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
            if (!failure && !FieldTraits<F>::split(field, command)) {
                failure = FieldTraits<F>::splitFault(field, index, command);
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

// A letter's place in the alphabet; letterCount or more for any other character.
constexpr std::size_t letterIndex(char c) { return static_cast<std::size_t>(static_cast<unsigned char>(c)) - 'A'; }

constexpr std::size_t letterSlot(char first, char second) {
    return letterIndex(first) * letterCount + letterIndex(second);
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

// The quick pass, for the texts the careful one (parseWith) accepts, which are nearly all:
// the fields read straight into `command` as they are cut, in one pass, and false at
// the first fault; the careful pass then finds the one it reports. Its helpers are
// inlined into it (flatten): a call per field would cost as much as reading the field.
template <std::size_t Row, class C>
[[gnu::flatten]] bool readInOnePass(std::string_view rest, C& command) {
    constexpr const auto& rule = std::get<Row>(grammar);
    constexpr Shape<C> shape = shapeOf(rule);
    Cursor cursor{rest.data(), rest.data() + rest.size()};
    // Every field read ends at a space or the end: only the first one's space is looked for.
    if (cursor.at != cursor.end && *cursor.at != ' ') {
        return false;
    }
    std::size_t count = 0;
    bool good = true;
    forEachOf(rule.fields, [&](const auto& each) {
        using F = std::decay_t<decltype(each)>;
        if constexpr (!isAddMarker<F>) {
            if (good && cursor.at != cursor.end) {
                ++cursor.at;
                good = takeField(each, cursor, command);
                ++count;
            }
        }
    });
    if (!good || count < shape.most - shape.optional) {
        return false;
    }
    if (cursor.at != cursor.end) {
        if constexpr (shape.add == nullptr) {
            return false;
        } else {
            Field field;
            ++cursor.at;
            if (count < shape.most || cutField(cursor, field) != Cut::Field || cursor.at != cursor.end ||
                !isAddField(field)) {
                return false;
            }
            command.*shape.add = true;
        }
    }
    if (rule.check != nullptr && rule.check(command)) {
        return false;
    }
    forEachOf(rule.fields, [&](const auto& each) {
        using F = std::decay_t<decltype(each)>;
        if constexpr (isAssignment<F>) {
            good = good && FieldTraits<F>::split(each, command);
        }
    });
    return good;
}

// The careful pass over a text the quick one refused.
template <std::size_t Row>
[[gnu::cold, gnu::noinline]] ParsedCommand parseCarefully(std::string_view rest) {
    Fields fields;
    if (Failure failure = splitFields(rest, fields)) {
        return std::move(*failure);
    }
    return parseWith(std::get<Row>(grammar), fields);
}

// The command is read in place in the result, which is returned in the caller's place:
// nothing is copied or moved unless the text is refused.
template <std::size_t Row>
ParsedCommand parseRow(std::string_view rest) {
    ParsedCommand parsed(std::in_place_index<0>, std::in_place_index<Row>);
    if (!readInOnePass<Row>(rest, *std::get_if<Row>(std::get_if<0>(&parsed)))) {
        parsed = parseCarefully<Row>(rest);
    }
    return parsed;
}

using RowParser = ParsedCommand (*)(std::string_view rest);
constexpr auto rowParsers = []<std::size_t... Row>(std::index_sequence<Row...>) {
    return std::array<RowParser, rowCount>{&parseRow<Row>...};
}
(std::make_index_sequence<rowCount>{});
constexpr auto carefulRowParsers = []<std::size_t... Row>(std::index_sequence<Row...>) {
    return std::array<RowParser, rowCount>{&parseCarefully<Row>...};
}
(std::make_index_sequence<rowCount>{});

bool isUpper(char c) { return letterIndex(c) < letterCount; }

// The grammar row plus one of a text of a length the parser reads and two upper-case
// letters that name a command; 0 for any other.
std::uint8_t rowOf(std::string_view text) {
    if (text.size() < 2 || text.size() > maxCommandLength || !isUpper(text[0]) || !isUpper(text[1])) {
        return 0;
    }
    return rowOfLetters[letterSlot(text[0], text[1])];
}

// Why a text reaches no row: the first fault of its length and its letters.
[[gnu::cold, gnu::noinline]] ParsedCommand refusedUnread(std::string_view text) {
    if (text.empty()) {
        return std::string("empty command");
    }
    if (text.size() > maxCommandLength) {
        return "command of " + std::to_string(text.size()) + " characters is too long (max " +
               std::to_string(maxCommandLength) + ")";
    }
    if (text.size() < 2 || !isUpper(text[0]) || !isUpper(text[1])) {
        return "a command begins with two upper-case letters, got " + quoted(text.substr(0, 2));
    }
    return "unknown command " + quoted(text.substr(0, 2));
}

}  // namespace

ParsedCommand parseHostCommand(std::string_view text) {
    if (const std::uint8_t row = rowOf(text); row != 0) {
        return rowParsers[row - 1](text.substr(2));
    }
    return refusedUnread(text);
}

namespace detail {

ParsedCommand parseHostCommandCarefully(std::string_view text) {
    if (const std::uint8_t row = rowOf(text); row != 0) {
        return carefulRowParsers[row - 1](text.substr(2));
    }
    return refusedUnread(text);
}

}  // namespace detail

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
