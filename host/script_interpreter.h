// ScriptInterpreter: the operator's command language, one command a line, the same for
// the interactive console and for scripts. Blank lines and lines starting with "#" do
// nothing. Words are separated by blanks; a word in double quotes may hold blanks
// ("CAM 1"), and so must a TEXT that holds blanks. The commands:
//
//   press PANEL CONTROL [key=value]   press a button of a shown panel, with a payload
//   parent TEXT                       send a parent message, print the reply
//   route DEST SOURCE                 re-route the router (numbers or names)
//   gpi POINT 0|1                     set a GPI point of the studio's GPI device
//   fault INPUT none|stuck|alternate  how a GPI input follows its output
//   slot DEVICE INDEX TEXT            change an information slot
//   wait MS                           let time pass (0 to 86400000 ms)
//   show [PANEL]                      a panel as text; without PANEL every shown panel
//   devices                           the studio's devices and registrations
//   destroy                           destroy the component
//   help                              this list
//   quit                              stop
//
// execute() carries out one line and says whether to stop; a line that cannot be
// carried out gives a Failure that names the command. The session must outlive the
// interpreter. Host thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/failure.h"
#include "host/host_session.h"

struct LineResult {
    bool quit = false;
    Failure failure;
};

class ScriptInterpreter {
public:
    explicit ScriptInterpreter(HostSession& session) : session_(session) {}

    LineResult execute(std::string_view line);

    static std::string_view help();

private:
    Failure press(const std::vector<std::string>& words);
    Failure show(const std::vector<std::string>& words);

    HostSession& session_;
};

// The words of a line: blanks separate, double quotes group. "route 12 \"CAM 1\"" gives
// route, 12, CAM 1. An unterminated quote gives a Failure.
Failure splitWords(std::string_view line, std::vector<std::string>& words);
