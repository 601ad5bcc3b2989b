#include "ember/glow_encoder.h"

#include <gtest/gtest.h>

#include "tests/ember/glow_cases.h"
#include "tests/support/row_name.h"

namespace {

using glow_cases::GlowCase;

class GlowEncodeTest : public testing::TestWithParam<GlowCase> {};

TEST_P(GlowEncodeTest, GivesThePayload) {
    EXPECT_EQ(hexText(ember::glow::encode(GetParam().root)), hexText(hexBytes(GetParam().payload)));
}

INSTANTIATE_TEST_SUITE_P(Table, GlowEncodeTest, testing::ValuesIn(glow_cases::glowCases()), rowName);

}  // namespace
