#include "net/endpoint.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/listener.h"
#include "net/resolve.h"
#include "tests/net/endpoint_cases.h"
#include "tests/support/row_name.h"

namespace {

using ::testing::HasSubstr;
using namespace orva::net;
using boost::asio::ip::make_address;
using boost::asio::ip::tcp;
using endpoint_cases::EndpointCase;

class EndpointTest : public ::testing::TestWithParam<EndpointCase> {};

TEST_P(EndpointTest, ParsesOrNamesTheFault) {
    const EndpointCase& row = GetParam();
    const auto parsed = parseEndpoint(row.text);
    if (row.host == nullptr) {
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_THAT(std::get<std::string>(parsed), HasSubstr(row.reason));
        EXPECT_THAT(std::get<std::string>(parsed), HasSubstr(std::string("'") + row.text + "'"));
        return;
    }
    ASSERT_TRUE(std::holds_alternative<Endpoint>(parsed)) << std::get<std::string>(parsed);
    const Endpoint& endpoint = std::get<Endpoint>(parsed);
    EXPECT_EQ(endpoint, (Endpoint{row.host, row.port}));
    // What it writes reads back as the same endpoint.
    const auto again = parseEndpoint(endpointText(endpoint));
    ASSERT_TRUE(std::holds_alternative<Endpoint>(again)) << endpointText(endpoint);
    EXPECT_EQ(std::get<Endpoint>(again), endpoint);
}

INSTANTIATE_TEST_SUITE_P(Table, EndpointTest, ::testing::ValuesIn(endpoint_cases::endpointCases), rowName);

TEST(EndpointText, PutsAnIpv6AddressInBrackets) {
    EXPECT_EQ(endpointText({"::1", 80}), "[::1]:80");
    EXPECT_EQ(endpointText({"127.0.0.1", 80}), "127.0.0.1:80");
    EXPECT_EQ(endpointText({"localhost", 80}), "localhost:80");
}

TEST(ParseHost, TakesAnIpv6AddressWithOrWithoutBrackets) {
    EXPECT_EQ(std::get<0>(parseHost("::1")), "::1");
    EXPECT_EQ(std::get<0>(parseHost("[::1]")), "::1");
    EXPECT_THAT(std::get<1>(parseHost("::g")), HasSubstr("'::g' is no IPv6 address"));
}

struct WarningCase {
    const char* name;
    const char* address;
    const char* warning;  // null: none
};

const WarningCase warningCases[] = {
    {"Ipv4Loopback", "127.0.0.1", nullptr},
    {"OtherIpv4Loopback", "127.3.2.1", nullptr},
    {"Ipv6Loopback", "::1", nullptr},
    {"EveryIpv4Interface", "0.0.0.0",
     "warning: the Ember+ provider listens at 0.0.0.0:40613, not on loopback: it has no key"},
    {"EveryIpv6Interface", "::", "warning: the Ember+ provider listens at [::]:40613, not on loopback"},
};

class LoopbackWarningTest : public ::testing::TestWithParam<WarningCase> {};

TEST_P(LoopbackWarningTest, WarnsOnlyBeyondLoopbackNamingTheBoundEndpoint) {
    const auto warning =
        loopbackWarning("the Ember+ provider", tcp::endpoint(make_address(GetParam().address), 40613), "it has no key");
    if (GetParam().warning == nullptr) {
        EXPECT_EQ(warning, std::nullopt);
    } else {
        ASSERT_TRUE(warning.has_value());
        EXPECT_THAT(*warning, HasSubstr(GetParam().warning));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LoopbackWarningTest, ::testing::ValuesIn(warningCases), rowName);

TEST(ResolveNow, LooksUpLocalhostAndNamesWhatNamesNothing) {
    const auto local = resolveNow({"localhost", 9000});
    ASSERT_TRUE(std::holds_alternative<std::vector<tcp::endpoint>>(local)) << std::get<std::string>(local);
    for (const tcp::endpoint& each : std::get<std::vector<tcp::endpoint>>(local)) {
        EXPECT_TRUE(each.address().is_loopback()) << each;
        EXPECT_EQ(each.port(), 9000);
    }
    // .invalid never resolves (RFC 6761).
    const auto nothing = resolveNow({"nosuch.invalid", 9000});
    ASSERT_TRUE(std::holds_alternative<std::string>(nothing));
    EXPECT_THAT(std::get<std::string>(nothing), HasSubstr("cannot resolve 'nosuch.invalid'"));
}

TEST(ListenAt, BindsTheResolvedAddressAndNamesAPortInUse) {
    boost::asio::io_context io;
    auto first = listenAt(io, {"localhost", 0});
    ASSERT_TRUE(std::holds_alternative<tcp::acceptor>(first)) << std::get<std::string>(first);
    const tcp::endpoint bound = std::get<tcp::acceptor>(first).local_endpoint();
    EXPECT_TRUE(bound.address().is_loopback());
    EXPECT_NE(bound.port(), 0);
    auto second = listenAt(io, {bound.address().to_string(), bound.port()});
    ASSERT_TRUE(std::holds_alternative<std::string>(second));
    EXPECT_THAT(std::get<std::string>(second), HasSubstr("cannot listen at " + boundText(bound) + ": "));
}

}  // namespace
