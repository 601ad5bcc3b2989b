// RecordingHost must catch the reply-handling faults the component tests rely on it to
// find; each case plays the faulty component by hand.
#include "tests/support/recording_host.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
    EXPECT_NONFATAL_FAILURE(send(host, "RU 1"), "reply to \"SD 'a'\" was not handed back at the next command");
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
    EXPECT_NONFATAL_FAILURE(host.notify(reinterpret_cast<intptr_t>(text), orva_release), "never gave out");
    EXPECT_NONFATAL_FAILURE(host.notify(0, orva_release), "never gave out");
}

TEST(RecordingHostTest, FailsOnOtherMessageTypes) {
    RecordingHost host;
    EXPECT_NONFATAL_FAILURE(host.notify(0, orva_timer), "message type 4");
}

}  // namespace
