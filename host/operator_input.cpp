#include "host/operator_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "host/script_interpreter.h"

namespace orva::host {

namespace {

// Runs one line; false when the operator asked to quit.
bool runLine(const std::string& line, int number, ScriptInterpreter& interpreter, HostSession& session,
             TextTrace& trace, int& failures) {
    const LineResult result = interpreter.execute(line);
    if (!result.shown.empty()) {
        trace.show(result.shown);
    }
    if (result.failure) {
        trace.scriptError(session.now(), "line " + std::to_string(number) + ": " + *result.failure);
        ++failures;
    }
    return !result.quit;
}

}  // namespace

int runScript(std::istream& in, HostSession& session, TextTrace& trace) {
    ScriptInterpreter interpreter(session);
    int failures = 0;
    int number = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (!runLine(line, ++number, interpreter, session, trace, failures)) {
            break;
        }
    }
    return failures;
}

int runConsole(int descriptor, HostSession& session, TextTrace& trace, const volatile std::sig_atomic_t& stop,
               LoopCompanion* companion) {
    ScriptInterpreter interpreter(session);
    int failures = 0;
    int number = 0;
    std::string pending;
    bool inputOpen = true;
    const bool prompting = companion == nullptr || isatty(descriptor) == 1;
    std::vector<pollfd> waitFor;
    while (stop == 0) {
        session.advance();
        if (companion != nullptr) {
            companion->turn();
        }
        if (inputOpen && prompting && !trace.promptOpen()) {
            trace.prompt("orva> ");  // again after anything printed while waiting
        }
        // On the virtual clock time moves only with "wait", so there is nothing to wake for.
        int timeout = -1;
        if (const auto due = session.nextDue(); due && !session.virtualTime()) {
            timeout = static_cast<int>(std::clamp<std::int64_t>(*due - session.now(), 0, 60000));
        }
        waitFor.assign(1, pollfd{inputOpen ? descriptor : -1, POLLIN, 0});
        if (companion != nullptr) {
            companion->descriptors(waitFor);
        }
        if (poll(waitFor.data(), waitFor.size(), timeout) <= 0 || waitFor[0].revents == 0) {
            continue;  // a timer or a delayed event is due, a signal came, or the companion has work
        }
        char buffer[4096];
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got <= 0) {
            // The input ended (or a signal came); a last line without a line feed counts.
            trace.closePrompt();
            if (got < 0 && errno == EINTR) {
                continue;
            }
            const bool quit = got == 0 && !pending.empty() && !runLine(pending, ++number, interpreter, session, trace, failures);
            if (quit || companion == nullptr) {
                return failures;
            }
            inputOpen = false;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            trace.promptAnswered();
            if (!runLine(line, ++number, interpreter, session, trace, failures)) {
                return failures;
            }
        }
    }
    trace.closePrompt();
    return failures;
}

}  // namespace orva::host
