#include "host/operator_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "host/script_interpreter.h"

namespace orva::host {

namespace {

// Runs line `number`; false when it asked to quit.
bool runLine(ScriptInterpreter& interpreter, const std::string& line, int number, HostSession& session,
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

// Puts the trace out when the next line must come from outside the stream's buffer,
// whose read may wait (a pipe, a terminal): never does the reader wait for a line made.
void flushBeforeRead(std::istream& in, TextTrace& trace) {
    if (in.rdbuf()->in_avail() <= 0) {
        trace.flushPending();
    }
}

}  // namespace

int runScript(std::istream& in, HostSession& session, TextTrace& trace, const Interruption* interruption) {
    ScriptInterpreter interpreter(session, interruption);
    const auto stopped = [&] { return (interruption != nullptr && interruption->raised()) || trace.outputFailed(); };
    int failures = 0;
    int number = 0;
    for (std::string line; !stopped() && (flushBeforeRead(in, trace), std::getline(in, line));) {
        if (!runLine(interpreter, line, ++number, session, trace, failures)) {
            break;
        }
    }
    return failures;
}

int serveScript(int descriptor, HostSession& session, TextTrace& trace, const Interruption& interruption,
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
        trace.flushPending();
        if (poll(wake.data(), wake.size(), timeout) <= 0 || wake[0].revents == 0) {
            continue;  // a timer is due, a signal came, or the companion has work
        }
        char buffer[4096];
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // The input ended (or broke); a last line without a line feed counts.
            inputOpen = false;
            if (!pending.empty() && !runLine(interpreter, std::exchange(pending, {}), ++number, session, trace,
                                             failures)) {
                break;
            }
            continue;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        bool quit = false;
        for (std::size_t end; !quit && (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            quit = !runLine(interpreter, line, ++number, session, trace, failures);
        }
        if (quit) {
            break;
        }
    }
    return failures;
}

}  // namespace orva::host
