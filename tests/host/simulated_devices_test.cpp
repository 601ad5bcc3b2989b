/*
 * Drives a simulated router, info driver and GPI device on a virtual clock and compares what they
 * report. The fixture is itself the receiver of the device events: revertives go to one list of
 * strings, state changes to another. A test registers a range, operates a device, runs the loop up
 * to a time and compares the lists. Registration has to come before the operation whose revertive
 * is expected, and a delayed follow shows up only once the loop has run to its due time.
 */
#include "host/simulated_devices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/row_name.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using namespace orva::host;

// The quotes make an empty text visible, as in "301 14 1 ''".
std::string describe(const Revertive& revertive) {
    return std::to_string(revertive.device) + " " + std::to_string(revertive.index) + " " +
           std::to_string(revertive.state) + " '" + revertive.text + "'";
}

// The order router, info, gpi matters: the test of the destroyed GPI device takes its
// configuration from position 2.
std::vector<DeviceConfig> smallStudio() {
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
    // Each row is input, output, delay in milliseconds and fault: input 40 follows output 14 after
    // 150 ms, 39 is stuck, and 41 reacts to every second switch of output 18.
    gpi.follows = {
        {40, 14, 150, FollowFault::None}, {39, 13, 150, FollowFault::Stuck}, {41, 18, 150, FollowFault::Alternate}};
    return {router, info, gpi};
}

// The simulation on a virtual clock, with every revertive it hands out recorded as
// "device index state 'text'" together with the time, and every change of state.
class SimulatedDevicesTest : public ::testing::Test, protected DeviceEvents {
protected:
    SimulatedDevicesTest() {
        // The body runs after all members are built, so the devices can be given the loop and this
        // fixture as their receiver.
        studio.addInstances({{"StC Studio Out", 201, 12}, {"Studio C Floor House Lights", 301, 0}});
        EXPECT_THAT(addSimulatedDevices(studio, smallStudio(), loop, *this), IsEmpty());
    }

    // The time is the one at delivery, not at the operation, so "150: 301 40 1 ''" pins the delay
    // as well as the order.
    void revertive(const Revertive& revertive) override {
        delivered.push_back(std::to_string(clock.now()) + ": " + describe(revertive));
    }
    void changed(const Revertive& state) override { changes.push_back(describe(state)); }
    void availability(int, const Failure&) override {}

    template <class D>
    D& device(int number) {
        // find() gives either the device or a refusal text. For a refusal std::get throws, which
        // fails the test at this call instead of going on with a bad pointer.
        return *std::get<D*>(studio.find<D>(number));
    }
    RouterDevice& router() { return device<RouterDevice>(201); }
    // The cast is unchecked. It relies on driver 101 having been made by addSimulatedDevices, and
    // is needed to reach the write history.
    SimulatedInfoDriver& info() { return static_cast<SimulatedInfoDriver&>(device<InfoDriver>(101)); }
    GpiDevice& gpi() { return device<GpiDevice>(301); }

    // The order of the members counts: the loop is built from the clock, and the studio, declared
    // last, is destroyed first, while the loop and the lists its devices report into still exist.
    VirtualClock clock;
    EventLoop loop{clock};
    std::vector<std::string> delivered;
    std::vector<std::string> changes;
    Studio studio;
};

TEST_F(SimulatedDevicesTest, FindsInstancesByExactName) {
    ASSERT_NE(studio.findInstance("StC Studio Out"), nullptr);
    EXPECT_EQ(studio.findInstance("StC Studio Out")->index, 12);
    // Instance names are matched with case, unlike the source and destination names given to
    // route().
    EXPECT_EQ(studio.findInstance("stc studio out"), nullptr);
    EXPECT_EQ(studio.findInstance(""), nullptr);
}

TEST_F(SimulatedDevicesTest, RegistrationWithoutAddReplacesWithAddExtends) {
    ASSERT_FALSE(gpi().registerRange(13, 20, false));
    ASSERT_FALSE(gpi().registerRange(39, 41, true));
    EXPECT_TRUE(studio.isRegistered(301, 13));
    EXPECT_TRUE(studio.isRegistered(301, 20));
    EXPECT_FALSE(studio.isRegistered(301, 21));
    EXPECT_TRUE(studio.isRegistered(301, 41));
    // Without add this range replaces both earlier ones, so 13 and 40 are no longer registered.
    ASSERT_FALSE(gpi().registerRange(1, 2, false));
    EXPECT_FALSE(studio.isRegistered(301, 13));
    EXPECT_FALSE(studio.isRegistered(301, 40));
    EXPECT_TRUE(studio.isRegistered(301, 2));
}

