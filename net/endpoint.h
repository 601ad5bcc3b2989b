// Endpoint: where a network front end listens or a consumer connects, written
// [ADDR:]PORT wherever the operator gives one (--web, --ember, studio.xml's
// ember-address and ember-port):
//   "9000"                 127.0.0.1 port 9000 (loopback unless told otherwise)
//   "0"                    127.0.0.1, a port the system chooses (a listener only)
//   "0.0.0.0:9000"         every IPv4 interface
//   "[::1]:9000"           an IPv6 address goes in brackets
//   "localhost:9000"       a host name, looked up by the system's resolver when used
//   "studio-b.local:9000"
// A text that is none of these gives a Failure naming it and the part at fault:
//   "'::1:80': an IPv6 address goes in brackets"
//   "'a_b:80': 'a_b' is no IP address or host name"
//   "'70000': '70000' is no port from 0 to 65535"
// Parsing looks nothing up: resolution is resolveNow() or an asynchronous resolver.
//
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace orva::net {

struct Endpoint {
    std::string host = "127.0.0.1";  // an IPv4 or IPv6 address (no brackets) or a host name
    std::uint16_t port = 0;
    bool operator==(const Endpoint&) const = default;
};

// "127.0.0.1:9000", "[::1]:9000", "localhost:9000": the form parseEndpoint() reads.
std::string endpointText(const Endpoint& endpoint);
// A host as an URL or endpoint text shows it: an IPv6 address in brackets.
std::string hostText(std::string_view host);

// [ADDR:]PORT as above.
std::variant<Endpoint, std::string> parseEndpoint(std::string_view text);
// ADDR alone, as studio.xml's ember-address gives it: an IPv4 address, an IPv6 address
// (brackets optional) or a host name; the host without brackets, or why not.
std::variant<std::string, std::string> parseHost(std::string_view text);

}  // namespace orva::net
