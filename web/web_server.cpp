#include "web/web_server.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "net/listener.h"
#include "net/send_queue.h"
#include "web/access_key.h"
#include "web/embedded_files.h"
#include "web/internal/quoted_text.h"
#include "web/served_host.h"

namespace orva::web {

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using ErrorCode = beast::error_code;

constexpr std::string_view socketPath = "/ws";

// A header the answer carries beside those every answer has.
using Header = std::pair<http::field, std::string>;

// What the server's connections count together.
struct Bookkeeping {
    WebConsole& console;
    std::uint16_t port = 0;
    WebServer::Timeouts timeouts;
    std::size_t clients = 0;       // WebSocket clients open
    std::optional<AccessKey> key;  // asked of every request when set
    std::string keyCookie;         // the cookie's name, of this port: "orva_key_8080"
};

// One TCP connection: HTTP requests until it is upgraded, then a WebSocket client of
// the console. Until it is upgraded each request must be read and answered within its
// deadline: the header timeout for the first, the idle timeout (counted from the end of
// the answer before) for each later one. Every handler holds the connection; a closed
// connection's handlers return at once.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    // `wake` asks the server for a turn (WebServer::Impl::wake).
    Connection(tcp::socket socket, Bookkeeping& books, std::function<void()> wake)
        : socket_(std::move(socket)),
          deadline_(socket_.get_executor()),
          books_(books),
          console_(books.console),
          wake_(std::move(wake)) {}

    void start() { readRequest(books_.timeouts.header); }
    bool closed() const { return closed_; }
    // An HTTP connection, not a WebSocket client.
    bool pending() const { return !closed_ && !client_ && !ws_; }
    // Pending and waiting for a request: nothing is lost by closing it.
    bool idle() const { return pending() && reading_ && !writing_; }
    // Idle after an answer: a browser asks again on a new connection when it finds a
    // kept-alive one closed.
    bool keptAlive() const { return idle() && answered_; }

    // Moves the console's messages for this client into its send queue and starts
    // writing the next one if nothing is being written; closes a client the console
    // dropped, or one that has stopped reading (its queue would pass the limit).
    void flush() {
        if (closed_ || !client_) {
            return;
        }
        if (console_.dropped(*client_)) {
            close();
            return;
        }
        while (std::optional<std::string> next = console_.take(*client_)) {
            if (!sending_.push(std::move(*next))) {
                console_.report("client " + std::to_string(*client_) + " stopped reading: over " +
                                std::to_string(sending_.limit()) + " bytes wait to be sent; it is closed");
                close();
                return;
            }
        }
        if (writing_ || sending_.empty()) {
            return;
        }
        writing_ = true;
        ws_->text(true);
        ws_->async_write(net::buffer(sending_.front()), [self = shared_from_this()](ErrorCode error, std::size_t) {
            self->writing_ = false;
            if (error) {
                self->close();
                return;
            }
            self->sending_.pop();
            self->flush();
        });
    }

    // A WebSocket client is told the server is going away, as far as that goes
    // without waiting.
    void goAway() {
        if (closed_ || !ws_ || !client_) {
            return;
        }
        ws_->async_close(websocket::close_code::going_away, [self = shared_from_this()](ErrorCode) { self->close(); });
    }

    void close() {
        if (closed_) {
            return;
        }
        closed_ = true;
        deadline_.cancel();
        ErrorCode ignored;
        tcp::socket& socket = ws_ ? ws_->next_layer() : socket_;
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
        if (client_) {
            console_.disconnect(*client_);
            --books_.clients;
        }
    }

private:
    void readRequest(std::chrono::milliseconds within) {
        deadline_.expires_after(within);
        deadline_.async_wait([self = shared_from_this()](ErrorCode error) {
            if (!error && self->pending()) {
                self->close();  // too slow to ask, or to take the answer
            }
        });
        parser_.emplace();
        parser_->header_limit(WebServer::maxHeaderBytes);
        reading_ = true;
        http::async_read_header(socket_, buffer_, *parser_, [self = shared_from_this()](ErrorCode error, std::size_t) {
            self->reading_ = false;
            if (self->closed_) {
                return;
            }
            if (error) {
                // The peer closed, or sent no HTTP: nothing to answer.
                self->close();
                return;
            }
            self->onRequest();
        });
    }

