// Where the browser console listens, from the operator's --web [ADDR:]PORT:
//   "8080"              127.0.0.1 port 8080 (loopback unless told otherwise)
//   "0"                 127.0.0.1, a port the system chooses
//   "0.0.0.0:8080"      every IPv4 interface, port 8080
//   "[::1]:8080"        an IPv6 address goes in brackets
// The address must be a numeric IPv4 or IPv6 address (no host names), the port 0 to
// 65535. A text that is neither gives a Failure naming it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace orva::web {

struct ListenAddress {
    std::string address = "127.0.0.1";  // without brackets
    std::uint16_t port = 0;
    // Only the loopback interface can reach it (127.0.0.0/8, ::1).
    bool loopback() const;
    // As a URL's host part: "127.0.0.1", "[::1]".
    std::string urlHost() const;
};

std::variant<ListenAddress, std::string> parseListenAddress(std::string_view text);

}  // namespace orva::web
