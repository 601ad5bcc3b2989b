// The browser console's protocol with the real component on the virtual clock: what a
// client gets on connecting, for its requests and at the end of each turn.
#include "web/web_console.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/host/scratch_folder.h"
#include "tests/support/counting_allocator.h"
#include "tests/support/row_name.h"
#include "tests/web/client_view.h"
#include "tests/web/web_test_helpers.h"

namespace {

using nlohmann::json;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using namespace orva::web;
using orva::host::HostSession;
using orva::host::SessionOptions;

// Every message queued for the client, parsed.
std::vector<json> takeMessages(WebConsole& from, WebConsole::ClientId client) {
    std::vector<json> messages;
    while (auto message = from.take(client)) {
        messages.push_back(json::parse(*message));
    }
    return messages;
}

const json* lastOfType(const std::vector<json>& messages, const std::string& type) {
    const json* last = nullptr;
    for (const json& message : messages) {
        if (message["type"] == type) {
            last = &message;
        }
    }
    return last;
}

// The whole state a client connecting now would get.
json newcomersStateOf(WebConsole& console) {
    const WebConsole::ClientId newcomer = console.connect();
    json state = json::parse(*console.take(newcomer));
    console.disconnect(newcomer);
    return state;
}

class WebConsoleTest : public ::testing::Test {
protected:
    // The start-up's lines go out at the end of the loop's first turn.
    void SetUp() override {
        ASSERT_FALSE(session.start());
        console.endTurn();
    }

