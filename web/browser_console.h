// BrowserConsole: the browser operator console as orva-host runs it for
// --web [ADDR:]PORT, beside the text console and on the same loop: a WebConsole on the
// session and the WebServer that carries it, started together.
//
// start() says where it serves on `out`, e.g.
//   orva-host: the browser console is at http://127.0.0.1:8080/
// (with the port the system chose for port 0), and for an address other than loopback
// warns on `diagnostics` that anyone who can reach it can operate the studio. A text
// that is no [ADDR:]PORT, or an address it cannot listen at, gives the Failure.
//
// The session and both streams must outlive it. Host thread only.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/host_session.h"
#include "host/loop_companion.h"
#include "web/web_console.h"
#include "web/web_server.h"

namespace orva::web {

class BrowserConsole final : public host::LoopCompanion {
public:
    static std::variant<std::unique_ptr<BrowserConsole>, std::string> start(host::HostSession& session,
                                                                            std::string_view address,
                                                                            std::ostream& out,
                                                                            std::ostream& diagnostics);

    void descriptors(std::vector<pollfd>& wanted) override { server_->descriptors(wanted); }
    void turn() override { server_->turn(); }

private:
    BrowserConsole(host::HostSession& session, std::ostream& diagnostics) : console_(session, diagnostics) {}

    WebConsole console_;
    std::unique_ptr<WebServer> server_;  // goes first: it uses the console
};

}  // namespace orva::web
