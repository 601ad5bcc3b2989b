/*
 * Runs a connection as two independent chains on the loop. The read chain takes bytes, feeds them
 * to the reader, calls the handler for each message and then arms the next read. The write side
 * queues framed buffers, tries the socket directly and leaves the remainder to one asynchronous
 * write, whose completion starts on whatever was queued meanwhile. Both share the closed flag,
 * which they check after each wait, and pending operations hold a reference that keeps the link
 * and its buffers alive.
 */
#include "host/ember/glow_link.h"

#include <cstddef>
#include <span>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "ember/s101.h"

namespace orva::host::emberplus {

using boost::asio::ip::tcp;
using ErrorCode = boost::system::error_code;

namespace {

GlowLink::Framed shared(::ember::Bytes bytes) { return std::make_shared<const ::ember::Bytes>(std::move(bytes)); }

}  // namespace

std::shared_ptr<GlowLink> GlowLink::start(tcp::socket socket, Handlers handlers) {
    // The first read needs shared_from_this(), which works only once a shared_ptr owns the link,
    // so reading cannot begin in the constructor.
    auto link = std::make_shared<GlowLink>(std::move(socket), std::move(handlers));
    ErrorCode ignored;
    link->socket_.set_option(tcp::no_delay(true), ignored);
    link->socket_.non_blocking(true, ignored);  // write() tries each send at once
    link->read();
    return link;
}

GlowLink::GlowLink(tcp::socket socket, Handlers handlers)
    : socket_(std::move(socket)), handlers_(std::move(handlers)) {}

void GlowLink::read() {
    socket_.async_read_some(
        boost::asio::buffer(buffer_), [self = shared_from_this()](ErrorCode error, std::size_t got) {
            if (self->closed_) {
                return;
            }
            if (error) {
                self->end(error == boost::asio::error::eof ? "connection closed by the peer"
                                                           : "connection broken: " + error.message());
                return;
            }
            for (auto& message : self->reader_.feed(::ember::ByteView(self->buffer_.data(), got))) {
                if (self->closed_) {
                    return;  // a handler closed it
                }
                if (auto* root = std::get_if<::ember::glow::Root>(&message)) {
                    // The root, problem and keepAliveAnswered handlers are called without a test
                    // and have to be set, if only to an empty lambda; closed alone may be left
                    // empty.
                    self->handlers_.root(std::move(*root));
                } else if (std::holds_alternative<::ember::s101::KeepAliveRequest>(message)) {
                    self->queue(shared(::ember::s101::keepAliveResponse()));
                } else if (std::holds_alternative<::ember::s101::KeepAliveResponse>(message)) {
                    self->handlers_.keepAliveAnswered();
                } else if (auto* problem = std::get_if<::ember::Diagnostic>(&message)) {
                    self->handlers_.problem(::ember::describe(*problem) + ", dropped");
                }
            }
            // Queueing a keep-alive answer can end the link too, even on the last message of a
            // read, so this is checked again before reading on.
            if (!self->closed_) {
                self->read();
            }
        });
}

void GlowLink::send(const ::ember::glow::Root& root) { queue(shared(::ember::frame(root))); }

void GlowLink::sendFramed(const std::vector<Framed>& messages) {
    for (const Framed& message : messages) {
        // If one message ends the link, queue() ignores those after it.
        queue(message);
    }
}

void GlowLink::sendKeepAlive() { queue(shared(::ember::s101::keepAliveRequest())); }

void GlowLink::queue(Framed bytes) {
    if (closed_) {
        return;
    }
    // A message that does not fit ends the connection rather than being skipped, so the peer never
    // goes on with a gap in what it was sent.
    if (!sending_.push(Queued{std::move(bytes)})) {
        end("stopped reading: over " + std::to_string(sending_.limit()) + " bytes wait to be sent");
        return;
    }
    write();
}

void GlowLink::write() {
    // While an asynchronous write runs, new messages only join the queue. A second write could mix
    // its bytes into the first, and refilling gathered_ would change the list that write is still
    // using.
    if (writing_ > 0 || sending_.empty()) {
        return;
    }
    // Everything that waits goes in one gathered send, tried at once: most go out whole,
    // and only what the socket did not take waits on the loop.
    gathered_.clear();
    // These buffers only point at bytes the queued messages own, so a message is popped only after
    // it has been written.
    sending_.forEach([this](const Queued& each) { gathered_.push_back(boost::asio::buffer(*each.bytes)); });
    ErrorCode error;
    std::size_t sent = socket_.write_some(gathered_, error);
    // A full socket is not a failure: nothing was taken, and everything goes to the asynchronous
    // write below.
    if (error == boost::asio::error::would_block || error == boost::asio::error::try_again) {
        error.clear();
        sent = 0;
    }
    if (error) {
        end("connection broken: " + error.message());
        return;
    }
    std::size_t whole = 0;
    // With messages of 100, 50 and 200 bytes and 120 sent, the first is popped and 20 bytes
    // remain, too few for the second. The front buffer then skips those 20, leaving 30 and 200
    // bytes to write, and writing_ becomes 2.
    while (whole < gathered_.size() && sent >= gathered_[whole].size()) {
        sent -= gathered_[whole].size();
        ++whole;
        sending_.pop();
    }
    if (whole == gathered_.size()) {
        return;
    }
    gathered_.erase(gathered_.begin(), gathered_.begin() + static_cast<std::ptrdiff_t>(whole));
    gathered_.front() += sent;
    writing_ = gathered_.size();
    boost::asio::async_write(socket_, std::span<const boost::asio::const_buffer>(gathered_),
                             [self = shared_from_this()](ErrorCode failed, std::size_t) {
                                 const std::size_t written = self->writing_;
                                 // Reset before write() is called again, which would otherwise
                                 // return at once. Only the messages counted when this write began
                                 // are popped; later ones stay queued.
                                 self->writing_ = 0;
                                 if (self->closed_) {
                                     return;
                                 }
                                 if (failed) {
                                     self->end("connection broken: " + failed.message());
                                     return;
                                 }
                                 for (std::size_t i = 0; i < written; ++i) {
                                     self->sending_.pop();
                                 }
                                 self->write();
                             });
}

void GlowLink::end(std::string why) {
    // The socket closes at once, but the report is posted because the caller may be in the middle
    // of a send or of walking its links. If the owner calls close() before the report runs, it is
    // suppressed.
    shut();
    boost::asio::post(socket_.get_executor(), [self = shared_from_this(), why = std::move(why)] {
        if (!self->closedByOwner_ && self->handlers_.closed) {
            self->closedByOwner_ = true;  // reported once
            self->handlers_.closed(why);
        }
    });
}

void GlowLink::close() {
    // Set even when the link has already ended, since a report may still be waiting on the loop.
    closedByOwner_ = true;
    shut();
}

void GlowLink::shut() {
    if (closed_) {
        return;
    }
    // Set before the socket closes, so the operations this cancels find the link closed and stop
    // without reporting an error.
    closed_ = true;
    ErrorCode ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
}

}  // namespace orva::host::emberplus
