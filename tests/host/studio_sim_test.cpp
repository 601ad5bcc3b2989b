/*
 * Drives a whole simulated studio through one object, whose calls mostly name the device by number
 * and sometimes by kind. The fixture builds it from a small configuration and gives it a callback
 * that writes each revertive down with the virtual time. Tests register ranges, operate points,
 * slots and routes, run the loop forward and compare the list. Polling is different: its answers
 * are returned to the caller. A call that is refused returns a text, so ASSERT_FALSE on a call
 * means that it was taken.
 */
#include "host/studio_sim.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One line per revertive, so that a failed comparison can be read at a glance; the text is quoted
// because it is often empty.
std::string describe(const Revertive& revertive) {
    return std::to_string(revertive.device) + " " + std::to_string(revertive.index) + " " +
           std::to_string(revertive.state) + " '" + revertive.text + "'";
}

StudioConfig smallStudio() {
    StudioConfig config;
    // Name, device number and index. The numbers have to match the devices below: 201 is the
    // router and 301 the GPI device.
    config.instances = {{"StC Studio Out", 201, 12}, {"Studio C Floor House Lights", 301, 0}};
    DeviceConfig router;
    router.number = 201;
    router.kind = DeviceKind::Router;
    router.sources = {{1, "CAM 1"}, {10, "PGM"}};
    router.destinations = {{12, "STUDIO OUT", 10}};
    DeviceConfig info;
    info.number = 101;
    info.kind = DeviceKind::Info;
    info.slots = {{1, "0"}};
    info.recordWrites = true;
    DeviceConfig gpi;
    gpi.number = 301;
    gpi.kind = DeviceKind::Gpi;
    gpi.gpiPoints = 48;
    // Input, output, delay in milliseconds, fault. The three inputs follow different outputs, so a
    // test can switch one without moving the others.
    gpi.follows = {
        {40, 14, 150, FollowFault::None}, {39, 13, 150, FollowFault::Stuck}, {41, 18, 150, FollowFault::Alternate}};
    config.devices = {router, info, gpi};
    return config;
}

// The simulation on a virtual clock, with every revertive it hands out recorded as
// "device index state 'text'" together with the time.
class StudioSimTest : public ::testing::Test {
protected:
    // Runs inside the call or the loop step that caused the revertive, so the clock shows the
    // moment of delivery.
    void collect(const Revertive& revertive) {
        delivered.push_back(std::to_string(clock.now()) + ": " + describe(revertive));
    }

    VirtualClock clock;
    EventLoop loop{clock};
    std::vector<std::string> delivered;
    // Declared last because its callback uses the clock and the list, and because it is given the
    // loop: all three are built before it and destroyed after it. The callback holds `this`, so
    // the fixture must stay where it is.
    StudioSim studio{smallStudio(), loop, [this](const Revertive& revertive) { collect(revertive); }};
};

TEST_F(StudioSimTest, FindsInstancesByExactName) {
    ASSERT_NE(studio.findInstance("StC Studio Out"), nullptr);
    EXPECT_EQ(studio.findInstance("StC Studio Out")->index, 12);
    // The same name in lower case is not found, and neither is an empty one.
    EXPECT_EQ(studio.findInstance("stc studio out"), nullptr);
    EXPECT_EQ(studio.findInstance(""), nullptr);
}

TEST_F(StudioSimTest, RegistrationWithoutAddReplacesWithAddExtends) {
    ASSERT_FALSE(studio.registerRange(DeviceKind::Gpi, 301, 13, 20, false));
    // With add the range joins 13 to 20. Both ends count, so 20 is registered and 21 is not.
    ASSERT_FALSE(studio.registerRange(DeviceKind::Gpi, 301, 39, 41, true));
    EXPECT_TRUE(studio.isRegistered(301, 13));
    EXPECT_TRUE(studio.isRegistered(301, 20));
    EXPECT_FALSE(studio.isRegistered(301, 21));
    EXPECT_TRUE(studio.isRegistered(301, 41));
    // Without add all earlier ranges of the device go, the added one too.
    ASSERT_FALSE(studio.registerRange(DeviceKind::Gpi, 301, 1, 2, false));
    EXPECT_FALSE(studio.isRegistered(301, 13));
    EXPECT_FALSE(studio.isRegistered(301, 40));
    EXPECT_TRUE(studio.isRegistered(301, 2));
}

