#include "net/endpoint.h"

#include <algorithm>
#include <charconv>

#include <boost/asio/ip/address.hpp>

namespace orva::net {

namespace {

constexpr std::size_t maxHostNameLength = 253;
constexpr std::size_t maxLabelLength = 63;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isLetterOrDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Host name syntax: dot-separated labels of letters, digits and inner hyphens, the last
// one not all digits (so "1.2.3.999" is a bad address, not a name).
bool isHostName(std::string_view name) {
    if (name.empty() || name.size() > maxHostNameLength) {
        return false;
    }
    std::string_view last;
    for (std::size_t start = 0;;) {
        const std::size_t dot = std::min(name.find('.', start), name.size());
        const std::string_view label = name.substr(start, dot - start);
        if (label.empty() || label.size() > maxLabelLength || label.front() == '-' || label.back() == '-' ||
            !std::ranges::all_of(label, [](char c) { return isLetterOrDigit(c) || c == '-'; })) {
            return false;
        }
        last = label;
        if (dot == name.size()) {
            break;
        }
        start = dot + 1;
    }
    return !std::ranges::all_of(last, isDigit);
}

std::variant<std::string, std::string> numericAddress(std::string_view text, int family) {
    boost::system::error_code error;
    const auto address = boost::asio::ip::make_address(std::string(text), error);
    if (error || text.find('%') != std::string_view::npos || (family == 4 && !address.is_v4()) ||
        (family == 6 && !address.is_v6())) {
        return std::variant<std::string, std::string>(std::in_place_index<1>, "");
    }
    return std::variant<std::string, std::string>(std::in_place_index<0>, address.to_string());
}

std::variant<std::string, std::string> refusedHost(std::string_view text, std::string_view why) {
    return std::variant<std::string, std::string>(std::in_place_index<1>,
                                                  "'" + std::string(text) + "' " + std::string(why));
}

// PORT: 0 to 65535 in decimal digits.
std::variant<std::uint16_t, std::string> parsePort(std::string_view text) {
    unsigned port = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (text.empty() || error != std::errc() || stop != text.data() + text.size() || port > 65535) {
        return "'" + std::string(text) + "' is no port from 0 to 65535";
    }
    return static_cast<std::uint16_t>(port);
}

}  // namespace

std::string hostText(std::string_view host) {
    return host.find(':') == std::string_view::npos ? std::string(host) : "[" + std::string(host) + "]";
}

std::string endpointText(const Endpoint& endpoint) {
    return hostText(endpoint.host) + ":" + std::to_string(endpoint.port);
}

std::variant<std::string, std::string> parseHost(std::string_view text) {
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        const std::string_view inner = text.substr(1, text.size() - 2);
        auto address = numericAddress(inner, 6);
        return address.index() == 0 ? address : refusedHost(text, "is no IPv6 address");
    }
    if (text.find(':') != std::string_view::npos) {
        auto address = numericAddress(text, 6);
        return address.index() == 0 ? address : refusedHost(text, "is no IPv6 address");
    }
    if (auto address = numericAddress(text, 4); address.index() == 0) {
        return address;
    }
    if (isHostName(text)) {
        return std::variant<std::string, std::string>(std::in_place_index<0>, std::string(text));
    }
    return refusedHost(text, "is no IP address or host name");
}

std::variant<Endpoint, std::string> parseEndpoint(std::string_view text) {
    const auto refused = [&](const std::string& why) { return "'" + std::string(text) + "': " + why; };
    Endpoint endpoint;
    std::string_view portText = text;
    if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        const std::string_view host = text.substr(0, colon);
        portText = text.substr(colon + 1);
        if (host.find(':') != std::string_view::npos && !(host.starts_with('[') && host.ends_with(']'))) {
            return refused("an IPv6 address goes in brackets");
        }
        auto parsed = parseHost(host);
        if (parsed.index() == 1) {
            return refused(std::get<1>(parsed));
        }
        endpoint.host = std::move(std::get<0>(parsed));
    }
    auto port = parsePort(portText);
    if (auto* why = std::get_if<std::string>(&port)) {
        return refused(*why);
    }
    endpoint.port = std::get<std::uint16_t>(port);
    return endpoint;
}

}  // namespace orva::net
