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
// Each line is formatted into the one buffer the trace keeps. Flushing::EachLine writes
// and flushes it after every line (for a terminal, where the reader watches);
// Flushing::WhenAsked holds the lines there (at most holdAtMost bytes) and writes and
// flushes them at flushPending(), which the session calls before it waits on the real
// clock, the front end before it waits for input, and the trace when it is destroyed, so
// that a reader never waits for a line already made. Before each call into the
// component the held lines are put out too, so that a crash in it loses none; or, once
// holdThroughCrashes(descriptor) has said where the stream's bytes go, they stay held
// and a crash report writes them there (fatal_signal_report.h): a component that
// crashes leaves the whole trace up to the crash either way.
//
// The stream must outlive the trace. Host thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "host/fatal_signal_report.h"
#include "host/observation.h"

namespace orva::host {

// One observation as a line of the trace: its kind, its direction and its text, e.g.
//   TimerSent{4}                             {"timer", "host>comp ", "timer 4"}
//   ComponentCommand{"SD 'x'", true, "101 1"} {"query", "comp>host ", "SD 'x' -> \"101 1\""}
// Kinds: command, query, revertive, timer, button, parent, destroy, diagnostic, debug.
// Nothing for what the trace leaves out (panel and device changes).
struct TraceEntry {
    std::string_view kind;
    std::string_view direction;  // "comp>host ", "host>comp ", "host: " or "debug "
    std::string text;
};
std::optional<TraceEntry> traceEntry(const ObservedEvent& event);

class TextTrace final : public Observer {
public:
    enum class Flushing { EachLine, WhenAsked };

    TextTrace(std::ostream& out, bool quiet, Flushing flushing = Flushing::EachLine)
        : out_(out), quiet_(quiet), flushing_(flushing) {}
    TextTrace(const TextTrace&) = delete;
    TextTrace& operator=(const TextTrace&) = delete;
    ~TextTrace();

    unsigned interest() const override { return (quiet_ ? 0u : unsigned{Traffic}) | Diagnostics | Debugging; }
    void observe(const Observation& observation) override;
    // Writes the lines held and flushes the stream, if anything was written since the
    // last flush.
    void flushPending() override;
    void beforeComponentCall() override;
    static constexpr std::size_t holdAtMost = 64 * 1024;
    // The stream writes to `descriptor` once flushed (std::cout and standard output):
    // with Flushing::WhenAsked, the lines stay held over calls into the component, for a
    // crash report to write there. One trace at a time.
    void holdThroughCrashes(int descriptor);

    // A line of the operator's script that could not be carried out.
    void scriptError(std::int64_t time, std::string_view text) { line(time, "script: ", text); }
    // What the console says to its operator: a line it could not carry out, or what a
    // line changed in the studio ("   1.000 console: GPI point 14 is now 1").
    void console(std::int64_t time, std::string_view text) { line(time, "console: ", text); }
    // Printed as given (the answer to an operator's show or devices).
    void show(std::string_view text);
    // One line for another stream (the standard error, say), printed above the input
    // line as the trace's own lines are: the lines held are written first, so that a
    // reader of both streams sees them in their order, and `to` is flushed. `line` ends
    // with no line feed; one is added.
    //   trace.aside(std::cerr, "orva-host: web: refused a request for host 'x'");
    void aside(std::ostream& to, std::string_view line);

    // The console's input line, which nothing printed may overwrite: the trace hides it
    // before it prints anything, and the console shows it again (with what was typed)
    // once it is idle. It must outlive its use here; nullptr for none.
    class InputLine {
    public:
        virtual void hide() = 0;

    protected:
        ~InputLine() = default;
    };
    void setInputLine(InputLine* input) { input_ = input; }

    // A write to the output failed (a closed pipe, a full disk): the front end stops.
    bool outputFailed() const { return out_.fail(); }

    // A text in double quotes for a traffic line, e.g. text="CAM 1".
    static std::string quote(std::string_view text);

private:
    void line(std::int64_t time, std::string_view direction, std::string_view text);
    // Starts a line in lines_ with the time, right-aligned in eight columns, and the
    // direction; returns where its text begins.
    std::size_t begin(std::int64_t time, std::string_view direction);
    // Shows the line feeds and carriage returns of lines_ from `from` on; ends the line,
    // and writes it unless it is held.
    void finish(std::size_t from);
    // Writes lines_ to the stream.
    void putOutHeld();
    bool holding() const { return held_.descriptor >= 0; }
    // What a crash report would write now: lines_ as it is.
    void noteHeld() {
        held_.data = lines_.data();
        held_.size = lines_.size();
    }

    std::ostream& out_;
    bool quiet_;
    Flushing flushing_;
    bool written_ = false;  // something was written to the stream since the last flush
    InputLine* input_ = nullptr;
    std::string lines_;  // the lines not yet written, kept for its capacity
    HeldOutput held_;    // lines_, for a crash report; its descriptor set once holding through crashes
    std::int64_t stampTime_ = 0;
    std::string stamp_;  // the time as the last line began with it: "   0.800 "
};

}  // namespace orva::host
