#include "host/command_parser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace {

// What follows the two letters: 'N' a number, 'B' a number that is 0 or 1, 'T' a quoted
// text. The last `optional` fields may be left out; `takesAdd` allows a final 'ADD'.
struct Signature {
    std::string_view letters;
    CommandKind kind;
    std::string_view fields;
    int optional;
    bool takesAdd;
    std::string_view usage;
};

constexpr std::array<Signature, 22> signatures{{
    {"RR", CommandKind::RouterRegister, "NNN", 0, true, "RR device first last ['ADD']"},
    {"RP", CommandKind::RouterPoll, "NNN", 0, false, "RP device first last"},
    {"RU", CommandKind::RouterUnregister, "N", 0, false, "RU device"},
    {"IR", CommandKind::InfoRegister, "NNN", 0, true, "IR device first last ['ADD']"},
    {"IP", CommandKind::InfoPoll, "NNN", 0, false, "IP device first last"},
    {"IU", CommandKind::InfoUnregister, "N", 0, false, "IU device"},
    {"IW", CommandKind::InfoWrite, "NTNB", 0, false, "IW device 'value' index flag"},
    {"GR", CommandKind::GpiRegister, "NNN", 0, true, "GR device first last ['ADD']"},
    {"GP", CommandKind::GpiPoll, "NNN", 0, false, "GP device first last"},
    {"GU", CommandKind::GpiUnregister, "N", 0, false, "GU device"},
    {"GS", CommandKind::GpiSet, "NNBB", 0, false, "GS device index state flag"},
    {"ET", CommandKind::Timer, "NN", 1, false, "ET timer [period]"},
    {"CE", CommandKind::ControlEnable, "TT", 0, false, "CE 'panel' 'control'"},
    {"CD", CommandKind::ControlDisable, "TT", 0, false, "CD 'panel' 'control'"},
    {"TP", CommandKind::TextPut, "TTT", 0, false, "TP 'property=value' 'panel' 'control'"},
    {"PI", CommandKind::PanelInit, "TTT", 1, false, "PI 'panel' 'file' ['extra']"},
    {"PS", CommandKind::PanelShow, "TTT", 1, false, "PS 'panel' 'file' ['extra']"},
    {"PR", CommandKind::PanelRemove, "T", 0, false, "PR 'panel'"},
    {"AS", CommandKind::Teardown, "", 0, false, "AS"},
    {"SD", CommandKind::DeviceQuery, "T", 0, false, "SD 'instance'"},
    {"XI", CommandKind::ControlQuery, "TT", 0, false, "XI 'panel' 'filter'"},
    {"TG", CommandKind::PropertyQuery, "TTT", 0, false, "TG 'panel' 'control' 'property'"},
}};

struct Field {
    bool quoted;
    std::string_view text;
};

const Signature* findSignature(std::string_view letters) {
    for (const Signature& signature : signatures) {
        if (signature.letters == letters) {
            return &signature;
        }
    }
    return nullptr;
}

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
    return "'" + std::string(text.substr(0, shown)) + (text.size() > shown ? "...'" : "'");
}

std::string fieldCountError(const Signature& signature, std::size_t given) {
    return std::string(signature.letters) + " takes " + std::to_string(signature.fields.size() - signature.optional) +
           (signature.optional > 0 || signature.takesAdd ? " or more" : "") + " fields (" +
           std::string(signature.usage) + "), got " + std::to_string(given);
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
    const Signature* signature = findSignature(text.substr(0, 2));
    if (signature == nullptr) {
        return "unknown command " + quoted(text.substr(0, 2));
    }
    auto split = splitFields(text.substr(2));
    if (auto* error = std::get_if<std::string>(&split)) {
        return std::move(*error);
    }
    std::vector<Field>& fields = std::get<std::vector<Field>>(split);

    HostCommand command;
    command.kind = signature->kind;
    const std::size_t most = signature->fields.size();
    const std::size_t least = most - signature->optional;
    if (signature->takesAdd && fields.size() == most + 1) {
        if (!fields.back().quoted || fields.back().text != "ADD") {
            return "field " + std::to_string(most + 1) + " must be 'ADD', got " + quoted(fields.back().text);
        }
        command.add = true;
        fields.pop_back();
    }
    if (fields.size() < least || fields.size() > most) {
        return fieldCountError(*signature, fields.size());
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const char wanted = signature->fields[i];
        const std::string number = std::to_string(i + 1);
        if (wanted == 'T') {
            if (!fields[i].quoted) {
                return "field " + number + " must be a quoted text, got " + quoted(fields[i].text);
            }
            command.texts.emplace_back(fields[i].text);
            continue;
        }
        if (fields[i].quoted) {
            return "field " + number + " must be a number, got the text " + quoted(fields[i].text);
        }
        const std::optional<int> value = toNumber(fields[i].text);
        if (!value) {
            return "field " + number + " is not a 32-bit decimal number: " + quoted(fields[i].text);
        }
        if (wanted == 'B' && *value != 0 && *value != 1) {
            return "field " + number + " must be 0 or 1, got " + std::to_string(*value);
        }
        command.numbers.push_back(*value);
    }
    if (command.kind == CommandKind::Timer && command.numbers.size() == 2 && command.numbers[1] <= 0) {
        return "timer period must be above 0 ms, got " + std::to_string(command.numbers[1]);
    }
    if (command.kind == CommandKind::TextPut) {
        const std::string& assignment = command.texts.front();
        const std::size_t equals = assignment.find('=');
        if (equals == std::string::npos || equals == 0) {
            return "field 1 must be 'property=value', got " + quoted(assignment);
        }
        command.property = assignment.substr(0, equals);
        command.value = assignment.substr(equals + 1);
        command.texts.erase(command.texts.begin());
    }
    return command;
}

std::string_view commandLetters(CommandKind kind) {
    for (const Signature& signature : signatures) {
        if (signature.kind == kind) {
            return signature.letters;
        }
    }
    return "??";
}
