#include "host/operator_action.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "tests/host/scratch_folder.h"
#include "tests/host/session_test_helpers.h"
#include "tests/support/row_name.h"

namespace {

using ::testing::HasSubstr;
using namespace orva::host;

struct DeviceChanges final : Observer {
    unsigned interest() const override { return Devices; }
    void observe(const Observation& observation) override {
        // An observation can carry one of several events; anything but a device change is passed
        // over.
        if (const auto* changed = std::get_if<DeviceChanged>(&observation.event)) {
            seen.push_back(std::to_string(changed->state.device) + " " + std::to_string(changed->state.index) + "=" +
                           std::to_string(changed->state.state));
        }
    }
    std::vector<std::string> seen;  // "202 1=2": device, index, state
};

struct ActionCase {
    const char* name;
    OperatorAction action;
    const char* failure;          // in the failure; "" for none
    const char* acknowledgement;  // exactly
    const char* changed;          // the device change it made ("202 1=2"); "" for none
};

class PerformTest : public ::testing::TestWithParam<ActionCase> {
protected:
    // Declared before the session, whose options are made from its path, and so removed after the
    // session is gone.
    host_test::ScratchFolder folder{"perform"};
    session_test::TracedSession traced{session_test::twoOfEachKind(folder.path())};
};

TEST_P(PerformTest, ReachesTheDeviceItNamesWithinTheLimits) {
    DeviceChanges changes;
    traced.session.subscribe(changes);
    const ActionResult result = perform(traced.session, GetParam().action);
    // The observer is local to the test while the session belongs to the fixture, so it has to be
    // taken off before it goes out of scope.
    traced.session.unsubscribe(changes);
    if (*GetParam().failure == '\0') {
        // The text after << is evaluated only when the expectation fails, so an empty failure is
        // not dereferenced.
        EXPECT_FALSE(result.failure) << *result.failure;
    } else {
        ASSERT_TRUE(result.failure);
        EXPECT_THAT(*result.failure, HasSubstr(GetParam().failure));
    }
    // Checked for failing rows too: an action that fails must leave the acknowledgement empty.
    EXPECT_EQ(result.acknowledgement, GetParam().acknowledgement);
    if (*GetParam().changed == '\0') {
        EXPECT_THAT(changes.seen, ::testing::IsEmpty());
    } else {
        // Exactly one change is allowed, so a second report, or one from another device, fails the
        // row.
        EXPECT_THAT(changes.seen, ::testing::ElementsAre(GetParam().changed));
    }
}

// Without a device number the first device of the kind is taken, so the route goes to 201, and the
// acknowledgement names the router only where the action did. Range and existence are separate
// checks: point 65536 is in range but does not exist, 65537 is out of range. A fault is
// acknowledged without a device change, and a written slot reports state 0, not its text.
const ActionCase actionCases[] = {
    {"RouteOnTheFirstRouter", action::Route{std::nullopt, "12", "3"}, "",
     "destination 12 STUDIO OUT now takes source 3 CAM 3", "201 12=3"},
    {"RouteOnTheSecondRouter", action::Route{202, "B OUT", "B CAM 2"}, "",
     "destination 1 B OUT of router 202 now takes source 2 B CAM 2", "202 1=2"},
    {"RouteNamingAGpiDevice", action::Route{302, "1", "2"}, "device 302 is a gpi device", "", ""},
    {"GpiOnTheSecondDevice", action::SetGpi{302, 5, true}, "", "GPI point 5 of device 302 is now 1", "302 5=1"},
    {"GpiBeyondTheSecondDevice", action::SetGpi{302, 9, true}, "GPI point 9 does not exist", "", ""},
    {"GpiAtTheLimit", action::SetGpi{std::nullopt, action::mostGpiPoint, true}, "does not exist", "", ""},
    {"GpiOverTheLimit", action::SetGpi{std::nullopt, action::mostGpiPoint + 1, true},
     "GPI point 65537 is out of range (1 to 65536)", "", ""},
    {"GpiPointZero", action::SetGpi{std::nullopt, 0, true}, "GPI point 0 is out of range", "", ""},
    {"FaultOverTheLimit", action::SetFault{std::nullopt, -1, FollowFault::Stuck}, "GPI input -1 is out of range", "",
     ""},
    {"FaultOnTheFirstDevice", action::SetFault{std::nullopt, 40, FollowFault::Stuck}, "",
     "GPI input 40 now follows its output with fault stuck", ""},
    {"SlotWritten", action::WriteSlot{101, 1, "1"}, "", "slot 1 of device 101 now holds \"1\"", "101 1=0"},
    {"WaitOverADay", action::Wait{HostSession::longestWaitMs + 1},
     "'86400001' is not a number of milliseconds from 0 to 86400000", "", ""},
    {"PressWithoutAComponent", action::Press{"3", "StC_FL_On", "", ""}, "no component is running", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, PerformTest, ::testing::ValuesIn(actionCases), rowName);

// A router that is still making its first connection until the program's loop runs
// its timer, and refuses routes meanwhile as an Ember+ device does; a route it takes
// waits for its confirmation until the loop runs another timer.
class ConnectingRouter final : public RouterDevice {
public:
    explicit ConnectingRouter(boost::asio::io_context& io)
        : connected_(io, std::chrono::milliseconds(50)), confirmed_(io) {
        connected_.async_wait([this](const boost::system::error_code& error) { connecting_ = error.failed(); });
    }
    int number() const override { return 201; }
    std::string name() const override { return "slow router"; }
    Failure registerRange(int, int, bool) override { return std::nullopt; }
    Failure unregisterAll() override { return std::nullopt; }
    Failure poll(int, int) override { return std::nullopt; }
    bool isRegistered(int) const override { return false; }
    bool connecting() const override { return connecting_; }
    bool settling() const override { return settling_; }
    bool networked() const override { return true; }
    void describe(std::ostream&) const override {}
    Failure route(std::string_view destination, std::string_view source) override {
        if (connecting_) {
            return std::string("device 201 is not connected yet");
        }
        routed = std::string(destination) + " <- " + std::string(source);
        settling_ = true;
        confirmed_.expires_after(std::chrono::milliseconds(50));
        confirmed_.async_wait([this](const boost::system::error_code& error) { settling_ = error.failed(); });
        return std::nullopt;
    }
    std::vector<RouterSource> sources() const override { return {}; }
    std::vector<RouterDestination> destinations() const override { return {}; }

    std::string routed;

private:
    boost::asio::steady_timer connected_;
    boost::asio::steady_timer confirmed_;
    bool connecting_ = true;
    bool settling_ = false;
};

// On the program's loop an action waits, serving the loop, for a device still making
// its first connection. On the real clock a wait lets time pass without waiting for it,
// and the next line does not wait for a command's confirmation; on the virtual clock
// both are awaited, so that what the devices report takes the same place in the trace
// every run.
struct ConnectingCase {
    const char* name;
    bool virtualTime;
    bool connectingAfterWait;
    bool settlingAfterRoute;
};

const ConnectingCase connectingCases[] = {
    {"RealClock", false, true, true},
    {"VirtualClock", true, false, false},
};

class PerformWithConnectingDevices : public ::testing::TestWithParam<ConnectingCase> {};

TEST_P(PerformWithConnectingDevices, AnActionWaitsForTheDeviceToComeIn) {
    // Declared before the session, so that it outlives the router, whose timers run on it.
    boost::asio::io_context io{1};
    ConnectingRouter* router = nullptr;
    SessionOptions options = session_test::checkedInStudio();
    options.virtualTime = GetParam().virtualTime;
    // The session gets the same loop as the router's timers; serving another one would never let
    // the router connect.
    options.loop = &io;
    // Called while the session is constructed. The studio takes ownership of the router, so a
    // plain pointer is kept for looking at its state afterwards.
    options.devices = [&](Studio& studio, std::vector<DeviceConfig>, EventLoop&, DeviceEvents&) {
        auto made = std::make_unique<ConnectingRouter>(io);
        router = made.get();
        EXPECT_FALSE(studio.add(std::move(made)));
        return std::vector<std::string>{};
    };
    HostSession session(options);
    // The lines below dereference the pointer, so the test stops here if the session made no
    // device.
    ASSERT_NE(router, nullptr);
    // A wait of 0 ms leaves no time for the 50 ms connection. On the virtual clock the router is
    // connected afterwards all the same, because the wait serves the loop until it is.
    EXPECT_FALSE(perform(session, action::Wait{0}).failure);
    EXPECT_EQ(router->connecting(), GetParam().connectingAfterWait) << "after a wait";
    // On the real clock the router is still connecting at this point, so the action itself has to
    // wait for it.
    const ActionResult result = perform(session, action::Route{std::nullopt, "12", "3"});
    EXPECT_FALSE(result.failure) << *result.failure;
    EXPECT_EQ(router->routed, "12 <- 3");
    EXPECT_EQ(router->settling(), GetParam().settlingAfterRoute) << "after the route";
    // On the real clock this runs the loop until the confirmation timer expires; on the virtual
    // clock the route has already waited for it.
    session.awaitCommands();
    EXPECT_FALSE(router->settling()) << "the confirmation is awaited on either clock";
}

INSTANTIATE_TEST_SUITE_P(Clocks, PerformWithConnectingDevices, ::testing::ValuesIn(connectingCases), rowName);

}  // namespace
