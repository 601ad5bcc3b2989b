#include "app/orva-host/network_bridge.h"

#include <poll.h>

#include <chrono>
#include <map>

namespace orva::app {

NetworkBridge::NetworkBridge(boost::asio::io_context& io, host::emberplus::NetworkPoller& network)
    : io_(io), network_(network), tick_(io) {
    round();
}

NetworkBridge::~NetworkBridge() {
    tick_.cancel();
    unwatch();
}

void NetworkBridge::unwatch() {
    for (const auto& descriptor : watched_) {
        boost::system::error_code ignored;
        descriptor->cancel(ignored);
        descriptor->release();  // the network's to close
    }
    watched_.clear();
}

void NetworkBridge::round() {
    unwatch();
    const std::uint64_t generation = ++generation_;
    network_.turn();
    std::vector<pollfd> wanted;
    network_.descriptors(wanted);
    std::map<int, short> events;  // one watch a descriptor
    for (const pollfd& want : wanted) {
        if (want.fd >= 0) {
            events[want.fd] = static_cast<short>(events[want.fd] | want.events);
        }
    }
    const auto then = [this, generation, alive = std::weak_ptr<NetworkBridge*>(alive_)](
                          const boost::system::error_code& error) {
        if (error != boost::asio::error::operation_aborted && !alive.expired() && generation == generation_) {
            round();
        }
    };
    for (const auto& [fd, want] : events) {
        auto descriptor = std::make_unique<boost::asio::posix::stream_descriptor>(io_);
        boost::system::error_code error;
        descriptor->assign(fd, error);
        if (error) {
            continue;
        }
        if ((want & POLLIN) != 0) {
            descriptor->async_wait(boost::asio::posix::stream_descriptor::wait_read, then);
        }
        if ((want & POLLOUT) != 0) {
            descriptor->async_wait(boost::asio::posix::stream_descriptor::wait_write, then);
        }
        watched_.push_back(std::move(descriptor));
    }
    tick_.expires_after(std::chrono::milliseconds(tickMs));
    tick_.async_wait(then);
}

}  // namespace orva::app
