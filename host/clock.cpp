#include "host/clock.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include <boost/asio/io_context.hpp>

namespace orva::host {

namespace {

// Whether the loop may be run here: there is one, and this is not one of its handlers.
bool mayServe(boost::asio::io_context* loop) {
    return loop != nullptr && !loop->get_executor().running_in_this_thread();
}

}  // namespace

std::int64_t RealClock::now() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

bool RealClock::serveUntil(std::int64_t time) {
    const auto due = start_ + std::chrono::milliseconds(time);
    if (now() >= time) {
        return true;
    }
    if (!mayServe(loop_)) {
        std::this_thread::sleep_until(due);
        return true;
    }
    if (loop_->run_one_until(due) == 0 && loop_->stopped()) {
        // Nothing is left for the loop to wait on (no signals are routed to it): it
        // cannot cut the wait short, so the rest is slept.
        loop_->restart();
        std::this_thread::sleep_until(due);
    }
    return now() >= time;
}

bool VirtualClock::serveUntil(std::int64_t time) {
    if (mayServe(loop_)) {
        const std::size_t ran = loop_->poll();
        if (loop_->stopped()) {
            loop_->restart();
        }
        if (ran > 0) {
            return now_ >= time;
        }
    }
    now_ = std::max(now_, time);
    return true;
}

std::string secondsText(std::int64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000));
    return text;
}

}  // namespace orva::host
