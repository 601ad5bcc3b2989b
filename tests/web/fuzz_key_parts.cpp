// Any bytes, read as a request target and (after the first newline) a Cookie header,
// give a value inside the input that holds none of its separators, or none; never a
// crash or a read out of bounds.
#include <cstdint>
#include <optional>
#include <string_view>

#include "web/access_key.h"

namespace {

void checkInside(std::string_view input, std::optional<std::string_view> value, char separator) {
    if (!value) {
        return;
    }
    const bool inside = value->data() >= input.data() && value->data() + value->size() <= input.data() + input.size();
    if (!inside || value->find(separator) != std::string_view::npos) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string_view target = input.substr(0, newline);
    const std::string_view cookies = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    checkInside(target, orva::web::queryValue(target, "token"), '&');
    checkInside(cookies, orva::web::cookieValue(cookies, "orva_key_8080"), ';');
    return 0;
}
