// BrowserConsole: the browser operator console as orva-host runs it for
// --web [ADDR:]PORT, beside the text console and on the same loop: a WebConsole on the
// session and the WebServer that carries it, started together. It also observes the
// session, so that whatever the session publishes (a timer's traffic during a wait,
// an Ember+ consumer's change) wakes the server's turn and reaches the browsers.
//
// start() says where it serves on `out`, e.g.
//   orva-host: the browser console is at http://127.0.0.1:8080/
// (with the port the system chose for port 0). On an address other than loopback, or
// with `askKey` on any, every request must carry the server's key (web_server.h), and
// the URL names it, as the one a browser opens first:
//   orva-host: the browser console is at http://0.0.0.0:8080/?token=3f9c...e1
// Off loopback it also warns on `diagnostics` that plain HTTP carries the key
// unencrypted. A text that is no [ADDR:]PORT, or an address it cannot listen at, gives
// the Failure.
//
// The loop, the session and both streams must outlive it. Host thread only.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/host_session.h"
#include "web/web_console.h"
#include "web/web_server.h"

namespace orva::web {

class BrowserConsole final : private host::Observer {
public:
    static std::variant<std::unique_ptr<BrowserConsole>, std::string> start(boost::asio::io_context& io,
                                                                            host::HostSession& session,
                                                                            std::string_view address, bool askKey,
                                                                            std::ostream& out,
                                                                            std::ostream& diagnostics);
    BrowserConsole(const BrowserConsole&) = delete;
    BrowserConsole& operator=(const BrowserConsole&) = delete;
    ~BrowserConsole();

    // Where it serves: "http://127.0.0.1:8080/", with "?token=KEY" when it asks for one.
    const std::string& url() const { return url_; }

private:
    BrowserConsole(host::HostSession& session, std::ostream& diagnostics)
        : session_(session), console_(session, diagnostics) {}

    unsigned interest() const override;
    void observe(const host::Observation&) override { server_->wake(); }

    host::HostSession& session_;
    WebConsole console_;
    std::unique_ptr<WebServer> server_;  // goes first: it uses the console
    std::string url_;
};

}  // namespace orva::web
