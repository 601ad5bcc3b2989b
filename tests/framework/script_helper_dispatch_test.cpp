// The dispatcher (notify), construction and teardown of orva_script_helper.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "interface/host_records.h"
#include "testing/google_test.h"
#include "tests/support/row_name.h"
#include "tests/support/test_panel.h"

namespace {

using orva::interface::ButtonRecord;
using orva::interface::RevertiveRecord;

using testing::TestWithParam;

class DispatchTest : public testing::Test {
protected:
    // Nothing handled and nothing sent.
    void expectUntouched() const {
        EXPECT_TRUE(panel.buttons.empty());
        EXPECT_TRUE(panel.revertives.empty());
        EXPECT_TRUE(panel.parents.empty());
        EXPECT_TRUE(panel.timers.empty());
        EXPECT_TRUE(panel.messages6.empty());
        EXPECT_TRUE(panel.messages7.empty());
        EXPECT_TRUE(host.commands().empty());
    }

    orva::testing::RecordingHost host;
    TestPanel panel{&host};
};

struct IgnoredCase {
    std::string name;
    int32_t type;
    intptr_t data;
};

void PrintTo(const IgnoredCase& row, std::ostream* out) { *out << row.name; }

class IgnoredMessageTest : public DispatchTest, public testing::WithParamInterface<IgnoredCase> {};

TEST_P(IgnoredMessageTest, CallsNoHandlerAndAnswersNull) {
    EXPECT_EQ(panel.notify(GetParam().data, GetParam().type), 0);
    expectUntouched();
}

INSTANTIATE_TEST_SUITE_P(Messages, IgnoredMessageTest,
                         testing::Values(IgnoredCase{"TypeZero", 0, 7}, IgnoredCase{"TypeEight", 8, 7},
                                         IgnoredCase{"TypeMinusOne", -1, 7}, IgnoredCase{"TypeIntMin", INT_MIN, 7},
                                         IgnoredCase{"RevertiveWithNullData", orva_revertive, 0},
                                         IgnoredCase{"ButtonWithNullData", orva_button, 0},
                                         IgnoredCase{"ReleaseOfNull", orva_release, 0}),
                         rowName);

TEST_F(DispatchTest, RevertiveReachesOnRevertive) {
    const RevertiveRecord record(12, 3, 1, "VT 2");
    EXPECT_EQ(panel.notify(record.data(), orva_revertive), 0);
    EXPECT_EQ(panel.revertives, (std::vector<TestPanel::Revertive>{{12, 3, 1, "VT 2"}}));
}

TEST_F(DispatchTest, ButtonReachesOnButton) {
    const ButtonRecord record("20", "Page_2");
    EXPECT_EQ(panel.notify(record.data(), orva_button), 0);
    EXPECT_EQ(panel.buttons, (std::vector<TestPanel::Button>{{"20", "Page_2", "", ""}}));
}

TEST_F(DispatchTest, AlarmButtonsReachOnButtonWhileTheOptionIsOff) {
    const ButtonRecord actionAll("1", "ActionAll", "alarm", "ack");
    const ButtonRecord ackAll("1", "AckAll");

    panel.notify(actionAll.data(), orva_button);
    panel.notify(ackAll.data(), orva_button);

    EXPECT_EQ(panel.buttons,
              (std::vector<TestPanel::Button>{{"1", "ActionAll", "alarm", "ack"}, {"1", "AckAll", "", ""}}));
    EXPECT_TRUE(host.commands().empty());
}

TEST_F(DispatchTest, TimerNumberIsTheDataWord) {
    EXPECT_EQ(panel.notify(7, orva_timer), 0);
    EXPECT_EQ(panel.notify(-1, orva_timer), 0);
    EXPECT_EQ(panel.timers, (std::vector<int32_t>{7, -1}));
}

TEST_F(DispatchTest, MessagesSixAndSevenPassTheDataWordOn) {
    EXPECT_EQ(panel.notify(42, orva_message6), 0);
    EXPECT_EQ(panel.notify(-9, orva_message7), 0);
    EXPECT_EQ(panel.messages6, (std::vector<intptr_t>{42}));
    EXPECT_EQ(panel.messages7, (std::vector<int>{-9}));
}

struct ParentCase {
    std::string name;
    const char* text;
    TestPanel::Parent expected;
};

void PrintTo(const ParentCase& row, std::ostream* out) { *out << row.name; }

class ParentMessageTest : public DispatchTest, public testing::WithParamInterface<ParentCase> {};

TEST_P(ParentMessageTest, ParsedMessageReachesOnParentMessage) {
    EXPECT_EQ(panel.notify(reinterpret_cast<intptr_t>(GetParam().text), orva_parent), 0);
    EXPECT_EQ(panel.parents, (std::vector<TestPanel::Parent>{GetParam().expected}));
}

// Values that make "k=<value>" 127, 128 and 5000 characters long: a short message is
// parsed in place, a longer one on the heap, and both arrive whole.
const std::string valueFillingTheInlineBuffer(125, 'v');
const std::string valueJustOverTheInlineBuffer(126, 'w');
const std::string hugeValue(4998, 'h');
const std::string messageFillingTheInlineBuffer = "k=" + valueFillingTheInlineBuffer;
const std::string messageJustOverTheInlineBuffer = "k=" + valueJustOverTheInlineBuffer;
const std::string hugeMessage = "k=" + hugeValue;

INSTANTIATE_TEST_SUITE_P(
    Texts, ParentMessageTest,
    testing::Values(
        ParentCase{"KeyAndValue", "myParam=x", {"myParam", "x"}}, ParentCase{"KeyOnly", "return", {"return", ""}},
        ParentCase{"EmptyText", "", {"", ""}}, ParentCase{"NullText", nullptr, {"", ""}},
        ParentCase{"FillsTheInlineBuffer", messageFillingTheInlineBuffer.c_str(), {"k", valueFillingTheInlineBuffer}},
        ParentCase{
            "JustOverTheInlineBuffer", messageJustOverTheInlineBuffer.c_str(), {"k", valueJustOverTheInlineBuffer}},
        ParentCase{"Huge", hugeMessage.c_str(), {"k", hugeValue}}),
    rowName);

TEST_F(DispatchTest, EmptyParentReplyAnswersNull) {
    panel.setParentReply("");
    EXPECT_EQ(panel.notify(reinterpret_cast<intptr_t>("return"), orva_parent), 0);
}

TEST_F(DispatchTest, ParentReplyIsABufferOfTheTextAndItsNul) {
    panel.setParentReply("abc");

    const intptr_t reply = panel.notify(reinterpret_cast<intptr_t>("return"), orva_parent);

    ASSERT_NE(reply, 0);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(reply), "abc", 4), 0);
    // Freed here with the matching deallocation; the sanitizer build reports a leak or
    // a mismatched deallocation.
    EXPECT_EQ(panel.notify(reply, orva_release), 0);
    EXPECT_TRUE(host.commands().empty());
}

