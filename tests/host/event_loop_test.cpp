#include "host/event_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "host/interruption.h"
#include "host/stop_signals.h"

namespace {

using namespace orva::host;

using ::testing::ElementsAre;

// A loop on the virtual clock that records what ran and when.
class EventLoopTest : public ::testing::Test {
protected:
    EventLoopTest() {
        loop.setTimerHandler([this](int timer) { record("timer " + std::to_string(timer)); });
    }

    void record(const std::string& what) { happened.push_back(std::to_string(clock.now()) + " " + what); }

    VirtualClock clock;
    EventLoop loop{clock};
    std::vector<std::string> happened;
};

TEST_F(EventLoopTest, TimersOfDifferentPeriodsExpireInTimeOrderOnTheVirtualClock) {
    loop.startTimer(4, 800);
    loop.startTimer(7, 500);
    loop.runUntil(1700);
    EXPECT_THAT(happened, ElementsAre("500 timer 7", "800 timer 4", "1000 timer 7", "1500 timer 7", "1600 timer 4"));
    EXPECT_EQ(clock.now(), 1700);
}

TEST_F(EventLoopTest, RestartMovesTheExpiryAndStopEndsIt) {
    loop.startTimer(4, 800);
    loop.runUntil(600);
    loop.startTimer(4, 800);  // restart at 600: next expiry 1400, not 800
    loop.runUntil(1500);
    loop.stopTimer(4);
    loop.runUntil(5000);
    EXPECT_THAT(happened, ElementsAre("1400 timer 4"));
    EXPECT_TRUE(loop.runningTimers().empty());
}

TEST_F(EventLoopTest, APeriodBelowOneMsIsOneMs) {
    loop.startTimer(5, 0);
    EXPECT_EQ(loop.runningTimers(), (std::map<int, int>{{5, 1}}));
    loop.runUntil(2);
    EXPECT_THAT(happened, ElementsAre("1 timer 5", "2 timer 5"));
}

// A jump of the clock alone runs nothing; every expiry due on the way comes at the next
// run, at the time the clock is at.
TEST_F(EventLoopTest, TheVirtualClockJumpsWithoutTheLoopAndNeverGoesBack) {
    loop.startTimer(2, 100);
    clock.serveUntil(900);
    clock.serveUntil(100);
    EXPECT_EQ(clock.now(), 900);
    EXPECT_TRUE(happened.empty());
    loop.runDue();
    EXPECT_EQ(happened, std::vector<std::string>(9, "900 timer 2"));
}

TEST_F(EventLoopTest, StopFromInsideTheHandlerGivesOneExpiry) {
    loop.setTimerHandler([this](int timer) {
        record("timer " + std::to_string(timer));
        loop.stopTimer(timer);
    });
    loop.startTimer(2, 800);
    loop.runUntil(10000);
    EXPECT_THAT(happened, ElementsAre("800 timer 2"));
}

TEST_F(EventLoopTest, ActionsPostedByAnActionRunAfterItReturns) {
    loop.post([this] {
        loop.post([this] { record("caused"); });
        record("first");
        loop.post([this] { record("caused later"); });
        record("first ends");
    });
    loop.post([this] { record("second"); });
    loop.runDue();
    EXPECT_THAT(happened, ElementsAre("0 first", "0 first ends", "0 second", "0 caused", "0 caused later"));
}

TEST_F(EventLoopTest, PostedActionsRunBeforeScheduledOnesOfTheSameTime) {
    loop.schedule(0, [this] { record("scheduled"); });
    loop.post([this] { record("posted"); });
    loop.runDue();
    EXPECT_THAT(happened, ElementsAre("0 posted", "0 scheduled"));
}

TEST_F(EventLoopTest, SameTimeRunsInTheOrderScheduled) {
    loop.schedule(150, [this] { record("a"); });
    loop.startTimer(1, 150);
    loop.schedule(150, [this] { record("b"); });
    loop.runUntil(150);
    EXPECT_THAT(happened, ElementsAre("150 a", "150 timer 1", "150 b"));
}

TEST_F(EventLoopTest, NothingDueLaterRunsEarly) {
    loop.schedule(150, [this] { record("follow"); });
    loop.runUntil(149);
    EXPECT_TRUE(happened.empty());
    ASSERT_TRUE(loop.nextDue().has_value());
    EXPECT_EQ(*loop.nextDue(), 150);
}

TEST_F(EventLoopTest, RunningTheLoopFromInsideAnActionDoesNothing) {
    loop.post([this] {
        loop.post([this] { record("inner"); });
        loop.runDue();  // must not deliver "inner" nested inside this action
        record("outer ends");
    });
    loop.runDue();
    EXPECT_THAT(happened, ElementsAre("0 outer ends", "0 inner"));
}

TEST_F(EventLoopTest, AStoppedTimerIsNotDue) {
    loop.startTimer(3, 800);
    loop.stopTimer(3);
    EXPECT_FALSE(loop.nextDue().has_value());
}

// An interruption stops the loop between actions: the clock stays at the last one run
// and what is due later stays queued.
TEST_F(EventLoopTest, AnInterruptionStopsTheLoopWhereItGot) {
    Interruption interruption;
    loop.setTimerHandler([&](int) {
        record("timer");
        if (clock.now() == 300) {
            interruption.raise(SIGINT);
        }
    });
    loop.startTimer(1, 100);
    EXPECT_FALSE(loop.runUntil(10000, &interruption));
    EXPECT_EQ(clock.now(), 300);
    EXPECT_THAT(loop.nextDue(), ::testing::Optional(400));
    interruption.clear();
    EXPECT_TRUE(loop.runUntil(500, &interruption));
    EXPECT_EQ(happened.size(), 5u);
}

// The program's loop, with the stop signals routed to an interruption, under a clock
// that serves it.
struct ServedLoop {
    boost::asio::io_context io{1};
    Interruption interruption;
    StopSignals signals{io, interruption};
};

// On the real clock a signal wakes the wait: a day's wait ends within a moment of it.
TEST(RealClockInterruption, ASignalEndsALongWait) {
    ServedLoop served;
    RealClock clock(&served.io);
    EventLoop loop(clock);
    const pthread_t sleeper = pthread_self();
    std::thread signaller([sleeper] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pthread_kill(sleeper, SIGTERM);
    });
    const bool reached = loop.runUntil(86400000, &served.interruption);
    signaller.join();
    EXPECT_FALSE(reached);
    EXPECT_EQ(served.interruption.signal(), SIGTERM);
    EXPECT_LT(clock.now(), 60000);
}

