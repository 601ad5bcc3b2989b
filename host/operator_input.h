// The script front end: the operator's lines from a script (a file or standard input
// that is no terminal), read plainly, one command a line. Each line goes to a
// ScriptInterpreter on the session; what it shows is printed through the trace, and a
// line that fails is printed as a script error naming its line number and command:
//      0.000 script: line 4: wait: usage: wait MS
// The script goes on after a failing line and stops at "quit" or at the end of the
// input. It also stops once the interruption (a signal) is raised, a wait that it cuts
// short included, and once the output fails (a closed pipe). It calls nothing but the
// session's operations and the trace. The interactive terminal is console.h.
#pragma once

#include <istream>

#include "host/host_session.h"
#include "host/interruption.h"
#include "host/operator_loop.h"
#include "host/text_trace.h"

namespace orva::host {

// Runs the lines of `in`, which is read as fast as the lines run (a script held in
// memory); returns the number of lines that failed. The interruption, when given, must
// outlive the call.
int runScript(std::istream& in, HostSession& session, TextTrace& trace, const Interruption* interruption = nullptr);

// The same for a script read from a descriptor (a file, a pipe, a terminal read
// plainly) on the program's loop (operator_loop.h): the lines run as they arrive and
// whatever shares the loop is served meanwhile, a last line without a line feed
// included. With AfterInput::serve the loop is served on after the input ended, until
// "quit", a signal or a failed output (operator_loop.h). The descriptor stays open; its flags are as
// before once the call returns. Returns the number of lines that failed.
int serveScript(const OperatorLoop& loop, int descriptor, const AfterInput& afterInput);

}  // namespace orva::host
