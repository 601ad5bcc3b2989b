#include "host/ember/tcp.h"

#include <gtest/gtest.h>

#include "tests/support/row_name.h"

namespace orva::host::emberplus {
namespace {

struct EndpointCase {
    const char* name;
    const char* text;
    std::optional<Endpoint> endpoint;  // none: refused
};

const EndpointCase endpointCases[] = {
    {"PortAloneIsLoopback", "9000", Endpoint{"127.0.0.1", 9000}},
    {"PortZeroLetsTheSystemChoose", "0", Endpoint{"127.0.0.1", 0}},
    {"AddressAndPort", "0.0.0.0:9000", Endpoint{"0.0.0.0", 9000}},
    {"HighestPort", "127.0.0.1:65535", Endpoint{"127.0.0.1", 65535}},
    {"PortTooHigh", "65536", std::nullopt},
    {"NegativePort", "-1", std::nullopt},
    {"Empty", "", std::nullopt},
    {"EmptyPort", "127.0.0.1:", std::nullopt},
    {"NameIsNoAddress", "localhost:9000", std::nullopt},
    {"TrailingText", "9000x", std::nullopt},
};

class EndpointTest : public testing::TestWithParam<EndpointCase> {};

TEST_P(EndpointTest, Parses) {
    const auto parsed = parseEndpoint(GetParam().text);
    if (GetParam().endpoint) {
        ASSERT_TRUE(std::holds_alternative<Endpoint>(parsed)) << std::get<std::string>(parsed);
        EXPECT_EQ(std::get<Endpoint>(parsed), *GetParam().endpoint);
    } else {
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_NE(std::get<std::string>(parsed).find(std::string("'") + GetParam().text + "'"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EndpointTest, testing::ValuesIn(endpointCases), rowName);

}  // namespace
}  // namespace orva::host::emberplus
