// The host's clock: milliseconds since the host started.
//
// RealClock follows the steady system clock and sleeps to reach a later time; a raised
// Interruption (a signal) ends the sleep within a moment, leaving the clock short of it.
// VirtualClock starts at 0 and jumps: advanceTo(800) returns at once with now() 800, so
// a scenario with 800 ms and 500 ms timers runs instantly and gives the same times on
// every run.
//
// Threads: the host's event-loop thread only.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace orva::host {

class Interruption;

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t now() const = 0;
    // Returns true once now() >= time (a time already passed returns at once), or false
    // as soon as the interruption, if one is given, is raised.
    bool advanceTo(std::int64_t time, const Interruption* interruption = nullptr) {
        return reach(time, interruption);
    }

private:
    virtual bool reach(std::int64_t time, const Interruption* interruption) = 0;
};

class RealClock final : public Clock {
public:
    RealClock() : start_(std::chrono::steady_clock::now()) {}
    std::int64_t now() const override;

private:
    bool reach(std::int64_t time, const Interruption* interruption) override;

    std::chrono::steady_clock::time_point start_;
};

class VirtualClock final : public Clock {
public:
    std::int64_t now() const override { return now_; }

private:
    bool reach(std::int64_t time, const Interruption* interruption) override;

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
