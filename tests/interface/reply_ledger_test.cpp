#include "interface/reply_ledger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using orva::interface::HandBack;
using orva::interface::handBackFailure;
using orva::interface::ReplyLedger;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(ReplyLedger, HandsOutACopyThatIsTakenBackAndOverwritten) {
    ReplyLedger ledger;
    const intptr_t word = ledger.handOut("101 1", "SD 'StC TX State'");
    EXPECT_STREQ(reinterpret_cast<const char*>(word), "101 1");
    EXPECT_EQ(ledger.outCount(), 1u);
    const HandBack back = ledger.takeBack(word);
    EXPECT_EQ(back.kind, HandBack::Taken);
    EXPECT_FALSE(handBackFailure(back));
    EXPECT_STREQ(reinterpret_cast<const char*>(word), "~~~~~") << "kept, in quarantine, but overwritten";
    EXPECT_EQ(ledger.outCount(), 0u);
    EXPECT_EQ(ledger.takenCount(), 1u);
    EXPECT_THAT(ledger.unreported(), IsEmpty());
}

TEST(ReplyLedger, NamesAReplyNotHandedBackOnce) {
    ReplyLedger ledger;
    ledger.handOut("", "XI '1' 'alm_'");
    EXPECT_THAT(ledger.unreported(), ElementsAre("XI '1' 'alm_'"));
    EXPECT_THAT(ledger.unreported(), IsEmpty());
}

TEST(ReplyLedger, RefusesASecondHandBackNamingTheQuery) {
    ReplyLedger ledger;
    const intptr_t word = ledger.handOut("text=Hello", "TG '1' 'WS_ID' 'text'");
    ASSERT_EQ(ledger.takeBack(word).kind, HandBack::Taken);
    const HandBack twice = ledger.takeBack(word);
    EXPECT_EQ(twice.kind, HandBack::Twice);
    EXPECT_EQ(handBackFailure(twice), "the reply to TG '1' 'WS_ID' 'text' was handed back twice");
}

TEST(ReplyLedger, RefusesPointersItNeverHandedOut) {
    ReplyLedger ledger;
    char foreign[4] = "abc";
    EXPECT_EQ(ledger.takeBack(reinterpret_cast<intptr_t>(foreign)).kind, HandBack::Foreign);
    EXPECT_THAT(*handBackFailure(ledger.takeBack(reinterpret_cast<intptr_t>(foreign))), HasSubstr("never handed out"));
    EXPECT_EQ(ledger.takeBack(0).kind, HandBack::Null);
    EXPECT_THAT(*handBackFailure(ledger.takeBack(0)), HasSubstr("null"));
}

// With keepAll no returned buffer is ever freed, so no address is reused and a late
// second hand-back is still told from a foreign word, however many came between.
TEST(ReplyLedger, KeepAllRecognisesEveryLateSecondHandBack) {
    ReplyLedger ledger(ReplyLedger::keepAll);
    const intptr_t first = ledger.handOut("a", "SD 'a'");
    ASSERT_EQ(ledger.takeBack(first).kind, HandBack::Taken);
    for (std::size_t more = 0; more < 2 * ReplyLedger::defaultQuarantine; ++more) {
        ASSERT_EQ(ledger.takeBack(ledger.handOut("b", "SD 'b'")).kind, HandBack::Taken);
    }
    EXPECT_EQ(ledger.takeBack(first).kind, HandBack::Twice);
}

}  // namespace
