// The rows of the [ADDR:]PORT table, shared by endpoint_test.cpp and the fuzz
// target's seed writer.
#pragma once

#include <cstdint>

namespace endpoint_cases {

struct EndpointCase {
    const char* name;
    const char* text;
    const char* host;  // null: refused, `reason` then names why
    std::uint16_t port;
    const char* reason;
};

inline constexpr EndpointCase endpointCases[] = {
    {"PortAloneIsLoopback", "8080", "127.0.0.1", 8080, ""},
    {"PortZeroLetsTheSystemChoose", "0", "127.0.0.1", 0, ""},
    {"EveryIpv4Interface", "0.0.0.0:8080", "0.0.0.0", 8080, ""},
    {"OtherLoopback", "127.0.0.2:1", "127.0.0.2", 1, ""},
    {"HighestPort", "192.0.2.7:65535", "192.0.2.7", 65535, ""},
    {"Ipv6Loopback", "[::1]:0", "::1", 0, ""},
    {"Ipv6Any", "[::]:9000", "::", 9000, ""},
    {"Ipv6Shortened", "[2001:DB8:0:0::1]:80", "2001:db8::1", 80, ""},
    {"Localhost", "localhost:9000", "localhost", 9000, ""},
    {"DottedHostName", "studio-b.example.org:9000", "studio-b.example.org", 9000, ""},
    {"HostNameWithDigits", "cam2:9000", "cam2", 9000, ""},
    {"Empty", "", nullptr, 0, "'' is no port from 0 to 65535"},
    {"PortTooLarge", "65536", nullptr, 0, "'65536' is no port from 0 to 65535"},
    {"PortSigned", "+80", nullptr, 0, "'+80' is no port"},
    {"PortNegative", "-1", nullptr, 0, "'-1' is no port"},
    {"PortMissing", "127.0.0.1:", nullptr, 0, "'' is no port"},
    {"TrailingText", "9000x", nullptr, 0, "'9000x' is no port"},
    {"AddressMissing", ":9000", nullptr, 0, "'' is no IP address or host name"},
    {"Ipv6WithoutBrackets", "::1:8080", nullptr, 0, "an IPv6 address goes in brackets"},
    {"Ipv4InBrackets", "[127.0.0.1]:80", nullptr, 0, "'[127.0.0.1]' is no IPv6 address"},
    {"UnclosedBracket", "[::1:80", nullptr, 0, "an IPv6 address goes in brackets"},
    {"ZoneId", "[fe80::1%eth0]:80", nullptr, 0, "is no IPv6 address"},
    {"Ipv4OutOfRange", "1.2.3.999:80", nullptr, 0, "'1.2.3.999' is no IP address or host name"},
    {"UnderscoreInName", "a_b:80", nullptr, 0, "'a_b' is no IP address or host name"},
    {"BlankInName", "studio b:80", nullptr, 0, "'studio b' is no IP address or host name"},
    {"EmptyLabel", "studio..local:80", nullptr, 0, "is no IP address or host name"},
    {"HyphenStartsLabel", "-studio:80", nullptr, 0, "is no IP address or host name"},
    {"LabelTooLong", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa:80", nullptr, 0,
     "is no IP address or host name"},
};

}  // namespace endpoint_cases
