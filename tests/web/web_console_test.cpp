// The browser console's protocol with the real component on the virtual clock: what a
// client gets on connecting, for its requests and at the end of each turn.
#include "web/web_console.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/row_name.h"
#include "tests/web/web_test_helpers.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using nlohmann::json;
using namespace orva::web;
using orva::host::HostSession;
using orva::host::SessionOptions;


class WebConsoleTest : public ::testing::Test {
protected:
    // The start-up's lines go out at the end of the loop's first turn.
    void SetUp() override {
        ASSERT_FALSE(session.start());
        console.endTurn();
    }

    // Every message queued for the client, parsed.
    std::vector<json> take(WebConsole::ClientId client) { return take(console, client); }
    static std::vector<json> take(WebConsole& from, WebConsole::ClientId client) {
        std::vector<json> messages;
        while (auto message = from.take(client)) {
            messages.push_back(json::parse(*message));
        }
        return messages;
    }
    // The client's request, carried out, and the turn ended; the client's messages.
    std::vector<json> request(WebConsole::ClientId client, const std::string& text) {
        console.receive(client, text);
        console.endTurn();
        return take(client);
    }
    static const json* lastOfType(const std::vector<json>& messages, const std::string& type) {
        const json* last = nullptr;
        for (const json& message : messages) {
            if (message["type"] == type) {
                last = &message;
            }
        }
        return last;
    }
    static std::vector<std::string> logTexts(const std::vector<json>& messages) {
        std::vector<std::string> texts;
        for (const json& message : messages) {
            if (message["type"] == "log") {
                for (const json& line : message["lines"]) {
                    texts.push_back(line["direction"].get<std::string>() + " " + line["text"].get<std::string>());
                }
            }
        }
        return texts;
    }
    static std::vector<std::string> shownPanels(const json& state) {
        std::vector<std::string> numbers;
        for (const json& panel : state["panels"]) {
            numbers.push_back(panel["panel"]);
        }
        return numbers;
    }
    static json control(const json& state, const std::string& panel, const std::string& id) {
        for (const json& shown : state["panels"]) {
            for (const json& each : shown["controls"]) {
                if (shown["panel"] == panel && each["id"] == id) {
                    return each;
                }
            }
        }
        return nullptr;
    }

    HostSession session{web_test::studioWithComponent()};
    std::ostringstream diagnostics;
    WebConsole console{session, diagnostics, WebConsole::Limits{8, 2000}};
};

TEST_F(WebConsoleTest, AClientFirstGetsTheWholeStateAndTheLogSoFar) {
    const WebConsole::ClientId client = console.connect();
    const std::vector<json> messages = take(client);
    ASSERT_EQ(messages.size(), 2u);
    const json& state = messages[0];
    EXPECT_EQ(state["type"], "state");
    EXPECT_EQ(state["alive"], true);
    EXPECT_EQ(state["now"], 0);
    EXPECT_THAT(shownPanels(state), ElementsAre("20", "1")) << "in the order shown";
    EXPECT_EQ(control(state, "1", "WS_ID")["properties"]["text"], "Workstation 0 - Studio C Gallery");
    const json page1 = control(state, "20", "Page_1");
    EXPECT_EQ(page1["properties"]["statesheet"], "ZRSourceSelected");
    EXPECT_EQ(page1["properties"]["colour.background"], "gold") << "the sheet's look";
    EXPECT_EQ(page1["x"], 16);
    EXPECT_EQ(page1["width"], 232);
    EXPECT_EQ(state["router"]["device"], 201);
    EXPECT_EQ(state["gpi"]["follows"][1], (json{{"input", 40}, {"output", 14}, {"delay", 150}, {"fault", "none"}}));
    EXPECT_EQ(state["info"][0]["slots"][0], (json{{"index", 1}, {"text", "0"}}));
    EXPECT_EQ(messages[1]["type"], "log");
    EXPECT_THAT(logTexts(messages), Contains("comp>host PS '1' '" ORVA_SOURCE_ROOT "/panels/Home_Page.orva_ui'"));
    EXPECT_EQ(messages[1]["lines"][0]["kind"], "command");
    EXPECT_EQ(messages[1]["lines"][0]["time"], 0);
}

