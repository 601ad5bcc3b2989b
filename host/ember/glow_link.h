// GlowLink: one Ember+ connection on the host's io_context, either end: the bytes read
// from the socket as Glow messages, keep-alive requests answered at once, Glow messages
// and keep-alive requests framed and sent through a bounded queue (net/send_queue.h).
// Messages already framed can be shared by many links: each queues the same buffer,
// and what waits is written in one gathered send.
//
//   auto link = GlowLink::start(std::move(socket), {
//       .root = [](glow::Root root) { ... },                 in arrival order
//       .problem = [](const std::string& why) { ... },       a frame or message dropped
//                                                            ("bad CRC ..., dropped"),
//                                                            the link staying up
//       .keepAliveAnswered = [] { ... },                     the peer answered one
//       .closed = [](const std::string& why) { ... }});      once, why it ended
//   link->send(root);
//   link->sendFramed({shared, buffers});                    queued as they are, in order
//   link->close();                                           no handler runs after this
//
// Ends ("closed") when the peer closes, the connection breaks, or the peer stops
// reading: more than net::Limits::sendBytes would wait to be sent ("stopped reading:
// over 1048576 bytes wait to be sent"). Sending never calls a handler itself: a link
// that a send ends reports it from the loop.
//
// Each handler may drop the owner's reference to the link; the link lives on until its
// operations are done. The owner calls close() before it goes. Host thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

#include "ember/bytes.h"
#include "ember/glow.h"
#include "ember/glow_stream.h"
#include "net/send_queue.h"

namespace orva::host::emberplus {

class GlowLink : public std::enable_shared_from_this<GlowLink> {
public:
    struct Handlers {
        std::function<void(::ember::glow::Root root)> root;
        std::function<void(const std::string& why)> problem;
        std::function<void()> keepAliveAnswered;
        std::function<void(const std::string& why)> closed;
    };

    static std::shared_ptr<GlowLink> start(boost::asio::ip::tcp::socket socket, Handlers handlers);

    using Framed = std::shared_ptr<const ::ember::Bytes>;

    void send(const ::ember::glow::Root& root);
    // Messages already framed (shared with other links, never changed).
    void sendFramed(const std::vector<Framed>& messages);
    void sendKeepAlive();
    void close();
    bool open() const { return !closed_; }

    // Use start().
    GlowLink(boost::asio::ip::tcp::socket socket, Handlers handlers);

private:
    void read();
    // A framed message as the send queue counts it.
    struct Queued {
        Framed bytes;
        std::size_t size() const { return bytes->size(); }
    };
    void queue(Framed bytes);
    void write();
    // Closes and reports why, from the loop (unless the owner closes it first).
    void end(std::string why);
    void shut();

    boost::asio::ip::tcp::socket socket_;
    Handlers handlers_;
    ::ember::GlowReader reader_;
    std::array<std::uint8_t, 16384> buffer_{};
    net::SendQueue<Queued> sending_;
    std::vector<boost::asio::const_buffer> gathered_;  // what is being written, kept for the write
    std::size_t writing_ = 0;                          // how many of the queue's first messages are being written
    bool closed_ = false;
    bool closedByOwner_ = false;
};

}  // namespace orva::host::emberplus
