// The browser console's answer while the operator waits: one HTTP request for the page,
// made by a client on the program's own loop, answered while a real-clock `wait` of a
// day runs (the answer ends the wait), beside the same request answered while the loop
// does nothing else. Manual time: each iteration is the time from the request's first
// byte sent to the last byte of the answer read.
//   orva_benchmarks --benchmark_filter=BM_BrowserAnswer
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include "host/host_session.h"
#include "host/interruption.h"
#include "host/simulated_devices.h"
#include "web/web_console.h"
#include "web/web_server.h"

namespace {

using namespace orva::host;
using tcp = boost::asio::ip::tcp;

// One request for the page over a connection of its own, on the loop; `answered` is
// called with the answer and the time it took.
class PageRequest : public std::enable_shared_from_this<PageRequest> {
public:
    using Answered = std::function<void(const std::string&, std::chrono::steady_clock::duration)>;
    PageRequest(boost::asio::io_context& io, std::uint16_t port, Answered answered)
        : socket_(io),
          request_("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nConnection: close\r\n\r\n"),
          port_(port),
          answered_(std::move(answered)) {}

    void start() {
        socket_.async_connect(tcp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), port_),
                              [self = shared_from_this()](const boost::system::error_code& error) {
                                  if (error) {
                                      self->answered_("", {});
                                      return;
                                  }
                                  self->started_ = std::chrono::steady_clock::now();
                                  boost::asio::async_write(
                                      self->socket_, boost::asio::buffer(self->request_),
                                      [self](const boost::system::error_code&, std::size_t) { self->read(); });
                              });
    }

private:
    void read() {
        boost::asio::async_read(socket_, boost::asio::dynamic_buffer(answer_),
                                [self = shared_from_this()](const boost::system::error_code&, std::size_t) {
                                    // The server closes the connection after its answer.
                                    self->answered_(self->answer_, std::chrono::steady_clock::now() - self->started_);
                                });
    }

    tcp::socket socket_;
    std::string request_;
    std::uint16_t port_;
    Answered answered_;
    std::string answer_;
    std::chrono::steady_clock::time_point started_;
};

// range(0): 1 while the operator waits, 0 while the loop has nothing else to do.
void BM_BrowserAnswer(benchmark::State& state) {
    const bool duringWait = state.range(0) == 1;
    boost::asio::io_context io{1};
    SessionOptions options;
    options.componentPath = ORVA_COMPONENT_PATH;
    options.panelFolder = ORVA_SOURCE_ROOT "/panels";
    options.configFolder = ORVA_SOURCE_ROOT "/config";
    options.workstation = 3;
    options.devices = addSimulatedDevices;
    options.loop = &io;
    HostSession session(options);
    std::ostringstream diagnostics;
    orva::web::WebConsole console(session, diagnostics);
    auto listening = orva::web::WebServer::listen(io, orva::net::Endpoint{"127.0.0.1", 0}, console);
    if (session.start() || !std::holds_alternative<std::unique_ptr<orva::web::WebServer>>(listening)) {
        state.SkipWithError("the session or the server did not start");
        return;
    }
    const auto server = std::move(std::get<std::unique_ptr<orva::web::WebServer>>(listening));
    Interruption answered;
    for (auto _ : state) {
        bool ok = false;
        std::chrono::steady_clock::duration took{};
        std::make_shared<PageRequest>(io, server->port(), [&](const std::string& answer, auto time) {
            ok = answer.starts_with("HTTP/1.1 200 OK") && answer.ends_with("</html>\n");
            took = time;
            answered.raise(SIGUSR1);  // ends the wait, or the idle loop's run
        })->start();
        if (duringWait) {
            session.wait(HostSession::longestWaitMs, &answered);
        } else {
            while (!answered.raised() && io.run_one() > 0) {
            }
        }
        answered.clear();
        if (!ok) {
            state.SkipWithError("the page was not answered in full");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(took).count());
    }
}
BENCHMARK(BM_BrowserAnswer)->ArgNames({"during_wait"})->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
