// The host's callback object, called as a component calls it: each command's effect,
// each query's reply, and the diagnostics for what the host refuses.
#include "host/host_callback.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "host/simulated_devices.h"
#include "host/text_trace.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace orva::host;

std::string panelFile(const char* name) { return std::string(ORVA_SOURCE_ROOT) + "/panels/" + name; }

std::vector<DeviceConfig> studioDevices() {
    DeviceConfig info;
    info.number = 101;
    info.kind = DeviceKind::Info;
    info.slots = {{1, "0"}};
    DeviceConfig gpi;
    gpi.number = 301;
    gpi.kind = DeviceKind::Gpi;
    gpi.gpiPoints = 48;
    return {info, gpi};
}

// Collects what the devices report, as the session would deliver it.
struct QueuedRevertives final : DeviceEvents {
    void revertive(const Revertive& revertive) override { queued.push_back(revertive); }
    void changed(const Revertive&) override {}
    void availability(int, const Failure&) override {}
    std::vector<Revertive> queued;
};

// A GPI device that went away: every call says so.
class GoneGpi final : public GpiDevice {
public:
    int number() const override { return 302; }
    std::string name() const override { return "gone GPI"; }
    Failure registerRange(int, int, bool) override { return gone(); }
    Failure unregisterAll() override { return gone(); }
    Failure poll(int, int) override { return gone(); }
    bool isRegistered(int) const override { return false; }
    void describe(std::ostream&) const override {}
    int pointCount() const override { return 0; }
    Failure set(int, bool) override { return gone(); }
    Failure setFault(int, FollowFault) override { return gone(); }
    std::map<int, int> points() const override { return {}; }
    std::vector<GpiFollow> follows() const override { return {}; }

private:
    static Failure gone() { return std::string("device 302 has gone away: connection closed"); }
};

class HostCallbackTest : public ::testing::Test {
protected:
    // Sends one text as the component does and gives the host's answer.
    intptr_t send(const std::string& text) {
        return callback.notify(reinterpret_cast<intptr_t>(text.c_str()), orva_command);
    }

    // Sends a query and hands its reply back; the reply text, or "none".
    std::string query(const std::string& text) {
        const intptr_t reply = send(text);
        if (reply == 0) {
            return "none";
        }
        std::string copy = reinterpret_cast<const char*>(reply);
        callback.notify(reply, orva_release);
        return copy;
    }

    std::string output() const { return out.str(); }

    HostCallbackTest() {
        publisher.subscribe(trace);
        publisher.subscribe(panelChanges);
        studio.addInstances({{"StC TX State", 101, 1}});
        addSimulatedDevices(studio, studioDevices(), loop, events);
        studio.add(std::make_unique<GoneGpi>());
    }

    VirtualClock clock;
    std::ostringstream out;
    TextTrace trace{out, false};
    // Every panel and control change, as "panel 20 shown" or "20 Page_1 text=x".
    struct PanelChanges final : Observer {
        unsigned interest() const override { return Panels; }
        void observe(const Observation& observation) override {
            if (const auto* panel = std::get_if<PanelChanged>(&observation.event)) {
                static const char* const what[] = {"prepared", "shown", "removed"};
                seen.push_back("panel " + std::string(panel->panel) + " " + what[panel->what]);
            } else if (const auto* control = std::get_if<ControlChanged>(&observation.event)) {
                seen.push_back(std::string(control->panel) + " " + std::string(control->control) + " " +
                               std::string(control->property) + "=" + std::string(control->value));
            }
        }
        std::vector<std::string> seen;
    } panelChanges;
    Publisher publisher{clock};
    EventLoop loop{clock};
    QueuedRevertives events;
    std::vector<Revertive>& queued = events.queued;
    Studio studio;
    PanelSet panels{StateSheets{{"ZRSourceSelected", {{"colour.background", "gold"}}}}};
    orva::interface::ReplyLedger replies;
    HostCallback callback{CallbackServices{{studio, panels, loop, replies, publisher}, nullptr}};
};

TEST_F(HostCallbackTest, PanelCommandsAnswerOneWhenDoneAndZeroWhenRefused) {
    EXPECT_EQ(send("PI '1' '" + panelFile("Home_Page.orva_ui") + "'"), 1);
    EXPECT_EQ(send("PS '1' '" + panelFile("Home_Page.orva_ui") + "'"), 1);
    EXPECT_TRUE(panels.isShown("1"));
    EXPECT_EQ(send("PR '1'"), 1);
    EXPECT_FALSE(panels.isShown("1"));
    EXPECT_EQ(send("PR '9'"), 0);
    EXPECT_THAT(output(), HasSubstr("host: panel '9' was never prepared in: PR '9'"));
    EXPECT_EQ(send("PI '5' 'missing.orva_ui'"), 0);
}

