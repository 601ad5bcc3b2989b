#include "host/event_loop.h"

#include <algorithm>

namespace orva::host {

void EventLoop::post(Action action) { posted_.push_back(std::move(action)); }

void EventLoop::schedule(std::int64_t delayMs, Action action) {
    add(clock_.now() + std::max<std::int64_t>(delayMs, 0), Entry{std::move(action), std::nullopt, 0});
}

void EventLoop::startTimer(int timer, int periodMs) {
    const int period = std::max(periodMs, 1);
    // A new generation makes any expiry still queued for the old run stale.
    const std::uint64_t generation = ++sequence_;
    timers_[timer] = Timer{period, generation};
    add(clock_.now() + period, Entry{nullptr, timer, generation});
}

void EventLoop::stopTimer(int timer) { timers_.erase(timer); }

std::map<int, int> EventLoop::runningTimers() const {
    std::map<int, int> running;
    for (const auto& [number, timer] : timers_) {
        running.emplace(number, timer.periodMs);
    }
    return running;
}

void EventLoop::add(std::int64_t due, Entry entry) {
    const Key key{due, ++sequence_};
    if (spare_.empty()) {
        scheduled_.emplace(key, std::move(entry));
        return;
    }
    auto node = std::move(spare_.back());
    spare_.pop_back();
    node.key() = key;
    node.mapped() = std::move(entry);
    scheduled_.insert(std::move(node));
}

void EventLoop::keepSpare(Scheduled::node_type node) {
    if (spare_.size() < maxSpare) {
        node.mapped() = Entry{};
        spare_.push_back(std::move(node));
    }
}

// A timer expiry whose timer was stopped or restarted since it was queued.
bool EventLoop::isStale(const Entry& entry) const {
    if (!entry.timer) {
        return false;
    }
    const auto timer = timers_.find(*entry.timer);
    return timer == timers_.end() || timer->second.generation != entry.generation;
}

std::optional<std::int64_t> EventLoop::nextDue() const {
    for (const auto& [key, entry] : scheduled_) {
        if (!isStale(entry)) {
            return key.first;
        }
    }
    return std::nullopt;
}

bool EventLoop::runNextPosted() {
    if (posted_.empty()) {
        return false;
    }
    Action action = std::move(posted_.front());
    posted_.pop_front();
    act(action);
    return true;
}

void EventLoop::dropStale() {
    while (!scheduled_.empty() && isStale(scheduled_.begin()->second)) {
        keepSpare(scheduled_.extract(scheduled_.begin()));
    }
}

void EventLoop::runFirstScheduled() {
    auto node = scheduled_.extract(scheduled_.begin());
    const std::int64_t due = node.key().first;
    Entry& entry = node.mapped();
    if (!entry.timer) {
        act(entry.action);
        keepSpare(std::move(node));
        return;
    }
    // The next expiry is queued before the handler runs, so that a stop or restart from
    // inside the handler supersedes it. It takes this expiry's place.
    const int timer = *entry.timer;
    node.key() = Key{due + timers_.at(timer).periodMs, ++sequence_};
    scheduled_.insert(std::move(node));
    if (timerHandler_) {
        act([&] { timerHandler_(timer); });
    }
}

bool EventLoop::runUntil(std::int64_t time, const Interruption* interruption) {
    if (acting_) {
        return true;
    }
    const auto interrupted = [interruption] { return interruption != nullptr && interruption->raised(); };
    bool reached = false;
    while (!interrupted()) {
        if (runNextPosted()) {
            continue;
        }
        dropStale();
        const bool actionFirst = !scheduled_.empty() && scheduled_.begin()->first.first <= time;
        const std::int64_t next = actionFirst ? scheduled_.begin()->first.first : time;
        if (clock_.now() < next) {
            if (beforeWait_) {
                beforeWait_();
            }
            clock_.serveUntil(next);  // may give the wait back early: look again
        } else if (actionFirst) {
            runFirstScheduled();
        } else {
            reached = true;
            break;
        }
    }
    return reached;
}

}  // namespace orva::host