TEST_F(SimulatedDevicesTest, UnregisterStopsRevertives) {
    ASSERT_FALSE(router().registerRange(12, 12, false));
    ASSERT_FALSE(router().route("STUDIO OUT", "CAM 1"));
    ASSERT_FALSE(router().unregisterAll());
    // The route itself still succeeds; only its revertive is missing from the list.
    ASSERT_FALSE(router().route("12", "10"));
    EXPECT_THAT(delivered, ElementsAre("0: 201 12 1 'CAM 1'"));
}

TEST_F(SimulatedDevicesTest, DevicesAreFoundByNumberAndKind) {
    EXPECT_EQ(std::get<std::string>(studio.find<RouterDevice>(301)), "device 301 is a gpi device, not a router device");
    EXPECT_EQ(std::get<std::string>(studio.find<InfoDriver>(999)), "unknown device 999");
    EXPECT_EQ(studio.first<GpiDevice>(), 301);
    // A reason makes find() refuse the device and quote that reason; std::nullopt brings the
    // device back.
    studio.setAvailability(301, "connection closed");
    EXPECT_EQ(std::get<std::string>(studio.find<GpiDevice>(301)), "device 301 has gone away: connection closed");
    studio.setAvailability(301, std::nullopt);
    EXPECT_TRUE(std::holds_alternative<GpiDevice*>(studio.find<GpiDevice>(301)));
}

TEST_F(SimulatedDevicesTest, RangesThatAreEmptyOrTooWideAreRefused) {
    // Both ends belong to the range, so 5 to 5 is one index, 1 to maxRange just fits, and 0 to
    // maxRange is one too many.
    EXPECT_FALSE(Studio::rangeFailure(5, 5));
    EXPECT_FALSE(Studio::rangeFailure(1, Studio::maxRange));
    EXPECT_TRUE(Studio::rangeFailure(5, 4));
    EXPECT_TRUE(Studio::rangeFailure(0, Studio::maxRange));
    // The whole int range has 2^32 indexes, a width that int cannot hold. The lowest int is
    // written as a subtraction because 2147483648 is no int literal.
    EXPECT_TRUE(Studio::rangeFailure(-2147483647 - 1, 2147483647));
}

TEST_F(SimulatedDevicesTest, PollAnswersEveryIndexOfTheRangeRegisteredOrNot) {
    // Index 11 has no destination and still gets an answer, with state 0 and no text; 12 answers
    // with its configured source 10.
    ASSERT_FALSE(router().poll(11, 12));
    EXPECT_THAT(delivered, ElementsAre("0: 201 11 0 ''", "0: 201 12 10 'PGM'"));
}

TEST_F(SimulatedDevicesTest, PollAtTheTopOfTheNumberRangeEnds) {
    // The last index is the highest int, so a loop that counts an int past it would overflow
    // rather than end.
    ASSERT_FALSE(info().poll(2147483646, 2147483647));
    EXPECT_EQ(delivered.size(), 2u);
}

TEST_F(SimulatedDevicesTest, InfoWriteComesBackAsTheSlotsRevertiveAndIsRecorded) {
    ASSERT_FALSE(info().registerRange(1, 1, false));
    ASSERT_FALSE(info().write(1, "2"));
    ASSERT_FALSE(info().write(1003, "1"));  // not registered: recorded only
    EXPECT_THAT(delivered, ElementsAre("0: 101 1 0 '2'"));
    EXPECT_THAT(changes, ElementsAre("101 1 0 '2'", "101 1003 0 '1'")) << "registered or not";
    const auto writes = info().writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].index, 1003);
    EXPECT_EQ(writes[1].text, "1");
}