    // Every message queued for the client, parsed; its view (client_view.h) follows them.
    std::vector<json> take(WebConsole::ClientId client) {
        std::vector<json> messages = take(console, client);
        views[client].apply(messages);
        return messages;
    }
    // What the client draws now.
    const json& view(WebConsole::ClientId client) const { return views.at(client).state; }
    // The whole state a client connecting now would get.
    json newcomersState() { return newcomersStateOf(console); }
    static std::vector<json> take(WebConsole& from, WebConsole::ClientId client) { return takeMessages(from, client); }
    // The client's request, carried out, and the turn ended; the client's messages.
    std::vector<json> request(WebConsole::ClientId client, const std::string& text) {
        console.receive(client, text);
        console.endTurn();
        return take(client);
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
    WebConsole console{session, diagnostics, WebConsole::Limits{.queuedMessages = 8}};
    std::map<WebConsole::ClientId, web_test::ClientView> views;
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
    ASSERT_NE(lastOfType(seen, "changes"), nullptr);
    EXPECT_THAT(shownPanels(view(watcher)), ElementsAre("20", "3"));
    EXPECT_EQ(control(view(watcher), "3", "StA_HL_On")["enabled"], false);
    EXPECT_EQ(view(watcher), view(presser)) << "the presser sees the same";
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
    request(client, R"({"type":"fault","input":40,"fault":"stuck"})");
    EXPECT_EQ(view(client)["gpi"]["follows"][1]["fault"], "stuck");
    request(client, R"({"type":"press","panel":"3","control":"StC_FL_On"})");
    const std::vector<json> later = request(client, R"({"type":"advance","ms":1000})");
    EXPECT_THAT(logTexts(later), ElementsAre("host>comp timer 4", "comp>host ET 4", "comp>host GS 301 14 0 1",
                                             "host>comp revertive 301 14 state=0 text=\"\""));
    const json& state = view(client);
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
    ASSERT_NE(lastOfType(messages, "changes"), nullptr);
    EXPECT_EQ(view(client)[GetParam().where], GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StudioRequestTest,
    ::testing::Values(StudioRequestCase{"RouteByNames",
                                        R"({"type":"route","destination":"STUDIO OUT","source":"CAM 2"})",
                                        "/router/destinations/5/source"_json_pointer, 2},
                      StudioRequestCase{"GpiOutput",
                                        R"({"type":"gpi","point":16,"state":true})",
                                        "/gpi/points/15"_json_pointer,
                                        {{"point", 16}, {"state", 1}}},
                      StudioRequestCase{"FaultAlternate", R"({"type":"fault","input":39,"fault":"alternate"})",
                                        "/gpi/follows/0/fault"_json_pointer, "alternate"},
                      StudioRequestCase{"SlotWrite", R"({"type":"slot","device":101,"index":1,"text":"2"})",
                                        "/info/0/slots/0/text"_json_pointer, "2"},
                      StudioRequestCase{"UmdWriteNewestFirst",
                                        R"({"type":"slot","device":102,"index":1007,"text":"1"})",
                                        "/info/1/writes/0"_json_pointer,
                                        {{"time", 0}, {"index", 1007}, {"text", "1"}}}),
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
        EXPECT_THAT(diagnostics.str(),
                    HasSubstr("orva-host: web: client 1: " + GetParam().error["text"].get<std::string>()));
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
        RefusedCase{"PanelNotShown",
                    R"({"type":"press","panel":"3","control":"StC_FL_On","id":4})",
                    {{"type", "error"}, {"id", 4}, {"text", "press: panel '3' is not shown (shown: 1, 20)"}},
                    false},
        RefusedCase{"NoButton",
                    R"({"type":"press","panel":"1","control":"WS_ID"})",
                    {{"type", "error"},
                     {"id", nullptr},
                     {"text", "press: control 'WS_ID' on panel '1' is a label, not a button"}},
                    false},
        RefusedCase{"UnknownSource",
                    R"({"type":"route","destination":"12","source":"CAM 9"})",
                    {{"type", "error"},
                     {"id", nullptr},
                     {"text",
                      "route: router 201 has no source 'CAM 9'; its sources are 1 CAM 1, 2 CAM 2, 3 CAM 3, "
                      "4 CAM 4, 5 CAM 5, 6 VT 1, 7 VT 2, 8 GFX 1, 9 GFX 2, 10 PGM, 11 PVW, 12 BARS"}},
                    false},
        RefusedCase{"FaultOfAnOutput",
                    R"({"type":"fault","input":14,"fault":"stuck"})",
                    {{"type", "error"}, {"id", nullptr}, {"text", "fault: no GPI input 14 follows an output"}},
                    false},
        RefusedCase{"Malformed",
                    R"({"type":"press")",
                    {{"type", "error"}, {"id", nullptr}, {"text", "malformed JSON at byte 16"}},
                    true},
        RefusedCase{"UnknownType",
                    R"({"type":"shutdown","id":8})",
                    {{"type", "error"},
                     {"id", 8},
                     {"text",
                      "unknown request type 'shutdown' (known: press, parent, route, gpi, fault, slot, "
                      "advance)"}},
                    true}),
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
    request(early, R"({"type":"press","panel":"20","control":"Page_4"})");
    const std::vector<json> late = take(console.connect());
    EXPECT_EQ(late.front(), view(early));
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
    WebConsole small(session, diagnostics, WebConsole::Limits{.queuedMessages = 8, .logHistory = 3});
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

struct ChangesCase {
    const char* name;
    std::vector<std::string> before;  // requests carried out first
    std::string request;
    std::set<std::string> members;  // of the changes message, but its type
};

class ChangesTest : public WebConsoleTest, public ::testing::WithParamInterface<ChangesCase> {};

// The changes carry only what changed, and a client that applies them draws what a
// newcomer draws.
TEST_P(ChangesTest, CarryOnlyWhatChangedAndBringTheClientToTheNewState) {
    const WebConsole::ClientId client = console.connect();
    take(client);
    for (const std::string& before : GetParam().before) {
        request(client, before);
    }
    const std::vector<json> messages = request(client, GetParam().request);
    const json* changes = lastOfType(messages, "changes");
    ASSERT_NE(changes, nullptr);
    std::set<std::string> members;
    for (const auto& [member, value] : changes->items()) {
        members.insert(member);
    }
    members.erase("type");
    EXPECT_EQ(members, GetParam().members) << changes->dump();
    EXPECT_EQ(view(client), newcomersState());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChangesTest,
    ::testing::Values(
        ChangesCase{"GpiPoint", {}, R"({"type":"gpi","point":16,"state":true})", {"points"}},
        ChangesCase{"Fault", {}, R"({"type":"fault","input":40,"fault":"stuck"})", {"follows"}},
        ChangesCase{"Route", {}, R"({"type":"route","destination":"STUDIO OUT","source":"CAM 2"})", {"routes"}},
        ChangesCase{"SlotText", {}, R"({"type":"slot","device":101,"index":1,"text":"2"})", {"slots"}},
        ChangesCase{"NewSlot", {}, R"({"type":"slot","device":101,"index":99,"text":"new"})", {"slots"}},
        ChangesCase{"RecordedWrite",
                    {R"({"type":"slot","device":102,"index":1007,"text":"1"})"},
                    R"({"type":"slot","device":102,"index":1008,"text":"2"})",
                    {"slots", "writes"}},
        ChangesCase{
            "PageShown", {}, R"({"type":"press","panel":"20","control":"Page_3"})", {"shown", "panels", "controls"}},
        ChangesCase{"PageShownAgain",
                    {R"({"type":"press","panel":"20","control":"Page_3"})"},
                    R"({"type":"press","panel":"20","control":"Page_1"})",
                    {"shown", "panels", "controls"}},
        ChangesCase{"LightingSwitch",
                    {R"({"type":"press","panel":"20","control":"Page_3"})"},
                    R"({"type":"press","panel":"3","control":"StC_FL_On"})",
                    {"points"}},
        ChangesCase{"LampFollowsItsSwitch",
                    {R"({"type":"press","panel":"20","control":"Page_3"})",
                     R"({"type":"press","panel":"3","control":"StC_FL_On"})"},
                    R"({"type":"advance","ms":200})",
                    {"now", "points", "controls"}},
        ChangesCase{"ClockOnly", {}, R"({"type":"advance","ms":5})", {"now"}}),
    rowName);

// The newest 200 writes are drawn: a new one comes alone, and the oldest drawn falls off.
TEST_F(WebConsoleTest, WritesBeyondTheNewestDrawnKeepTheClientInStep) {
    const WebConsole::ClientId client = console.connect();
    take(client);
    for (int write = 0; write < static_cast<int>(ConsoleState::maxWrites) + 5; ++write) {
        ASSERT_FALSE(session.slot(102, 1000 + write, "1"));
    }
    console.endTurn();
    take(client);
    const std::vector<json> messages = request(client, R"({"type":"slot","device":102,"index":7,"text":"2"})");
    EXPECT_EQ(lastOfType(messages, "changes")->at("writes"),
              (json{{{"device", 102}, {"writes", {{{"time", 0}, {"index", 7}, {"text", "2"}}}}, {"kept", 200}}}));
    EXPECT_EQ(view(client), newcomersState());
}

// Bytes, not time: what one GPI toggle costs a client, and what 20 clients get in a
// second of a studio with 50 changes a second (a switch on the lighting page, whose
// status input follows it and whose lamp the component redraws).
TEST_F(WebConsoleTest, AChangeCostsEachClientLittle) {
    std::vector<WebConsole::ClientId> clients(20);
    for (WebConsole::ClientId& client : clients) {
        client = console.connect();
        take(client);
    }
    const auto bytesQueued = [&] {
        std::size_t bytes = 0;
        for (const WebConsole::ClientId client : clients) {
            while (auto message = console.take(client)) {
                bytes += message->size();
            }
        }
        return bytes;
    };
    request(clients[0], R"({"type":"press","panel":"20","control":"Page_3"})");
    bytesQueued();
    console.receive(clients[0], R"({"type":"gpi","point":16,"state":true})");
    console.endTurn();
    const std::size_t toggle = bytesQueued() / clients.size();
    EXPECT_LT(toggle, 1024u);

    std::size_t second = 0;
    for (int change = 0; change < 50; ++change) {
        console.receive(clients[change % clients.size()],
                        R"({"type":"gpi","point":14,"state":)" + std::string(change % 2 == 0 ? "true" : "false") + "}");
        console.endTurn();
        console.receive(clients[0], R"({"type":"advance","ms":20})");
        console.endTurn();
        second += bytesQueued();
    }
    EXPECT_LT(second, 1024u * 1024u);
    std::cout << "one GPI toggle: " << toggle << " bytes a client; 20 clients, 50 changes in a second: " << second
              << " bytes\n";
    RecordProperty("bytes_per_toggle", static_cast<int>(toggle));
    RecordProperty("bytes_per_second_20_clients", static_cast<int>(second));
}

TEST_F(WebConsoleTest, AnIdleTurnSendsNothingAndReadsNoState) {
    const WebConsole::ClientId client = console.connect();
    take(client);
    ASSERT_FALSE(session.gpi(16, true));  // the terminal's operator, say
    console.endTurn();
    EXPECT_EQ(lastOfType(take(client), "changes")->at("points"), (json{{{"point", 16}, {"state", 1}}}));
    const std::size_t before = orva::counting::allocations();
    for (int turn = 0; turn < 10; ++turn) {
        console.endTurn();
    }
    EXPECT_EQ(orva::counting::allocations() - before, 0u) << "the state is not read again";
    EXPECT_THAT(take(client), IsEmpty());
}

// A client sending many malformed requests, each quoting 60 KB, costs the others a few
// lines: the quote is cut short, and its faults are reported for the first few only.
TEST_F(WebConsoleTest, WhatOneClientSendsBoundsItsDiagnostics) {
    const WebConsole::ClientId flooder = console.connect();
    const WebConsole::ClientId watcher = console.connect();
    take(flooder);
    take(watcher);
    const std::string huge = R"({"type":")" + std::string(60000, 'x') + R"("})";
    std::size_t answered = 0;
    for (int sent = 0; sent < 200; ++sent) {
        console.receive(flooder, huge);
        answered += console.take(flooder).has_value();
    }
    console.endTurn();
    EXPECT_EQ(answered, 200u) << "each request is answered";
    std::size_t seenBytes = 0;
    for (const json& message : take(watcher)) {
        seenBytes += message.dump().size();
    }
    EXPECT_LT(seenBytes, 8000u);
    EXPECT_LT(diagnostics.str().size(), 6000u);
    EXPECT_THAT(diagnostics.str(), HasSubstr("unknown request type 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\xe2\x80\xa6 "
                                             "(60000 bytes)'"));
    EXPECT_THAT(diagnostics.str(), HasSubstr("its further faults are answered, not reported"));
}

TEST_F(WebConsoleTest, RepeatedDiagnosticsAreCountedInOneLine) {
    const WebConsole::ClientId client = console.connect();
    take(client);
    for (int refused = 0; refused < 63; ++refused) {
        console.report("refused a connection: 64 are open");
    }
    console.report("another");
    console.endTurn();
    EXPECT_THAT(logTexts(take(client)),
                ElementsAre("web refused a connection: 64 are open",
                            "web 62 more times: refused a connection: 64 are open", "web another"));
}

struct HistoryCase {
    const char* name;
    WebConsole::Limits limits;
    std::size_t mostLines;
    std::size_t mostBytes;  // of the lines, as JSON
    std::string newest;     // in the newest line's text
};

class HistoryTest : public WebConsoleTest, public ::testing::WithParamInterface<HistoryCase> {};

TEST_P(HistoryTest, KeepsTheNewestLinesWithinItsLimits) {
    WebConsole bounded(session, diagnostics, GetParam().limits);
    for (int write = 0; write < 40; ++write) {
        ASSERT_FALSE(session.slot(101, 1, std::string(100, static_cast<char>('a' + write % 26))));
        bounded.endTurn();
    }
    const WebConsole::ClientId client = bounded.connect();
    const std::vector<json> messages = take(bounded, client);
    ASSERT_EQ(messages.size(), 2u);
    const json& lines = messages[1]["lines"];
    std::size_t bytes = 0;
    for (const json& line : lines) {
        bytes += line.dump().size();
    }
    EXPECT_LE(lines.size(), GetParam().mostLines);
    EXPECT_LE(bytes, GetParam().mostBytes);
    EXPECT_THAT(lines.back()["text"].get<std::string>(), HasSubstr(GetParam().newest)) << "the newest is kept";
}

INSTANTIATE_TEST_SUITE_P(
    Table, HistoryTest,
    ::testing::Values(HistoryCase{"ByLines", {.logHistory = 5}, 5, 100000, std::string(100, 'n')},
                      HistoryCase{"ByBytes", {.historyBytes = 1000}, 100, 1000, std::string(100, 'n')},
                      HistoryCase{"ALongLineCut", {.lineText = 20}, 2000, 40 * 130, "\xe2\x80\xa6 (131 bytes in all)"}),
    rowName);

// The component's home page edited on disk while it runs, on a copy of the panels.
class PanelReloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(session.start());
        console.endTurn();
        client = console.connect();
        view.apply(takeMessages(console, client));
    }
    // The file rewritten and reloaded, and the turn ended: the changes the client got.
    json reloadedAs(const std::string& content) {
        folder.write("Home_Page.orva_ui", content);
        static_cast<void>(session.reloadPanel("1"));  // a refusal is drawn, as the test expects
        console.endTurn();
        const std::vector<json> messages = takeMessages(console, client);
        view.apply(messages);
        const json* changes = lastOfType(messages, "changes");
        return changes == nullptr ? json() : *changes;
    }
    const json& page() const { return view.state["panels"][1]; }
    json newcomersState() { return newcomersStateOf(console); }

