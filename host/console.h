// The console front end: the operator at a terminal, with GNU readline's line editing.
//
// - Editing as in a shell (arrows, Home/End, Ctrl-A/E/K/W, ...), and a history that
//   Up and Down recall and that is kept across runs in `historyFile` (none when empty).
// - Tab completes the word at the cursor from ScriptInterpreter::completions: command
//   names, shown panels, their control ids, GPI points, fault names.
// - Traffic that comes while the operator types (a timer on the real clock), and the
//   browser console's diagnostics (aside_stream.h), are printed above the input line;
//   the prompt and the typed text come back below it.
// - Ctrl-C drops the typed line, or cuts a running wait short (the clock stops where it
//   got to, nothing else changes); SIGTERM and SIGHUP end the console. Ctrl-D on an
//   empty line, or quit, ends it.
// - A line that fails is printed as a console error, and a line that changed the
//   studio is acknowledged, both with the time:
//      1.000 console: unknown command 'prss' (help lists them); did you mean 'press'?
//      1.000 console: GPI input 40 now follows its output with fault stuck
// - The console runs on the program's loop (operator_loop.h): on the real clock the
//   session's timers and delayed events run while the console waits for a key, and
//   whatever else shares the loop is served both then and during a wait.
//
// It reads standard input and writes standard output, which the trace must print to,
// and it calls nothing but the session's operations and the trace. The interruption
// is raised by the signals (stop_signals.h); the caller tears the session down
// afterwards.
#pragma once

#include <string>

#include "host/operator_loop.h"

namespace orva::host {

// Returns once the operator ended the console, the output failed, the terminal was
// lost, or a signal other than SIGINT came (it stays raised in the interruption).
// False when the terminal was lost (closed under it: its reads fail), which is a
// failed run; each line entered is added to the history file at once, so that not
// even a SIGKILL loses it.
bool runConsole(const OperatorLoop& loop, const std::string& historyFile);

// Where the console keeps its history: $XDG_STATE_HOME/orva-host/history, or
// ~/.local/state/orva-host/history; empty when neither variable is set.
std::string defaultHistoryFile();

}  // namespace orva::host