// The history keeps the newest writes; `devices` says how many went before them.
TEST_F(SimulatedDevicesTest, WriteHistoryKeepsTheNewestThousand) {
    // 1005 writes to slots 1 to 1005: the oldest five fall out, so the history starts at slot 6.
    // The slots stay below the limit of 1024, so no write is refused.
    const int total = static_cast<int>(SimulatedInfoDriver::keptWrites) + 5;
    for (int index = 1; index <= total; ++index) {
        ASSERT_FALSE(info().write(index, "1"));
    }
    const auto writes = info().writes();
    ASSERT_EQ(writes.size(), SimulatedInfoDriver::keptWrites);
    EXPECT_EQ(writes.front().index, 6);
    EXPECT_EQ(writes.back().index, total);
    EXPECT_EQ(info().droppedWrites(), 5u);
    std::ostringstream described;
    info().describe(described);
    EXPECT_THAT(described.str(),
                HasSubstr("  5 older writes dropped, the newest 1000 kept\n  write at 0.000: slot 6 "));
}

// One write is tried after slotsFirst others have filled the driver.
struct SlotLimitCase {
    const char* name;
    int slotsFirst;  // new slots written first, 2, 3, ...
    int index;
    std::size_t textBytes;
    const char* refusal;  // empty: taken
};

// The fixture is already a ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SlotLimitTest : public SimulatedDevicesTest, public ::testing::WithParamInterface<SlotLimitCase> {};

TEST_P(SlotLimitTest, ADriverHoldsBoundedSlotsAndTexts) {
    // Slot 1 comes from the configuration, so filling starts at 2; with slotsFirst 0 nothing is
    // written here.
    for (int index = 2; index < 2 + GetParam().slotsFirst; ++index) {
        ASSERT_FALSE(info().write(index, "x"));
    }
    const Failure failure = info().write(GetParam().index, std::string(GetParam().textBytes, 'x'));
    if (*GetParam().refusal == '\0') {
        EXPECT_FALSE(failure);
    } else {
        ASSERT_TRUE(failure);
        EXPECT_THAT(*failure, HasSubstr(GetParam().refusal));
        // The configured slot plus the filled ones: 1 + 1023 = 1024 for OneSlotTooMany. A refused
        // write must not add a slot.
        EXPECT_EQ(info().slots().size(), static_cast<std::size_t>(1 + GetParam().slotsFirst)) << "nothing written";
    }
}

// With 1023 new slots the driver is full. LastSlot fills 1022, so slot 5000 is the 1024th and is
// taken; one more before it and 5000 is refused, though the known slot 1 can still be written.
// 5000 lies outside the filled slots 2 to 1024.
constexpr int slotsToTheLimit = static_cast<int>(StudioLimits::maxInfoSlots) - 1;  // slot 1 is configured
INSTANTIATE_TEST_SUITE_P(
    Table, SlotLimitTest,
    ::testing::Values(SlotLimitCase{"LongestText", 0, 1, StudioLimits::maxSlotTextBytes, ""},
                      SlotLimitCase{"TextTooLong", 0, 1, StudioLimits::maxSlotTextBytes + 1, "over the limit of 1024"},
                      SlotLimitCase{"LastSlot", slotsToTheLimit - 1, 5000, 1, ""},
                      SlotLimitCase{"OneSlotTooMany", slotsToTheLimit, 5000, 1, "it holds 1024 slots, no more"},
                      SlotLimitCase{"AKnownSlotWhenFull", slotsToTheLimit, 1, 1, ""}),
    rowName);

TEST_F(SimulatedDevicesTest, FollowingInputTogglesAfterTheDelay) {
    ASSERT_FALSE(gpi().registerRange(13, 20, false));
    ASSERT_FALSE(gpi().registerRange(39, 41, true));
    ASSERT_FALSE(gpi().set(14, true));
    // One millisecond before the follow is due, only the output itself has reported.
    loop.runUntil(149);
    EXPECT_THAT(delivered, ElementsAre("0: 301 14 1 ''"));
    loop.runUntil(1000);
    ASSERT_FALSE(gpi().set(14, false));
    loop.runUntil(2000);
    EXPECT_THAT(delivered, ElementsAre("0: 301 14 1 ''", "150: 301 40 1 ''", "1000: 301 14 0 ''", "1150: 301 40 0 ''"));
}

