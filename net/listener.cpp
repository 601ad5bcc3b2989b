#include "net/listener.h"

#include "net/resolve.h"

namespace orva::net {

using boost::asio::ip::tcp;

std::variant<tcp::acceptor, std::string> listenAt(boost::asio::io_context& io, const Endpoint& endpoint) {
    const std::string where = "cannot listen at " + endpointText(endpoint) + ": ";
    auto resolved = resolveNow(endpoint);
    if (auto* why = std::get_if<std::string>(&resolved)) {
        return where + *why;
    }
    const tcp::endpoint at = std::get<std::vector<tcp::endpoint>>(resolved).front();
    tcp::acceptor acceptor(io);
    boost::system::error_code error;
    acceptor.open(at.protocol(), error);
    if (!error) {
        acceptor.set_option(boost::asio::socket_base::reuse_address(true), error);
    }
    if (!error) {
        acceptor.bind(at, error);
    }
    if (!error) {
        acceptor.listen(boost::asio::socket_base::max_listen_connections, error);
    }
    if (error) {
        return where + error.message();
    }
    return acceptor;
}

std::string boundText(const tcp::endpoint& bound) {
    return endpointText(Endpoint{bound.address().to_string(), bound.port()});
}

std::optional<std::string> loopbackWarning(std::string_view what, const tcp::endpoint& bound, std::string_view risk) {
    if (bound.address().is_loopback()) {
        return std::nullopt;
    }
    return "warning: " + std::string(what) + " listens at " + boundText(bound) +
           ", not on loopback: " + std::string(risk);
}

}  // namespace orva::net