TEST_F(WebConsoleTest, APressIsAnsweredAndEveryClientSeesItsTrafficAndTheNewState) {
    const WebConsole::ClientId presser = console.connect();
    const WebConsole::ClientId watcher = console.connect();
    take(presser);
    take(watcher);
    const std::vector<json> answered = request(presser, R"({"type":"press","panel":"20","control":"Page_3","id":5})");
    EXPECT_EQ(answered.front(), (json{{"type", "answer"}, {"id", 5}}));
    const std::vector<json> seen = take(watcher);
    EXPECT_THAT(logTexts(seen), ElementsAre("host>comp button 20 Page_3", "comp>host PR '1'",
                                            "comp>host TP 'statesheet=ZRSourceDeselected' '20' 'Page_1'",
                                            "comp>host PS '3' '" ORVA_SOURCE_ROOT "/panels/HouseLights.orva_ui'",
                                            "comp>host TP 'statesheet=ZRSourceSelected' '20' 'Page_3'"));
    const json* state = lastOfType(seen, "state");
    ASSERT_NE(state, nullptr);
    EXPECT_THAT(shownPanels(*state), ElementsAre("20", "3"));
    EXPECT_EQ(control(*state, "3", "StA_HL_On")["enabled"], false);
    EXPECT_EQ(*state, *lastOfType(answered, "state")) << "the presser sees the same";
}

TEST_F(WebConsoleTest, ATurnWithoutChangesSendsNothing) {
    const WebConsole::ClientId client = console.connect();
    take(client);
    console.endTurn();
    EXPECT_THAT(take(client), IsEmpty()) << "it has the state already";
    EXPECT_THAT(request(client, R"({"type":"route","destination":"99","source":"1"})").size(), 1u)
        << "a refused request changes nothing";
}

// With the floor-lights status input stuck, the component resends the switch once
// when its 800 ms check finds the lamp not following, and the lamp stays red.
TEST_F(WebConsoleTest, AdvancingTheClockRunsTheLightingCheck) {
    const WebConsole::ClientId client = console.connect();
    take(client);
    request(client, R"({"type":"press","panel":"20","control":"Page_3"})");
    const json stuck = *lastOfType(request(client, R"({"type":"fault","input":40,"fault":"stuck"})"), "state");
    EXPECT_EQ(stuck["gpi"]["follows"][1]["fault"], "stuck");
    request(client, R"({"type":"press","panel":"3","control":"StC_FL_On"})");
    const std::vector<json> later = request(client, R"({"type":"advance","ms":1000})");
    EXPECT_THAT(logTexts(later), ElementsAre("host>comp timer 4", "comp>host ET 4", "comp>host GS 301 14 0 1",
                                             "host>comp revertive 301 14 state=0 text=\"\""));
    const json& state = *lastOfType(later, "state");
    EXPECT_EQ(state["now"], 1000);
    EXPECT_EQ(control(state, "3", "StC_FL_Stat")["properties"]["colour.background"], "red");
}

struct StudioRequestCase {
    const char* name;
    std::string request;
    json::json_pointer where;  // in the state
    json value;
};

class StudioRequestTest : public WebConsoleTest, public ::testing::WithParamInterface<StudioRequestCase> {};

