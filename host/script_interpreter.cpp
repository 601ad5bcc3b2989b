#include "host/script_interpreter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "host/internal/near_names.h"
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
constexpr long long longestWait = HostSession::longestWaitMs;

// What a handler says: done, refused (with the reason), or its words do not fit the
// command's arguments (the usage error is made from the table).
struct Handled {
    bool usage = false;
    LineResult result;
};

Handled done(Failure failure = std::nullopt) {
    return {false, {false, std::move(failure), {}, {}}};
}
// Done, and the studio changed as `acknowledgement` says; a refusal is passed on.
Handled changed(Failure failure, std::string acknowledgement) {
    Handled handled = done(std::move(failure));
    if (!handled.result.failure) {
        handled.result.acknowledgement = std::move(acknowledgement);
    }
    return handled;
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

Handled press(Context& context, const Words& words) {
    HostSession& session = context.session;
    if (words.size() != 3 && words.size() != 4) {
        return wrongUsage();
    }
    std::string key, value;
    if (words.size() == 4) {
        const std::size_t equals = words[3].find('=');
        if (equals == std::string::npos || equals == 0) {
            return wrongUsage();
        }
        key = words[3].substr(0, equals);
        value = words[3].substr(equals + 1);
    }
    return done(session.press(words[1], words[2], key, value));
}

Handled parent(Context& context, const Words& words) {
    return words.size() == 2 ? done(context.session.parent(words[1])) : wrongUsage();
}

Handled route(Context& context, const Words& words) {
    return words.size() == 3 ? changed(context.session.route(words[1], words[2]),
                                       "destination " + words[1] + " now takes source " + words[2])
                             : wrongUsage();
}

Handled gpi(Context& context, const Words& words) {
    const auto point = words.size() == 3 ? number(words[1], 0, 1 << 30) : std::nullopt;
    const auto state = words.size() == 3 ? number(words[2], 0, 1) : std::nullopt;
    return point && state ? changed(context.session.gpi(static_cast<int>(*point), *state == 1),
                                    "GPI point " + words[1] + " is now " + words[2])
                          : wrongUsage();
}

Handled fault(Context& context, const Words& words) {
    const auto input = words.size() == 3 ? number(words[1], 0, 1 << 30) : std::nullopt;
    const auto fault = words.size() == 3 ? faultFromName(words[2]) : std::nullopt;
    return input && fault ? changed(context.session.fault(static_cast<int>(*input), *fault),
                                    "GPI input " + words[1] + " now follows its output with fault " + words[2])
                          : wrongUsage();
}

Handled slot(Context& context, const Words& words) {
    const auto device = words.size() == 4 ? number(words[1], int32Least, int32Most) : std::nullopt;
    const auto index = words.size() == 4 ? number(words[2], int32Least, int32Most) : std::nullopt;
    return device && index ? changed(context.session.slot(static_cast<int>(*device), static_cast<int>(*index), words[3]),
                                     "slot " + words[2] + " of device " + words[1] + " now holds " +
                                         TextTrace::quote(words[3]))
                           : wrongUsage();
}

Handled wait(Context& context, const Words& words) {
    if (words.size() != 2) {
        return wrongUsage();
    }
    const auto ms = number(words[1], 0, longestWait);
    if (!ms) {
        return done("'" + words[1] + "' is not a number of milliseconds from 0 to " + std::to_string(longestWait));
    }
    if (!context.session.wait(*ms, context.interruption)) {
        Handled handled = done();
        handled.result.interrupted = true;
        return handled;
    }
    return done();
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
    {"route", "DEST SOURCE", "re-route the router (numbers or names)", &route},
    {"gpi", "POINT 0|1", "set a GPI point", &gpi},
    {"fault", "INPUT none|stuck|alternate", "how a GPI input follows its output", &fault},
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
    return text + "Words with blanks go in double quotes: route \"STUDIO OUT\" \"CAM 1\"\n";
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
        std::string kind = kinds[words.size() - 2];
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
