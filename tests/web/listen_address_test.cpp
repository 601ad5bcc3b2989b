#include "web/listen_address.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/row_name.h"

namespace {

using ::testing::HasSubstr;
using namespace orva::web;

struct AddressCase {
    const char* name;
    const char* text;
    const char* address;  // null: refused, `reason` then names why
    unsigned port;
    bool loopback;
    const char* reason;
};

const AddressCase addressCases[] = {
    {"PortOnlyIsLoopback", "8080", "127.0.0.1", 8080, true, ""},
    {"PortZero", "0", "127.0.0.1", 0, true, ""},
    {"EveryInterface", "0.0.0.0:8080", "0.0.0.0", 8080, false, ""},
    {"OtherLoopback", "127.0.0.2:1", "127.0.0.2", 1, true, ""},
    {"LanAddress", "192.0.2.7:80", "192.0.2.7", 80, false, ""},
    {"Ipv6Loopback", "[::1]:8080", "::1", 8080, true, ""},
    {"Ipv6Any", "[::]:65535", "::", 65535, false, ""},
    {"Empty", "", nullptr, 0, false, "'' is no port"},
    {"PortTooLarge", "65536", nullptr, 0, false, "'65536' is no port from 0 to 65535"},
    {"PortSigned", "+80", nullptr, 0, false, "'+80' is no port"},
    {"PortMissing", "127.0.0.1:", nullptr, 0, false, "'' is no port"},
    {"HostName", "localhost:8080", nullptr, 0, false, "'localhost' is no numeric IP address"},
    {"ShortIpv4", "127.1:8080", nullptr, 0, false, "'127.1' is no numeric IP address"},
    {"Ipv6WithoutBrackets", "::1:8080", nullptr, 0, false, "an IPv6 address goes in brackets"},
    {"ZoneId", "[fe80::1%eth0]:80", nullptr, 0, false, "no numeric IP address"},
};

class ListenAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ListenAddressTest, ParsesOrNamesTheFault) {
    const AddressCase& row = GetParam();
    const auto parsed = parseListenAddress(row.text);
    if (row.address == nullptr) {
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_THAT(std::get<std::string>(parsed), HasSubstr(row.reason));
        EXPECT_THAT(std::get<std::string>(parsed), HasSubstr(std::string("--web '") + row.text + "'"));
        return;
    }
    ASSERT_TRUE(std::holds_alternative<ListenAddress>(parsed)) << std::get<std::string>(parsed);
    const ListenAddress& listen = std::get<ListenAddress>(parsed);
    EXPECT_EQ(listen.address, row.address);
    EXPECT_EQ(listen.port, row.port);
    EXPECT_EQ(listen.loopback(), row.loopback);
}

INSTANTIATE_TEST_SUITE_P(Table, ListenAddressTest, ::testing::ValuesIn(addressCases), rowName);

TEST(ListenAddress, PutsAnIpv6AddressInBracketsForAUrl) {
    EXPECT_EQ((ListenAddress{"::1", 80}).urlHost(), "[::1]");
    EXPECT_EQ((ListenAddress{"127.0.0.1", 80}).urlHost(), "127.0.0.1");
}

}  // namespace
