// EventLoop: the host's one thread of events. Everything that calls into the component
// runs as an action of this loop, so no call into the component ever happens inside
// another one.
//
// - post(action): runs after the current action returns, before anything scheduled
//   later; posted actions run in the order posted. A revertive that a command causes is
//   posted, so it reaches the component after the call that sent the command returns.
// - schedule(delay, action): runs at now + delay (a GPI input following its output).
// - Timers by number: startTimer(4, 800) starts timer 4, or restarts it if it runs, to
//   expire at now + 800 and every 800 ms after that until stopTimer(4). Each expiry
//   calls the timer handler with the number.
// - Actions due at the same time run in the order they were scheduled; a timer's next
//   expiry counts as scheduled when the previous one ran.
//
// runUntil(t) runs every posted action and every action due up to t, moving the clock to
// each one's time, and leaves the clock at t. While the clock waits it serves the
// program's loop (clock.h); a handler of that loop may run the loop again (a browser's
// press settles what it queued with runDue), since no action is running then, and
// what a handler only posts runs as soon as the clock gives the wait back. Given an
// Interruption, it stops as soon as that is raised (between actions, or while the
// clock waits) and returns false: the clock stays where it got to and what was not
// run yet stays queued. Called from inside an action it returns at once without
// running anything, so that no action runs inside another.
//
// Threads: one; the loop, its clock and every action live on the host's thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "host/clock.h"
#include "host/interruption.h"

namespace orva::host {

class EventLoop {
public:
    using Action = std::function<void()>;
    using TimerHandler = std::function<void(int timer)>;

    // The clock must outlive the loop.
    explicit EventLoop(Clock& clock) : clock_(clock) {}

    std::int64_t now() const { return clock_.now(); }

    void post(Action action);
    // No action runs and nothing is posted: an action run now (runNow) runs where a
    // post would have run it, and needs no queue.
    bool idle() const { return !acting_ && posted_.empty(); }
    // Runs `run` at once, as an action; only when idle().
    template <class Run>
    void runNow(Run&& run) {
        act(run);
    }
    void schedule(std::int64_t delayMs, Action action);

    void setTimerHandler(TimerHandler handler) { timerHandler_ = std::move(handler); }
    // Called each time runUntil is about to let the clock wait (or jump), before it
    // does: what is held for a reader goes out before anything waits.
    void setBeforeWait(Action hook) { beforeWait_ = std::move(hook); }
    // A period below 1 ms is taken as 1 ms.
    void startTimer(int timer, int periodMs);
    void stopTimer(int timer);
    // Running timers: number -> period in ms.
    std::map<int, int> runningTimers() const;

    bool runUntil(std::int64_t time, const Interruption* interruption = nullptr);
    // Runs what is posted and what is due now, without moving the clock. Asked after
    // every action, mostly with nothing to do: that is told without a call.
    void runDue() {
        if (!posted_.empty() || (!scheduled_.empty() && scheduled_.begin()->first.first <= clock_.now())) {
            runUntil(clock_.now());
        }
    }
    // When the next scheduled action or timer is due; nothing when there is none.
    std::optional<std::int64_t> nextDue() const;

private:
    struct Timer {
        int periodMs;
        std::uint64_t generation;
    };
    // A scheduled action, or (with timer set) one expiry of that timer's generation.
    struct Entry {
        Action action;
        std::optional<int> timer;
        std::uint64_t generation = 0;
    };
    using Key = std::pair<std::int64_t, std::uint64_t>;  // due time, order of scheduling

    void add(std::int64_t due, Entry entry);
    bool isStale(const Entry& entry) const;
    bool runNextPosted();
    // Runs an action; the loop does not run inside it.
    template <class Run>
    void act(Run&& run) {
        struct Acting {
            explicit Acting(bool& running) : flag(running) { flag = true; }
            Acting(const Acting&) = delete;
            Acting& operator=(const Acting&) = delete;
            ~Acting() { flag = false; }
            bool& flag;
        } acting(acting_);
        run();
    }
    void dropStale();
    void runFirstScheduled();

    Clock& clock_;
    std::deque<Action> posted_;
    using Scheduled = std::map<Key, Entry>;
    // Takes a node that has run, for add() to use again: at most maxSpare are kept.
    void keepSpare(Scheduled::node_type node);
    static constexpr std::size_t maxSpare = 64;

    Scheduled scheduled_;
    std::vector<Scheduled::node_type> spare_;
    std::map<int, Timer> timers_;
    TimerHandler timerHandler_;
    Action beforeWait_;
    std::uint64_t sequence_ = 0;
    bool acting_ = false;  // an action or a timer handler runs
};

}  // namespace orva::host
