#include "host/event_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/interruption.h"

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

// On the real clock a signal wakes the sleep: a day's wait ends within a moment of it.
TEST(RealClockInterruption, ASignalEndsALongSleep) {
    Interruption interruption;
    const StopSignals signals(interruption);
    RealClock clock;
    EventLoop loop(clock);
    const pthread_t sleeper = pthread_self();
    std::thread signaller([sleeper] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pthread_kill(sleeper, SIGTERM);
    });
    const bool reached = loop.runUntil(86400000, &interruption);
    signaller.join();
    EXPECT_FALSE(reached);
    EXPECT_EQ(interruption.signal(), SIGTERM);
    EXPECT_LT(clock.now(), 60000);
}

}  // namespace