    // The studio with its panel folder a copy of the checked-in one, in `folder`.
    SessionOptions onCopiedPanels() const {
        std::filesystem::copy(ORVA_SOURCE_ROOT "/panels", folder.path());
        SessionOptions options = web_test::studioWithComponent();
        options.panelFolder = folder.path().string();
        return options;
    }

    host_test::ScratchFolder folder{"web-reload"};
    HostSession session{onCopiedPanels()};
    std::ostringstream diagnostics;
    WebConsole console{session, diagnostics};
    WebConsole::ClientId client = 0;
    web_test::ClientView view;
};

TEST_F(PanelReloadTest, AChangedFileRedrawsThePanelAndABrokenOneShowsItsErrorOverTheLastDrawing) {
    ASSERT_EQ(page()["panel"], "1");
    const std::string moved =
        "<panel width='1024' height='600'>\n"
        "  <control id='WS_ID' kind='label' x='16' y='300' width='600' height='48' text='Workstation'/>\n"
        "  <control id='Heading' kind='label' x='16' y='16' width='992' height='48' text='Studio C Live'/>\n"
        "</panel>\n";
    const json redrawn = reloadedAs(moved);
    ASSERT_TRUE(redrawn.contains("panels")) << redrawn.dump();
    EXPECT_EQ(redrawn["panels"][0]["panel"], "1");
    EXPECT_EQ(page()["error"], nullptr);
    EXPECT_EQ(page()["controls"][0]["id"], "WS_ID");
    EXPECT_EQ(page()["controls"][0]["y"], 300);
    EXPECT_EQ(page()["controls"][0]["properties"]["text"], "Workstation 0 - Studio C Gallery")
        << "the component's text stays";
    EXPECT_EQ(page()["controls"][1]["properties"]["text"], "Studio C Live") << "the file's new text shows";
    EXPECT_EQ(view.state, newcomersState());

    const json broken = reloadedAs("<panel width='1024' height='600'>\n  <control id='WS_ID'\n");
    ASSERT_TRUE(broken.contains("panels")) << broken.dump();
    EXPECT_THAT(page()["error"].get<std::string>(), HasSubstr("Home_Page.orva_ui': line 2: "));
    EXPECT_EQ(page()["controls"][0]["y"], 300) << "the last good drawing stays";
    EXPECT_EQ(view.state, newcomersState());

    reloadedAs(moved);
    EXPECT_EQ(page()["error"], nullptr) << "mended";
    EXPECT_EQ(view.state, newcomersState());
}

}  // namespace