TEST(ScriptHelperLifetime, ConstructionSendsNothingAndTeardownEndsWithAs) {
    orva::testing::RecordingHost host;
    auto panel = std::make_unique<TestPanel>(&host, "panels");
    panel->unregisterOnDestroy(7);
    EXPECT_TRUE(host.commands().empty());

    panel.reset();

    EXPECT_EQ(host.commands(), (std::vector<std::string>{"GU 7", "AS"}));
}

TEST(ScriptHelperLifetime, DestroyedThroughTheInterfacePointer) {
    orva::testing::RecordingHost host;
    orva_client_callback* component = new TestPanel(&host);
    delete component;
    EXPECT_EQ(host.commands(), (std::vector<std::string>{"AS"}));
}

TEST(ScriptHelperLifetime, WithoutHostEveryEventIsStillHandled) {
    auto panel = std::make_unique<TestPanel>(nullptr, nullptr);
    const ButtonRecord button("20", "Page_1");
    const RevertiveRecord revertive(1, 2, 3, "x");
    panel->setParentReply("r");

    panel->notify(button.data(), orva_button);
    panel->notify(revertive.data(), orva_revertive);
    const intptr_t reply = panel->notify(reinterpret_cast<intptr_t>("return"), orva_parent);
    panel->notify(reply, orva_release);
    panel->notify(4, orva_timer);

    EXPECT_EQ(panel->buttons.size(), 1u);
    EXPECT_EQ(panel->revertives.size(), 1u);
    EXPECT_EQ(panel->parents.size(), 1u);
    EXPECT_EQ(panel->timers, (std::vector<int32_t>{4}));
    panel.reset();  // sends nothing and must not touch a host
}

}  // namespace
