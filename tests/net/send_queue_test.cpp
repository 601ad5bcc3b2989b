#include "net/send_queue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using orva::net::SendQueue;

TEST(SendQueue, HoldsUpToItsLimitInOrderAndRefusesWhatWouldPassIt) {
    SendQueue<std::string> queue(10);
    EXPECT_TRUE(queue.push("abcd"));
    EXPECT_TRUE(queue.push("efghij"));  // exactly at the limit
    EXPECT_EQ(queue.bytes(), 10u);
    EXPECT_FALSE(queue.push("k"));
    EXPECT_EQ(queue.bytes(), 10u);  // the refused message is not held
    EXPECT_EQ(queue.front(), "abcd");
    queue.pop();
    EXPECT_EQ(queue.bytes(), 6u);
    EXPECT_TRUE(queue.push("klmn"));
    EXPECT_EQ(queue.front(), "efghij");
    queue.pop();
    EXPECT_EQ(queue.front(), "klmn");
    queue.pop();
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(queue.bytes(), 0u);
}

TEST(SendQueue, RefusesOneMessageLargerThanTheWholeLimit) {
    SendQueue<std::string> queue(4);
    EXPECT_FALSE(queue.push("abcde"));
    EXPECT_TRUE(queue.empty());
}

}  // namespace
