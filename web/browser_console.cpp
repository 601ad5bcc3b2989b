/*
 * Starts the console and its server as one object and ties them to the session. start parses the
 * address, builds the object, listens, subscribes and only then announces the URL, so a failure on
 * the way leaves no subscription and prints no address.
 */
#include "web/browser_console.h"

#include "net/listener.h"

namespace orva::web {

std::variant<std::unique_ptr<BrowserConsole>, std::string> BrowserConsole::start(boost::asio::io_context& io,
                                                                                 host::HostSession& session,
                                                                                 std::string_view address, bool askKey,
                                                                                 std::ostream& out,
                                                                                 std::ostream& diagnostics) {
    auto parsed = net::parseEndpoint(address);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        return "--web " + *error + " (give [ADDR:]PORT, e.g. 8080 or 0.0.0.0:8080)";
    }
    const net::Endpoint& listen = std::get<net::Endpoint>(parsed);
    // The constructor is private, so make_unique cannot call it. The object stays at one heap
    // address, so the reference to console_ given to the server holds when the unique_ptr is
    // returned.
    std::unique_ptr<BrowserConsole> browser(new BrowserConsole(session, diagnostics));
    auto server = WebServer::listen(io, listen, browser->console_, {},
                                    askKey ? WebServer::Key::Always : WebServer::Key::OffLoopback);
    if (auto* error = std::get_if<std::string>(&server)) {
        return std::move(*error);
    }
    browser->server_ = std::move(std::get<std::unique_ptr<WebServer>>(server));
    // Only after server_ is set: observe calls server_->wake() without testing for null.
    session.subscribe(*browser);
    if (const auto warning = net::loopbackWarning(
            "the browser console", browser->server_->bound(),
            "it asks for the key in its URL, but plain HTTP carries that unencrypted; use it only on a trusted "
            "network")) {
        diagnostics << "orva-host: " << *warning << '\n';
    }
    // The host is the one asked for, but the port is the server's own, since a request for port 0
    // does not name the real one.
    browser->url_ = "http://" + net::hostText(listen.host) + ':' + std::to_string(browser->server_->port()) + "/";
    // No key means the server asks for none, and the URL stays without a query.
    if (const AccessKey* key = browser->server_->key()) {
        browser->url_ += "?" + std::string(WebServer::keyQuery) + "=" + key->text();
    }
    const std::string where = "orva-host: the browser console is at " + browser->url_ + "\n";
    out << where << std::flush;
    return browser;
}

BrowserConsole::~BrowserConsole() {
    // A null server_ means start failed before subscribing. Otherwise the subscription ends here,
    // before the members are destroyed, so no observation can reach a server that is gone.
    if (server_ != nullptr) {
        session_.unsubscribe(*this);
    }
}

// observe does not look at what it is given, so this mask is the only filter in this class on what
// wakes the server.
unsigned BrowserConsole::interest() const {
    return host::Traffic | host::Diagnostics | host::Debugging | host::Panels | host::Devices;
}

}  // namespace orva::web
