#include "web/request.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/row_name.h"
#include "tests/web/request_cases.h"

namespace {

using ::testing::HasSubstr;
using namespace request_cases;

class DecodedRequestTest : public ::testing::TestWithParam<DecodedCase> {};

TEST_P(DecodedRequestTest, GivesTheTypedRequestAndItsId) {
    const DecodedCase& row = GetParam();
    const auto decoded = decodeRequest(row.text);
    ASSERT_TRUE(std::holds_alternative<DecodedRequest>(decoded)) << std::get<RequestError>(decoded).text;
    EXPECT_EQ(std::get<DecodedRequest>(decoded).request, row.request);
    EXPECT_EQ(std::get<DecodedRequest>(decoded).id, row.id);
}

INSTANTIATE_TEST_SUITE_P(Table, DecodedRequestTest, ::testing::ValuesIn(decodedCases), rowName);

class RefusedRequestTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedRequestTest, NamesWhatIsWrongAndKeepsTheId) {
    const RefusedCase& row = GetParam();
    const auto decoded = decodeRequest(row.text);
    ASSERT_TRUE(std::holds_alternative<RequestError>(decoded));
    EXPECT_THAT(std::get<RequestError>(decoded).text, HasSubstr(row.reason));
    EXPECT_EQ(std::get<RequestError>(decoded).id, row.id);
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedRequestTest, ::testing::ValuesIn(refusedCases), rowName);

TEST(RequestType, IsTheTypeItIsDecodedFrom) {
    for (const DecodedCase& row : decodedCases) {
        EXPECT_THAT(row.text, HasSubstr("\"type\":\"" + std::string(requestType(row.request)) + "\"")) << row.name;
    }
}

}  // namespace