    void onRequest() {
        const http::request<http::empty_body>& request = parser_->get();
        const std::string host(request[http::field::host]);
        if (!servedHost(host, books_.port)) {
            console_.report("refused a request for host '" + detail::quotedPrefix(host) +
                            "': the console is served by address or as localhost");
            respond(http::status::forbidden, "text/plain; charset=utf-8", "This server is reached by its address.\n");
            return;
        }
        const std::string_view target(request.target().data(), request.target().size());
        if (books_.key && !carriesKey(request, target)) {
            return;
        }
        if (websocket::is_upgrade(request)) {
            const std::string origin(request[http::field::origin]);
            if (target != socketPath) {
                respond(http::status::not_found, "text/plain; charset=utf-8", "No such WebSocket.\n");
            } else if (books_.clients >= WebServer::maxClients) {
                console_.report("refused a browser: " + std::to_string(WebServer::maxClients) + " consoles are open");
                respond(http::status::service_unavailable, "text/plain; charset=utf-8",
                        "Too many consoles are open.\n");
            } else if (!sameOrigin(origin, host)) {
                console_.report("refused a WebSocket from origin '" + detail::quotedPrefix(origin) +
                                "': only the console's own page, http://" + host + ", may open one");
                respond(http::status::forbidden, "text/plain; charset=utf-8", "Cross-origin WebSocket refused.\n");
            } else {
                upgrade();
            }
            return;
        }
        if (request.method() != http::verb::get && request.method() != http::verb::head) {
            respond(http::status::method_not_allowed, "text/plain; charset=utf-8", "Only GET and HEAD.\n");
            return;
        }
        const EmbeddedFile* file = findEmbeddedFile(target);
        if (file == nullptr) {
            respond(http::status::not_found, "text/plain; charset=utf-8", "Not found.\n");
            return;
        }
        respond(http::status::ok, file->contentType, file->body);
    }

    // Whether the request carries the key in its cookie; if not, it has been answered:
    // a page load that names the right key in its query gets the cookie and is sent
    // to the same page without the query (to "/" for a path that is no page file, so
    // the redirect never leads elsewhere); any other is refused.
    bool carriesKey(const http::request<http::empty_body>& request, std::string_view target) {
        const AccessKey& key = *books_.key;
        const bool pageLoad = !websocket::is_upgrade(request) &&
                              (request.method() == http::verb::get || request.method() == http::verb::head);
        if (const auto given = queryValue(target, WebServer::keyQuery); given && pageLoad) {
            if (!key.matches(*given)) {
                console_.report("refused a request with a wrong key");
                respond(http::status::forbidden, "text/plain; charset=utf-8", "This is not the console's key.\n");
                return false;
            }
            const std::string_view path = target.substr(0, target.find('?'));
            respond(
                http::status::see_other, "text/plain; charset=utf-8", "The key is kept in a cookie.\n",
                {{http::field::set_cookie, books_.keyCookie + "=" + key.text() + "; Path=/; HttpOnly; SameSite=Strict"},
                 {http::field::location, std::string(findEmbeddedFile(path) != nullptr ? path : "/")}});
            return false;
        }
        const std::string cookies(request[http::field::cookie]);
        if (const auto given = cookieValue(cookies, books_.keyCookie); given && key.matches(*given)) {
            return true;
        }
        console_.report("refused a request without the console's key: open the URL orva-host gave at start");
        respond(http::status::forbidden, "text/plain; charset=utf-8",
                "This console asks for its key: open the URL orva-host gave at start.\n");
        return false;
    }

