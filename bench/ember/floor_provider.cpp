// ember_floor_provider: the least a provider can do per change, the floor beside which
// bench/ember/fanout.js measures orva-host --ember and the npm providers. It listens on
// 127.0.0.1 (a port the system chooses), says so in orva-host's words ("ember:
// providing the studio at 127.0.0.1:PORT"), answers each frame a consumer sends with one
// message, and for each line "route TARGET SOURCE" on its standard input encodes the
// change once (a QualifiedMatrix 1.1 with the one connection) and sends it to every
// consumer in one send each; "quit" or the end of the input ends it. No tree, no
// component, no queue: a consumer that would block the send holds it up. At most
// net::Limits::connections consumers at once; one more is closed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <istream>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>
#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include "ember/glow_stream.h"
#include "net/limits.h"

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
namespace glow = ::ember::glow;

::ember::Bytes routeMessage(std::int32_t target, std::uint32_t source) {
    glow::Connection connection;
    connection.target = target;
    connection.sources = {source};
    return ::ember::frame(
        glow::Root{glow::RootElements{{glow::Matrix{glow::Path{1, 1}, std::nullopt, std::nullopt, std::nullopt,
                                                    std::nullopt, std::vector<glow::Connection>{connection}}}}});
}

class Floor {
public:
    explicit Floor(asio::io_context& io)
        : io_(io),
          acceptor_(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)),
          input_(io, ::dup(STDIN_FILENO)),
          answer_(routeMessage(0, 1)) {
        std::cout << "ember: providing the studio at 127.0.0.1:" << acceptor_.local_endpoint().port() << std::endl;
        accept();
        readLine();
    }

private:
    struct Consumer {
        explicit Consumer(tcp::socket s) : socket(std::move(s)) {}
        tcp::socket socket;
        std::array<std::uint8_t, 4096> buffer{};
    };

    void accept() {
        acceptor_.async_accept([this](boost::system::error_code error, tcp::socket socket) {
            if (error) {
                return;
            }
            if (consumers_.size() < orva::net::Limits::connections) {
                socket.set_option(tcp::no_delay(true), error);
                consumers_.emplace_back(std::move(socket));
                read(consumers_.back());
            }
            accept();
        });
    }

    void read(Consumer& consumer) {
        consumer.socket.async_read_some(
            asio::buffer(consumer.buffer),
            [this, &consumer](boost::system::error_code error, std::size_t got) { received(consumer, error, got); });
    }

    // Every frame that comes in (its end byte) is answered with one message; a consumer
    // whose connection ended is forgotten.
    void received(Consumer& consumer, boost::system::error_code error, std::size_t got) {
        if (error) {
            consumers_.remove_if([&consumer](const Consumer& each) { return &each == &consumer; });
            return;
        }
        for (std::size_t i = 0; i < got; ++i) {
            if (consumer.buffer[i] == 0xFF) {
                asio::write(consumer.socket, asio::buffer(answer_), error);
            }
        }
        read(consumer);
    }

    void readLine() {
        asio::async_read_until(input_, line_, '\n', [this](boost::system::error_code error, std::size_t) {
            if (error) {
                io_.stop();
                return;
            }
            std::istream in(&line_);
            std::string line;
            std::getline(in, line);
            std::istringstream words(line);
            std::string command;
            std::int32_t target = 0;
            std::uint32_t source = 0;
            words >> command >> target >> source;
            if (command == "quit") {
                io_.stop();
                return;
            }
            if (command == "route") {
                const ::ember::Bytes message = routeMessage(target, source);
                for (Consumer& consumer : consumers_) {
                    asio::write(consumer.socket, asio::buffer(message), error);
                }
            }
            readLine();
        });
    }

    asio::io_context& io_;
    tcp::acceptor acceptor_;
    asio::posix::stream_descriptor input_;
    asio::streambuf line_{1 << 16};  // a longer line ends the run
    ::ember::Bytes answer_;
    std::list<Consumer> consumers_;  // stable addresses for their reads
};

}  // namespace

int main() {
    asio::io_context io;
    Floor floor(io);
    io.run();
    return 0;
}