TEST_F(StudioSimTest, UnregisterStopsRevertives) {
    ASSERT_FALSE(studio.registerRange(DeviceKind::Router, 201, 12, 12, false));
    ASSERT_FALSE(studio.route("STUDIO OUT", "CAM 1"));
    ASSERT_FALSE(studio.unregisterDevice(DeviceKind::Router, 201));
    // Taken as before, but no longer reported: the list keeps just the first route.
    ASSERT_FALSE(studio.route("12", "10"));
    EXPECT_THAT(delivered, ElementsAre("0: 201 12 1 'CAM 1'"));
}

TEST_F(StudioSimTest, RegistrationsAreRefusedForTheWrongDeviceOrRange) {
    // The number exists, but the kind has to fit too; the text names both kinds.
    EXPECT_EQ(studio.registerRange(DeviceKind::Router, 301, 1, 1, false),
              "device 301 is a gpi device, not a router device");
    EXPECT_EQ(studio.registerRange(DeviceKind::Info, 999, 1, 1, false), "unknown device 999");
    // A range that runs backwards is refused, and so is the next one, whose 2^32 indexes are more
    // than an int can count.
    EXPECT_TRUE(studio.registerRange(DeviceKind::Gpi, 301, 5, 4, false).has_value());
    EXPECT_TRUE(studio.registerRange(DeviceKind::Gpi, 301, -2147483647 - 1, 2147483647, false).has_value());
    // A refused call leaves nothing behind, not even the first index of the backward range.
    EXPECT_FALSE(studio.isRegistered(301, 5));
}

TEST_F(StudioSimTest, PollAnswersEveryIndexOfTheRangeRegisteredOrNot) {
    const auto answers = studio.poll(DeviceKind::Router, 201, 11, 12);
    // The result is either the answers or a refusal. Without this check std::get would throw on a
    // refusal.
    ASSERT_TRUE(std::holds_alternative<std::vector<Revertive>>(answers));
    std::vector<std::string> texts;
    for (const Revertive& revertive : std::get<std::vector<Revertive>>(answers)) {
        texts.push_back(describe(revertive));
    }
    // One answer for each index in rising order, with state 0 and no text for 11, which has no
    // destination.
    EXPECT_THAT(texts, ElementsAre("201 11 0 ''", "201 12 10 'PGM'"));
}

TEST_F(StudioSimTest, PollAtTheTopOfTheNumberRangeEnds) {
    // The range ends at the highest int, where counting one further would overflow; exactly two
    // answers show that the loop stops.
    const auto answers = studio.poll(DeviceKind::Info, 101, 2147483646, 2147483647);
    ASSERT_TRUE(std::holds_alternative<std::vector<Revertive>>(answers));
    EXPECT_EQ(std::get<std::vector<Revertive>>(answers).size(), 2u);
}

TEST_F(StudioSimTest, InfoWriteComesBackAsTheSlotsRevertiveAndIsRecorded) {
    ASSERT_FALSE(studio.registerRange(DeviceKind::Info, 101, 1, 1, false));
    ASSERT_FALSE(studio.writeInfo(101, 1, "2"));
    ASSERT_FALSE(studio.writeInfo(101, 1003, "1"));  // not registered: recorded only
    EXPECT_THAT(delivered, ElementsAre("0: 101 1 0 '2'"));
    // The history holds both writes, oldest first, though only slot 1 was registered. The
    // configuration turns recording on for this driver.
    const auto writes = studio.recordedWrites(101);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].index, 1003);
    EXPECT_EQ(writes[1].text, "1");
}

TEST_F(StudioSimTest, FollowingInputTogglesAfterTheDelay) {
    ASSERT_FALSE(studio.registerRange(DeviceKind::Gpi, 301, 13, 20, false));
    ASSERT_FALSE(studio.registerRange(DeviceKind::Gpi, 301, 39, 41, true));
    ASSERT_FALSE(studio.setGpi(301, 14, true));
    // At 149 the follow of 150 ms is still to come; running on to 1000 delivers it with its own
    // time, 150, not with 1000.
    loop.runUntil(149);
    EXPECT_THAT(delivered, ElementsAre("0: 301 14 1 ''"));
    loop.runUntil(1000);
    ASSERT_FALSE(studio.setGpi(301, 14, false));
    loop.runUntil(2000);
    EXPECT_THAT(delivered, ElementsAre("0: 301 14 1 ''", "150: 301 40 1 ''", "1000: 301 14 0 ''", "1150: 301 40 0 ''"));
}

