// WebConsole: the browser console's side of the session, apart from the network. It
// subscribes to the session's observations and calls only the session's operations.
// Each browser is a client with its own queue of messages to send:
//
// - connect(): the new client's queue starts with the whole state (console_state.h) as
//   the other clients have it and the log so far (its newest Limits::logHistory
//   lines), so a browser that connects late, or again, draws what the others draw.
// - receive(): one message of a client, decoded (request.h) and carried out through
//   the session. The client is answered {"type":"answer","id":7} (for a parent message
//   with "reply": the component's reply, or null) or {"type":"error","id":7,"text":
//   "press: panel '9' is not shown"}, id null when the request had none. A message
//   that is no request is also reported as a diagnostic.
// - endTurn(), at the end of each turn of the host's loop: every client gets the turn's
//   log lines, {"type":"log","lines":[{"time":800,"direction":"host>comp","kind":
//   "timer","text":"timer 4"}]} (the text trace's lines, traceEntry() in
//   host/text_trace.h, a text over Limits::lineText cut short), then what changed in
//   the state ({"type":"changes",...}, console_state.h). The state is read again only
//   after a turn in which something was observed, a request carried out or the
//   virtual clock moved; so every browser sees every change, its own and the others',
//   within the turn it happened in, and an idle turn costs nothing.
// - take(): the next message for the client's connection to send.
// - A client whose queue would hold more than Limits::queuedMessages is dropped: its
//   queue is emptied, dropped() says so from then on, and a diagnostic names it; the
//   other clients and the loop go on.
// - The log kept for clients to come holds at most Limits::logHistory lines and
//   Limits::historyBytes bytes of them, the newest.
//
// Diagnostics ("web: client 2: malformed JSON at byte 1") go to the diagnostics stream
// and, as log lines of kind "web", to every client. One that repeats the last is counted
// instead, and the count reported once at the end of the turn ("web: 62 more times:
// refused a connection: ..."); a client's malformed requests are reported for its first
// Limits::clientDiagnostics only (each is still answered with its error). The session
// and the stream must outlive the console. Host thread only; receive() must not be
// called from inside an observer.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_session.h"
#include "web/console_state.h"
#include "web/request.h"

namespace orva::web {

class WebConsole final : public host::Observer {
public:
    using ClientId = unsigned;
    struct Limits {
        std::size_t queuedMessages = 256;
        std::size_t logHistory = 2000;
        std::size_t historyBytes = 1024 * 1024;
        std::size_t lineText = 4096;
        std::size_t clientDiagnostics = 20;
    };

    // Subscribes to the session.
    WebConsole(host::HostSession& session, std::ostream& diagnostics, Limits limits);
    WebConsole(host::HostSession& session, std::ostream& diagnostics) : WebConsole(session, diagnostics, Limits{}) {}
    WebConsole(const WebConsole&) = delete;
    WebConsole& operator=(const WebConsole&) = delete;
    ~WebConsole();

    unsigned interest() const override;
    void observe(const host::Observation& observation) override;

    ClientId connect();
    // Forgets the client and its queue.
    void disconnect(ClientId client);
    void receive(ClientId client, std::string_view message);
    void endTurn();
    std::optional<std::string> take(ClientId client);
    bool dropped(ClientId client) const;

    // A diagnostic of the browser console (a refused connection, say).
    void report(const std::string& text);

private:
    struct Client {
        std::deque<std::string> queue;
        std::size_t diagnostics = 0;  // reported for its requests
        bool dropped = false;
    };

    // Carries the request out as the operator's action (host/operator_action.h); a
    // parent message's reply in `reply`.
    host::Failure carryOut(const Request& request, std::optional<std::string>& reply);
    void queue(ClientId id, Client& client, std::string message);
    void addLogLine(std::int64_t time, std::string_view direction, std::string_view kind, std::string_view text);
    void reportOfClient(ClientId id, Client& client, const std::string& text);
    void reportRepeats();
    void publish(const std::string& text);  // to the stream and the log
    void keepInHistory(std::vector<std::string>& lines);
    template <class Lines>
    static std::string logMessage(const Lines& lines);

    host::HostSession& session_;
    std::ostream& diagnostics_;
    Limits limits_;
    std::map<ClientId, Client> clients_;
    ClientId nextClient_ = 1;
    std::vector<std::string> shownOrder_;    // panel numbers, in the order they were shown
    std::deque<std::string> history_;        // lines of ended turns as JSON, the newest logHistory
    std::size_t historyBytes_ = 0;           // of history_
    std::vector<std::string> turnLines_;     // lines of this turn as JSON
    ConsoleState state_;                     // as the clients have it
    bool changed_ = true;                    // something may have changed since state_ was read
    std::optional<std::int64_t> stateTime_;  // the clock when state_ was read
    std::string lastReport_;
    std::size_t repeats_ = 0;  // of lastReport_, not yet reported
};

}  // namespace orva::web
