#include "web/browser_console.h"

namespace orva::web {

std::variant<std::unique_ptr<BrowserConsole>, std::string> BrowserConsole::start(boost::asio::io_context& io,
                                                                                 host::HostSession& session,
                                                                                 std::string_view address,
                                                                                 std::ostream& out,
                                                                                 std::ostream& diagnostics) {
    auto parsed = parseListenAddress(address);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        return std::move(*error);
    }
    const ListenAddress& listen = std::get<ListenAddress>(parsed);
    std::unique_ptr<BrowserConsole> browser(new BrowserConsole(session, diagnostics));
    auto server = WebServer::listen(io, listen, browser->console_);
    if (auto* error = std::get_if<std::string>(&server)) {
        return std::move(*error);
    }
    browser->server_ = std::move(std::get<std::unique_ptr<WebServer>>(server));
    session.subscribe(*browser);
    if (!listen.loopback()) {
        diagnostics << "orva-host: warning: the browser console listens at " << listen.urlHost() << ':'
                    << browser->server_->port()
                    << ", not on loopback only: anyone who can reach it can operate the studio\n";
    }
    out << "orva-host: the browser console is at http://" << listen.urlHost() << ':' << browser->server_->port()
        << "/\n"
        << std::flush;
    return browser;
}

BrowserConsole::~BrowserConsole() {
    if (server_ != nullptr) {
        session_.unsubscribe(*this);
    }
}

unsigned BrowserConsole::interest() const {
    return host::Traffic | host::Diagnostics | host::Debugging | host::Panels | host::Devices;
}

}  // namespace orva::web
