#include "host/clock.h"

#include <algorithm>
#include <charconv>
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
    if (mayServe(loop_) && gate_.due()) {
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

char* writeSeconds(std::int64_t ms, char* out) {
    // Unsigned, so that the lowest value has a magnitude too.
    std::uint64_t magnitude = static_cast<std::uint64_t>(ms);
    if (ms < 0) {
        *out++ = '-';
        magnitude = ~magnitude + 1;
    }
    out = std::to_chars(out, out + maxSecondsChars - 5, magnitude / 1000).ptr;
    const auto fraction = static_cast<unsigned>(magnitude % 1000);
    *out++ = '.';
    *out++ = static_cast<char>('0' + fraction / 100);
    *out++ = static_cast<char>('0' + fraction / 10 % 10);
    *out++ = static_cast<char>('0' + fraction % 10);
    return out;
}

std::string secondsText(std::int64_t ms) {
    char text[maxSecondsChars];
    return std::string(text, writeSeconds(ms, text));
}

}  // namespace orva::host