TEST_F(SimulatedDevicesTest, SettingAnOutputToItsStateIsNoSwitch) {
    ASSERT_FALSE(gpi().registerRange(13, 41, false));
    // Output 14 is off already. It still answers with a revertive, but input 40, also in the
    // registered range, must not toggle.
    ASSERT_FALSE(gpi().set(14, false));
    loop.runUntil(1000);
    EXPECT_THAT(delivered, ElementsAre("0: 301 14 0 ''"));
}

TEST_F(SimulatedDevicesTest, StuckInputNeverFollows) {
    ASSERT_FALSE(gpi().registerRange(39, 39, false));
    ASSERT_FALSE(gpi().set(13, true));
    // Two switches, because an alternate input would react to the second one.
    ASSERT_FALSE(gpi().set(13, false));
    loop.runUntil(5000);
    EXPECT_THAT(delivered, IsEmpty());
}

TEST_F(SimulatedDevicesTest, AlternateInputFollowsEverySecondSwitch) {
    ASSERT_FALSE(gpi().registerRange(41, 41, false));
    // Output 18 switches at 0, 1000, 2000 and 3000. Input 41 skips the first and third and toggles
    // its own state 150 ms after the others: to 1 at 1150, though the output went off at 1000, and
    // back to 0 at 3150.
    for (int time = 0; time < 4000; time += 1000) {
        loop.runUntil(time);
        ASSERT_FALSE(gpi().set(18, time % 2000 == 0));
    }
    loop.runUntil(5000);
    EXPECT_THAT(delivered, ElementsAre("1150: 301 41 1 ''", "3150: 301 41 0 ''"));
}

TEST_F(SimulatedDevicesTest, FaultCanBeChangedAndClearedByTheOperator) {
    ASSERT_FALSE(gpi().registerRange(39, 39, false));
    ASSERT_FALSE(gpi().setFault(39, FollowFault::None));
    ASSERT_FALSE(gpi().set(13, true));
    loop.runUntil(200);
    EXPECT_THAT(delivered, ElementsAre("150: 301 39 1 ''"));
    // Faults belong to the input of a follow; 13 is the output that input 39 follows.
    EXPECT_EQ(gpi().setFault(13, FollowFault::Stuck), "no GPI input 13 follows an output");
}

// A follow scheduled by a device that is destroyed before it is due does nothing.
TEST_F(SimulatedDevicesTest, AFollowOfAGpiDeviceGoneBeforeItIsDueDoesNothing) {
    // A device outside the studio, so the test can destroy it alone. The cast is made here because
    // DeviceEvents is a protected base, which make_unique could not convert to.
    auto lone = std::make_unique<SimulatedGpi>(smallStudio()[2], loop, static_cast<DeviceEvents&>(*this));
    ASSERT_FALSE(lone->registerRange(40, 40, false));
    ASSERT_FALSE(lone->set(14, true));
    // The follow is due at 150 and the loop outlives the device, so the scheduled work must not
    // touch it any more.
    lone.reset();
    loop.runUntil(1000);
    // Output 14 is not in the registered range, so its own revertive cannot fill the list.
    EXPECT_THAT(delivered, IsEmpty());
}

TEST_F(SimulatedDevicesTest, GpiPointOutsideTheDeviceIsRefused) {
    // The points run from 1 to 48; both numbers lie just outside.
    EXPECT_TRUE(gpi().set(49, true).has_value());
    EXPECT_TRUE(gpi().set(0, true).has_value());
}

TEST_F(SimulatedDevicesTest, RouteByNameOrNumberUpdatesTheDestination) {
    ASSERT_FALSE(router().registerRange(12, 12, false));
    // Names match without regard to case, and the next call gives both as numbers.
    ASSERT_FALSE(router().route("studio out", "cam 1"));
    ASSERT_FALSE(router().route("12", "10"));
    EXPECT_THAT(delivered, ElementsAre("0: 201 12 1 'CAM 1'", "0: 201 12 10 'PGM'"));
    EXPECT_EQ(router().route("12", "CAM 9"), "router 201 has no source 'CAM 9'; its sources are 1 CAM 1, 10 PGM");
    EXPECT_EQ(router().route("99", "1"), "router 201 has no destination '99'; its destinations are 12 STUDIO OUT");
}

}  // namespace
