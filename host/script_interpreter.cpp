#include "host/script_interpreter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <span>

#include "host/internal/near_names.h"
#include "host/operator_action.h"
#include "host/script_limits.h"
#include "host/text_trace.h"

namespace orva::host {

namespace {

using Words = std::vector<std::string_view>;

std::optional<long long> number(std::string_view word, long long least, long long most) {
    long long value = 0;
    const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || error != std::errc() || stop != word.data() + word.size() || value < least || value > most) {
        return std::nullopt;
    }
    return value;
}

constexpr long long int32Least = -(1LL << 31);
constexpr long long int32Most = (1LL << 31) - 1;

// What a handler works on: the session, and the line's result, which it fills in.
struct Context {
    HostSession& session;
    const Interruption* interruption;
    Acknowledge acknowledge;
    LineResult& result;
};

// A handler says whether its words fit the command's arguments (when they do not, the
// usage error is made from the table); what it did, or why it was refused, goes into
// the line's result.
using Handler = bool (*)(Context& context, const Words& words);

struct OperatorCommand {
    std::string_view name;
    // The argument words: upper case names what goes there, a|b lists the choices,
    // [x] may be left out. Completion reads them (ScriptInterpreter::completions).
    std::string_view arguments;
    std::string_view help;
    Handler handle;
    // The kind of device its DEVICE names, for completion.
    DeviceKind device = DeviceKind::Router;
};

bool refused(Context& context, Failure failure) {
    context.result.failure = std::move(failure);
    return true;
}

bool shown(Context& context, std::string text) {
    context.result.shown = std::move(text);
    return true;
}

// Carries the action out (operator_action.h) and says what it did.
bool performed(Context& context, const OperatorAction& action) {
    ActionResult done = perform(context.session, action, context.interruption, context.acknowledge);
    context.result.failure = std::move(done.failure);
    context.result.acknowledgement = std::move(done.acknowledgement);
    context.result.interrupted = done.interrupted;
    return true;
}

// A command that may name its device first: the words after the name and the device,
// if the line has one word more than `arguments`. Nothing when the count fits neither.
struct DeviceWords {
    std::optional<int> device;
    std::span<const std::string_view> rest;
};
std::optional<DeviceWords> deviceWords(const Words& words, std::size_t arguments) {
    if (words.size() == arguments + 1) {
        return DeviceWords{std::nullopt, std::span(words).subspan(1)};
    }
    if (words.size() == arguments + 2) {
        if (const auto device = number(words[1], 0, int32Most)) {
            return DeviceWords{static_cast<int>(*device), std::span(words).subspan(2)};
        }
    }
    return std::nullopt;
}

bool press(Context& context, const Words& words) {
    if (words.size() != 3 && words.size() != 4) {
        return false;
    }
    action::Press press{std::string(words[1]), std::string(words[2]), {}, {}};
    if (words.size() == 4) {
        const std::size_t equals = words[3].find('=');
        if (equals == std::string::npos || equals == 0) {
            return false;
        }
        press.key = std::string(words[3].substr(0, equals));
        press.value = std::string(words[3].substr(equals + 1));
    }
    return performed(context, press);
}

bool parent(Context& context, const Words& words) {
    return words.size() == 2 && performed(context, action::Parent{std::string(words[1])});
}

bool route(Context& context, const Words& words) {
    const auto given = deviceWords(words, 2);
    return given &&
           performed(context, action::Route{given->device, std::string(given->rest[0]), std::string(given->rest[1])});
}

bool gpi(Context& context, const Words& words) {
    const auto given = deviceWords(words, 2);
    const auto point = given ? number(given->rest[0], 0, int32Most) : std::nullopt;
    const auto state = given ? number(given->rest[1], 0, 1) : std::nullopt;
    return point && state && performed(context, action::SetGpi{given->device, static_cast<int>(*point), *state == 1});
}

bool fault(Context& context, const Words& words) {
    const auto given = deviceWords(words, 2);
    const auto input = given ? number(given->rest[0], 0, int32Most) : std::nullopt;
    const auto fault = given ? faultFromName(given->rest[1]) : std::nullopt;
    return input && fault && performed(context, action::SetFault{given->device, static_cast<int>(*input), *fault});
}

bool slot(Context& context, const Words& words) {
    const auto device = words.size() == 4 ? number(words[1], int32Least, int32Most) : std::nullopt;
    const auto index = words.size() == 4 ? number(words[2], int32Least, int32Most) : std::nullopt;
    return device && index &&
           performed(context,
                     action::WriteSlot{static_cast<int>(*device), static_cast<int>(*index), std::string(words[3])});
}

bool wait(Context& context, const Words& words) {
    if (words.size() != 2) {
        return false;
    }
    // Any number of milliseconds is read; the action owns its limit.
    const auto ms = number(words[1], 0, std::numeric_limits<long long>::max());
    if (!ms) {
        return refused(context, waitRefusal(words[1]));
    }
    return performed(context, action::Wait{*ms});
}

bool show(Context& context, const Words& words) {
    if (words.size() > 2) {
        return false;
    }
    std::string text;
    if (Failure failure = context.session.show(words.size() == 2 ? std::string(words[1]) : std::string(), text)) {
        return refused(context, std::move(failure));
    }
    return shown(context, std::move(text));
}

bool devices(Context& context, const Words&) { return shown(context, context.session.devices()); }

bool destroy(Context& context, const Words&) { return refused(context, context.session.destroy()); }

bool help(Context& context, const Words&) { return shown(context, ScriptInterpreter::help()); }

bool quit(Context& context, const Words&) {
    context.result.quit = true;
    return true;
}

constexpr std::array<OperatorCommand, 12> commands{{
    {"press", "PANEL CONTROL [key=value]", "press a button of a shown panel", &press},
    {"parent", "TEXT", "send a parent message, print the reply", &parent},
    {"route", "[DEVICE] DEST SOURCE", "re-route a router (numbers or names)", &route, DeviceKind::Router},
    {"gpi", "[DEVICE] POINT 0|1", "set a GPI point", &gpi, DeviceKind::Gpi},
    {"fault", "[DEVICE] INPUT none|stuck|alternate", "how a GPI input follows its output", &fault, DeviceKind::Gpi},
    {"slot", "DEVICE INDEX TEXT", "change an information slot", &slot, DeviceKind::Info},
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

Failure splitWords(std::string_view line, std::vector<std::string_view>& words) {
    // What each byte is to the splitter: a blank, a quote, a NUL, or part of a word.
    enum Kind : unsigned char { Word, Blank, Quote, Nul };
    static constexpr auto kinds = [] {
        std::array<Kind, 256> table{};
        table[' '] = table['\t'] = table['\r'] = Blank;
        table['"'] = Quote;
        table['\0'] = Nul;
        return table;
    }();
    // The component's texts end at a NUL, so a line holding one would not mean what it says.
    const auto holdsNul = [&](const char* at) {
        return "the line holds a NUL character at column " + std::to_string(at - line.data() + 1) + "; nothing was run";
    };
    const auto kindOf = [](const char* at) { return kinds[static_cast<unsigned char>(*at)]; };
    words.clear();
    const char* at = line.data();
    const char* const end = at + line.size();
    while (at != end) {
        const Kind kind = kindOf(at);
        if (kind == Blank) {
            ++at;
            continue;
        }
        if (kind == Nul) {
            return holdsNul(at);
        }
        const char* word = at + 1;
        if (kind == Quote) {
            const char* close = word;
            while (close != end && *close != '"' && *close != '\0') {
                ++close;
            }
            if (close != end && *close == '\0') {
                return holdsNul(close);
            }
            if (close == end) {
                return std::string("unterminated double quote");
            }
            words.emplace_back(word, static_cast<std::size_t>(close - word));
            at = close + 1;
            continue;
        }
        while (word != end && kindOf(word) == Word) {
            ++word;
        }
        words.emplace_back(at, static_cast<std::size_t>(word - at));
        at = word;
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
    return text +
           "Words with blanks go in double quotes: route \"STUDIO OUT\" \"CAM 1\"\n"
           "DEVICE names the router or GPI device where the studio has more than one (the first\n"
           "one without): route 202 12 3\n";
}

LineResult ScriptInterpreter::execute(std::string_view line) {
    // One result, filled in where it is returned: whatever a line does, nothing of it is
    // moved from one result into another.
    LineResult result;
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (firstLine_ && line.starts_with(byteOrderMark)) {
        line.remove_prefix(byteOrderMark.size());
    }
    firstLine_ = false;
    // The words take the room kept from the line before (none for a line run inside
    // another one's wait), and give it back after.
    struct KeptRoom {
        explicit KeptRoom(Words& room) : kept(room), words(std::move(room)) {}
        KeptRoom(const KeptRoom&) = delete;
        KeptRoom& operator=(const KeptRoom&) = delete;
        ~KeptRoom() {
            words.clear();
            kept = std::move(words);
        }
        Words& kept;
        Words words;
    } room(words_);
    Words& words = room.words;
    result.failure = splitWords(line, words);
    if (!result.failure) {
        result.failure = checkScriptLimits(line, words);
    }
    if (result.failure || words.empty() || words[0].starts_with('#')) {
        return result;
    }
    const std::string_view name = words[0];
    const auto command =
        std::find_if(commands.begin(), commands.end(), [&](const OperatorCommand& each) { return each.name == name; });
    if (command == commands.end()) {
        result.failure =
            "unknown command '" + std::string(name) + "' (help lists them)" + detail::didYouMean(name, commandNames());
        return result;
    }
    Context context{session_, interruption_, acknowledge_, result};
    // A command without arguments takes none: "destroy now please" is no destroy.
    if (!(command->arguments.empty() && words.size() > 1) && command->handle(context, words)) {
        if (result.failure) {
            result.failure->insert(0, std::string(name) + ": ");
        }
    } else {
        result = LineResult{};
        result.failure = std::string(name) + ": usage: " + usageOf(*command);
    }
    return result;
}

std::vector<std::string> ScriptInterpreter::commandNames() {
    std::vector<std::string> names;
    names.reserve(std::size(commands));
    for (const OperatorCommand& command : commands) {
        names.emplace_back(command.name);
    }
    return names;
}

std::vector<std::string> ScriptInterpreter::completions(std::string_view before) const {
    Words words;
    // A word just closed by its quote is whole: nothing to add to it.
    if (before.ends_with('"') && !splitWords(before, words)) {
        return {};
    }
    // An open quote is the word being typed, from its quote on.
    std::string typed;
    if (splitWords(before, words)) {
        const std::size_t quote = before.rfind('"');
        splitWords(before.substr(0, quote), words);
        typed = before.substr(quote);
    } else if (!words.empty() && before.back() != ' ' && before.back() != '\t' && before.back() != '\r') {
        typed = std::string(words.back());
        words.pop_back();
    }
    std::vector<std::string> choices;
    if (words.empty()) {
        choices = commandNames();
    } else {
        const auto command = std::find_if(commands.begin(), commands.end(),
                                          [&](const OperatorCommand& c) { return c.name == words[0]; });
        Words kinds;
        if (command == commands.end() || splitWords(command->arguments, kinds) || words.size() > kinds.size()) {
            return {};
        }
        choices = choicesFor(command->device, kinds, words);
    }
    // A name with blanks is offered in quotes, and found by what it starts with.
    std::erase_if(choices, [&](const std::string& choice) {
        return !choice.starts_with(typed) && !(choice.starts_with('"') && choice.substr(1).starts_with(typed));
    });
    return choices;
}

namespace {

// Numbers as words, in numeric order.
void addNumbers(std::vector<std::string>& choices, const auto& numbers) {
    for (const int each : numbers) {
        choices.push_back(std::to_string(each));
    }
}

// A source's or destination's number, then its name as it would be typed (in quotes if
// it holds a blank; a name holding a quote cannot be typed).
template <class Named, class NumberOf>
void addSignals(std::vector<std::string>& choices, const std::vector<Named>& named, NumberOf number) {
    for (const Named& each : named) {
        choices.push_back(std::to_string(number(each)));
    }
    for (const Named& each : named) {
        if (each.name.find('"') != std::string::npos) {
            continue;
        }
        choices.push_back(each.name.find_first_of(" \t") != std::string::npos ? '"' + each.name + '"' : each.name);
    }
}

}  // namespace

std::vector<std::string> ScriptInterpreter::choicesFor(DeviceKind deviceKind, const Words& kinds,
                                                       const Words& words) const {
    // words: the command and the arguments before the one being typed.
    const std::size_t typing = words.size();  // the argument being typed, from 1
    const bool deviceFirst = kinds.front() == "[DEVICE]";
    const std::vector<int> devices = [&] {
        switch (deviceKind) {
        case DeviceKind::Router:
            return session_.deviceNumbers<RouterDevice>();
        case DeviceKind::Info:
            return session_.deviceNumbers<InfoDriver>();
        case DeviceKind::Gpi:
            break;
        }
        return session_.deviceNumbers<GpiDevice>();
    }();
    const auto firstWord = typing > 1 ? number(words[1], 0, int32Most) : std::nullopt;
    const std::optional<int> firstNumber = firstWord ? std::optional<int>(static_cast<int>(*firstWord)) : std::nullopt;
    std::vector<std::string> choices;
    if (!deviceFirst) {
        return argumentChoices(kinds[typing - 1], devices, firstNumber, words);
    }
    // The optional DEVICE is offered beside the first argument where there is a choice.
    // After a device's number the second word is either the first argument on that device
    // or the second one on the first device: "route 202 _" offers router 202's
    // destinations and the first router's sources.
    if (typing == 1 && devices.size() > 1) {
        addNumbers(choices, devices);
    }
    if (typing == 2 && firstNumber && std::ranges::find(devices, *firstNumber) != devices.end()) {
        choices = argumentChoices(kinds[1], devices, firstNumber, words);
    }
    // With every other argument before it, the line named its device first.
    const bool named = typing == kinds.size();
    for (std::string& choice :
         argumentChoices(kinds[named ? typing - 1 : typing], devices, named ? firstNumber : std::nullopt, words)) {
        choices.push_back(std::move(choice));
    }
    return choices;
}

std::vector<std::string> ScriptInterpreter::argumentChoices(std::string_view kind, const std::vector<int>& devices,
                                                            std::optional<int> device, const Words& words) const {
    std::vector<std::string> choices;
    if (kind == "DEVICE") {
        addNumbers(choices, devices);
    } else if (kind == "PANEL") {
        choices = session_.panels().shownPanels();
    } else if (kind == "CONTROL") {
        // Only what a press takes: the panel's enabled buttons.
        for (std::string& id : session_.panels().controlIds(words[1])) {
            const ControlState* state = session_.panels().control(words[1], id);
            if (state != nullptr && state->definition->kind == "button" && state->enabled) {
                choices.push_back(std::move(id));
            }
        }
    } else if (kind == "DEST" || kind == "SOURCE") {
        const RouterDevice* router = session_.router(device);
        if (router != nullptr && kind == "DEST") {
            addSignals(choices, router->destinations(), [](const RouterDestination& each) { return each.index; });
        } else if (router != nullptr) {
            addSignals(choices, router->sources(), [](const RouterSource& each) { return each.number; });
        }
    } else if (kind == "POINT" || kind == "INPUT") {
        const GpiDevice* gpi = session_.gpiDevice(device);
        for (int point = 1; gpi != nullptr && point <= gpi->pointCount(); ++point) {
            choices.push_back(std::to_string(point));
        }
    } else if (kind == "INDEX") {
        for (const InfoDriver* driver : session_.infoDrivers()) {
            if (driver->number() == device) {
                for (const auto& [index, text] : driver->slots()) {
                    choices.push_back(std::to_string(index));
                }
            }
        }
    } else if (kind.find('|') != std::string_view::npos) {
        for (std::size_t start = 0, bar; start <= kind.size(); start = bar + 1) {
            bar = std::min(kind.find('|', start), kind.size());
            choices.emplace_back(kind.substr(start, bar - start));
        }
    }
    return choices;  // free text and numbers: nothing to offer
}

}  // namespace orva::host
