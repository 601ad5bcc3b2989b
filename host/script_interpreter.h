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

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/failure.h"
#include "host/host_session.h"
#include "host/interruption.h"
#include "host/operator_action.h"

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
    // A script's interpreter puts no acknowledgements together (Acknowledge::No), since it
    // shows none.
    explicit ScriptInterpreter(HostSession& session, const Interruption* interruption = nullptr,
                               Acknowledge acknowledge = Acknowledge::Yes)
        : session_(session), interruption_(interruption), acknowledge_(acknowledge) {}

    LineResult execute(std::string_view line);

    // What may complete the last word of `before` (a line up to the cursor), from the
    // command table's arguments and the session's state, in the order to show them:
    // command names, the numbers of shown panels, the enabled buttons of the panel named
    // before, a router's destinations and sources (numbers, then names; a name with
    // blanks in quotes), GPI points in numeric order, an information driver's slot
    // indexes, device numbers where a command takes one (and the optional DEVICE where
    // the studio has more than one of its kind), the choices of a|b arguments.
    // completions("press 20 Pa") gives Page_1, Page_2, ...; completions("route 12 CA")
    // and completions("route 12 \"CA") give "CAM 1", "CAM 2", ... in quotes.
    std::vector<std::string> completions(std::string_view before) const;

    // Every command with its arguments and what it does, one a line.
    static std::string help();
    static std::vector<std::string> commandNames();

private:
    // The choices for the argument after `words` of a command whose DEVICE is of
    // `deviceKind` and whose arguments are `kinds`.
    std::vector<std::string> choicesFor(DeviceKind deviceKind, const std::vector<std::string_view>& kinds,
                                        const std::vector<std::string_view>& words) const;
    // The choices for one argument of a kind ("SOURCE", "0|1") on `device` (the first of
    // its kind without one); `devices` are the numbers DEVICE takes.
    std::vector<std::string> argumentChoices(std::string_view kind, const std::vector<int>& devices,
                                             std::optional<int> device,
                                             const std::vector<std::string_view>& words) const;

    HostSession& session_;
    bool firstLine_ = true;
    std::vector<std::string_view> words_;  // the words of the line being run, kept for its room
    const Interruption* interruption_;
    Acknowledge acknowledge_;
};

// The words of a line: blanks separate, double quotes group. "route 12 \"CAM 1\"" gives
// route, 12, CAM 1, as views of the line. An unterminated quote gives a Failure, and so
// does a NUL anywhere, naming its column.
Failure splitWords(std::string_view line, std::vector<std::string_view>& words);

}  // namespace orva::host
