#include "host/operator_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "host/script_interpreter.h"

namespace orva::host {

namespace {

// Runs one line of a script; false when it said quit.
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

int runScript(std::istream& in, HostSession& session, TextTrace& trace, const Interruption* interruption) {
    ScriptInterpreter interpreter(session, interruption);
    const auto stopped = [&] { return (interruption != nullptr && interruption->raised()) || trace.outputFailed(); };
    int failures = 0;
    int number = 0;
    for (std::string line; !stopped() && std::getline(in, line);) {
        if (!runLine(line, ++number, interpreter, session, trace, failures)) {
            break;
        }
    }
    return failures;
}

int serveLines(int descriptor, HostSession& session, TextTrace& trace, Interruption& interruption,
               LoopCompanion& companion) {
    ScriptInterpreter interpreter(session, &interruption);
    int failures = 0;
    int number = 0;
    std::string pending;
    bool inputOpen = true;
    std::vector<pollfd> wake;
    while (!interruption.raised() && !trace.outputFailed()) {
        session.advance();
        companion.turn();
        // On the virtual clock time moves only with "wait", so there is nothing to wake for.
        int timeout = -1;
        if (const auto due = session.nextDue(); due && !session.virtualTime()) {
            timeout = static_cast<int>(std::clamp<std::int64_t>(*due - session.now(), 0, 60000));
        }
        wake.assign({{inputOpen ? descriptor : -1, POLLIN, 0}, {interruption.descriptor(), POLLIN, 0}});
        companion.descriptors(wake);
        if (poll(wake.data(), wake.size(), timeout) <= 0 || wake[0].revents == 0) {
            continue;  // a timer or a delayed event is due, a signal came, or the companion has work
        }
        char buffer[4096];
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // The input ended; a last line without a line feed counts.
            if (!pending.empty() && !runLine(pending, ++number, interpreter, session, trace, failures)) {
                break;
            }
            inputOpen = false;
            continue;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!runLine(line, ++number, interpreter, session, trace, failures)) {
                return failures;
            }
        }
    }
    return failures;
}

}  // namespace orva::host
