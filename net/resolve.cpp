#include "net/resolve.h"

#include <boost/asio/io_context.hpp>

namespace orva::net {

std::variant<std::vector<boost::asio::ip::tcp::endpoint>, std::string> resolveNow(const Endpoint& endpoint) {
    using boost::asio::ip::tcp;
    boost::system::error_code error;
    const auto numeric = boost::asio::ip::make_address(endpoint.host, error);
    if (!error) {
        return std::vector<tcp::endpoint>{tcp::endpoint(numeric, endpoint.port)};
    }
    boost::asio::io_context io;
    tcp::resolver resolver(io);
    const auto results =
        resolver.resolve(endpoint.host, std::to_string(endpoint.port), tcp::resolver::numeric_service, error);
    if (error || results.empty()) {
        return "cannot resolve '" + endpoint.host + "': " + (error ? error.message() : "no address");
    }
    std::vector<tcp::endpoint> found;
    for (const auto& each : results) {
        found.push_back(each.endpoint());
    }
    return found;
}

}  // namespace orva::net
