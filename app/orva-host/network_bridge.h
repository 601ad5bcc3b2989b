// NetworkBridge: the Ember+ provider and devices, which still wait on descriptors of
// their own (host/ember/network_poller.h), served on the program's loop. Each round
// gives the network a turn, then waits on the loop for any of the descriptors it asks
// for; a short tick also starts a round, for descriptors it comes to want after an
// operator's line or a device's retry. Host thread only; the loop and the network must
// outlive it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>

#include "host/ember/network_poller.h"

namespace orva::app {

class NetworkBridge {
public:
    static constexpr int tickMs = 10;

    NetworkBridge(boost::asio::io_context& io, host::emberplus::NetworkPoller& network);
    NetworkBridge(const NetworkBridge&) = delete;
    NetworkBridge& operator=(const NetworkBridge&) = delete;
    ~NetworkBridge();

private:
    void round();
    void unwatch();

    boost::asio::io_context& io_;
    host::emberplus::NetworkPoller& network_;
    boost::asio::steady_timer tick_;
    std::vector<std::unique_ptr<boost::asio::posix::stream_descriptor>> watched_;
    std::uint64_t generation_ = 0;  // a handler of an earlier round does nothing
    std::shared_ptr<NetworkBridge*> alive_ = std::make_shared<NetworkBridge*>(this);
};

}  // namespace orva::app
