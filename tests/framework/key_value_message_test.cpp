#include "framework/key_value_message.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/framework/key_value_message_cases.h"
#include "tests/support/row_name.h"

namespace {

class KeyValueMessageTest : public testing::TestWithParam<KeyValueCase> {};

TEST_P(KeyValueMessageTest, CutsTextIntoKeyPartsAndValue) {
    const KeyValueCase& row = GetParam();
    const keyValueMessage message(row.text ? row.text->c_str() : nullptr);

    EXPECT_STREQ(message.key, row.key.c_str());
    ASSERT_EQ(message.partCount, static_cast<int>(row.parts.size()));
    for (int i = 0; i < orva_max_parts; ++i) {
        ASSERT_NE(message.parts[i], nullptr) << "part " << i;
        const std::string expected = i < message.partCount ? row.parts[static_cast<std::size_t>(i)] : "";
        EXPECT_EQ(message.parts[i], expected) << "part " << i;
    }
    EXPECT_STREQ(message.value, row.value.c_str());
    EXPECT_EQ(message.hasValue, row.hasValue);
    EXPECT_EQ(message.buffer == nullptr, !row.text || row.text->empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, KeyValueMessageTest, testing::ValuesIn(keyValueCases()), rowName);

TEST(KeyValueMessageOwnership, FieldsPointIntoItsOwnCopyOfTheText) {
    std::string text = "k.p=v";
    const keyValueMessage message(text.c_str());
    text.assign("x.y=z");

    EXPECT_STREQ(message.key, "k");
    EXPECT_STREQ(message.parts[0], "p");
    EXPECT_STREQ(message.value, "v");
    EXPECT_EQ(message.key, message.buffer);
}

TEST(KeyValueMessageOwnership, UnfilledFieldsShareOneEmptyText) {
    const keyValueMessage empty(nullptr);
    const keyValueMessage keyOnly("abc");

    EXPECT_EQ(empty.key, empty.value);
    EXPECT_EQ(keyOnly.value, empty.value);
    EXPECT_EQ(keyOnly.parts[orva_max_parts - 1], empty.value);
}

}  // namespace
