#include "host/script_interpreter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>

#include "host/internal/near_names.h"
#include "host/operator_action.h"
#include "host/script_limits.h"
#include "host/text_trace.h"

namespace orva::host {

namespace {

using Words = std::vector<std::string>;

std::optional<long long> number(const std::string& word, long long least, long long most) {
    long long value = 0;
    const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || error != std::errc() || stop != word.data() + word.size() || value < least || value > most) {
        return std::nullopt;
    }
    return value;
}

constexpr long long int32Least = -(1LL << 31);
constexpr long long int32Most = (1LL << 31) - 1;

// What a handler says: done, refused (with the reason), or its words do not fit the
// command's arguments (the usage error is made from the table).
struct Handled {
    bool usage = false;
    LineResult result;
};

Handled done(Failure failure = std::nullopt) {
    return {false, {false, std::move(failure), {}, {}}};
}
Handled shown(std::string text) {
    return {false, {false, std::nullopt, std::move(text), {}}};
}
Handled wrongUsage() {
    return {true, {}};
}

// What a handler works on.
struct Context {
    HostSession& session;
    const Interruption* interruption;
};

struct OperatorCommand {
    std::string_view name;
    // The argument words: upper case names what goes there, a|b lists the choices,
    // [x] may be left out. Completion reads them (ScriptInterpreter::completions).
    std::string_view arguments;
    std::string_view help;
    Handled (*handle)(Context& context, const Words& words);
};

// Carries the action out (operator_action.h) and says what it did.
Handled performed(Context& context, const OperatorAction& action) {
    ActionResult result = perform(context.session, action, context.interruption);
    Handled handled = done(std::move(result.failure));
    handled.result.acknowledgement = std::move(result.acknowledgement);
    handled.result.interrupted = result.interrupted;
    return handled;
}

// A command that may name its device first: the words after the name and the device,
// if the line has one word more than `arguments`. Nothing when the count fits neither.
struct DeviceWords {
    std::optional<int> device;
    Words rest;
};
std::optional<DeviceWords> deviceWords(const Words& words, std::size_t arguments) {
    if (words.size() == arguments + 1) {
        return DeviceWords{std::nullopt, Words(words.begin() + 1, words.end())};
    }
    if (words.size() == arguments + 2) {
        if (const auto device = number(words[1], 0, int32Most)) {
            return DeviceWords{static_cast<int>(*device), Words(words.begin() + 2, words.end())};
        }
    }
    return std::nullopt;
}

Handled press(Context& context, const Words& words) {
    if (words.size() != 3 && words.size() != 4) {
        return wrongUsage();
    }
    action::Press press{words[1], words[2], {}, {}};
    if (words.size() == 4) {
        const std::size_t equals = words[3].find('=');
        if (equals == std::string::npos || equals == 0) {
            return wrongUsage();
        }
        press.key = words[3].substr(0, equals);
        press.value = words[3].substr(equals + 1);
    }
    return performed(context, press);
}

Handled parent(Context& context, const Words& words) {
    return words.size() == 2 ? performed(context, action::Parent{words[1]}) : wrongUsage();
}

Handled route(Context& context, const Words& words) {
    const auto given = deviceWords(words, 2);
    return given ? performed(context, action::Route{given->device, given->rest[0], given->rest[1]}) : wrongUsage();
}

Handled gpi(Context& context, const Words& words) {
    const auto given = deviceWords(words, 2);
    const auto point = given ? number(given->rest[0], 0, int32Most) : std::nullopt;
    const auto state = given ? number(given->rest[1], 0, 1) : std::nullopt;
    return point && state ? performed(context, action::SetGpi{given->device, static_cast<int>(*point), *state == 1})
                          : wrongUsage();
}

Handled fault(Context& context, const Words& words) {
    const auto given = deviceWords(words, 2);
    const auto input = given ? number(given->rest[0], 0, int32Most) : std::nullopt;
    const auto fault = given ? faultFromName(given->rest[1]) : std::nullopt;
    return input && fault ? performed(context, action::SetFault{given->device, static_cast<int>(*input), *fault})
                          : wrongUsage();
}

Handled slot(Context& context, const Words& words) {
    const auto device = words.size() == 4 ? number(words[1], int32Least, int32Most) : std::nullopt;
    const auto index = words.size() == 4 ? number(words[2], int32Least, int32Most) : std::nullopt;
    return device && index
               ? performed(context, action::WriteSlot{static_cast<int>(*device), static_cast<int>(*index), words[3]})
               : wrongUsage();
}

Handled wait(Context& context, const Words& words) {
    if (words.size() != 2) {
        return wrongUsage();
    }
    // Any number of milliseconds is read; the action owns its limit.
    const auto ms = number(words[1], 0, std::numeric_limits<long long>::max());
    if (!ms) {
        return done(waitRefusal(words[1]));
    }
    return performed(context, action::Wait{*ms});
}

Handled show(Context& context, const Words& words) {
    if (words.size() > 2) {
        return wrongUsage();
    }
    std::string text;
    if (Failure failure = context.session.show(words.size() == 2 ? words[1] : "", text)) {
        return done(std::move(failure));
    }
    return shown(std::move(text));
}

Handled devices(Context& context, const Words&) {
    return shown(context.session.devices());
}

Handled destroy(Context& context, const Words&) {
    return done(context.session.destroy());
}

Handled help(Context&, const Words&) {
    return shown(ScriptInterpreter::help());
}

Handled quit(Context&, const Words&) {
    Handled handled;
    handled.result.quit = true;
    return handled;
}

constexpr std::array<OperatorCommand, 12> commands{{
    {"press", "PANEL CONTROL [key=value]", "press a button of a shown panel", &press},
    {"parent", "TEXT", "send a parent message, print the reply", &parent},
    {"route", "[DEVICE] DEST SOURCE", "re-route a router (numbers or names)", &route},
    {"gpi", "[DEVICE] POINT 0|1", "set a GPI point", &gpi},
    {"fault", "[DEVICE] INPUT none|stuck|alternate", "how a GPI input follows its output", &fault},
    {"slot", "DEVICE INDEX TEXT", "change an information slot", &slot},
    {"wait", "MS", "let time pass (0 to 86400000 ms)", &wait},
    {"show", "[PANEL]", "a panel (or every shown panel) as text", &show},
    {"devices", "", "the studio's devices and registrations", &devices},
    {"destroy", "", "destroy the component", &destroy},
    {"help", "", "this list", &help},
    {"quit", "", "stop", &quit},
}};

std::string usageOf(const OperatorCommand& command) {
    std::string usage(command.name);
    if (!command.arguments.empty()) {
        usage += ' ';
        usage += command.arguments;
    }
    return usage;
}

}  // namespace

