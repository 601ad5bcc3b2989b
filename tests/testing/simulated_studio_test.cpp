// The session against orva-host's simulated studio: a probe component linked into the
// test sends the commands of each row when pressed and records every revertive it gets,
// with the clock's time and whether it came inside another call.
#include "testing/simulated_studio.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/component_session.h"
#include "tests/support/row_name.h"

namespace {

using orva::testing::ComponentSession;
using orva::testing::SimulatedStudio;
namespace host = orva::host;

// A small studio: a TX-state driver, a router and a GPI device whose input 40 follows
// output 14 after 150 ms.
host::StudioConfig smallStudio() {
    host::StudioConfig studio;
    studio.instances = {{"StC TX State", 101, 1}, {"Lights", 301, 0}};
    studio.devices.push_back({.number = 101, .kind = host::DeviceKind::Info, .name = "TX", .slots = {{1, "0"}}});
    studio.devices.push_back({.number = 201,
                              .kind = host::DeviceKind::Router,
                              .name = "Vision",
                              .sources = {{1, "CAM 1"}, {3, "CAM 3"}},
                              .destinations = {{12, "STUDIO OUT", 1}}});
    studio.devices.push_back(
        {.number = 301, .kind = host::DeviceKind::Gpi, .name = "Lights", .gpiPoints = 48, .follows = {{40, 14, 150}}});
    return studio;
}

// What the probe sends when pressed; set by each test before the press.
std::vector<std::string> onPress;

// Registers for slot 1 of 101, destination 12 of 201 and points 13 to 41 of 301 at
// start; sends onPress when pressed; records "<time> <device> <index> <state> '<text>'"
// for every revertive, with " nested" when it came inside another of its calls.
class Probe final : public orva_client_callback {
public:
    Probe(orva_client_callback* host, const char*) : host_(*host) {
        send("IR 101 1 1");
        send("RR 201 12 12");
        send("GR 301 13 41");
    }
    ~Probe() override { send("AS"); }

    intptr_t notify(intptr_t data, int32_t type) override {
        const bool nested = busy_;
        busy_ = true;
        if (type == orva_button) {
            for (const std::string& text : onPress) {
                if (const intptr_t reply = send(text); text.starts_with("SD ") && reply != 0) {
                    replies.push_back(reinterpret_cast<const char*>(reply));
                    host_.notify(reply, orva_release);
                }
            }
        } else if (type == orva_revertive) {
            const auto* record = reinterpret_cast<const orva_revertive_record*>(data);
            revertives.push_back(std::to_string(now()) + " " + std::to_string(record->device) + " " +
                                 std::to_string(record->index) + " " + std::to_string(record->state) + " '" +
                                 orva_revertive_text(record) + "'" + (nested ? " nested" : ""));
        }
        busy_ = nested;
        return 0;
    }

    static inline std::vector<std::string> revertives;
    static inline std::vector<std::string> replies;
    static inline std::function<std::int64_t()> now;

private:
    intptr_t send(const std::string& text) { return host_.notify(reinterpret_cast<intptr_t>(text.c_str()), 0); }

    orva_client_callback& host_;
    bool busy_ = false;
};

class SimulatedStudioTest : public ::testing::Test {
protected:
    SimulatedStudioTest() {
        Probe::revertives.clear();
        Probe::replies.clear();
        Probe::now = [this] { return session.now(); };
    }
    ~SimulatedStudioTest() override {
        onPress.clear();
        Probe::now = nullptr;
    }
    // Starts the probe in the small studio and forgets what start-up got.
    void start() {
        ASSERT_TRUE(session.useStudio(smallStudio()));
        ASSERT_TRUE(session.startClass<Probe>());
        Probe::revertives.clear();
    }

