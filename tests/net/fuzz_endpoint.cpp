// Any bytes as an [ADDR:]PORT text: parsed, and what parses written and parsed again
// to the same endpoint.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/endpoint.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orva::net;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = parseEndpoint(text);
    if (const auto* endpoint = std::get_if<Endpoint>(&parsed)) {
        const auto again = parseEndpoint(endpointText(*endpoint));
        if (!std::holds_alternative<Endpoint>(again) || std::get<Endpoint>(again) != *endpoint) {
            std::abort();
        }
    }
    parseHost(text);
    return 0;
}
