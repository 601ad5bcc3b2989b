#include "web/listen_address.h"

#include <charconv>

#include <boost/asio/ip/address.hpp>

namespace orva::web {

namespace {

std::variant<ListenAddress, std::string> refused(std::string_view text, std::string_view why) {
    return "--web '" + std::string(text) + "': " + std::string(why) + " (give [ADDR:]PORT, e.g. 8080 or 0.0.0.0:8080)";
}

}  // namespace

bool ListenAddress::loopback() const {
    boost::system::error_code error;
    const auto ip = boost::asio::ip::make_address(address, error);
    return !error && ip.is_loopback();
}

std::string ListenAddress::urlHost() const {
    return address.find(':') == std::string::npos ? address : "[" + address + "]";
}

std::variant<ListenAddress, std::string> parseListenAddress(std::string_view text) {
    ListenAddress listen;
    std::string_view portText = text;
    if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        std::string_view address = text.substr(0, colon);
        portText = text.substr(colon + 1);
        if (address.size() >= 2 && address.front() == '[' && address.back() == ']') {
            address = address.substr(1, address.size() - 2);
        } else if (address.find(':') != std::string_view::npos) {
            return refused(text, "an IPv6 address goes in brackets");
        }
        boost::system::error_code error;
        const auto ip = boost::asio::ip::make_address(std::string(address), error);
        if (error || address.find('%') != std::string_view::npos) {
            return refused(text, "'" + std::string(address) + "' is no numeric IP address");
        }
        listen.address = ip.to_string();
    }
    unsigned port = 0;
    const auto [stop, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (portText.empty() || error != std::errc() || stop != portText.data() + portText.size() || port > 65535) {
        return refused(text, "'" + std::string(portText) + "' is no port from 0 to 65535");
    }
    listen.port = static_cast<std::uint16_t>(port);
    return listen;
}

}  // namespace orva::web
