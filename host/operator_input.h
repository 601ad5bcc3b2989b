// Where the operator's lines come from: a script (a file or standard input) or the
// interactive console. Both hand each line to the ScriptInterpreter and print a line
// that fails as a script error naming its line number and command:
//      0.000 script: line 4: wait: usage: wait MS (0 to 86400000)
// and both stop at "quit" or at the end of the input.
#pragma once

#include <csignal>
#include <istream>

#include "host/host_session.h"
#include "host/script_interpreter.h"

// Runs every line of `in`; returns the number of lines that failed.
int runScript(std::istream& in, ScriptInterpreter& interpreter, TrafficLog& log);

// Reads lines from the file descriptor (a terminal), printing a prompt through the
// session's log before each, and again after anything printed while it waits. On the
// real clock the session's timers and delayed events keep running while the console
// waits for a line. It also stops, between lines, once `stop` is set
// (by a signal handler: a signal interrupts the wait). Returns the number of lines that
// failed.
int runConsole(int descriptor, ScriptInterpreter& interpreter, HostSession& session,
               const volatile std::sig_atomic_t& stop);
