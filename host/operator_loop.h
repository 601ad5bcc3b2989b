// The operator's side of the program's one loop (a boost::asio::io_context that every
// part of orva-host shares: the operator's input, the stop signals, the session's
// timers, the browser console, the Ember+ network).
//
// serveOperator() runs the loop for one front end (the console, console.h, or a script,
// operator_input.h) until the operator is done. Each round:
//   1. what the loop has ready runs (io_context::poll), then what it posted into the
//      session (session.advance());
//   2. a stop signal raised meanwhile is offered to the front end: the console takes
//      SIGINT (it drops the typed line); any other ends the run;
//   3. one whole line that came in runs through the interpreter, and the front end
//      reports its result; "quit" ends the run;
//   4. otherwise the front end waits for input on the loop, the session's next due time
//      is set on a steady_timer (on the real clock; on the virtual clock time moves
//      only with `wait`), and the loop runs until something happens.
// A line always runs here, between the loop's handlers, never inside one: a `wait` in
// it serves the loop itself (clock.h), so a browser or an Ember+ peer is answered
// during it. Once the input ended the run ends too, unless AfterInput::serve: then its
// note is printed on standard error, once, and the loop goes on serving the network
// until a signal. A failed output ends it as well.
//
// Everything must outlive the call. Host thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/host_session.h"
#include "host/interruption.h"
#include "host/script_interpreter.h"
#include "host/text_trace.h"

namespace boost::asio {
class io_context;
}

namespace orva::host {

// Where the operator's lines come from, and where their results go.
class OperatorFront {
public:
    // Starts waiting on the loop for more input, unless it waits already or the input
    // has ended. Its handler only collects what came; it runs no line.
    virtual void await() = 0;
    // The next whole line that came in, once; nothing while none is waiting. The view
    // stays good until the next take() or await().
    virtual std::optional<std::string_view> take() = 0;
    virtual bool ended() const = 0;
    // After a line ran.
    virtual void report(const LineResult& result) = 0;
    // A stop signal at the top of a round: true when the front end took it and the run
    // goes on (the interruption is then cleared).
    virtual bool interrupted(int signal) = 0;
    // The round found nothing to do; the loop is about to wait.
    virtual void idle() {}

protected:
    ~OperatorFront() = default;
};

// What happens once the operator's input has ended, e.g. for orva-host --web:
//   AfterInput{true, "still serving the browser console at http://127.0.0.1:8080/; Ctrl-C to stop"}
// prints "orva-host: still serving ..." and serves on; AfterInput{false} ends the run.
struct AfterInput {
    AfterInput(bool serveOn, std::string saying = {}) : serve(serveOn), note(std::move(saying)) {}
    bool serve;
    std::string note;
};

struct OperatorLoop {
    boost::asio::io_context& io;
    HostSession& session;
    TextTrace& trace;
    Interruption& interruption;
};

void serveOperator(const OperatorLoop& loop, ScriptInterpreter& interpreter, OperatorFront& front,
                   const AfterInput& afterInput);

}  // namespace orva::host