    ComponentSession session;
};

struct CommandCase {
    const char* name;
    std::vector<std::string> press;
    std::int64_t advanceMs;
    std::vector<std::string> revertives;
    std::vector<std::string> problems;
};

const CommandCase commandCases[] = {
    {"AWriteRevertsAfterThePress", {"IW 101 '2' 1 1"}, 0, {"0 101 1 0 '2'"}, {}},
    {"AnOutputRevertsAndItsInputFollowsLater", {"GS 301 14 1 1"}, 200, {"0 301 14 1 ''", "150 301 40 1 ''"}, {}},
    {"TheFollowWaitsForTheClock", {"GS 301 14 1 1"}, 149, {"0 301 14 1 ''"}, {}},
    {"APollAnswersEachIndexRegisteredOrNot", {"GP 301 1 2"}, 0, {"0 301 1 0 ''", "0 301 2 0 ''"}, {}},
    {"AnUnregisteredPointIsQuiet", {"GS 301 5 1 1"}, 0, {}, {}},
    {"UnregisteringEndsTheRevertives", {"GU 301", "GS 301 14 1 1"}, 200, {}, {}},
    {"AnUnknownDeviceIsRefused", {"GS 999 1 1 1"}, 0, {}, {"the studio refused \"GS 999 1 1 1\": unknown device 999"}},
    {"AMissingPointIsRefused",
     {"GS 301 49 1 1"},
     0,
     {},
     {"the studio refused \"GS 301 49 1 1\": GPI point 49 does not exist on device 301 (points 1 to 48)"}},
    {"TheWrongKindIsRefused",
     {"IW 301 '1' 1 1"},
     0,
     {},
     {"the studio refused \"IW 301 '1' 1 1\": device 301 is a gpi device, not a info device"}},
};

class StudioCommands : public SimulatedStudioTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(StudioCommands, ReachTheDevicesAndRevertAsOrvaHostDoes) {
    start();
    onPress = GetParam().press;
    session.press("1", "Go");
    session.advance(GetParam().advanceMs);
    EXPECT_EQ(Probe::revertives, GetParam().revertives);
    EXPECT_EQ(session.problems(), GetParam().problems);
}

INSTANTIATE_TEST_SUITE_P(Rows, StudioCommands, ::testing::ValuesIn(commandCases), rowName);

TEST_F(SimulatedStudioTest, TheLookupIsAnsweredFromTheInstancesUnlessACannedReplyIsGiven) {
    session.host().setReply("SD 'Lights'", "104 0");
    start();
    onPress = {"SD 'StC TX State'", "SD 'Lights'", "SD 'Nowhere'"};
    session.press("1", "Go");
    EXPECT_EQ(Probe::replies, (std::vector<std::string>{"101 1", "104 0"}));
    EXPECT_TRUE(session.problems().empty());
}

TEST_F(SimulatedStudioTest, StartUpPollsAreDeliveredBeforeStartReturns) {
    ASSERT_TRUE(session.useStudio(smallStudio()));
    onPress = {};
    struct Polling final : orva_client_callback {
        Polling(orva_client_callback* host, const char*) : host_(*host) {
            host_.notify(reinterpret_cast<intptr_t>("IP 101 1 1"), 0);
        }
        ~Polling() override { host_.notify(reinterpret_cast<intptr_t>("AS"), 0); }
        intptr_t notify(intptr_t, int32_t type) override {
            revertives += type == orva_revertive ? 1 : 0;
            return 0;
        }
        orva_client_callback& host_;
        int revertives = 0;
    };
    ASSERT_TRUE(session.startClass<Polling>());
    EXPECT_EQ(static_cast<Polling*>(session.component())->revertives, 1);
}

// The operator's actions reach the component as revertives of the registered indexes.
TEST_F(SimulatedStudioTest, TheOperatorActsOnTheDevices) {
    start();
    EXPECT_TRUE(session.studio().route(201, "STUDIO OUT", "3"));
    EXPECT_TRUE(session.studio().slot(101, 1, "2"));
    EXPECT_TRUE(session.studio().gpi(301, 14, true));
    session.advance(150);
    EXPECT_EQ(Probe::revertives,
              (std::vector<std::string>{"0 201 12 3 'CAM 3'", "0 101 1 0 '2'", "0 301 14 1 ''", "150 301 40 1 ''"}));
    SimulatedStudio& studio = session.studio();
    EXPECT_EQ(studio.routedSource(201, 12), 3);
    EXPECT_EQ(studio.slotText(101, 1), "2");
    EXPECT_EQ(studio.point(301, 40), 1);
    EXPECT_EQ(studio.point(301, 49), std::nullopt);
    EXPECT_EQ(studio.point(101, 1), std::nullopt);
    EXPECT_TRUE(studio.isRegistered(301, 40));
    EXPECT_FALSE(studio.isRegistered(301, 42));
    EXPECT_TRUE(session.problems().empty());
}

TEST_F(SimulatedStudioTest, AStuckInputNeverFollows) {
    start();
    EXPECT_TRUE(session.studio().fault(301, 40, host::FollowFault::Stuck));
    onPress = {"GS 301 14 1 1"};
    session.press("1", "Go");
    session.advance(1000);
    EXPECT_EQ(Probe::revertives, (std::vector<std::string>{"0 301 14 1 ''"}));
    EXPECT_EQ(session.studio().point(301, 40), 0);
}

TEST_F(SimulatedStudioTest, ARefusedActionIsAProblem) {
    start();
    EXPECT_FALSE(session.studio().route(201, "12", "CAM 9"));
    EXPECT_FALSE(session.studio().gpi(555, 1, true));
    ASSERT_EQ(session.problems().size(), 2u);
    EXPECT_EQ(session.problems()[1], "the studio refused the operator: unknown device 555");
}

// A follow due after the component is gone reaches no one.
TEST_F(SimulatedStudioTest, NothingIsDeliveredToADestroyedComponent) {
    start();
    onPress = {"GS 301 14 1 1"};
    session.press("1", "Go");
    session.destroy();
    session.advance(200);
    EXPECT_EQ(Probe::revertives, (std::vector<std::string>{"0 301 14 1 ''"}));
    EXPECT_EQ(session.studio().point(301, 40), 1);
    EXPECT_TRUE(session.problems().empty());
}

TEST_F(SimulatedStudioTest, IsGivenBeforeStart) {
    ASSERT_TRUE(session.startClass<Probe>());
    EXPECT_FALSE(session.useStudio(smallStudio()));
    EXPECT_FALSE(session.hasStudio());
    EXPECT_EQ(session.problems(),
              (std::vector<std::string>{"useStudio: a component is there already; give the studio before start"}));
}

// Without a studio the device commands are only recorded.
TEST_F(SimulatedStudioTest, WithoutAStudioNothingReverts) {
    ASSERT_TRUE(session.startClass<Probe>());
    onPress = {"GS 301 14 1 1", "IW 101 '2' 1 1"};
    session.press("1", "Go");
    session.advance(1000);
    EXPECT_TRUE(Probe::revertives.empty());
    EXPECT_TRUE(session.problems().empty());
}

TEST_F(SimulatedStudioTest, ReadsTheStudioOfAConfigurationFolder) {
    ASSERT_TRUE(session.useStudio(ORVA_SOURCE_ROOT "/config"));
    ASSERT_TRUE(session.startClass<Probe>());
    EXPECT_EQ(session.studio().slotText(101, 1), "0");
    ASSERT_NE(session.studio().device<host::GpiDevice>(301), nullptr);
    EXPECT_EQ(session.studio().device<host::GpiDevice>(301)->pointCount(), 48);
    EXPECT_TRUE(session.problems().empty());
}

TEST_F(SimulatedStudioTest, AFolderWithoutAStudioIsAProblem) {
    EXPECT_FALSE(session.useStudio("/nonexistent"));
    EXPECT_FALSE(session.hasStudio());
    ASSERT_EQ(session.problems().size(), 1u);
    EXPECT_NE(session.problems()[0].find("/nonexistent/studio.xml"), std::string::npos) << session.problems()[0];
}

}  // namespace
