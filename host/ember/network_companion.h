// NetworkCompanion: the io_context of the Ember+ provider and devices, served from the
// operator's loop as its LoopCompanion (loop_companion.h). The console or the served
// script waits on the companion's tick (a timer descriptor due every tickMs) beside
// the operator's input; each turn runs every handler of the context that is ready
// (the sockets' reads and writes, the network's deadlines on the real clock), then
// lets the session advance, so that what a device reported reaches the component
// before the loop waits again. Nothing runs on another thread.
//
// The context, and the session it settles, outlive the companion. Host thread only.
#pragma once

#include <sys/timerfd.h>
#include <unistd.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "host/host_session.h"
#include "host/loop_companion.h"

namespace orva::host::emberplus {

class NetworkCompanion final : public LoopCompanion {
public:
    static constexpr long tickMs = 10;

    explicit NetworkCompanion(boost::asio::io_context& io)
        : io_(io), work_(boost::asio::make_work_guard(io)), tick_(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {
        const itimerspec every{{0, tickMs * 1000000}, {0, tickMs * 1000000}};
        timerfd_settime(tick_, 0, &every, nullptr);
    }
    NetworkCompanion(const NetworkCompanion&) = delete;
    NetworkCompanion& operator=(const NetworkCompanion&) = delete;
    ~NetworkCompanion() {
        if (tick_ >= 0) {
            close(tick_);
        }
    }

    // The session to settle after each turn; none before it exists.
    void settle(HostSession* session) { session_ = session; }

    void descriptors(std::vector<pollfd>& wanted) override { wanted.push_back({tick_, POLLIN, 0}); }
    void turn() override {
        std::uint64_t expiries = 0;
        [[maybe_unused]] const ssize_t ignored = read(tick_, &expiries, sizeof expiries);
        io_.poll();
        if (session_ != nullptr) {
            session_->advance();
        }
    }

private:
    boost::asio::io_context& io_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    int tick_;
    HostSession* session_ = nullptr;
};

}  // namespace orva::host::emberplus