TEST_F(HostCallbackTest, ControlCommandsChangeThePanel) {
    ASSERT_EQ(send("PI '20' '" + panelFile("Home_Menu.orva_ui") + "'"), 1);
    send("TP 'statesheet=ZRSourceSelected' '20' 'Page_1'");
    send("CD '20' 'Page_2'");
    EXPECT_EQ(*panels.control("20", "Page_1")->properties.find("colour.background"), "gold");
    EXPECT_FALSE(panels.control("20", "Page_2")->enabled);
    send("CE '20' 'Page_2'");
    EXPECT_TRUE(panels.control("20", "Page_2")->enabled);
    send("TP 'text=x' '20' 'Foo'");
    EXPECT_THAT(output(), HasSubstr("host: unknown control 'Foo' on panel '20' in: TP 'text=x' '20' 'Foo'"));
    EXPECT_THAT(panelChanges.seen, ElementsAre("panel 20 prepared", "20 Page_1 statesheet=ZRSourceSelected",
                                               "20 Page_2 enabled=0", "20 Page_2 enabled=1"))
        << "a refused change is not published";
}

TEST_F(HostCallbackTest, QueriesAnswerInTheShapesTheComponentReadsAndAreLogged) {
    ASSERT_EQ(send("PI '4' '" + panelFile("Multiviewer.orva_ui") + "'"), 1);
    EXPECT_EQ(query("SD 'StC TX State'"), "101 1");
    EXPECT_EQ(query("SD 'Nobody'"), "none");
    EXPECT_EQ(query("XI '4' 'Layout_2'"), "Layout_2,Layout_20");
    EXPECT_EQ(query("TG '4' 'Confirm' 'text'"), "text=Confirm");
    EXPECT_EQ(query("TG '4' 'Confirm' 'all'"), "colour.background=grey,colour.text=white,text=Confirm");
    EXPECT_EQ(query("TG '9' 'Confirm' 'text'"), "none");
    EXPECT_EQ(replies.outCount(), 0u);
    EXPECT_THAT(output(), HasSubstr("comp>host SD 'StC TX State' -> \"101 1\"\n"));
    EXPECT_THAT(output(), HasSubstr("comp>host SD 'Nobody' -> none\n"));
}

TEST_F(HostCallbackTest, PollsQueueOneRevertivePerIndexAndWritesComeBackWhenRegistered) {
    send("IP 101 1 1");
    send("GP 301 13 15");
    ASSERT_EQ(queued.size(), 4u);
    EXPECT_EQ(queued[0].text, "0");
    EXPECT_EQ(queued[3].index, 15);
    queued.clear();
    send("IW 101 '2' 1 1");
    EXPECT_TRUE(queued.empty()) << "not registered yet";
    send("IR 101 1 1");
    send("IW 101 '1' 1 1");
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].text, "1");
    send("GR 301 13 20");
    send("GR 301 39 41 'ADD'");
    send("GS 301 14 1 1");
    EXPECT_TRUE(studio.isRegistered(301, 40));
    EXPECT_EQ(queued.back().index, 14);
    send("GU 301");
    EXPECT_FALSE(studio.isRegistered(301, 14));
}

TEST_F(HostCallbackTest, TimersStartRestartAndStop) {
    send("ET 4 800");
    send("ET 7 500");
    EXPECT_EQ(loop.runningTimers(), (std::map<int, int>{{4, 800}, {7, 500}}));
    send("ET 4");
    EXPECT_EQ(loop.runningTimers(), (std::map<int, int>{{7, 500}}));
}

TEST_F(HostCallbackTest, MalformedAndRefusedCommandsAreDiagnosedWithTheirText) {
    send("RR 12 x 3");
    send("GS 999 1 1 1");
    send("RR 101 1 1");
    EXPECT_THAT(output(), HasSubstr("host: field 2 is not a 32-bit decimal number: 'x' in: RR 12 x 3"));
    EXPECT_THAT(output(), HasSubstr("host: unknown device 999 in: GS 999 1 1 1"));
    EXPECT_THAT(output(), HasSubstr("host: device 101 is a info device, not a router device in: RR 101 1 1"));
    send("GS 302 1 1 1");
    EXPECT_THAT(output(), HasSubstr("host: device 302 has gone away: connection closed in: GS 302 1 1 1"));
    callback.notify(0, orva_command);
    callback.notify(0, 3);
    EXPECT_THAT(output(), HasSubstr("host: a command arrived as a null pointer"));
    EXPECT_THAT(output(), HasSubstr("host: message type 3 is not one a component sends"));
}

TEST_F(HostCallbackTest, NothingIsAcceptedAfterTeardown) {
    send("AS");
    EXPECT_TRUE(callback.tornDown());
    send("ET 4 800");
    EXPECT_TRUE(loop.runningTimers().empty());
    EXPECT_THAT(output(), HasSubstr("host: nothing is accepted after AS, in: ET 4 800"));
}

}  // namespace