    void respond(http::status status, std::string_view contentType, std::string_view body,
                 const std::vector<Header>& extra = {}) {
        const http::request<http::empty_body>& request = parser_->get();
        // A request with a body (never read) ends its connection with the answer.
        const bool keepAlive = request.keep_alive() && status == http::status::ok && parser_->is_done();
        response_ = {};
        response_.result(status);
        response_.version(request.version());
        response_.set(http::field::server, "orva-host");
        response_.set(http::field::content_type, beast::string_view(contentType.data(), contentType.size()));
        response_.set(http::field::cache_control, "no-store");
        response_.set("X-Content-Type-Options", "nosniff");
        response_.set("Content-Security-Policy", "default-src 'self'; connect-src 'self'; frame-ancestors 'none'");
        response_.set("Referrer-Policy", "no-referrer");  // a URL with the key goes nowhere else
        for (const auto& [field, value] : extra) {
            response_.set(field, value);
        }
        if (status == http::status::method_not_allowed) {
            response_.set(http::field::allow, "GET, HEAD");
        }
        response_.body().assign(body.data(), body.size());
        response_.prepare_payload();
        if (request.method() == http::verb::head) {
            response_.body().clear();  // the length stays that of the file
        }
        response_.keep_alive(keepAlive);
        writing_ = true;
        http::async_write(socket_, response_, [self = shared_from_this(), keepAlive](ErrorCode error, std::size_t) {
            self->writing_ = false;
            if (self->closed_) {
                return;
            }
            if (error || !keepAlive) {
                self->close();
                return;
            }
            self->answered_ = true;
            self->readRequest(self->books_.timeouts.idle);
        });
    }

    void upgrade() {
        ws_.emplace(std::move(socket_));
        ws_->read_message_max(WebServer::maxMessageBytes);
        ws_->auto_fragment(false);  // a message goes out as one frame
        ws_->set_option(websocket::stream_base::decorator(
            [](websocket::response_type& response) { response.set(http::field::server, "orva-host"); }));
        writing_ = true;
        ws_->async_accept(parser_->get(), [self = shared_from_this()](ErrorCode error) {
            self->writing_ = false;
            if (self->closed_) {
                return;
            }
            if (error) {
                self->close();
                return;
            }
            self->deadline_.cancel();
            self->client_ = self->console_.connect();
            ++self->books_.clients;
            self->readMessage();
            self->wake_();
        });
    }

    void readMessage() {
        ws_->async_read(buffer_, [self = shared_from_this()](ErrorCode error, std::size_t) {
            if (self->closed_) {
                return;
            }
            if (error) {
                if (error == websocket::error::message_too_big) {
                    self->console_.report("client " + std::to_string(*self->client_) + " sent a message over " +
                                          std::to_string(WebServer::maxMessageBytes) + " bytes; it is closed");
                }
                self->close();
                return;
            }
            const std::string message = beast::buffers_to_string(self->buffer_.data());
            self->buffer_.consume(self->buffer_.size());
            self->console_.receive(*self->client_, message);
            self->wake_();
            self->readMessage();
        });
    }

    tcp::socket socket_;  // until the upgrade; then inside ws_
    std::optional<websocket::stream<tcp::socket>> ws_;
    net::steady_timer deadline_;
    Bookkeeping& books_;
    WebConsole& console_;  // books_.console
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::empty_body>> parser_;
    http::response<http::string_body> response_;
    orva::net::SendQueue<std::string> sending_;
    std::optional<WebConsole::ClientId> client_;
    std::function<void()> wake_;
    bool reading_ = false;
    bool writing_ = false;
    bool answered_ = false;  // a request of it was answered
    bool closed_ = false;
};

}  // namespace

struct WebServer::Impl {
    Impl(net::io_context& loop, WebConsole& console, Timeouts timeouts)
        : io(loop), acceptor(loop), books{console, 0, timeouts, 0, std::nullopt, {}} {}

    void accept() {
        acceptor.async_accept([this](ErrorCode error, tcp::socket socket) {
            if (error == net::error::operation_aborted) {
                return;
            }
            if (!error) {
                admit(std::move(socket));
            }
            accept();
        });
    }

