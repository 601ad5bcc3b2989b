#include "host/script_interpreter.h"

#include <charconv>
#include <optional>

namespace {

std::optional<long long> number(const std::string& word, long long least, long long most) {
    long long value = 0;
    const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || error != std::errc() || stop != word.data() + word.size() || value < least || value > most) {
        return std::nullopt;
    }
    return value;
}

Failure usage(const std::string& command, const char* form) {
    return command + ": usage: " + form;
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

std::string_view ScriptInterpreter::help() {
    return "commands:\n"
           "  press PANEL CONTROL [key=value]   press a button of a shown panel\n"
           "  parent TEXT                       send a parent message, print the reply\n"
           "  route DEST SOURCE                 re-route the router (numbers or names)\n"
           "  gpi POINT 0|1                     set a GPI point\n"
           "  fault INPUT none|stuck|alternate  how a GPI input follows its output\n"
           "  slot DEVICE INDEX TEXT            change an information slot\n"
           "  wait MS                           let time pass\n"
           "  show [PANEL]                      a panel (or every shown panel) as text\n"
           "  devices                           the studio's devices and registrations\n"
           "  destroy                           destroy the component\n"
           "  help                              this list\n"
           "  quit                              stop\n"
           "Words with blanks go in double quotes: route \"STUDIO OUT\" \"CAM 1\"\n";
}

LineResult ScriptInterpreter::execute(std::string_view line) {
    LineResult result;
    std::vector<std::string> words;
    if (Failure failure = splitWords(line, words)) {
        result.failure = failure;
        return result;
    }
    if (words.empty() || words[0].starts_with('#')) {
        return result;
    }
    const std::string& command = words[0];
    const std::size_t count = words.size();
    Failure& failure = result.failure;
    if (command == "press") {
        failure = press(words);
    } else if (command == "parent") {
        failure = count == 2 ? session_.parent(words[1]) : usage(command, "parent TEXT");
    } else if (command == "route") {
        failure = count == 3 ? session_.studio().route(words[1], words[2]) : usage(command, "route DEST SOURCE");
        session_.settle();
    } else if (command == "gpi") {
        const auto point = count == 3 ? number(words[1], 0, 1 << 30) : std::nullopt;
        const auto state = count == 3 ? number(words[2], 0, 1) : std::nullopt;
        failure = point && state ? session_.studio().setGpiPoint(static_cast<int>(*point), *state == 1)
                                 : usage(command, "gpi POINT 0|1");
        session_.settle();
    } else if (command == "fault") {
        const auto input = count == 3 ? number(words[1], 0, 1 << 30) : std::nullopt;
        const auto fault = count == 3 ? faultFromName(words[2]) : std::nullopt;
        failure = input && fault ? session_.studio().setFault(static_cast<int>(*input), *fault)
                                 : usage(command, "fault INPUT none|stuck|alternate");
    } else if (command == "slot") {
        const auto device = count == 4 ? number(words[1], -(1LL << 31), (1LL << 31) - 1) : std::nullopt;
        const auto index = count == 4 ? number(words[2], -(1LL << 31), (1LL << 31) - 1) : std::nullopt;
        failure = device && index
                      ? session_.studio().writeInfo(static_cast<int>(*device), static_cast<int>(*index), words[3])
                      : usage(command, "slot DEVICE INDEX TEXT");
        session_.settle();
    } else if (command == "wait") {
        const auto ms = count == 2 ? number(words[1], 0, 86400000) : std::nullopt;
        if (ms) {
            session_.wait(*ms);
        } else if (count == 2) {
            failure = "wait: '" + words[1] + "' is not a number of milliseconds from 0 to 86400000";
        } else {
            failure = usage(command, "wait MS");
        }
    } else if (command == "show") {
        failure = show(words);
    } else if (command == "devices") {
        session_.log().show(session_.studio().describe());
    } else if (command == "destroy") {
        failure = session_.destroy();
    } else if (command == "help") {
        session_.log().show(help());
    } else if (command == "quit") {
        result.quit = true;
    } else {
        failure = "unknown command '" + command + "' (help lists them)";
        return result;
    }
    if (failure && !failure->starts_with(command + ":")) {
        failure = command + ": " + *failure;
    }
    return result;
}

Failure ScriptInterpreter::press(const std::vector<std::string>& words) {
    if (words.size() != 3 && words.size() != 4) {
        return usage("press", "press PANEL CONTROL [key=value]");
    }
    std::string key, value;
    if (words.size() == 4) {
        const std::size_t equals = words[3].find('=');
        if (equals == std::string::npos || equals == 0) {
            return usage("press", "press PANEL CONTROL [key=value]");
        }
        key = words[3].substr(0, equals);
        value = words[3].substr(equals + 1);
    }
    return session_.press(words[1], words[2], key, value);
}

Failure ScriptInterpreter::show(const std::vector<std::string>& words) {
    if (words.size() > 2) {
        return usage("show", "show [PANEL]");
    }
    std::vector<std::string> panels;
    if (words.size() == 2) {
        panels.push_back(words[1]);
    } else {
        for (const std::string& panel : session_.panels().panelNumbers()) {
            if (session_.panels().isShown(panel)) {
                panels.push_back(panel);
            }
        }
    }
    for (const std::string& panel : panels) {
        std::string text;
        if (Failure failure = session_.panels().render(panel, text)) {
            return failure;
        }
        session_.log().show(text);
    }
    return std::nullopt;
}
