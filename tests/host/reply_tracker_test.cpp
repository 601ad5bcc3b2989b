#include "host/reply_tracker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(ReplyTracker, HandsOutACopyThatIsFreedWhenHandedBack) {
    ReplyTracker tracker;
    const intptr_t word = tracker.handOut("101 1", "SD 'StC TX State'");
    EXPECT_STREQ(reinterpret_cast<const char*>(word), "101 1");
    EXPECT_EQ(tracker.outCount(), 1u);
    EXPECT_FALSE(tracker.takeBack(word));
    EXPECT_EQ(tracker.outCount(), 0u);
    EXPECT_THAT(tracker.outstanding(), IsEmpty());
}

TEST(ReplyTracker, NamesAReplyNotHandedBackOnce) {
    ReplyTracker tracker;
    tracker.handOut("", "XI '1' 'alm_'");
    EXPECT_THAT(tracker.outstanding(), ElementsAre("XI '1' 'alm_'"));
    EXPECT_THAT(tracker.outstanding(), IsEmpty());
}

TEST(ReplyTracker, RefusesASecondHandBackNamingTheQuery) {
    ReplyTracker tracker;
    const intptr_t word = tracker.handOut("text=Hello", "TG '1' 'WS_ID' 'text'");
    ASSERT_FALSE(tracker.takeBack(word));
    const Failure twice = tracker.takeBack(word);
    ASSERT_TRUE(twice);
    EXPECT_THAT(*twice, HasSubstr("TG '1' 'WS_ID' 'text'"));
    EXPECT_THAT(*twice, HasSubstr("twice"));
}

TEST(ReplyTracker, RefusesPointersItNeverHandedOut) {
    ReplyTracker tracker;
    char foreign[4] = "abc";
    ASSERT_TRUE(tracker.takeBack(reinterpret_cast<intptr_t>(foreign)));
    EXPECT_THAT(*tracker.takeBack(reinterpret_cast<intptr_t>(foreign)), HasSubstr("never handed out"));
    EXPECT_THAT(*tracker.takeBack(0), HasSubstr("null"));
}

}  // namespace
