#include "host/ember/tcp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace orva::host::emberplus {

namespace {

std::string systemError(int error) {
    return std::strerror(error);
}

bool makeNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

std::optional<sockaddr_in> socketAddress(const Endpoint& endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(endpoint.port));
    if (inet_pton(AF_INET, endpoint.address.c_str(), &address.sin_addr) != 1) {
        return std::nullopt;
    }
    return address;
}

}  // namespace

std::string endpointText(const Endpoint& endpoint) {
    return endpoint.address + ":" + std::to_string(endpoint.port);
}

std::variant<Endpoint, std::string> parseEndpoint(std::string_view text) {
    Endpoint endpoint;
    std::string_view port = text;
    if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        endpoint.address = std::string(text.substr(0, colon));
        port = text.substr(colon + 1);
        in_addr parsed{};
        if (inet_pton(AF_INET, endpoint.address.c_str(), &parsed) != 1) {
            return "'" + std::string(text) + "': '" + endpoint.address + "' is not a dotted IPv4 address";
        }
    }
    const auto [stop, error] = std::from_chars(port.data(), port.data() + port.size(), endpoint.port);
    if (port.empty() || error != std::errc() || stop != port.data() + port.size() || endpoint.port < 0 ||
        endpoint.port > 65535) {
        return "'" + std::string(text) + "': the port must be a number from 0 to 65535";
    }
    return endpoint;
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = other.release();
    }
    return *this;
}

Descriptor::~Descriptor() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

int Descriptor::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

std::variant<TcpListener, std::string> TcpListener::open(const Endpoint& endpoint) {
    const std::string where = endpointText(endpoint);
    const auto address = socketAddress(endpoint);
    if (!address) {
        return "cannot listen on " + where + ": not an IPv4 address";
    }
    TcpListener listener;
    listener.socket_ = Descriptor(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int fd = listener.socket_.get();
    if (fd < 0) {
        return "cannot listen on " + where + ": " + systemError(errno);
    }
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 || listen(fd, 16) != 0 ||
        !makeNonBlocking(fd)) {
        return "cannot listen on " + where + ": " + systemError(errno);
    }
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    listener.port_ = ntohs(bound.sin_port);
    return listener;
}

std::optional<Descriptor> TcpListener::accept(std::string& peer) {
    sockaddr_in from{};
    socklen_t length = sizeof from;
    Descriptor accepted(::accept4(socket_.get(), reinterpret_cast<sockaddr*>(&from), &length, SOCK_CLOEXEC));
    if (accepted.get() < 0 || !makeNonBlocking(accepted.get())) {
        return std::nullopt;
    }
    const int yes = 1;
    setsockopt(accepted.get(), IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    peer = std::string(text) + ":" + std::to_string(ntohs(from.sin_port));
    return accepted;
}

std::variant<TcpStream, std::string> TcpStream::connect(const Endpoint& endpoint) {
    const std::string where = endpointText(endpoint);
    const auto address = socketAddress(endpoint);
    if (!address) {
        return "cannot connect to " + where + ": not an IPv4 address";
    }
    Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0 || !makeNonBlocking(socket.get())) {
        return "cannot connect to " + where + ": " + systemError(errno);
    }
    const int yes = 1;
    setsockopt(socket.get(), IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 &&
        errno != EINPROGRESS) {
        return "cannot connect to " + where + ": " + systemError(errno);
    }
    TcpStream stream(std::move(socket));
    stream.connecting_ = true;
    stream.target_ = where;
    return stream;
}

Failure TcpStream::finishConnect() {
    if (!connecting_) {
        return std::nullopt;
    }
    pollfd ready{socket_.get(), POLLOUT, 0};
    if (poll(&ready, 1, 0) <= 0) {
        return std::nullopt;
    }
    int error = 0;
    socklen_t length = sizeof error;
    getsockopt(socket_.get(), SOL_SOCKET, SO_ERROR, &error, &length);
    if (error != 0) {
        return "cannot connect to " + target_ + ": " + systemError(error);
    }
    connecting_ = false;
    return flush();
}

Failure TcpStream::receive(::ember::Bytes& into) {
    std::uint8_t buffer[16384];
    for (;;) {
        const ssize_t got = recv(socket_.get(), buffer, sizeof buffer, 0);
        if (got > 0) {
            into.insert(into.end(), buffer, buffer + got);
            continue;
        }
        if (got == 0) {
            return std::string("connection closed by the peer");
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return std::nullopt;
        }
        return "connection broken: " + systemError(errno);
    }
}

Failure TcpStream::send(::ember::ByteView bytes) {
    outgoing_.insert(outgoing_.end(), bytes.begin(), bytes.end());
    return connecting_ ? std::nullopt : flush();
}

Failure TcpStream::flush() {
    std::size_t sent = 0;
    while (sent < outgoing_.size()) {
        const ssize_t done = ::send(socket_.get(), outgoing_.data() + sent, outgoing_.size() - sent, MSG_NOSIGNAL);
        if (done > 0) {
            sent += static_cast<std::size_t>(done);
            continue;
        }
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        }
        outgoing_.clear();
        return "connection broken: " + systemError(errno);
    }
    outgoing_.erase(outgoing_.begin(), outgoing_.begin() + static_cast<std::ptrdiff_t>(sent));
    return std::nullopt;
}

}  // namespace orva::host::emberplus
