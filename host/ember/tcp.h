// Non-blocking TCP over POSIX sockets for the host's Ember+ links: an address, a
// listener and a stream. Nothing here blocks or throws: every call returns at once, and
// one that fails says why ("cannot connect to 127.0.0.1:9000: Connection refused").
//
//   parseEndpoint("9000") gives 127.0.0.1:9000; parseEndpoint("0.0.0.0:9000") that
//   address; parseEndpoint("localhost:x") an error naming the text.
//
// The host's loop polls the descriptors (network_poller.h). Host thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "ember/bytes.h"
#include "host/failure.h"

namespace orva::host::emberplus {

// An IPv4 address in dotted form and a port (0 lets the system choose, for a listener).
struct Endpoint {
    std::string address = "127.0.0.1";
    int port = 0;
    bool operator==(const Endpoint&) const = default;
};
// "127.0.0.1:9000"
std::string endpointText(const Endpoint& endpoint);
// [ADDR:]PORT, ADDR a dotted IPv4 address (127.0.0.1 when left out), PORT 0 to 65535.
std::variant<Endpoint, std::string> parseEndpoint(std::string_view text);

// An owned descriptor, closed when it goes.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();

    int get() const { return fd_; }
    int release();

private:
    int fd_ = -1;
};

class TcpListener {
public:
    // Listens on the endpoint; port 0 takes a free one (port() says which).
    static std::variant<TcpListener, std::string> open(const Endpoint& endpoint);

    int descriptor() const { return socket_.get(); }
    int port() const { return port_; }
    // A connection waiting to be accepted, made non-blocking, with its peer's endpoint
    // in `peer`; nothing when none waits.
    std::optional<Descriptor> accept(std::string& peer);

private:
    Descriptor socket_;
    int port_ = 0;
};

class TcpStream {
public:
    // Starts connecting; finishConnect() says when it has.
    static std::variant<TcpStream, std::string> connect(const Endpoint& endpoint);
    explicit TcpStream(Descriptor accepted) : socket_(std::move(accepted)) {}

    int descriptor() const { return socket_.get(); }
    bool connecting() const { return connecting_; }
    // While connecting: nothing yet (still connecting or done), or why it failed.
    Failure finishConnect();

    // Appends what has arrived to `into`; a Failure once the peer closed or the
    // connection broke.
    Failure receive(::ember::Bytes& into);
    // Queues bytes and sends what the socket takes now; a Failure when it broke.
    Failure send(::ember::ByteView bytes);
    // Sends more of what is queued.
    Failure flush();
    bool wantsWrite() const { return connecting_ || !outgoing_.empty(); }

private:
    Descriptor socket_;
    bool connecting_ = false;
    std::string target_;  // "127.0.0.1:9000", for the failure of a connect
    ::ember::Bytes outgoing_;
};

}  // namespace orva::host::emberplus
