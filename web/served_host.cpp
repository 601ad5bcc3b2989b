#include "web/served_host.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

#include <boost/asio/ip/address.hpp>

namespace orva::web {

namespace {

bool sameLetters(std::string_view left, std::string_view right) {
    return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool numericAddress(std::string_view name) {
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
        name = name.substr(1, name.size() - 2);
        if (name.find('%') != std::string_view::npos) {
            return false;  // no zone ids
        }
    } else if (name.find(':') != std::string_view::npos) {
        return false;
    }
    boost::system::error_code error;
    boost::asio::ip::make_address(std::string(name), error);
    return !error;
}

}  // namespace

bool servedHost(std::string_view host, std::uint16_t port) {
    std::string_view name = host;
    unsigned named = 80;
    // The port follows the last colon, unless that colon is inside an IPv6 address.
    if (const std::size_t colon = host.rfind(':');
        colon != std::string_view::npos && host.find(']', colon) == std::string_view::npos) {
        name = host.substr(0, colon);
        const std::string_view digits = host.substr(colon + 1);
        const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), named);
        if (digits.empty() || error != std::errc() || stop != digits.data() + digits.size()) {
            return false;
        }
    }
    return named == port && (sameLetters(name, "localhost") || numericAddress(name));
}

bool sameOrigin(std::string_view origin, std::string_view host) {
    constexpr std::string_view scheme = "http://";
    return origin.size() > scheme.size() && sameLetters(origin.substr(0, scheme.size()), scheme) &&
           sameLetters(origin.substr(scheme.size()), host);
}

}  // namespace orva::web
