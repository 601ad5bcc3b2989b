// listenAt(): an acceptor on the loop for a network front end (the browser console's
// server, the Ember+ provider), bound and listening at the endpoint: its host resolved
// (the first address), port 0 letting the system choose. The failure names the
// endpoint: "cannot listen at 127.0.0.1:8080: Address already in use".
//
// loopbackWarning(): the one warning of a front end that more than this machine can
// reach, naming the address and port actually bound and what that risks:
//   loopbackWarning("the Ember+ provider", 0.0.0.0:40613, "Ember+ has no authentication")
//     "warning: the Ember+ provider listens at 0.0.0.0:40613, not on loopback: Ember+
//      has no authentication"
// and nothing for 127.0.0.0/8 or ::1.
//
// Host thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "net/endpoint.h"

namespace orva::net {

std::variant<boost::asio::ip::tcp::acceptor, std::string> listenAt(boost::asio::io_context& io,
                                                                   const Endpoint& endpoint);

std::optional<std::string> loopbackWarning(std::string_view what, const boost::asio::ip::tcp::endpoint& bound,
                                           std::string_view risk);

// "127.0.0.1:40613", "[::1]:40613"
std::string boundText(const boost::asio::ip::tcp::endpoint& bound);

}  // namespace orva::net
