// The minimal component's behaviour, tested with orva::testing: the library is loaded as
// orva-host loads it, sent typed events, and every command it sends compared, in order;
// last, the same component against orva-host's simulated studio.
#include <testing/orva_testing.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace orva::testing;

const std::string panelFile = std::string("'") + MINIMAL_PANELS + "/Minimal.orva_ui'";
const std::vector<std::string> startUp = {"PI '1' " + panelFile, "PS '1' " + panelFile, "SD 'StC TX State'",
                                          "IR 101 1 1", "IP 101 1 1"};

struct Case {
    const char* name;
    std::optional<std::string> device;  // the reply to "SD 'StC TX State'"
    std::vector<Event> events;          // after the start-up
    std::int64_t advanceMs;             // then the clock moves on
    std::vector<std::string> expected;  // the start-up included
};

std::vector<std::string> afterStartUp(const std::vector<std::string>& commands) {
    std::vector<std::string> all = startUp;
    all.insert(all.end(), commands.begin(), commands.end());
    return all;
}

const Case cases[] = {
    {"StartUpFollowsTheSlot", "101 1", {}, 0, startUp},
    {"StartUpWithoutTheDevice",
     std::nullopt,
     {},
     0,
     {"PI '1' " + panelFile, "PS '1' " + panelFile, "SD 'StC TX State'"}},
    {"GoWritesTheSlotAndStartsTheTimer", "101 1", {Button{"1", "Go"}}, 0, afterStartUp({"IW 101 '1' 1 1", "ET 1 500"})},
    {"GoOnAnotherPanelDoesNothing", "101 1", {Button{"2", "Go"}}, 0, startUp},
    {"TheTimerWritesTheSlotBackOnce",
     "101 1",
     {Button{"1", "Go"}},
     1500,
     afterStartUp({"IW 101 '1' 1 1", "ET 1 500", "ET 1", "IW 101 '0' 1 1"})},
    {"TheSlotIsShown", "101 1", {Revertive{101, 1, 0, "1"}}, 0, afterStartUp({"TP 'text=1' '1' 'Status'"})},
    {"AnotherSlotIsNot", "101 1", {Revertive{101, 2, 0, "1"}}, 0, startUp},
    {"DestroyUnregisters", "101 1", {Destroy{}}, 0, afterStartUp({"IU 101", "AS"})},
};

class MinimalComponent : public ComponentTest, public ::testing::WithParamInterface<Case> {};

TEST_P(MinimalComponent, SendsExactly) {
    if (GetParam().device) {
        session.host().setReply("SD 'StC TX State'", *GetParam().device);
    }
    ASSERT_TRUE(session.startLibrary(MINIMAL_COMPONENT, MINIMAL_PANELS));
    for (const Event& event : GetParam().events) {
        session.deliver(event);
    }
    session.advance(GetParam().advanceMs);
    EXPECT_TRUE(sentExactly(session.takeCommands(), GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Events, MinimalComponent, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same press, read as typed commands: the write's fields, and the timer's period.
class TypedCommands : public ComponentTest {};

TEST_F(TypedCommands, GoIsAWriteAndATimer) {
    session.host().setReply("SD 'StC TX State'", "101 1");
    ASSERT_TRUE(session.startLibrary(MINIMAL_COMPONENT, MINIMAL_PANELS));
    session.takeCommands();
    session.press("1", "Go");
    using namespace orva::host;
    EXPECT_EQ(session.host().typedCommands(), (std::vector<HostCommand>{InfoWrite{101, "1", 1, true}, Timer{1, 500}}));
    EXPECT_EQ(session.runningTimers(), (std::map<int, int>{{1, 500}}));
}

// Against orva-host's simulated studio, with a driver for the slot the component looks
// up: the lookup is answered from the studio's instances, each write reaches the driver,
// and its revertive comes back and is shown, after the press and after the timer.
class InTheStudio : public ComponentTest {};

TEST_F(InTheStudio, EachWriteReachesTheDriverAndItsRevertiveIsShown) {
    using namespace orva::host;
    StudioConfig studio;
    studio.instances = {{"StC TX State", 101, 1}};
    studio.devices.push_back({.number = 101, .kind = DeviceKind::Info, .name = "TX State", .slots = {{1, "0"}}});
    ASSERT_TRUE(session.useStudio(studio));
    ASSERT_TRUE(session.startLibrary(MINIMAL_COMPONENT, MINIMAL_PANELS));
    EXPECT_TRUE(sentExactly(session.takeCommands(), afterStartUp({"TP 'text=0' '1' 'Status'"})));  // the poll's answer

    session.press("1", "Go");
    EXPECT_EQ(session.studio().slotText(101, 1), "1");
    EXPECT_TRUE(sentExactly(session.takeCommands(), {"IW 101 '1' 1 1", "ET 1 500", "TP 'text=1' '1' 'Status'"}));

    session.advance(500);
    EXPECT_EQ(session.studio().slotText(101, 1), "0");
    EXPECT_TRUE(sentExactly(session.takeCommands(), {"ET 1", "IW 101 '0' 1 1", "TP 'text=0' '1' 'Status'"}));

    ASSERT_TRUE(session.studio().slot(101, 1, "2"));  // the operator writes the slot
    EXPECT_TRUE(sentExactly(session.takeCommands(), {"TP 'text=2' '1' 'Status'"}));
}

}  // namespace
