#include "host/operator_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace {

// Runs one line; false when the operator asked to quit.
bool runLine(const std::string& line, int number, ScriptInterpreter& interpreter, TrafficLog& log, int& failures) {
    const LineResult result = interpreter.execute(line);
    if (result.failure) {
        log.scriptError("line " + std::to_string(number) + ": " + *result.failure);
        ++failures;
    }
    return !result.quit;
}

}  // namespace

int runScript(std::istream& in, ScriptInterpreter& interpreter, TrafficLog& log) {
    int failures = 0;
    int number = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (!runLine(line, ++number, interpreter, log, failures)) {
            break;
        }
    }
    return failures;
}

int runConsole(int descriptor, ScriptInterpreter& interpreter, HostSession& session,
               const volatile std::sig_atomic_t& stop) {
    TrafficLog& log = session.log();
    int failures = 0;
    int number = 0;
    std::string pending;
    while (stop == 0) {
        session.settle();
        if (!log.promptOpen()) {
            log.prompt("orva> ");  // again after anything printed while waiting
        }
        // On the virtual clock time moves only with "wait", so there is nothing to wake for.
        int timeout = -1;
        if (const auto due = session.loop().nextDue(); due && !session.virtualTime()) {
            timeout = static_cast<int>(std::clamp<std::int64_t>(*due - session.loop().now(), 0, 60000));
        }
        pollfd input{descriptor, POLLIN, 0};
        if (poll(&input, 1, timeout) <= 0) {
            continue;  // a timer or a delayed event is due, or a signal came
        }
        char buffer[4096];
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got <= 0) {
            // The input ended (or a signal came); a last line without a line feed counts.
            log.closePrompt();
            if (got == 0 && !pending.empty()) {
                runLine(pending, ++number, interpreter, log, failures);
            }
            return failures;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            log.promptAnswered();
            if (!runLine(line, ++number, interpreter, log, failures)) {
                return failures;
            }
        }
    }
    log.closePrompt();
    return failures;
}
