// resolveNow(): the addresses of an endpoint's host, looked up at once with the system's
// resolver (the hosts file, DNS), for what must know before the loop runs: a listener
// opening, the configuration check refusing an Ember+ address that names nothing.
//   resolveNow({"localhost", 9000})      [127.0.0.1:9000, ...]
//   resolveNow({"nosuch.invalid", 9000}) "cannot resolve 'nosuch.invalid': Host not found ..."
// A numeric address is taken as it is, without a lookup. A consumer's connection
// resolves on the loop instead (an asynchronous resolver), at every attempt.
//
// Blocks for as long as the lookup takes; host thread, before the loop runs.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

#include "net/endpoint.h"

namespace orva::net {

std::variant<std::vector<boost::asio::ip::tcp::endpoint>, std::string> resolveNow(const Endpoint& endpoint);

}  // namespace orva::net
