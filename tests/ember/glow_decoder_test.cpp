#include "ember/glow_decoder.h"

#include <gtest/gtest.h>

#include "ember/glow_encoder.h"
#include "ember/glow_text.h"
#include "tests/ember/glow_cases.h"
#include "tests/support/row_name.h"

namespace {

using ember::glow::Root;
using glow_cases::GlowCase;
using glow_cases::GlowFailureCase;

// The tree in `payload`; a test failure naming the diagnostic when there is none.
Root decoded(const std::string& payloadHex) {
    const auto result = ember::glow::decode(hexBytes(payloadHex));
    if (const auto* problem = std::get_if<ember::Diagnostic>(&result)) {
        ADD_FAILURE() << ember::describe(*problem);
        return ember::glow::RootElements{};
    }
    return std::get<Root>(result);
}

void expectSameTree(const Root& actual, const Root& expected) {
    EXPECT_EQ(ember::glow::toText(actual), ember::glow::toText(expected));
    EXPECT_TRUE(actual == expected);
}

class GlowDecodeTest : public testing::TestWithParam<GlowCase> {};

TEST_P(GlowDecodeTest, GivesTheTree) { expectSameTree(decoded(GetParam().payload), GetParam().root); }

INSTANTIATE_TEST_SUITE_P(Table, GlowDecodeTest, testing::ValuesIn(glow_cases::glowCases()), rowName);
INSTANTIATE_TEST_SUITE_P(ReadOnly, GlowDecodeTest, testing::ValuesIn(glow_cases::glowReadOnlyCases()), rowName);

class GlowDecodeFailureTest : public testing::TestWithParam<GlowFailureCase> {};

TEST_P(GlowDecodeFailureTest, NamesWhatAndWhere) {
    const auto result = ember::glow::decode(hexBytes(GetParam().payload));
    ASSERT_TRUE(std::holds_alternative<ember::Diagnostic>(result)) << ember::glow::toText(std::get<Root>(result));
    EXPECT_EQ(std::get<ember::Diagnostic>(result), (ember::Diagnostic{GetParam().what, GetParam().offset}));
}

INSTANTIATE_TEST_SUITE_P(Table, GlowDecodeFailureTest, testing::ValuesIn(glow_cases::glowFailureCases()), rowName);

// Every shorter prefix of a valid payload is refused, never read past its end.
TEST_P(GlowDecodeTest, RefusesEveryTruncation) {
    const ember::Bytes payload = hexBytes(GetParam().payload);
    for (std::size_t size = 0; size < payload.size(); ++size) {
        const ember::Bytes prefix(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_TRUE(std::holds_alternative<ember::Diagnostic>(ember::glow::decode(prefix))) << "prefix of " << size;
    }
}

TEST(GlowNestingTest, DeepTreesAreRefusedNotFollowed) {
    const auto shallow = ember::glow::decode(ember::glow::encode(glow_cases::nestedNodes(40)));
    EXPECT_TRUE(std::holds_alternative<Root>(shallow));
    const auto deep = ember::glow::decode(ember::glow::encode(glow_cases::nestedNodes(60)));
    ASSERT_TRUE(std::holds_alternative<ember::Diagnostic>(deep));
    EXPECT_EQ(std::get<ember::Diagnostic>(deep).what, "nesting deeper than 200 levels");
}

}  // namespace
