#include "host/operator_loop.h"

#include <iostream>

#include <chrono>
#include <cstdint>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "host/clock.h"

namespace orva::host {

namespace {

// Runs what the loop has ready; a loop left without work is made ready to run again.
void runReady(boost::asio::io_context& io) {
    io.poll();
    if (io.stopped()) {
        io.restart();
    }
}

}  // namespace

void serveOperator(const OperatorLoop& loop, ScriptInterpreter& interpreter, OperatorFront& front,
                   const AfterInput& afterInput) {
    HostSession& session = loop.session;
    // The session's next due time on the real clock: its expiry only wakes the loop, the
    // round after it delivers what is due.
    boost::asio::steady_timer due(loop.io);
    std::optional<std::int64_t> dueAt;  // what `due` waits for; nothing once it expired
    bool noted = false;                 // the note after the input was printed
    const auto started = std::chrono::steady_clock::now() - std::chrono::milliseconds(session.now());
    // While lines come back to back (a script) the loop is looked at through a gate;
    // whenever no line is ready it is served anyway, waiting.
    ServeGate gate;
    while (!loop.trace.outputFailed()) {
        if (gate.due()) {
            runReady(loop.io);
        }
        session.advance();
        if (const int signal = loop.interruption.signal(); signal != 0) {
            if (!front.interrupted(signal)) {
                break;
            }
            loop.interruption.clear();
            continue;
        }
        if (const std::optional<std::string_view> line = front.take()) {
            const LineResult result = interpreter.execute(*line);
            front.report(result);
            if (result.quit) {
                break;
            }
            continue;
        }
        if (front.ended()) {
            if (!afterInput.serve) {
                break;
            }
            if (!noted && !afterInput.note.empty()) {
                std::cerr << "orva-host: " << afterInput.note << '\n' << std::flush;
            }
            noted = true;
        }
        front.await();
        std::optional<std::int64_t> next = session.virtualTime() ? std::nullopt : session.nextDue();
        if (next != dueAt) {
            // Re-arming cancels the wait before; only a change does, or the cancelled
            // wait's handler would wake the loop every round.
            dueAt = next;
            if (next) {
                due.expires_at(started + std::chrono::milliseconds(*next));
                due.async_wait([&dueAt](const boost::system::error_code& error) {
                    if (!error) {
                        dueAt.reset();
                    }
                });
            } else {
                due.cancel();
            }
        }
        front.idle();
        loop.trace.flushPending();  // what was traced is out before the loop waits
        if (loop.io.run_one() == 0) {
            // Nothing is left that could bring input or a signal.
            loop.io.restart();
            break;
        }
    }
    due.cancel();
    runReady(loop.io);  // the cancelled wait's handler
}

}  // namespace orva::host
