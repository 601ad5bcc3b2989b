// TrafficLog: prints what crosses the boundary, one line per command or event, with the
// time since start in seconds and the direction:
//      0.000 comp>host PI '20' 'panels/Home_Menu.orva_ui'
//      0.000 host>comp revertive 301 40 state=1 text=""
//      0.800 host>comp timer 4
//      0.000 host: unknown control 'Foo' on panel '3' in: TP 'text=x' '3' 'Foo'
//      0.000 debug The IW string is too long (max 256 chars)
//      0.000 script: line 4: wait: 'soon' is not a number of milliseconds
// A line feed or carriage return inside a text is printed as \n or \r, so that each
// stays one line. Quiet leaves only the diagnostics (the host's, and the component's
// debug output), the script errors and what show() is asked to print.
//
// The stream and the clock must outlive the log. Host thread only.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "host/clock.h"

class TrafficLog {
public:
    TrafficLog(std::ostream& out, const Clock& clock, bool quiet) : out_(out), clock_(clock), quiet_(quiet) {}

    void fromComponent(std::string_view text) { line("comp>host ", text, false); }
    void toComponent(std::string_view text) { line("host>comp ", text, false); }
    void diagnostic(std::string_view text) { line("host: ", text, true); }
    void debug(std::string_view text) { line("debug ", text, true); }
    // A line of the operator's script or console that could not be carried out.
    void scriptError(std::string_view text) { line("script: ", text, true); }
    // Printed as given, also when quiet (the answer to an operator's show or devices).
    void show(std::string_view text);

    // The console's prompt, left open at the end of its line. Whatever is printed next
    // (a timer that expires while the operator thinks) starts on a line of its own and
    // closes the prompt, so that the console knows to prompt again.
    void prompt(std::string_view text);
    bool promptOpen() const { return promptOpen_; }
    // The operator ended the line (the terminal echoed the line feed).
    void promptAnswered() { promptOpen_ = false; }
    // Ends an open prompt's line, e.g. when the input ends without a line feed.
    void closePrompt();

    // A text in double quotes for a traffic line, e.g. text="CAM 1".
    static std::string quote(std::string_view text);

private:
    void line(std::string_view direction, std::string_view text, bool always);

    std::ostream& out_;
    const Clock& clock_;
    bool quiet_;
    bool promptOpen_ = false;
};