// What the program's loop does while a real-clock wait runs (a request from the
// network, say) happens during the wait, and what it posts to the event loop and
// settles runs then, not when the wait ends.
TEST(RealClockServing, TheLoopIsServedWhileTheClockWaits) {
    ServedLoop served;
    RealClock clock(&served.io);
    EventLoop loop(clock);
    std::optional<std::int64_t> servedAt, ranAt;
    boost::asio::steady_timer request(served.io, std::chrono::milliseconds(20));
    request.async_wait([&](const boost::system::error_code&) {
        servedAt = clock.now();
        loop.post([&] { ranAt = clock.now(); });
        loop.runDue();  // no action runs while the clock waits: this one may run now
        EXPECT_EQ(ranAt, servedAt);
    });
    EXPECT_TRUE(loop.runUntil(3000, &served.interruption));
    ASSERT_TRUE(servedAt.has_value());
    ASSERT_TRUE(ranAt.has_value());
    EXPECT_LT(*servedAt, 3000) << "served before the wait ended";
    EXPECT_LT(*ranAt, 3000) << "the posted action ran before the wait ended";
    EXPECT_GE(clock.now(), 3000);
}

// On the virtual clock what the loop has ready is served before each jump, and a
// handler that lets virtual time pass from inside the loop does not run it again.
TEST(VirtualClockServing, TheLoopIsServedBeforeEachJump) {
    boost::asio::io_context io{1};
    VirtualClock clock(&io);
    EventLoop loop(clock);
    std::vector<std::string> happened;
    loop.setTimerHandler([&](int) { happened.push_back(std::to_string(clock.now()) + " timer"); });
    loop.startTimer(1, 500);
    boost::asio::post(io, [&] {
        happened.push_back(std::to_string(clock.now()) + " served");
        boost::asio::post(io, [&] { happened.push_back("nested run"); });  // runs after this handler, before the jump
        EXPECT_TRUE(clock.serveUntil(clock.now()));                        // inside a handler: serves nothing
    });
    EXPECT_TRUE(loop.runUntil(1000));
    EXPECT_THAT(happened, ElementsAre("0 served", "nested run", "500 timer", "1000 timer"));
    EXPECT_EQ(clock.now(), 1000);
}

}  // namespace
