#include "host/trace_reader.h"

#include <charconv>
#include <optional>
#include <sstream>

#include "host/clock.h"
#include "host/command_parser.h"
#include "host/text_trace.h"

namespace orva::host {

namespace {

// A reason the line cannot be read.
struct Unreadable {
    std::string message;
};

template <class T>
using Read = std::variant<T, Unreadable>;

std::optional<int> integer(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || text.front() == '+') {
        return std::nullopt;
    }
    return value;
}

// The text in double quotes at the start of `rest`, as TextTrace::quote and the line's
// escapes wrote it; `rest` keeps what follows the closing quote.
std::optional<std::string> unquote(std::string_view& rest) {
    if (rest.empty() || rest.front() != '"') {
        return std::nullopt;
    }
    std::string text;
    for (std::size_t k = 1; k < rest.size(); ++k) {
        const char c = rest[k];
        if (c == '"') {
            rest.remove_prefix(k + 1);
            return text;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        if (++k == rest.size()) {
            return std::nullopt;
        }
        switch (rest[k]) {
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        case '"':
        case '\\':
            text += rest[k];
            break;
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// A reply after " -> ": a quoted text, or none.
std::optional<std::optional<std::string>> reply(std::string_view rest) {
    if (rest == "none") {
        return std::optional<std::string>();
    }
    std::optional<std::string> text = unquote(rest);
    if (!text || !rest.empty()) {
        return std::nullopt;
    }
    return text;
}

// What the line's escapes of a command's text stand for: \n and \r.
std::string unescapeLine(std::string_view text) {
    std::string plain;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\\' && k + 1 < text.size() && (text[k + 1] == 'n' || text[k + 1] == 'r')) {
            plain += text[++k] == 'n' ? '\n' : '\r';
        } else {
            plain += text[k];
        }
    }
    return plain;
}

bool isQuery(std::string_view text) {
    const ParsedCommand parsed = parseHostCommand(text);
    const auto* command = std::get_if<HostCommand>(&parsed);
    return command != nullptr &&
           (std::holds_alternative<DeviceQuery>(*command) || std::holds_alternative<ControlQuery>(*command) ||
            std::holds_alternative<PropertyQuery>(*command));
}

// Keeps a text the event shows for as long as its line; the view of it.
using Texts = std::deque<std::string>;
std::string_view held(Texts& texts, std::string text) { return texts.emplace_back(std::move(text)); }
std::optional<std::string_view> held(Texts& texts, std::optional<std::string> text) {
    if (!text) {
        return std::nullopt;
    }
    return held(texts, std::move(*text));
}

ObservedEvent componentText(std::string_view text, Texts& texts) {
    // A query is its text, " -> " and its reply; the first split that gives both wins.
    for (std::size_t arrow = text.find(" -> "); arrow != std::string_view::npos; arrow = text.find(" -> ", arrow + 1)) {
        const std::string query = unescapeLine(text.substr(0, arrow));
        if (auto answer = reply(text.substr(arrow + 4)); answer && isQuery(query)) {
            return ComponentCommand{held(texts, query), true, held(texts, std::move(*answer))};
        }
    }
    return ComponentCommand{held(texts, unescapeLine(text)), false, std::nullopt};
}

// The next word of `rest`, up to a blank; `rest` keeps what follows the blank.
std::string_view word(std::string_view& rest) {
    const std::size_t blank = rest.find(' ');
    const std::string_view first = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    return first;
}

Read<ObservedEvent> revertive(std::string_view rest) {
    const auto device = integer(word(rest));
    const auto index = integer(word(rest));
    const std::string_view stateField = word(rest);
    if (!device || !index || !stateField.starts_with("state=")) {
        return Unreadable{"a revertive is: revertive DEVICE INDEX state=N text=\"...\""};
    }
    const auto state = integer(stateField.substr(6));
    std::optional<std::string> text;
    if (rest.starts_with("text=")) {
        rest.remove_prefix(5);
        text = unquote(rest);
    }
    if (!state || !text || !rest.empty()) {
        return Unreadable{"a revertive is: revertive DEVICE INDEX state=N text=\"...\""};
    }
    return RevertiveSent{Revertive{*device, *index, *state, *text}};
}

Read<ObservedEvent> button(std::string_view rest, Texts& texts) {
    rest = held(texts, std::string(rest));
    ButtonSent sent;
    sent.panel = word(rest);
    sent.control = word(rest);
    if (!rest.empty()) {
        const std::size_t equals = rest.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            return Unreadable{"a button is: button PANEL CONTROL [KEY=VALUE]"};
        }
        sent.key = rest.substr(0, equals);
        sent.value = rest.substr(equals + 1);
    }
    if (sent.panel.empty() || sent.control.empty()) {
        return Unreadable{"a button is: button PANEL CONTROL [KEY=VALUE]"};
    }
    return sent;
}

Read<ObservedEvent> parent(std::string_view rest, Texts& texts) {
    std::optional<std::string> text = unquote(rest);
    if (text && rest.starts_with(" -> ")) {
        if (auto answer = reply(rest.substr(4))) {
            return ParentSent{held(texts, std::move(*text)), held(texts, std::move(*answer))};
        }
    }
    return Unreadable{"a parent message is: parent \"TEXT\" -> \"REPLY\" (or none)"};
}

Read<ObservedEvent> hostEvent(std::string_view text, Texts& texts) {
    std::string_view rest = text;
    const std::string_view kind = word(rest);
    if (kind == "revertive") {
        return revertive(rest);
    }
    if (kind == "button") {
        return button(rest, texts);
    }
    if (kind == "parent") {
        return parent(rest, texts);
    }
    if (kind == "timer") {
        if (const auto timer = integer(rest)) {
            return TimerSent{*timer};
        }
        return Unreadable{"a timer is: timer N"};
    }
    if (kind == "destroy") {
        if (text == "destroy") {
            return DestroySent{};
        }
        return Unreadable{"a destroy is: destroy"};
    }
    return Unreadable{"unknown kind '" + std::string(kind) +
                      "' (host>comp takes revertive, timer, button, parent, destroy)"};
}

// "   0.800 " gives 800 and the rest of the line.
std::optional<std::int64_t> lineTime(std::string_view& rest) {
    while (!rest.empty() && rest.front() == ' ') {
        rest.remove_prefix(1);
    }
    const std::string_view field = word(rest);
    const std::size_t point = field.find('.');
    if (point == std::string_view::npos || field.size() - point != 4) {
        return std::nullopt;
    }
    const std::string_view seconds = field.substr(0, point);
    const std::string_view ms = field.substr(point + 1);
    std::int64_t whole = 0;
    int part = 0;
    if (std::from_chars(seconds.data(), seconds.data() + seconds.size(), whole).ec != std::errc() ||
        std::from_chars(ms.data(), ms.data() + ms.size(), part).ec != std::errc() || whole < 0 ||
        whole > 1'000'000'000'000LL || ms.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    return whole * 1000 + part;
}

// One trace line: the traffic it holds, nothing for a line the replay leaves out, or why
// it cannot be read.
Read<std::optional<ObservedEvent>> traceLine(std::string_view line, std::int64_t& time, Texts& texts) {
    std::string_view rest = line;
    const std::optional<std::int64_t> at = lineTime(rest);
    if (!at) {
        return Unreadable{"the time is not seconds with three decimals: '" + std::string(line.substr(0, 20)) + "'"};
    }
    if (*at < time) {
        return Unreadable{"the time " + secondsText(*at) + " is before the line above's " + secondsText(time)};
    }
    time = *at;
    for (const std::string_view left : {"debug ", "script: ", "console: "}) {
        if (rest.starts_with(left)) {
            return std::nullopt;
        }
    }
    Read<ObservedEvent> event = Unreadable{};
    if (rest.starts_with("comp>host ")) {
        event = componentText(rest.substr(10), texts);
    } else if (rest.starts_with("host>comp ")) {
        event = hostEvent(rest.substr(10), texts);
    } else if (rest.starts_with("host: ")) {
        event = Diagnostic{std::string(rest.substr(6))};
    } else {
        return Unreadable{"unknown direction '" + std::string(word(rest)) +
                          "' (comp>host, host>comp, host:, debug, script:, console:)"};
    }
    if (auto* unreadable = std::get_if<Unreadable>(&event)) {
        return std::move(*unreadable);
    }
    if (traceLineText(*at, std::get<ObservedEvent>(event)) != line) {
        return Unreadable{"malformed: the trace does not write this line back as it stands"};
    }
    return std::optional<ObservedEvent>(std::move(std::get<ObservedEvent>(event)));
}

}  // namespace

std::string traceLineText(std::int64_t time, const ObservedEvent& event) {
    std::ostringstream out;
    TextTrace trace(out, false);
    trace.observe(Observation{time, event});
    std::string line = out.str();
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    return line;
}

ReadTrace readTrace(std::string_view text) {
    if (text.size() > maxTraceBytes) {
        return TraceError{0, "the trace is larger than " + std::to_string(maxTraceBytes >> 20) + " MiB"};
    }
    std::vector<TraceLine> lines;
    std::int64_t time = 0;
    for (std::size_t number = 1; !text.empty(); ++number) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string_view::npos || line[first] < '0' || line[first] > '9') {
            continue;  // printed by show or devices
        }
        auto texts = std::make_shared<Texts>();
        auto read = traceLine(line, time, *texts);
        if (auto* unreadable = std::get_if<Unreadable>(&read)) {
            return TraceError{number, std::move(unreadable->message)};
        }
        if (auto& event = std::get<std::optional<ObservedEvent>>(read)) {
            lines.push_back(TraceLine{number, time, std::move(*event), std::move(texts)});
        }
    }
    return lines;
}

}  // namespace orva::host
