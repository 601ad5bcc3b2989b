#include "host/ember/glow_link.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "ember/s101.h"

namespace orva::host::emberplus {

using boost::asio::ip::tcp;
using ErrorCode = boost::system::error_code;

std::shared_ptr<GlowLink> GlowLink::start(tcp::socket socket, Handlers handlers) {
    auto link = std::make_shared<GlowLink>(std::move(socket), std::move(handlers));
    ErrorCode ignored;
    link->socket_.set_option(tcp::no_delay(true), ignored);
    link->read();
    return link;
}

GlowLink::GlowLink(tcp::socket socket, Handlers handlers)
    : socket_(std::move(socket)), handlers_(std::move(handlers)) {}

void GlowLink::read() {
    socket_.async_read_some(boost::asio::buffer(buffer_), [self = shared_from_this()](ErrorCode error,
                                                                                       std::size_t got) {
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
                self->handlers_.root(std::move(*root));
            } else if (std::holds_alternative<::ember::s101::KeepAliveRequest>(message)) {
                self->queue(::ember::s101::keepAliveResponse());
            } else if (std::holds_alternative<::ember::s101::KeepAliveResponse>(message)) {
                self->handlers_.keepAliveAnswered();
            } else if (auto* problem = std::get_if<::ember::Diagnostic>(&message)) {
                self->handlers_.problem(::ember::describe(*problem) + ", dropped");
            }
        }
        if (!self->closed_) {
            self->read();
        }
    });
}

void GlowLink::send(const ::ember::glow::Root& root) {
    queue(::ember::frame(root));
}

void GlowLink::sendKeepAlive() {
    queue(::ember::s101::keepAliveRequest());
}

void GlowLink::queue(::ember::Bytes bytes) {
    if (closed_) {
        return;
    }
    if (!sending_.push(std::move(bytes))) {
        end("stopped reading: over " + std::to_string(sending_.limit()) + " bytes wait to be sent");
        return;
    }
    write();
}

void GlowLink::write() {
    if (writing_ || sending_.empty()) {
        return;
    }
    writing_ = true;
    boost::asio::async_write(socket_, boost::asio::buffer(sending_.front()),
                             [self = shared_from_this()](ErrorCode error, std::size_t) {
                                 self->writing_ = false;
                                 if (self->closed_) {
                                     return;
                                 }
                                 if (error) {
                                     self->end("connection broken: " + error.message());
                                     return;
                                 }
                                 self->sending_.pop();
                                 self->write();
                             });
}

void GlowLink::end(std::string why) {
    shut();
    boost::asio::post(socket_.get_executor(), [self = shared_from_this(), why = std::move(why)] {
        if (!self->closedByOwner_ && self->handlers_.closed) {
            self->closedByOwner_ = true;  // reported once
            self->handlers_.closed(why);
        }
    });
}

void GlowLink::close() {
    closedByOwner_ = true;
    shut();
}

void GlowLink::shut() {
    if (closed_) {
        return;
    }
    closed_ = true;
    ErrorCode ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
}

}  // namespace orva::host::emberplus