    // Room for a page load is made by closing the kept-alive connection that has waited
    // longest for its next request, else the one that has waited longest for its first;
    // only when every pending one is busy is the newcomer refused.
    void admit(tcp::socket socket) {
        std::erase_if(connections, [](const auto& connection) { return connection->closed(); });
        const auto pending = std::count_if(connections.begin(), connections.end(),
                                           [](const auto& connection) { return connection->pending(); });
        if (static_cast<std::size_t>(pending) >= maxPending) {
            auto idle = std::find_if(connections.begin(), connections.end(),
                                     [](const auto& connection) { return connection->keptAlive(); });
            if (idle == connections.end()) {
                idle = std::find_if(connections.begin(), connections.end(),
                                    [](const auto& connection) { return connection->idle(); });
            }
            if (idle == connections.end()) {
                books.console.report("refused a connection: " + std::to_string(maxPending) +
                                     " page loads are under way");
                return;
            }
            books.console.report("closed the idle connection that waited longest: " + std::to_string(maxPending) +
                                 " page loads are pending");
            (*idle)->close();
        }
        connections.push_back(std::make_shared<Connection>(std::move(socket), books, [this] { wake(); }));
        connections.back()->start();
    }

    // Asks for a turn: one is posted to the loop unless one is on its way already, so
    // that what happens before the loop gets to it is sent together.
    void wake() {
        if (turnPosted) {
            return;
        }
        turnPosted = true;
        net::post(io, [this, alive = std::weak_ptr<Impl*>(self)] {
            if (!alive.expired()) {
                turn();
            }
        });
    }

    // The console's turn ends, and each client's queued messages are written.
    void turn() {
        turnPosted = false;
        books.console.endTurn();
        for (const auto& connection : connections) {
            connection->flush();
        }
        std::erase_if(connections, [](const auto& connection) { return connection->closed(); });
    }

    net::io_context& io;
    tcp::acceptor acceptor;
    Bookkeeping books;
    std::vector<std::shared_ptr<Connection>> connections;
    bool turnPosted = false;
    // What the posted turns hold: once it is gone, so is the server.
    std::shared_ptr<Impl*> self = std::make_shared<Impl*>(this);
};

std::variant<std::unique_ptr<WebServer>, std::string> WebServer::listen(net::io_context& io,
                                                                        const orva::net::Endpoint& endpoint,
                                                                        WebConsole& console, Timeouts timeouts,
                                                                        Key key) {
    auto impl = std::make_unique<Impl>(io, console, timeouts);
    auto acceptor = orva::net::listenAt(io, endpoint);
    if (auto* error = std::get_if<std::string>(&acceptor)) {
        return std::move(*error);
    }
    impl->acceptor = std::move(std::get<tcp::acceptor>(acceptor));
    impl->books.port = impl->acceptor.local_endpoint().port();
    if (key == Key::Always || !impl->acceptor.local_endpoint().address().is_loopback()) {
        auto made = AccessKey::make();
        if (auto* error = std::get_if<std::string>(&made)) {
            return "cannot make the browser console's key: " + *error;
        }
        impl->books.key = std::move(std::get<AccessKey>(made));
        impl->books.keyCookie = "orva_key_" + std::to_string(impl->books.port);
    }
    impl->accept();
    return std::unique_ptr<WebServer>(new WebServer(std::move(impl)));
}

WebServer::WebServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WebServer::~WebServer() {
    ErrorCode ignored;
    impl_->acceptor.close(ignored);
    for (const auto& connection : impl_->connections) {
        connection->goAway();
    }
    // The close frames go out as far as the loop takes them at once; never from inside
    // one of the loop's handlers, where the loop cannot run.
    if (!impl_->io.get_executor().running_in_this_thread()) {
        impl_->io.poll();
    }
    for (const auto& connection : impl_->connections) {
        connection->close();
    }
    impl_->connections.clear();
}

std::uint16_t WebServer::port() const { return impl_->books.port; }

tcp::endpoint WebServer::bound() const { return impl_->acceptor.local_endpoint(); }

const AccessKey* WebServer::key() const { return impl_->books.key ? &*impl_->books.key : nullptr; }

void WebServer::wake() { impl_->wake(); }

}  // namespace orva::web
