// Which requests the browser console takes: those sent to this server by its address,
// and WebSocket upgrades only from the console's own page.
//
// An HTTP request names the host it was sent to (the Host header). It is taken only
// when that host is a numeric address or "localhost", with the server's port, so that
// a page of another site whose name was made to point at this machine gets nothing
// ("DNS rebinding"). A WebSocket upgrade also names the page that opened it (Origin);
// it is taken only when that is "http://" followed by the same host, so that a page of
// another site open in the same browser cannot drive the studio:
//
//   servedHost("127.0.0.1:8080", 8080)       true
//   servedHost("[::1]:8080", 8080)           true
//   servedHost("localhost:8080", 8080)       true
//   servedHost("studio.example:8080", 8080)  false  a name: it could point anywhere
//   servedHost("127.0.0.1:9090", 8080)       false
//   servedHost("127.0.0.1", 80)              true   port 80 may go unsaid
//   sameOrigin("http://127.0.0.1:8080", "127.0.0.1:8080")    true
//   sameOrigin("http://evil.example", "127.0.0.1:8080")      false
//   sameOrigin("null", "127.0.0.1:8080")                     false  a file or sandboxed page
#pragma once

#include <cstdint>
#include <string_view>

namespace orva::web {

bool servedHost(std::string_view host, std::uint16_t port);
bool sameOrigin(std::string_view origin, std::string_view host);

}  // namespace orva::web
