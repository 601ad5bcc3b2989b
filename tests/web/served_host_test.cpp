#include "web/served_host.h"

#include <gtest/gtest.h>

#include "tests/support/row_name.h"

namespace {

using namespace orva::web;

struct HostCase {
    const char* name;
    const char* host;
    std::uint16_t port;
    bool served;
};

const HostCase hostCases[] = {
    {"Ipv4", "127.0.0.1:8080", 8080, true},
    {"Ipv6", "[::1]:8080", 8080, true},
    {"Localhost", "localhost:8080", 8080, true},
    {"LocalhostCapitals", "LocalHost:8080", 8080, true},
    {"LanAddress", "192.0.2.7:8080", 8080, true},
    {"Port80Unsaid", "127.0.0.1", 80, true},
    {"Ipv6Port80Unsaid", "[::1]", 80, true},
    {"OtherPort", "127.0.0.1:9090", 8080, false},
    {"PortUnsaidNot80", "127.0.0.1", 8080, false},
    {"Name", "studio.example:8080", 8080, false},
    {"RebindingName", "127.0.0.1.example:8080", 8080, false},
    {"Empty", "", 80, false},
    {"PortNotNumber", "127.0.0.1:80a", 80, false},
    {"EmptyPort", "127.0.0.1:", 80, false},
    {"Ipv6Unbracketed", "::1", 80, false},
    {"ZoneId", "[fe80::1%25eth0]:80", 80, false},
};

class ServedHostTest : public ::testing::TestWithParam<HostCase> {};

TEST_P(ServedHostTest, TakesOnlyThisServerByAddress) {
    EXPECT_EQ(servedHost(GetParam().host, GetParam().port), GetParam().served);
}

INSTANTIATE_TEST_SUITE_P(Table, ServedHostTest, ::testing::ValuesIn(hostCases), rowName);

struct OriginCase {
    const char* name;
    const char* origin;
    const char* host;
    bool same;
};

const OriginCase originCases[] = {
    {"OwnPage", "http://127.0.0.1:8080", "127.0.0.1:8080", true},
    {"OwnPageCapitals", "HTTP://LOCALHOST:8080", "localhost:8080", true},
    {"OtherSite", "http://evil.example", "127.0.0.1:8080", false},
    {"OtherPort", "http://127.0.0.1:9090", "127.0.0.1:8080", false},
    {"OtherName", "http://localhost:8080", "127.0.0.1:8080", false},
    {"Https", "https://127.0.0.1:8080", "127.0.0.1:8080", false},
    {"Null", "null", "127.0.0.1:8080", false},
    {"None", "", "127.0.0.1:8080", false},
    {"SchemeOnly", "http://", "", false},
    {"PathAfter", "http://127.0.0.1:8080/", "127.0.0.1:8080", false},
};

class SameOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(SameOriginTest, IsTheServedHostsOwnPage) {
    EXPECT_EQ(sameOrigin(GetParam().origin, GetParam().host), GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(Table, SameOriginTest, ::testing::ValuesIn(originCases), rowName);

}  // namespace
