#include "framework/decode_orva_string.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/framework/decode_orva_string_cases.h"
#include "tests/support/row_name.h"

namespace {

class DecodeOrvaStringTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeOrvaStringTest, SplitsIntoTokens) {
    const DecodeCase& row = GetParam();
    const decodeORVAString decoded(row.text ? row.text->c_str() : nullptr, row.quote);

    EXPECT_EQ(decoded.quoteChar, row.quote);
    ASSERT_EQ(decoded.tokenCount, static_cast<int>(row.tokens.size()));
    for (int i = 0; i < decodeORVAString::maxTokens; ++i) {
        ASSERT_NE(decoded.tokens[i], nullptr) << "token " << i;
        const std::string expected = i < decoded.tokenCount ? row.tokens[static_cast<std::size_t>(i)] : "";
        EXPECT_EQ(decoded.tokens[i], expected) << "token " << i;
    }
    EXPECT_EQ(decoded.buffer == nullptr, !row.text || row.text->empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, DecodeOrvaStringTest, testing::ValuesIn(decodeCases()), rowName);

TEST(DecodeOrvaStringOwnership, TokensOutliveTheSourceText) {
    std::string text = "12 '34 56'";
    const decodeORVAString decoded(text.c_str(), '\'');
    text.assign("xx yyyyyyy");

    ASSERT_EQ(decoded.tokenCount, 2);
    EXPECT_STREQ(decoded.tokens[1], "34 56");
    EXPECT_EQ(decoded.tokens[0], decoded.buffer);
}

}  // namespace