Failure splitWords(std::string_view line, std::vector<std::string>& words) {
    words.clear();
    std::size_t pos = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (pos < line.size()) {
        if (blank(line[pos])) {
            ++pos;
            continue;
        }
        if (line[pos] == '"') {
            const std::size_t close = line.find('"', pos + 1);
            if (close == std::string_view::npos) {
                return std::string("unterminated double quote");
            }
            words.emplace_back(line.substr(pos + 1, close - pos - 1));
            pos = close + 1;
            continue;
        }
        std::size_t end = pos;
        while (end < line.size() && !blank(line[end]) && line[end] != '"') {
            ++end;
        }
        words.emplace_back(line.substr(pos, end - pos));
        pos = end;
    }
    return std::nullopt;
}

std::string ScriptInterpreter::help() {
    constexpr std::size_t column = 36;
    std::string text = "commands:\n";
    for (const OperatorCommand& command : commands) {
        const std::string usage = "  " + usageOf(command);
        text += usage + std::string(usage.size() < column ? column - usage.size() : 1, ' ');
        text += command.help;
        text += '\n';
    }
    return text + "Words with blanks go in double quotes: route \"STUDIO OUT\" \"CAM 1\"\n"
                  "DEVICE names the router or GPI device where the studio has more than one (the first\n"
                  "one without): route 202 12 3\n";
}

