// WebServer: the browser console's HTTP and WebSocket server (Boost.Beast), run on the
// program's one loop (the io_context given to listen(), host/operator_loop.h), so a
// request is answered whenever the loop runs, a wait of the operator's included. No
// thread of its own; everything happens on the host's thread, in the order the loop
// takes it, so --virtual-time stays deterministic.
//
// - GET or HEAD of a page file (embedded_files.h) answers it; any other path is 404,
//   any other method 405. Only requests whose Host is this server are taken
//   (served_host.h); others get 403.
// - With a key (access_key.h; made when the server listens off loopback, or always
//   with Key::Always) every request must carry it, by its cookie, else it gets 403.
//   GET or HEAD of a path with ?token=KEY sets the cookie and redirects (303) to the
//   path without it; a wrong KEY gets 403. Each refusal is a diagnostic, repeats
//   counted (WebConsole::report).
// - GET /ws with a WebSocket upgrade from the console's own page (its Origin is the
//   served host) becomes a client of the WebConsole; any other Origin gets 403.
//   Messages from a client may be at most maxMessageBytes; a longer one closes its
//   connection (close code 1009). Request headers may be at most maxHeaderBytes.
// - At most maxClients WebSocket clients, counted apart from the HTTP connections not
//   upgraded (at most maxPending), so that open consoles never keep a page from
//   loading: a connection that comes when maxPending are pending closes the kept-alive
//   one that has waited longest for its next request (else the one that has waited
//   longest for its first), or is closed itself when every one is busy. A browser
//   beyond maxClients gets 503. Each is one diagnostic; repeats are counted
//   (WebConsole::report).
// - An HTTP connection's first request must be read and answered within
//   Timeouts::header of its connecting, each later one within Timeouts::idle of the
//   answer before; else it is closed. The deadlines run on real time (steady_timer),
//   also on the virtual clock.
// - A turn, posted to the loop by wake() (at most one on its way at a time) and after
//   every message handed to the console and every new client: the console's turn ends
//   (WebConsole::endTurn) and every client's queued messages are written; a client the
//   console dropped is closed. Whoever changes what the console shows (the session's
//   observations, browser_console.h) calls wake(). A client with more than
//   net::Limits::sendBytes waiting to be sent has stopped reading: it is closed, and
//   the console told once.
// - Destroying the server closes every connection, WebSocket clients with close code
//   1001 (going away) where the socket takes it at once, and the listener.
//
// The console must outlive the server. Host thread only.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

#include "net/endpoint.h"
#include "net/limits.h"
#include "web/access_key.h"
#include "web/web_console.h"

namespace boost::asio {
class io_context;
}

namespace orva::web {

// How long an HTTP connection may take over a request (see above).
struct WebServerTimeouts {
    std::chrono::milliseconds header{10000};
    std::chrono::milliseconds idle{15000};
};

class WebServer final {
public:
    static constexpr std::size_t maxMessageBytes = 64 * 1024;
    static constexpr std::size_t maxHeaderBytes = 8 * 1024;
    // WebSocket consoles, as many as any network front end has connections; and the
    // HTTP connections (page loads) beside them.
    static constexpr std::size_t maxClients = net::Limits::connections;
    static constexpr std::size_t maxPending = 64;
    using Timeouts = WebServerTimeouts;
    // When requests must carry the key: only when more than this machine can reach
    // the server, or always.
    enum class Key { OffLoopback, Always };
    // The query parameter of the first page load that names the key: "/?token=KEY".
    static constexpr std::string_view keyQuery = "token";

    // Listens at the endpoint (net/listener.h); the failure names it ("cannot listen at
    // 127.0.0.1:8080: Address already in use"). The loop must outlive the server.
    static std::variant<std::unique_ptr<WebServer>, std::string> listen(boost::asio::io_context& io,
                                                                        const net::Endpoint& endpoint,
                                                                        WebConsole& console, Timeouts timeouts = {},
                                                                        Key key = Key::OffLoopback);
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;
    ~WebServer();

    // The port it listens at (the one the system chose for port 0).
    std::uint16_t port() const;
    // The address and port it listens at, as bound.
    boost::asio::ip::tcp::endpoint bound() const;

    // The key every request must carry; null when none is asked.
    const AccessKey* key() const;

    // Asks for a turn (see above).
    void wake();

private:
    struct Impl;
    explicit WebServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace orva::web
