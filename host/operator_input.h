// The script and console front ends: where the operator's lines come from, a script (a
// file or standard input) or the interactive console. Both hand each line to a
// ScriptInterpreter on the session, print what it shows through the trace, and print
// a line that fails as a script error naming its line number and command:
//      0.000 script: line 4: wait: usage: wait MS
// and both stop at "quit" or at the end of the input. They call nothing but the
// session's operations and the trace.
#pragma once

#include <csignal>
#include <istream>

#include "host/host_session.h"
#include "host/text_trace.h"

namespace orva::host {

// Runs every line of `in`; returns the number of lines that failed.
int runScript(std::istream& in, HostSession& session, TextTrace& trace);

// Reads lines from the file descriptor (a terminal), printing a prompt through the
// trace before each, and again after anything printed while it waits. On the real
// clock the session's timers and delayed events keep running while the console waits
// for a line. It also stops, between lines, once `stop` is set (by a signal handler: a
// signal interrupts the wait). Returns the number of lines that failed.
int runConsole(int descriptor, HostSession& session, TextTrace& trace, const volatile std::sig_atomic_t& stop);

}  // namespace orva::host
