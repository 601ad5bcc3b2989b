#include "testing/virtual_clock.h"

#include <algorithm>

namespace orva::testing {

void VirtualClock::start(int timer, int periodMs) {
    stop(timer);
    schedule(timer, std::max(periodMs, 1));
}

void VirtualClock::stop(int timer) {
    const auto found = timers_.find(timer);
    if (found != timers_.end()) {
        due_.erase(found->second.due);
        timers_.erase(found);
    }
}

std::map<int, int> VirtualClock::running() const {
    std::map<int, int> periods;
    for (const auto& [timer, running] : timers_) {
        periods.emplace(timer, running.periodMs);
    }
    return periods;
}

std::optional<int> VirtualClock::nextExpiry(std::int64_t until) {
    if (due_.empty() || due_.begin()->first.first > until) {
        return std::nullopt;
    }
    const auto [key, timer] = *due_.begin();
    due_.erase(due_.begin());
    now_ = std::max(now_, key.first);
    schedule(timer, timers_.at(timer).periodMs);
    return timer;
}

void VirtualClock::advanceTo(std::int64_t time) { now_ = std::max(now_, time); }

void VirtualClock::schedule(int timer, int periodMs) {
    const Key key{now_ + periodMs, order_++};
    timers_[timer] = Running{periodMs, key};
    due_.emplace(key, timer);
}

}  // namespace orva::testing