TEST_P(StudioRequestTest, ChangesTheStudioAsTheStateShows) {
    const WebConsole::ClientId client = console.connect();
    take(client);
    const std::vector<json> messages = request(client, GetParam().request);
    EXPECT_EQ(messages.front()["type"], "answer") << messages.front().dump();
    const json* state = lastOfType(messages, "state");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ((*state)[GetParam().where], GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StudioRequestTest,
    ::testing::Values(
        StudioRequestCase{"RouteByNames", R"({"type":"route","destination":"STUDIO OUT","source":"CAM 2"})",
                          "/router/destinations/5/source"_json_pointer, 2},
        StudioRequestCase{"GpiOutput", R"({"type":"gpi","point":16,"state":true})",
                          "/gpi/points/15"_json_pointer, {{"point", 16}, {"state", 1}}},
        StudioRequestCase{"FaultAlternate", R"({"type":"fault","input":39,"fault":"alternate"})",
                          "/gpi/follows/0/fault"_json_pointer, "alternate"},
        StudioRequestCase{"SlotWrite", R"({"type":"slot","device":101,"index":1,"text":"2"})",
                          "/info/0/slots/0/text"_json_pointer, "2"},
        StudioRequestCase{"UmdWriteNewestFirst", R"({"type":"slot","device":102,"index":1007,"text":"1"})",
                          "/info/1/writes/0"_json_pointer, {{"time", 0}, {"index", 1007}, {"text", "1"}}}),
    rowName);

TEST_F(WebConsoleTest, AParentMessageIsAnsweredWithTheComponentsReply) {
    const WebConsole::ClientId client = console.connect();
    take(client);
    EXPECT_EQ(request(client, R"({"type":"parent","text":"myParam=desk","id":1})").front(),
              (json{{"type", "answer"}, {"id", 1}, {"reply", nullptr}}));
    EXPECT_EQ(request(client, R"({"type":"parent","text":"return=all","id":2})").front(),
              (json{{"type", "answer"}, {"id", 2}, {"reply", "myParam=desk"}}));
}

struct RefusedCase {
    const char* name;
    std::string request;
    json error;
    bool diagnostic;  // a message that is no request is also reported
};

class RefusedTest : public WebConsoleTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTest, GetsAnErrorBackAndTheSessionGoesOn) {
    const WebConsole::ClientId client = console.connect();
    take(client);
    const std::vector<json> messages = request(client, GetParam().request);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), GetParam().error);
    if (GetParam().diagnostic) {
        EXPECT_THAT(diagnostics.str(), HasSubstr("orva-host: web: client 1: " + GetParam().error["text"].get<std::string>()));
        EXPECT_THAT(logTexts(messages), Contains("web client 1: " + GetParam().error["text"].get<std::string>()));
    } else {
        EXPECT_EQ(diagnostics.str(), "");
    }
    EXPECT_THAT(request(client, R"({"type":"press","panel":"20","control":"Page_2","id":3})").front(),
                (json{{"type", "answer"}, {"id", 3}}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedTest,
    ::testing::Values(
        RefusedCase{"PanelNotShown", R"({"type":"press","panel":"3","control":"StC_FL_On","id":4})",
                    {{"type", "error"}, {"id", 4}, {"text", "press: panel '3' is not shown (shown: 1, 20)"}}, false},
        RefusedCase{"NoButton", R"({"type":"press","panel":"1","control":"WS_ID"})",
                    {{"type", "error"}, {"id", nullptr},
                     {"text", "press: control 'WS_ID' on panel '1' is a label, not a button"}}, false},
        RefusedCase{"UnknownSource", R"({"type":"route","destination":"12","source":"CAM 9"})",
                    {{"type", "error"}, {"id", nullptr}, {"text", "route: router 201 has no source 'CAM 9'"}}, false},
        RefusedCase{"FaultOfAnOutput", R"({"type":"fault","input":14,"fault":"stuck"})",
                    {{"type", "error"}, {"id", nullptr}, {"text", "fault: no GPI input 14 follows an output"}}, false},
        RefusedCase{"Malformed", R"({"type":"press")",
                    {{"type", "error"}, {"id", nullptr}, {"text", "malformed JSON at byte 16"}}, true},
        RefusedCase{"UnknownType", R"({"type":"shutdown","id":8})",
                    {{"type", "error"}, {"id", 8},
                     {"text", "unknown request type 'shutdown' (known: press, parent, route, gpi, fault, slot, "
                              "advance)"}}, true}),
    rowName);

TEST(WebConsoleRealClock, RefusesToAdvanceTheClock) {
    SessionOptions options = web_test::studioWithComponent();
    options.virtualTime = false;
    HostSession session(options);
    ASSERT_FALSE(session.start());
    std::ostringstream diagnostics;
    WebConsole console(session, diagnostics);
    const WebConsole::ClientId client = console.connect();
    const json state = json::parse(*console.take(client));
    EXPECT_EQ(state["now"], nullptr);
    while (console.take(client)) {
    }
    console.receive(client, R"({"type":"advance","ms":10})");
    EXPECT_EQ(json::parse(*console.take(client))["text"], "advance: the clock is real: time passes by itself");
}

TEST_F(WebConsoleTest, ALateClientGetsWhatTheOthersSee) {
    const WebConsole::ClientId early = console.connect();
    const std::vector<json> answered = request(early, R"({"type":"press","panel":"20","control":"Page_4"})");
    ASSERT_NE(lastOfType(answered, "state"), nullptr);
    const json seen = *lastOfType(answered, "state");
    const std::vector<json> late = take(console.connect());
    EXPECT_EQ(late.front(), seen);
    EXPECT_THAT(logTexts(late), Contains("host>comp button 20 Page_4"));
}

// The bound is 8 messages; a client that takes none is dropped once it is full, and
// the others go on.
TEST_F(WebConsoleTest, AClientThatTakesNothingIsDroppedWhenItsQueueIsFull) {
    const WebConsole::ClientId stalled = console.connect();
    const WebConsole::ClientId reader = console.connect();
    for (const char* page : {"Page_2", "Page_3", "Page_4", "Page_1"}) {
        request(reader, std::string(R"({"type":"press","panel":"20","control":")") + page + "\"}");
        EXPECT_FALSE(console.dropped(reader));
    }
    EXPECT_TRUE(console.dropped(stalled));
    EXPECT_EQ(console.take(stalled), std::nullopt);
    EXPECT_THAT(diagnostics.str(), HasSubstr("orva-host: web: client 1 is too slow: 8 messages are waiting for it; "
                                             "it is dropped"));
    console.receive(stalled, R"({"type":"press","panel":"20","control":"Page_2"})");
    EXPECT_EQ(console.take(stalled), std::nullopt) << "a dropped client is not served";
}

TEST_F(WebConsoleTest, ALateClientGetsTheNewestLinesOfTheLogAndTheLiveOnesWhole) {
    WebConsole small(session, diagnostics, WebConsole::Limits{8, 3});
    ASSERT_FALSE(session.press("20", "Page_2"));
    small.endTurn();
    ASSERT_FALSE(session.press("20", "Page_3"));
    const WebConsole::ClientId client = small.connect();
    EXPECT_THAT(logTexts(take(small, client)),
                ElementsAre("comp>host TP 'statesheet=ZRSourceDeselected' '20' 'Page_1'",
                            "comp>host PS '2' '" ORVA_SOURCE_ROOT "/panels/TX_Control.orva_ui'",
                            "comp>host TP 'statesheet=ZRSourceSelected' '20' 'Page_2'"))
        << "the turn not yet ended comes with endTurn()";
    small.endTurn();
    EXPECT_THAT(logTexts(take(small, client)),
                ElementsAre("host>comp button 20 Page_3", "comp>host PR '2'",
                            "comp>host TP 'statesheet=ZRSourceDeselected' '20' 'Page_2'",
                            "comp>host PS '3' '" ORVA_SOURCE_ROOT "/panels/HouseLights.orva_ui'",
                            "comp>host TP 'statesheet=ZRSourceSelected' '20' 'Page_3'"));
}

}  // namespace
