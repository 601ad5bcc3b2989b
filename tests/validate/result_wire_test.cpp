#include "validate/result_wire.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/row_name.h"
#include "tests/validate/result_wire_cases.h"

namespace orva::validate {
namespace {

using result_wire_cases::WireRow;

class ResultWireTest : public testing::TestWithParam<WireRow> {};

TEST_P(ResultWireTest, ComesBackAsSent) {
    const CheckResult& sent = GetParam().result;
    CheckResult back;
    ASSERT_TRUE(deserialise(serialised(sent), back));
    EXPECT_EQ(back.outcome, sent.outcome);
    EXPECT_EQ(back.took, sent.took);
    EXPECT_EQ(back.skipReason, sent.skipReason);
    EXPECT_EQ(back.verdict.failures, sent.verdict.failures);
    EXPECT_EQ(back.verdict.warnings, sent.verdict.warnings);
    EXPECT_EQ(back.verdict.notes, sent.verdict.notes);
    EXPECT_EQ(back.verdict.causes, sent.verdict.causes);
    EXPECT_EQ(back.verdict.output, sent.verdict.output);
    EXPECT_EQ(back.verdict.log, sent.verdict.log);
}

// Every prefix but the whole is refused: a runner that died mid-write gives no result.
TEST_P(ResultWireTest, EveryCutIsRefused) {
    const std::string bytes = serialised(GetParam().result);
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        CheckResult back;
        EXPECT_FALSE(deserialise(std::string_view(bytes).substr(0, size), back)) << size;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ResultWireTest, testing::ValuesIn(result_wire_cases::wireCases()), rowName);

struct RefusedRow {
    const char* name;
    std::string bytes;
};

const RefusedRow refusedRows[] = {
    {"OutcomeOutOfRange",
     "1:9"
     "1:0"
     "0:"
     "1:0"
     "1:0"
     "1:0"
     "1:0"
     "0:"
     "0:"},
    {"LengthPastTheEnd",
     "1:3"
     "1:0"
     "99:x"},
    {"ListCountTooLarge",
     "1:3"
     "1:0"
     "0:"
     "8:99999999"},
    {"NegativeCount",
     "1:3"
     "1:0"
     "0:"
     "2:-1"},
    {"TrailingBytes",
     "1:3"
     "1:0"
     "0:"
     "1:0"
     "1:0"
     "1:0"
     "1:0"
     "0:"
     "0:"
     "x"},
    {"NoColon", "13"},
};

class ResultWireRefusalTest : public testing::TestWithParam<RefusedRow> {};

TEST_P(ResultWireRefusalTest, IsRefused) {
    CheckResult back;
    EXPECT_FALSE(deserialise(GetParam().bytes, back));
}

INSTANTIATE_TEST_SUITE_P(Table, ResultWireRefusalTest, testing::ValuesIn(refusedRows), rowName);

// The well-formed form of the refusal rows: the table above refuses for its one fault.
TEST(ResultWire, EmptyResultIsTaken) {
    CheckResult back;
    EXPECT_TRUE(
        deserialise("1:3"
                    "1:0"
                    "0:"
                    "1:0"
                    "1:0"
                    "1:0"
                    "1:0"
                    "0:"
                    "0:",
                    back));
    EXPECT_EQ(back.outcome, Outcome::Fail);
}

}  // namespace
}  // namespace orva::validate