TEST_F(StudioSimTest, SettingAnOutputToItsStateIsNoSwitch) {
    ASSERT_FALSE(studio.registerRange(DeviceKind::Gpi, 301, 13, 41, false));
    // Output 14 is off from the start. The call is answered with a revertive, but nothing has
    // switched, so input 40 stays as it is.
    ASSERT_FALSE(studio.setGpi(301, 14, false));
    loop.runUntil(1000);
    EXPECT_THAT(delivered, ElementsAre("0: 301 14 0 ''"));
}

TEST_F(StudioSimTest, StuckInputNeverFollows) {
    ASSERT_FALSE(studio.registerRange(DeviceKind::Gpi, 301, 39, 39, false));
    ASSERT_FALSE(studio.setGpi(301, 13, true));
    // Switched on and off again, so that an input which reacts to every second switch would show
    // up as well.
    ASSERT_FALSE(studio.setGpi(301, 13, false));
    loop.runUntil(5000);
    EXPECT_THAT(delivered, IsEmpty());
}

TEST_F(StudioSimTest, AlternateInputFollowsEverySecondSwitch) {
    ASSERT_FALSE(studio.registerRange(DeviceKind::Gpi, 301, 41, 41, false));
    // Switches at 0, 1000, 2000 and 3000, on and off in turn. Input 41 lets the first and third
    // pass and toggles 150 ms after the second and fourth, at 1150 and 3150. It turns its own
    // state over instead of copying the output, hence 1 after an off.
    for (int time = 0; time < 4000; time += 1000) {
        loop.runUntil(time);
        ASSERT_FALSE(studio.setGpi(301, 18, time % 2000 == 0));
    }
    loop.runUntil(5000);
    EXPECT_THAT(delivered, ElementsAre("1150: 301 41 1 ''", "3150: 301 41 0 ''"));
}

TEST_F(StudioSimTest, FaultCanBeChangedAndClearedByTheOperator) {
    ASSERT_FALSE(studio.registerRange(DeviceKind::Gpi, 301, 39, 39, false));
    // Input 39 is configured as stuck; without this call the switch below would give no revertive.
    // Neither this call nor setGpiPoint names a device.
    ASSERT_FALSE(studio.setFault(39, FollowFault::None));
    ASSERT_FALSE(studio.setGpiPoint(13, true));
    loop.runUntil(200);
    EXPECT_THAT(delivered, ElementsAre("150: 301 39 1 ''"));
    // 13 is an output, and a fault can be set only on an input that follows one.
    EXPECT_EQ(studio.setFault(13, FollowFault::Stuck), "no GPI input 13 follows an output");
}

TEST_F(StudioSimTest, GpiPointOutsideTheDeviceIsRefused) {
    // The device has points 1 to 48, so 49 and 0 are the nearest numbers outside.
    EXPECT_TRUE(studio.setGpi(301, 49, true).has_value());
    EXPECT_TRUE(studio.setGpi(301, 0, true).has_value());
    EXPECT_TRUE(studio.setGpi(201, 1, true).has_value()) << "201 is a router";
}

TEST_F(StudioSimTest, RouteByNameOrNumberUpdatesTheDestination) {
    ASSERT_FALSE(studio.registerRange(DeviceKind::Router, 201, 12, 12, false));
    // No router number is given; the refusals below show that router 201 was picked. Names match
    // in any case, and numbers work for both ends.
    ASSERT_FALSE(studio.route("studio out", "cam 1"));
    ASSERT_FALSE(studio.route("12", "10"));
    EXPECT_THAT(delivered, ElementsAre("0: 201 12 1 'CAM 1'", "0: 201 12 10 'PGM'"));
    // The destination is known here and the source is not; the next line has it the other way
    // round, so each refusal names the part that failed.
    EXPECT_EQ(studio.route("12", "CAM 9"), "router 201 has no source 'CAM 9'");
    EXPECT_EQ(studio.route("99", "1"), "router 201 has no destination '99'");
}

}  // namespace
