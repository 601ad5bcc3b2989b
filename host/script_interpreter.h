// ScriptInterpreter: the operator's command language, one command a line, the same for
// the interactive console and for scripts. Blank lines and lines starting with "#" do
// nothing. Words are separated by blanks; a word in double quotes may hold blanks
// ("CAM 1"), and so must a TEXT that holds blanks. The commands are one table (name,
// arguments, help, handler) in script_interpreter.cpp; help() lists it:
//
//   press PANEL CONTROL [key=value]   press a button of a shown panel
//   wait MS                           let time pass (0 to 86400000 ms)
//   ...
//
// execute() carries out one line through the session's operations and says whether to
// stop and what to show; a line that cannot be carried out gives a Failure that names
// the command ("wait: usage: wait MS", "destroy: usage: destroy" for "destroy now").
// A UTF-8 byte-order mark at the start of the first line is skipped; a line holding a
// NUL character is refused whole. The session must outlive the interpreter. Host
// thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/failure.h"
#include "host/host_session.h"
#include "host/interruption.h"

namespace orva::host {

struct LineResult {
    bool quit = false;
    Failure failure;
    std::string shown;  // what the line asked to see (show, devices, help); printed as is
    // For a line that changed the studio, what it changed, in one line: "GPI input 40
    // now follows its output with fault stuck". Not traffic: the console shows it.
    std::string acknowledgement;
    bool interrupted = false;  // a wait that the interruption cut short
};

class ScriptInterpreter {
public:
    // A wait ends early once `interruption` (if given; it must outlive the interpreter)
    // is raised.
    explicit ScriptInterpreter(HostSession& session, const Interruption* interruption = nullptr)
        : session_(session), interruption_(interruption) {}

    LineResult execute(std::string_view line);

    // What may complete the last word of `before` (a line up to the cursor), from the
    // command table's arguments and the session's state: command names, the numbers of
    // shown panels, the control ids of the panel named before, GPI points, the choices
    // of a|b arguments. completions("press 20 Pa") gives Page_1, Page_2, ...
    std::vector<std::string> completions(std::string_view before) const;

    // Every command with its arguments and what it does, one a line.
    static std::string help();
    static std::vector<std::string> commandNames();

private:
    std::vector<std::string> choicesFor(std::string_view kind, const std::vector<std::string>& words) const;

    HostSession& session_;
    bool firstLine_ = true;
    const Interruption* interruption_;
};

// The words of a line: blanks separate, double quotes group. "route 12 \"CAM 1\"" gives
// route, 12, CAM 1. An unterminated quote gives a Failure.
Failure splitWords(std::string_view line, std::vector<std::string>& words);

}  // namespace orva::host
