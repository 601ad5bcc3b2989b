#include "web/web_server.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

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

// One TCP connection: HTTP requests until it is upgraded, then a WebSocket client of
// the console. Every handler holds the connection; a closed connection's handlers
// return at once.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, WebConsole& console, std::uint16_t port)
        : socket_(std::move(socket)), console_(console), port_(port) {}

    void start() { readRequest(); }
    bool closed() const { return closed_; }

    void descriptor(std::vector<pollfd>& wanted) {
        const short events = static_cast<short>((reading_ ? POLLIN : 0) | (writing_ ? POLLOUT : 0));
        if (!closed_ && events != 0) {
            wanted.push_back({ws_ ? ws_->next_layer().native_handle() : socket_.native_handle(), events, 0});
        }
    }

    // Starts writing the console's next message for this client, if there is one and
    // nothing is being written; closes a client the console dropped.
    void flush() {
        if (closed_ || !client_) {
            return;
        }
        if (console_.dropped(*client_)) {
            close();
            return;
        }
        if (writing_) {
            return;
        }
        std::optional<std::string> next = console_.take(*client_);
        if (!next) {
            return;
        }
        writing_ = true;
        sending_ = std::move(*next);
        ws_->text(true);
        ws_->async_write(net::buffer(sending_), [self = shared_from_this()](ErrorCode error, std::size_t) {
            self->writing_ = false;
            if (error) {
                self->close();
                return;
            }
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
        ErrorCode ignored;
        tcp::socket& socket = ws_ ? ws_->next_layer() : socket_;
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
        if (client_) {
            console_.disconnect(*client_);
        }
    }

private:
    void readRequest() {
        parser_.emplace();
        parser_->header_limit(WebServer::maxHeaderBytes);
        reading_ = true;
        http::async_read(socket_, buffer_, *parser_, [self = shared_from_this()](ErrorCode error, std::size_t) {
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
        if (!servedHost(host, port_)) {
            console_.report("refused a request for host '" + detail::quotedPrefix(host) + "': the console is served by address or as localhost");
            respond(http::status::forbidden, "text/plain; charset=utf-8", "This server is reached by its address.\n");
            return;
        }
        const std::string_view target(request.target().data(), request.target().size());
        if (websocket::is_upgrade(request)) {
            const std::string origin(request[http::field::origin]);
            if (target != socketPath) {
                respond(http::status::not_found, "text/plain; charset=utf-8", "No such WebSocket.\n");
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

    void respond(http::status status, std::string_view contentType, std::string_view body) {
        const http::request<http::empty_body>& request = parser_->get();
        const bool keepAlive = request.keep_alive() && status == http::status::ok;
        response_ = {};
        response_.result(status);
        response_.version(request.version());
        response_.set(http::field::server, "orva-host");
        response_.set(http::field::content_type, beast::string_view(contentType.data(), contentType.size()));
        response_.set(http::field::cache_control, "no-store");
        response_.set("X-Content-Type-Options", "nosniff");
        response_.set("Content-Security-Policy", "default-src 'self'; connect-src 'self'; frame-ancestors 'none'");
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
            self->readRequest();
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
            self->client_ = self->console_.connect();
            self->readMessage();
            self->flush();
        });
    }

    void readMessage() {
        reading_ = true;
        ws_->async_read(buffer_, [self = shared_from_this()](ErrorCode error, std::size_t) {
            self->reading_ = false;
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
            self->readMessage();
        });
    }

    tcp::socket socket_;  // until the upgrade; then inside ws_
    std::optional<websocket::stream<tcp::socket>> ws_;
    WebConsole& console_;
    std::uint16_t port_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::empty_body>> parser_;
    http::response<http::string_body> response_;
    std::string sending_;
    std::optional<WebConsole::ClientId> client_;
    bool reading_ = false;
    bool writing_ = false;
    bool closed_ = false;
};

}  // namespace

struct WebServer::Impl {
    explicit Impl(WebConsole& console) : console(console) {}

    void accept() {
        acceptor.async_accept([this](ErrorCode error, tcp::socket socket) {
            if (error == net::error::operation_aborted) {
                return;
            }
            if (!error) {
                std::erase_if(connections, [](const auto& connection) { return connection->closed(); });
                if (connections.size() < maxConnections) {
                    connections.push_back(std::make_shared<Connection>(std::move(socket), console, port));
                    connections.back()->start();
                } else {
                    console.report("refused a connection: " + std::to_string(maxConnections) + " are open");
                }
            }
            accept();
        });
    }

    // Runs what is ready, including what that makes ready; the number of handlers run.
    std::size_t poll() { return io.poll(); }

    // First, so that it goes last: whatever its handlers hold goes with it.
    net::io_context io{1};
    net::executor_work_guard<net::io_context::executor_type> work = net::make_work_guard(io);
    tcp::acceptor acceptor{io};
    WebConsole& console;
    std::uint16_t port = 0;
    std::vector<std::shared_ptr<Connection>> connections;
};

std::variant<std::unique_ptr<WebServer>, std::string> WebServer::listen(const ListenAddress& address,
                                                                         WebConsole& console) {
    auto impl = std::make_unique<Impl>(console);
    ErrorCode error;
    const tcp::endpoint endpoint(net::ip::make_address(address.address, error), address.port);
    if (!error) {
        impl->acceptor.open(endpoint.protocol(), error);
    }
    if (!error) {
        impl->acceptor.set_option(net::socket_base::reuse_address(true), error);
    }
    if (!error) {
        impl->acceptor.bind(endpoint, error);
    }
    if (!error) {
        impl->acceptor.listen(net::socket_base::max_listen_connections, error);
    }
    if (error) {
        return "cannot listen at " + address.urlHost() + ":" + std::to_string(address.port) + ": " + error.message();
    }
    impl->port = impl->acceptor.local_endpoint().port();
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
    impl_->poll();
    for (const auto& connection : impl_->connections) {
        connection->close();
    }
    impl_->poll();
    impl_->connections.clear();
}

std::uint16_t WebServer::port() const {
    return impl_->port;
}

void WebServer::descriptors(std::vector<pollfd>& wanted) {
    if (impl_->acceptor.is_open()) {
        wanted.push_back({impl_->acceptor.native_handle(), POLLIN, 0});
    }
    for (const auto& connection : impl_->connections) {
        connection->descriptor(wanted);
    }
}

void WebServer::turn() {
    // What a round's handlers change (a request carried out, a write done) is sent in
    // the next round; a few rounds end nearly every turn with nothing left to do, and
    // a write still under way wakes the loop again when its socket can take more.
    constexpr int rounds = 8;
    for (int round = 1;; ++round) {
        const std::size_t ran = impl_->poll();
        impl_->console.endTurn();
        for (const auto& connection : impl_->connections) {
            connection->flush();
        }
        if (ran == 0 || round == rounds) {
            break;
        }
    }
    std::erase_if(impl_->connections, [](const auto& connection) { return connection->closed(); });
}

}  // namespace orva::web
