// The host's clock: milliseconds since the host started. It drives the component's
// timers and the operator's `wait`; the network's deadlines never use it (they run on
// the real clock of the program's loop, whatever this clock is).
//
// serveUntil(time) is the one way time passes. It waits for `time` and, while it waits,
// serves the program's loop (the io_context given at construction, if any): it returns
// once now() >= time, or earlier, as soon as the loop has done something, so that the
// caller can look at what that was (a request from the network, a signal) and call it
// again. It returns whether `time` is reached.
//
// - RealClock follows the steady system clock. With a loop it runs the loop's handlers
//   until `time` (at most one handler a call); without one it sleeps.
// - VirtualClock starts at 0 and jumps: serveUntil(800) sets now() to 800 at once, so a
//   scenario with 800 ms and 500 ms timers runs instantly and gives the same times on
//   every run. With a loop it first runs what the loop has ready (the network is served
//   before a jump, at most once a millisecond: ServeGate); when that ran anything it
//   returns without jumping.
//
// Called from inside one of the loop's handlers (a browser's request that lets virtual
// time pass), neither clock serves the loop: the loop is never run inside itself.
//
// Threads: the host's loop thread only; the io_context must outlive the clock.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace boost::asio {
class io_context;
}

namespace orva::host {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t now() const = 0;
    virtual bool serveUntil(std::int64_t time) = 0;
};

class RealClock final : public Clock {
public:
    explicit RealClock(boost::asio::io_context* loop = nullptr)
        : loop_(loop), start_(std::chrono::steady_clock::now()) {}
    std::int64_t now() const override;
    bool serveUntil(std::int64_t time) override;

private:
    boost::asio::io_context* loop_;
    std::chrono::steady_clock::time_point start_;
};

// Says when a loop that is looked at between pieces of work (script lines, virtual
// jumps) is due a look: at most once a millisecond of real time. A piece takes a
// microsecond or so, and nothing on the loop (a browser, an Ember+ peer, a signal)
// needs an answer within a millisecond; a loop that waits is served anyway.
class ServeGate {
public:
    bool due() {
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(1)) {
            return false;
        }
        last_ = now;
        return true;
    }

private:
    std::chrono::steady_clock::time_point last_{};
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(boost::asio::io_context* loop = nullptr) : loop_(loop) {}
    std::int64_t now() const override { return now_; }
    bool serveUntil(std::int64_t time) override;

private:
    boost::asio::io_context* loop_;
    ServeGate gate_;
    std::int64_t now_ = 0;
};

// A clock time in seconds with milliseconds, as the traffic shows it: secondsText(800)
// gives "0.800", secondsText(61250) gives "61.250", secondsText(-5) "-0.005".
std::string secondsText(std::int64_t ms);
// The same text written at `out`, which must have room for maxSecondsChars; returns
// the end of what it wrote.
inline constexpr std::size_t maxSecondsChars = 24;
char* writeSeconds(std::int64_t ms, char* out);

}  // namespace orva::host
