// The script and console front ends: where the operator's lines come from, a script (a
// file or standard input) or the interactive console. Both hand each line to a
// ScriptInterpreter on the session, print what it shows through the trace, and print
// a line that fails as a script error naming its line number and command:
//      0.000 script: line 4: wait: usage: wait MS
// and both stop at "quit" or at the end of the input. They call nothing but the
// session's operations and the trace.
#pragma once

#include <poll.h>

#include <csignal>
#include <istream>
#include <vector>

#include "host/host_session.h"
#include "host/text_trace.h"

namespace orva::host {

// Runs every line of `in`; returns the number of lines that failed.
int runScript(std::istream& in, HostSession& session, TextTrace& trace);

// A front end that shares the console's loop, such as a network server: the console
// waits on its descriptors beside the operator's input, and gives it a turn at the top
// of every round (after each wait and each line). Host thread only.
class LoopCompanion {
public:
    // Appends the descriptors to wait on, with the events wanted.
    virtual void descriptors(std::vector<pollfd>& wanted) = 0;
    // Does what is ready without blocking; may call the session's operations.
    virtual void turn() = 0;

protected:
    ~LoopCompanion() = default;
};

// Reads lines from the file descriptor (a terminal), printing a prompt through the
// trace before each, and again after anything printed while it waits. On the real
// clock the session's timers and delayed events keep running while the console waits
// for a line. It also stops, between lines, once `stop` is set (by a signal handler: a
// signal interrupts the wait). Returns the number of lines that failed.
// With a companion it serves the companion too, and goes on serving it after the
// input has ended, until "quit" or `stop`; its input gets a prompt only when it is a
// terminal.
int runConsole(int descriptor, HostSession& session, TextTrace& trace, const volatile std::sig_atomic_t& stop,
               LoopCompanion* companion = nullptr);

}  // namespace orva::host
