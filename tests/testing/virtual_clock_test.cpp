// The kit's clock gives the component's timers their expiries in orva-host's order.
#include "testing/virtual_clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/row_name.h"

namespace {

using orva::testing::VirtualClock;

struct ClockCase {
    const char* name;
    std::function<void(VirtualClock&)> setUp;
    std::int64_t until;
    std::vector<std::pair<std::int64_t, int>> expiries;  // time, timer
};

const ClockCase clockCases[] = {
    {"PeriodicUntilTheEnd", [](VirtualClock& c) { c.start(4, 800); }, 2000, {{800, 4}, {1600, 4}}},
    {"EndTimeIncluded", [](VirtualClock& c) { c.start(1, 500); }, 1000, {{500, 1}, {1000, 1}}},
    {"InTimeOrder",
     [](VirtualClock& c) {
         c.start(1, 800);
         c.start(2, 500);
     },
     1000,
     {{500, 2}, {800, 1}, {1000, 2}}},
    {"SameTimeInOrderOfScheduling",
     [](VirtualClock& c) {
         c.start(7, 300);
         c.start(3, 300);
     },
     300,
     {{300, 7}, {300, 3}}},
    {"RestartPutsTheExpiryLater",
     [](VirtualClock& c) {
         c.start(1, 500);
         c.advanceTo(400);
         c.start(1, 500);
     },
     1000,
     {{900, 1}}},
    {"StoppedNeverExpires",
     [](VirtualClock& c) {
         c.start(1, 500);
         c.stop(1);
     },
     2000,
     {}},
    {"PeriodBelowOneIsOne", [](VirtualClock& c) { c.start(5, 0); }, 2, {{1, 5}, {2, 5}}},
};

class VirtualClockTest : public testing::TestWithParam<ClockCase> {};

TEST_P(VirtualClockTest, ExpiresInOrder) {
    VirtualClock clock;
    GetParam().setUp(clock);
    std::vector<std::pair<std::int64_t, int>> expiries;
    while (const auto timer = clock.nextExpiry(GetParam().until)) {
        expiries.emplace_back(clock.now(), *timer);
    }
    EXPECT_EQ(expiries, GetParam().expiries);
}

INSTANTIATE_TEST_SUITE_P(Timers, VirtualClockTest, testing::ValuesIn(clockCases), rowName);

TEST(VirtualClockTest, NeverGoesBack) {
    VirtualClock clock;
    clock.advanceTo(900);
    clock.advanceTo(100);
    EXPECT_EQ(clock.now(), 900);
    clock.start(2, 100);
    EXPECT_EQ(clock.running(), (std::map<int, int>{{2, 100}}));
    EXPECT_EQ(clock.nextExpiry(999), std::nullopt);
    EXPECT_EQ(clock.nextExpiry(1000), 2);
}

}  // namespace