LineResult ScriptInterpreter::execute(std::string_view line) {
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (firstLine_ && line.starts_with(byteOrderMark)) {
        line.remove_prefix(byteOrderMark.size());
    }
    firstLine_ = false;
    // The component's texts end at a NUL, so a line holding one would not mean what it says.
    if (const std::size_t nul = line.find('\0'); nul != std::string_view::npos) {
        return {false, "the line holds a NUL character at column " + std::to_string(nul + 1) + "; nothing was run", {}, {}};
    }
    std::vector<std::string> words;
    if (Failure failure = splitWords(line, words)) {
        return {false, std::move(failure), {}, {}};
    }
    if (Failure failure = checkScriptLimits(line, words)) {
        return {false, std::move(failure), {}, {}};
    }
    if (words.empty() || words[0].starts_with('#')) {
        return {};
    }
    const std::string& name = words[0];
    Context context{session_, interruption_};
    for (const OperatorCommand& command : commands) {
        if (command.name != name) {
            continue;
        }
        // A command without arguments takes none: "destroy now please" is no destroy.
        Handled handled = command.arguments.empty() && words.size() > 1 ? wrongUsage() : command.handle(context, words);
        if (handled.usage) {
            handled.result.failure = name + ": usage: " + usageOf(command);
        } else if (handled.result.failure) {
            handled.result.failure = name + ": " + *handled.result.failure;
        }
        return std::move(handled.result);
    }
    return {false, "unknown command '" + name + "' (help lists them)" + detail::didYouMean(name, commandNames()), {}, {}};
}

std::vector<std::string> ScriptInterpreter::commandNames() {
    std::vector<std::string> names;
    for (const OperatorCommand& command : commands) {
        names.emplace_back(command.name);
    }
    return names;
}

std::vector<std::string> ScriptInterpreter::completions(std::string_view before) const {
    std::vector<std::string> words;
    // An open quote is a word being typed: complete nothing inside it.
    if (splitWords(before, words)) {
        return {};
    }
    if (before.empty() || before.back() == ' ' || before.back() == '\t') {
        words.emplace_back();
    }
    const std::string typed = words.empty() ? std::string() : words.back();
    std::vector<std::string> choices;
    if (words.size() <= 1) {
        choices = commandNames();
    } else {
        const auto command = std::find_if(commands.begin(), commands.end(),
                                          [&](const OperatorCommand& c) { return c.name == words[0]; });
        std::vector<std::string> kinds;
        if (command == commands.end() || splitWords(command->arguments, kinds) || words.size() - 1 > kinds.size()) {
            return {};
        }
        // A leading [DEVICE] is there only when every other argument is given as well.
        const std::size_t typing = words.size() - 1;  // the argument being typed, from 1
        const bool deviceFirst = kinds.front() == "[DEVICE]";
        std::string kind = kinds[deviceFirst && typing < kinds.size() ? typing : typing - 1];
        std::erase_if(kind, [](char c) { return c == '[' || c == ']'; });
        choices = choicesFor(kind, words);
    }
    std::erase_if(choices, [&](const std::string& choice) { return !choice.starts_with(typed); });
    return choices;
}

std::vector<std::string> ScriptInterpreter::choicesFor(std::string_view kind, const std::vector<std::string>& words) const {
    std::vector<std::string> choices;
    if (kind == "PANEL") {
        return session_.panels().shownPanels();
    }
    if (kind == "CONTROL") {
        return session_.panels().controlIds(words[1]);
    }
    if (kind == "POINT" || kind == "INPUT") {
        for (int point = 1; point <= session_.gpiPoints(); ++point) {
            choices.push_back(std::to_string(point));
        }
        return choices;
    }
    if (kind.find('|') != std::string_view::npos) {
        for (std::size_t start = 0, bar; start <= kind.size(); start = bar + 1) {
            bar = std::min(kind.find('|', start), kind.size());
            choices.emplace_back(kind.substr(start, bar - start));
        }
    }
    return choices;  // free text and numbers: nothing to offer
}

}  // namespace orva::host
