// What one peer can make the host hold, the same for every network front end: the
// browser console's server, the Ember+ provider and the host's Ember+ devices.
//
// - sendBytes: bytes waiting to be sent on one connection. A peer that stops reading
//   reaches it and is dropped with one diagnostic; the others go on.
// - connections: connections one server holds at once; one more is refused and closed.
// - commandsInFlight: commands one Ember+ device has sent (or is about to send) and
//   not seen confirmed; one more is refused.
#pragma once

#include <cstddef>

namespace orva::net {

struct Limits {
    static constexpr std::size_t sendBytes = 1024 * 1024;
    static constexpr std::size_t connections = 64;
    static constexpr std::size_t commandsInFlight = 256;
};

}  // namespace orva::net
