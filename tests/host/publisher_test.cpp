// The publisher hands each observation only to the observers that want its kind.
#include "host/publisher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace orva::host;

struct Recorder final : Observer {
    explicit Recorder(unsigned wanted) : wanted(wanted) {}
    unsigned interest() const override { return wanted; }
    void observe(const Observation& observation) override {
        seen.push_back(std::to_string(observation.time) + " " + std::to_string(observation.event.index()));
    }
    unsigned wanted;
    std::vector<std::string> seen;
};

TEST(Publisher, HandsEachObservationToTheObserversThatWantItsKind) {
    VirtualClock clock;
    Publisher publisher(clock);
    Recorder traffic(Traffic), diagnostics(Diagnostics | Debugging);
    publisher.subscribe(traffic);
    publisher.subscribe(diagnostics);
    clock.serveUntil(800);
    publisher.publish<TimerSent>(4);
    publisher.publish<Diagnostic>("unknown device 7");
    publisher.publish<DeviceChanged>(Revertive{301, 14, 1, ""});
    EXPECT_THAT(traffic.seen, ElementsAre("800 2"));
    EXPECT_THAT(diagnostics.seen, ElementsAre("800 6"));
}

// What the session asks before it builds an observation: with only the quiet trace
// subscribed no traffic is wanted, and after an unsubscribe only what is left counts.
TEST(Publisher, WantsWhatTheSubscribedObserversWant) {
    VirtualClock clock;
    Publisher publisher(clock);
    Recorder diagnostics(Diagnostics);
    publisher.subscribe(diagnostics);
    EXPECT_FALSE(publisher.wants(Traffic));
    Recorder traffic(Traffic);
    publisher.subscribe(traffic);
    EXPECT_TRUE(publisher.wants(Traffic));
    publisher.unsubscribe(traffic);
    EXPECT_FALSE(publisher.wants(Traffic));
    EXPECT_TRUE(publisher.wants(Diagnostics));
    publisher.publish<TimerSent>(4);
    EXPECT_THAT(traffic.seen, IsEmpty());
}

}  // namespace
