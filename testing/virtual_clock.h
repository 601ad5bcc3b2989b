// VirtualClock: a test's time, in milliseconds from 0, and the component's timers on it.
// Nothing waits: the clock moves only when the test moves it.
//
//   clock.start(4, 800);              what "ET 4 800" asks: timer 4 every 800 ms
//   clock.nextExpiry(1000)            gives 4, with now() 800; the next expiry is at 1600
//   clock.nextExpiry(1000)            gives nothing: none is due by 1000
//   clock.advanceTo(1000);            now() 1000
//
// Timers follow orva-host's rules: start() starts a timer, or restarts it if it runs, to
// expire at now + period and every period after that until stop(); a period below 1 ms
// is 1 ms. Expiries due at the same time come in the order they were scheduled, a
// timer's next expiry counting as scheduled when the previous one came. The clock never
// goes back. Not thread-safe; the test's thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace orva::testing {

class VirtualClock {
public:
    std::int64_t now() const { return now_; }

    void start(int timer, int periodMs);
    void stop(int timer);
    // Running timers: number -> period in ms.
    std::map<int, int> running() const;

    // The first timer due by `until` (its expiry moves the clock to its time and
    // schedules its next one), or nothing when none is.
    std::optional<int> nextExpiry(std::int64_t until);
    // Moves the clock to `time` without any expiry (a time already passed changes nothing).
    void advanceTo(std::int64_t time);

private:
    using Key = std::pair<std::int64_t, std::uint64_t>;  // due time, order of scheduling
    struct Running {
        int periodMs;
        Key due;
    };
    void schedule(int timer, int periodMs);

    std::int64_t now_ = 0;
    std::uint64_t order_ = 0;
    std::map<int, Running> timers_;
    std::map<Key, int> due_;  // -> timer
};

}  // namespace orva::testing
