// The kit's host must catch the reply-handling faults the component tests rely on it to
// find; each case plays the faulty component by hand, on the GoogleTest host.
#include "testing/google_test.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orva::testing::RecordingHost;

intptr_t send(RecordingHost& host, const char* text) { return host.notify(reinterpret_cast<intptr_t>(text), 0); }

TEST(RecordingHostTest, RecordsEveryTextAndAnswersTheScript) {
    RecordingHost host;
    host.setReply("SD 'a'", "12 34");

    const intptr_t reply = send(host, "SD 'a'");
    ASSERT_NE(reply, 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(reply), "12 34");
    host.notify(reply, orva_release);

    EXPECT_EQ(send(host, "SD 'b'"), 0);
    EXPECT_EQ(send(host, "RU 3"), 0);
    EXPECT_EQ(host.commands(), (std::vector<std::string>{"SD 'a'", "SD 'b'", "RU 3"}));
    EXPECT_EQ(host.returnedReplies(), 1);
}

TEST(RecordingHostTest, OnceRepliesComeFirstInOrderThenTheStandingOne) {
    RecordingHost host;
    host.setReply("SD 'a'", "9 9");
    host.replyOnce("SD 'a'", "1 1");
    host.replyOnce("SD 'a'", std::nullopt);
    const auto ask = [&host] {
        const intptr_t reply = send(host, "SD 'a'");
        std::string text = reply == 0 ? "null" : reinterpret_cast<const char*>(reply);
        if (reply != 0) {
            host.notify(reply, orva_release);
        }
        return text;
    };
    EXPECT_EQ(ask(), "1 1");
    EXPECT_EQ(ask(), "null");
    EXPECT_EQ(ask(), "9 9");
    EXPECT_EQ(ask(), "9 9");
}

// Each text is kept with its typed command as orva-host parses it; a malformed one keeps
// the parser's reason and is left out of the typed list.
TEST(RecordingHostTest, KeepsEveryTextTyped) {
    using namespace orva::host;
    RecordingHost host;
    host.setReply("SD 'a'", "12 34");
    host.notify(send(host, "SD 'a'"), orva_release);
    send(host, "GS 301 14 1 1");
    send(host, "GS 301 x 1 1");
    EXPECT_EQ(host.typedCommands(), (std::vector<HostCommand>{DeviceQuery{"a"}, GpiSet{301, 14, true, true}}));
    ASSERT_EQ(host.sent().size(), 3u);
    EXPECT_TRUE(host.sent()[0].query);
    EXPECT_EQ(host.sent()[0].reply, "12 34");
    EXPECT_FALSE(host.sent()[1].query);
    const orva::host::ParsedCommand parsed = host.sent()[2].command();
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    EXPECT_EQ(std::get<std::string>(parsed), "field 2 is not a 32-bit decimal number: 'x'");
}

TEST(RecordingHostTest, EachAskingGetsItsOwnCopy) {
    RecordingHost host;
    host.setReply("XI '1' 'alm_'", "alm_1");
    const intptr_t first = send(host, "XI '1' 'alm_'");
    host.notify(first, orva_release);
    const intptr_t second = send(host, "XI '1' 'alm_'");
    host.notify(second, orva_release);
    EXPECT_NE(first, second);
    EXPECT_EQ(host.returnedReplies(), 2);
}

TEST(RecordingHostTest, PanelCommandsGetThePanelAnswer) {
    RecordingHost host;
    EXPECT_EQ(send(host, "PI '1' 'a'"), 1);
    host.setPanelAnswer(0);
    EXPECT_EQ(send(host, "PS '1' 'a'"), 0);
    EXPECT_EQ(send(host, "PR '1'"), 0);
    host.setReply("PR '2'", std::nullopt);
    host.setPanelAnswer(5);
    EXPECT_EQ(send(host, "PR '2'"), 0);
    host.panelAnswerOnce("PS '1' 'a'", 0);
    host.panelAnswerOnce("PS '1' 'a'", 7);
    EXPECT_EQ(send(host, "PS '1' 'a'"), 0);
    EXPECT_EQ(send(host, "PS '1' 'b'"), 5);
    EXPECT_EQ(send(host, "PS '1' 'a'"), 7);
    EXPECT_EQ(send(host, "PS '1' 'a'"), 5);
}

TEST(RecordingHostTest, OverwritesAReplyOnceHandedBack) {
    RecordingHost host;
    host.setReply("TG '1' 'c' 'text'", "text=Hi");
    const intptr_t reply = send(host, "TG '1' 'c' 'text'");
    host.notify(reply, orva_release);
    EXPECT_STREQ(reinterpret_cast<const char*>(reply), "~~~~~~~");
}

TEST(RecordingHostTest, FailsWhenAReplyIsStillOutIntoTheNextCommand) {
    RecordingHost host;
    host.setReply("SD 'a'", "1");
    const intptr_t reply = send(host, "SD 'a'");
    EXPECT_NONFATAL_FAILURE(send(host, "RU 1"), "the reply to \"SD 'a'\" was not handed back at the next command");
    host.notify(reply, orva_release);
}

TEST(RecordingHostTest, FailsAtVerifyWhenAReplyIsStillOut) {
    RecordingHost host;
    host.setReply("SD 'a'", "1");
    send(host, "SD 'a'");
    EXPECT_NONFATAL_FAILURE(host.verifyAllReturned(), "was not handed back at verifyAllReturned()");
}

TEST(RecordingHostTest, FailsAtDestructionWhenAReplyIsStillOut) {
    EXPECT_NONFATAL_FAILURE(
        {
            RecordingHost host;
            host.setReply("SD 'a'", "1");
            send(host, "SD 'a'");
        },
        "was not handed back when the host was destroyed");
}

TEST(RecordingHostTest, FailsWhenAReplyComesBackTwice) {
    RecordingHost host;
    host.setReply("TG '1' 'c' 'value'", "value=1");
    const intptr_t reply = send(host, "TG '1' 'c' 'value'");
    host.notify(reply, orva_release);
    EXPECT_NONFATAL_FAILURE(host.notify(reply, orva_release), "was handed back twice");
}

TEST(RecordingHostTest, FailsOnAPointerItNeverGaveOut) {
    RecordingHost host;
    const char text[] = "mine";
    EXPECT_NONFATAL_FAILURE(host.notify(reinterpret_cast<intptr_t>(text), orva_release), "never handed out");
    EXPECT_NONFATAL_FAILURE(host.notify(0, orva_release), "a null pointer was handed back");
}

TEST(RecordingHostTest, FailsOnOtherMessageTypes) {
    RecordingHost host;
    EXPECT_NONFATAL_FAILURE(host.notify(0, orva_timer), "message type 4");
}

}  // namespace
