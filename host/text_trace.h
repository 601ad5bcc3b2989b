// TextTrace: the session's observations as text, one line each, with the time in
// seconds and the direction:
//      0.000 comp>host PI '20' 'panels/Home_Menu.orva_ui'
//      0.000 comp>host SD 'StC TX State' -> "101 1"
//      0.000 host>comp revertive 301 40 state=1 text=""
//      0.800 host>comp timer 4
//      0.000 host: unknown control 'Foo' on panel '3' in: TP 'text=x' '3' 'Foo'
//      0.000 debug The IW string is too long (max 256 chars)
//      0.000 script: line 4: wait: 'soon' is not a number of milliseconds
// A line feed or carriage return inside a text is printed as \n or \r, so that each
// stays one line. Quiet subscribes to the diagnostics and the debug output only; the
// front end's script errors and what show() is asked to print are printed either way.
// Panel and device changes are not traced.
//
// The stream must outlive the trace. Host thread only.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "host/observation.h"

namespace orva::host {

class TextTrace final : public Observer {
public:
    TextTrace(std::ostream& out, bool quiet) : out_(out), quiet_(quiet) {}

    unsigned interest() const override { return (quiet_ ? 0u : unsigned{Traffic}) | Diagnostics | Debugging; }
    void observe(const Observation& observation) override;

    // A line of the operator's script or console that could not be carried out.
    void scriptError(std::int64_t time, std::string_view text) { line(time, "script: ", text); }
    // Printed as given (the answer to an operator's show or devices).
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
    void line(std::int64_t time, std::string_view direction, std::string_view text);

    std::ostream& out_;
    bool quiet_;
    bool promptOpen_ = false;
    std::string line_;  // the line being printed, kept for its capacity
};

}  // namespace orva::host
