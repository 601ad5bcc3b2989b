#include "framework/internal/parent_message.h"

#include <gtest/gtest.h>

#include "tests/framework/key_value_message_cases.h"
#include "tests/support/row_name.h"

namespace {

// The dispatcher's cut of a parent's text gives the key and value keyValueMessage gives.
class ParentMessageCutTest : public testing::TestWithParam<KeyValueCase> {};

TEST_P(ParentMessageCutTest, KeyAndValueAreKeyValueMessages) {
    const KeyValueCase& row = GetParam();
    const orva::detail::parentMessage message(row.text ? row.text->c_str() : nullptr);
    const parentEvent event = message.event();

    EXPECT_EQ(event.keyView(), row.key);
    EXPECT_EQ(event.valueView(), row.value);
    EXPECT_EQ(event.key(), row.key.c_str());
    EXPECT_EQ(event.value(), row.value.c_str());
}

INSTANTIATE_TEST_SUITE_P(Texts, ParentMessageCutTest, testing::ValuesIn(keyValueCases()), rowName);

}  // namespace
