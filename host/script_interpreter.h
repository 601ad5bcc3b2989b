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

namespace orva::host {

struct LineResult {
    bool quit = false;
    Failure failure;
    std::string shown;  // what the line asked to see (show, devices, help); printed as is
};

class ScriptInterpreter {
public:
    explicit ScriptInterpreter(HostSession& session) : session_(session) {}

    LineResult execute(std::string_view line);

    // Every command with its arguments and what it does, one a line.
    static std::string help();

private:
    HostSession& session_;
    bool firstLine_ = true;
};

// The words of a line: blanks separate, double quotes group. "route 12 \"CAM 1\"" gives
// route, 12, CAM 1. An unterminated quote gives a Failure.
Failure splitWords(std::string_view line, std::vector<std::string>& words);

}  // namespace orva::host
