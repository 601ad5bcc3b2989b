// The host fixture on its own, without GoogleTest's sink: a small component linked into
// the test plays each fault a component can have, and the session must name it.
#include "testing/component_session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/row_name.h"

namespace {

using orva::testing::ComponentSession;

// What the probe does on a button press, given the host; set by each test before start.
std::function<void(orva_client_callback& host)> onPress;
// What the probe sends after "AS" when destroyed.
std::vector<std::string> afterTeardown;

intptr_t send(orva_client_callback& host, const std::string& text) {
    return host.notify(reinterpret_cast<intptr_t>(text.c_str()), orva_command);
}

// A component without the framework: it starts timers 1 (500 ms) and 2 (800 ms), stops
// timer 2 at its first expiry, records the timers it is sent and acts on a press as
// onPress says.
class Probe final : public orva_client_callback {
public:
    Probe(orva_client_callback* host, const char*) : host_(*host) {
        send(host_, "ET 1 500");
        send(host_, "ET 2 800");
    }
    ~Probe() override {
        send(host_, "AS");
        for (const std::string& text : afterTeardown) {
            send(host_, text);
        }
    }
    intptr_t notify(intptr_t data, int32_t type) override {
        if (type == orva_button && onPress) {
            onPress(host_);
        } else if (type == orva_timer) {
            timers.push_back(static_cast<int>(data));
            send(host_, "TP 'text=" + std::to_string(data) + "' '1' 'Status'");
            if (data == 2) {
                send(host_, "ET 2");
            }
        }
        return 0;
    }

    static inline std::vector<int> timers;

private:
    orva_client_callback& host_;
};

// A component that starts no timer and records the expiries it is sent.
struct Quiet final : orva_client_callback {
    Quiet(orva_client_callback*, const char*) {}
    intptr_t notify(intptr_t data, int32_t type) override {
        if (type == orva_timer) {
            timers.push_back(static_cast<int>(data));
        }
        return 0;
    }
    static inline std::vector<int> timers;
};

struct FaultCase {
    const char* name;
    std::function<void(orva_client_callback& host)> press;
    std::vector<std::string> teardown;
    std::vector<std::string> problems;
};

const FaultCase faultCases[] = {
    {"Clean", [](orva_client_callback& host) { host.notify(send(host, "SD 'StC TX State'"), orva_release); }, {}, {}},
    {"KeepsAReply",
     [](orva_client_callback& host) { send(host, "SD 'StC TX State'"); },
     {},
     {"the reply to \"SD 'StC TX State'\" was not handed back by the end of the call"}},
    {"HandsAReplyBackTwice",
     [](orva_client_callback& host) {
         const intptr_t reply = send(host, "SD 'StC TX State'");
         host.notify(reply, orva_release);
         host.notify(reply, orva_release);
     },
     {},
     {"the component: the reply to SD 'StC TX State' was handed back twice"}},
    {"HandsBackWhatItNeverGot",
     [](orva_client_callback& host) { host.notify(reinterpret_cast<intptr_t>(&host), orva_release); },
     {},
     {"the component: a pointer the host never handed out was handed back as a reply"}},
    {"SendsAMalformedCommand",
     [](orva_client_callback& host) { send(host, "GS 301 x 1 1"); },
     {},
     {"the component sent a malformed command \"GS 301 x 1 1\": field 2 is not a 32-bit decimal number: 'x'"}},
    {"SendsAfterTeardown", nullptr, {"CE '1' 'Go'"}, {"the component sent \"CE '1' 'Go'\" after \"AS\""}},
};

class SessionFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(SessionFaults, NamesEachFault) {
    onPress = GetParam().press;
    afterTeardown = GetParam().teardown;
    ComponentSession session;
    session.host().setReply("SD 'StC TX State'", "101 1");
    ASSERT_TRUE(session.startClass<Probe>());
    session.press("1", "Go");
    session.destroy();
    EXPECT_EQ(session.problems(), GetParam().problems);
    onPress = nullptr;
    afterTeardown.clear();
}

INSTANTIATE_TEST_SUITE_P(Components, SessionFaults, testing::ValuesIn(faultCases), rowName);

TEST(ComponentSessionTest, AdvanceDeliversTheTimersInTimeOrder) {
    Probe::timers.clear();
    ComponentSession session;
    ASSERT_TRUE(session.startClass<Probe>());
    session.takeCommands();
    session.advance(1200);
    EXPECT_EQ(Probe::timers, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(session.takeCommands(), (std::vector<std::string>{"TP 'text=1' '1' 'Status'", "TP 'text=2' '1' 'Status'",
                                                                "ET 2", "TP 'text=1' '1' 'Status'"}));
    EXPECT_EQ(session.now(), 1200);
    EXPECT_EQ(session.runningTimers(), (std::map<int, int>{{1, 500}}));
    EXPECT_TRUE(session.problems().empty());
}

// A second component starts with the clock's time but none of the first one's timers.
TEST(ComponentSessionTest, ANewComponentInheritsNoTimers) {
    ComponentSession session;
    ASSERT_TRUE(session.startClass<Probe>());
    session.advance(100);
    ASSERT_TRUE(session.startClass<Quiet>());
    session.advance(1000);
    EXPECT_EQ(session.now(), 1100);
    EXPECT_EQ(Quiet::timers, (std::vector<int>{}));
    EXPECT_EQ(session.runningTimers(), (std::map<int, int>{}));
}

// orva-host stops a destroyed component's timers; none expires into the void.
TEST(ComponentSessionTest, ADestroyedComponentsTimersStop) {
    ComponentSession session;
    ASSERT_TRUE(session.startClass<Probe>());
    session.destroy();
    EXPECT_EQ(session.runningTimers(), (std::map<int, int>{}));
    session.advance(1000);
    EXPECT_TRUE(session.problems().empty());
}

TEST(ComponentSessionTest, RefusesEventsWithoutAComponent) {
    ComponentSession session;
    session.press("1", "Go");
    ASSERT_TRUE(session.startClass<Probe>());
    session.destroy();
    session.destroy();
    EXPECT_FALSE(session.alive());
    EXPECT_EQ(session.problems(), (std::vector<std::string>{"an event for a component that is not there",
                                                            "destroy: there is no component to destroy"}));
}

TEST(ComponentSessionTest, ALibraryThatCannotBeLoadedIsNamed) {
    ComponentSession session;
    EXPECT_FALSE(session.startLibrary("/nonexistent/libnothing.so"));
    ASSERT_EQ(session.problems().size(), 1u);
    EXPECT_NE(session.problems()[0].find("/nonexistent/libnothing.so"), std::string::npos) << session.problems()[0];
}

TEST(ComponentSessionTest, AParentReplyIsCopiedAndHandedBack) {
    struct Answering final : orva_client_callback {
        Answering(orva_client_callback*, const char*) {}
        intptr_t notify(intptr_t data, int32_t type) override {
            if (type == orva_parent) {
                reply = std::string("echo ") + reinterpret_cast<const char*>(data);
                return reinterpret_cast<intptr_t>(reply.c_str());
            }
            if (type == orva_release) {
                reply.assign(reply.size(), '~');
            }
            return 0;
        }
        std::string reply;
    };
    ComponentSession session;
    ASSERT_TRUE(session.startClass<Answering>());
    EXPECT_EQ(session.parent("return=all"), "echo return=all");
    EXPECT_EQ(static_cast<Answering*>(session.component())->reply, "~~~~~~~~~~~~~~~");
}

}  // namespace
