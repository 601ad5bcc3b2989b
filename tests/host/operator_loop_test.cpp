// The program's one loop, seen from outside: the browser console is answered while the
// operator's real-clock wait runs, and a stop signal during a wait with a browser
// attached tears everything down as any other way out does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tests/host/host_program.h"

namespace {

using host_test::HostProgram;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::string_view announcement = "the browser console is at http://127.0.0.1:";

// The port the host announced for its browser console; nothing when it announced none
// in time.
std::optional<int> consolePort(const HostProgram& host) {
    if (!host.waitForOutput(std::string(announcement))) {
        return std::nullopt;
    }
    const std::string output = host.output();
    return std::stoi(output.substr(output.find(announcement) + announcement.size()));
}

// A TCP peer of the browser console; every read is bounded by `patience`.
class Peer {
public:
    static constexpr auto patience = std::chrono::seconds(10);

    explicit Peer(int port) : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    ~Peer() { close(socket_); }

    bool connected() const { return connected_; }
    void send(const std::string& text) const {
        ASSERT_EQ(::send(socket_, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
    }
    // What came until `enough` says it is enough, the peer closed, or patience ran out.
    template <class Enough>
    std::string readUntil(Enough enough) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!enough(received_)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd ready{socket_, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
                break;
            }
            char buffer[4096];
            const ssize_t got = recv(socket_, buffer, sizeof buffer, 0);
            if (got <= 0) {
                break;
            }
            received_.append(buffer, static_cast<std::size_t>(got));
        }
        return received_;
    }

private:
    int socket_;
    bool connected_ = false;
    std::string received_;
};

// Opens the WebSocket of the console's page on the peer; its answer's head.
std::string openWebSocket(Peer& peer, int port) {
    const std::string host = "127.0.0.1:" + std::to_string(port);
    peer.send("GET /ws HTTP/1.1\r\nHost: " + host +
              "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
              "Sec-WebSocket-Version: 13\r\nOrigin: http://" +
              host + "\r\n\r\n");
    return peer.readUntil([](const std::string& got) { return got.find("\r\n\r\n") != std::string::npos; });
}

// A text message as a client sends it: one masked frame (the mask 0 leaves it as is),
// shorter than 126 bytes.
std::string clientFrame(const std::string& text) {
    return std::string{'\x81', static_cast<char>(0x80 | text.size()), '\0', '\0', '\0', '\0'} + text;
}

// The close code of the first close frame among a server's WebSocket frames (after the
// upgrade's head), if there is one.
std::optional<int> closeCode(const std::string& stream) {
    std::size_t at = stream.find("\r\n\r\n");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    for (at += 4; at + 2 <= stream.size();) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(stream[i]); };
        const int opcode = byte(at) & 0x0f;
        std::size_t length = byte(at + 1) & 0x7f;
        std::size_t head = 2;
        if (length == 126 && at + 4 <= stream.size()) {
            length = (byte(at + 2) << 8) | byte(at + 3);
            head = 4;
        } else if (length == 127 && at + 10 <= stream.size()) {
            length = 0;
            for (std::size_t i = 2; i < 10; ++i) {
                length = (length << 8) | byte(at + i);
            }
            head = 10;
        }
        if (opcode == 0x8 && length >= 2 && at + head + 2 <= stream.size()) {
            return (byte(at + head) << 8) | byte(at + head + 1);
        }
        at += head + length;
    }
    return std::nullopt;
}

// The wait is known to run once the parent message before it is in the trace; the
// request is sent then, and its answer must come before the line after the wait ran.
TEST(OperatorLoop, ABrowserIsAnsweredDuringARealClockWait) {
    HostProgram host(false);
    host.start({"--web", "127.0.0.1:0"});
    const std::optional<int> port = consolePort(host);
    ASSERT_TRUE(port) << host.errors();
    host.send("parent before-the-wait\nwait 3000\nparent after-the-wait\n");
    ASSERT_TRUE(host.waitForOutput("before-the-wait"));
    Peer browser(*port);
    ASSERT_TRUE(browser.connected());
    const auto asked = std::chrono::steady_clock::now();
    browser.send("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(*port) + "\r\nConnection: close\r\n\r\n");
    const std::string answer =
        browser.readUntil([](const std::string& got) { return got.find("</html>") != std::string::npos; });
    const auto answeredMs =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - asked).count() /
        1000.0;
    EXPECT_THAT(host.output(), Not(HasSubstr("after-the-wait"))) << "answered before the wait ends";
    EXPECT_THAT(answer, ::testing::StartsWith("HTTP/1.1 200 OK"));
    std::cout << "the browser's answer during the wait took " << answeredMs << " ms\n";
    RecordProperty("answer_ms", std::to_string(answeredMs));
    ASSERT_TRUE(host.waitForOutput("after-the-wait")) << "the wait went on to its end";
    host.send("quit\n");  // with a browser console the host runs on after its input ends
    EXPECT_EQ(host.finish(), 0) << host.errors();
}

// orva-host on the real clock with the browser console, and a browser's WebSocket open
// on it.
class OperatorLoopWithABrowser : public ::testing::Test {
protected:
    void SetUp() override {
        host.start({"--web", "127.0.0.1:0"});
        const std::optional<int> port = consolePort(host);
        ASSERT_TRUE(port) << host.errors();
        browser.emplace(*port);
        ASSERT_TRUE(browser->connected());
        ASSERT_THAT(openWebSocket(*browser, *port), ::testing::StartsWith("HTTP/1.1 101"));
    }

    HostProgram host{false};
    std::optional<Peer> browser;
};

// A browser's parent message during a real-clock wait reaches the component then, and
// the browser gets the component's reply with its answer, before the wait ends.
TEST_F(OperatorLoopWithABrowser, AParentMessageIsRepliedToDuringAWait) {
    host.send("parent before-the-wait\nwait 3000\nparent after-the-wait\n");
    ASSERT_TRUE(host.waitForOutput("before-the-wait"));
    browser->send(clientFrame(R"({"type":"parent","text":"_events","id":7})"));
    const std::string answer = R"({"type":"answer","id":7,"reply":"notify=*"})";
    EXPECT_THAT(browser->readUntil([&](const std::string& got) { return got.find(answer) != std::string::npos; }),
                HasSubstr(answer));
    EXPECT_THAT(host.output(), Not(HasSubstr("after-the-wait"))) << "answered before the wait ends";
    ASSERT_TRUE(host.waitForOutput("after-the-wait"));
    host.send("quit\n");
    EXPECT_EQ(host.finish(), 0) << host.errors();
}

// Ctrl-C in a script's day-long wait, with a browser attached: the component is torn
// down, the browser told the server is going away, and the status is 128 + SIGINT.
TEST_F(OperatorLoopWithABrowser, AnInterruptedWaitTearsDown) {
    host.send("parent before-the-wait\nwait 86400000\n");
    ASSERT_TRUE(host.waitForOutput("before-the-wait"));
    host.kill(SIGINT);
    EXPECT_EQ(host.finish(), 128 + SIGINT);
    for (const char* teardown : {"host>comp destroy", "comp>host AS"}) {
        EXPECT_THAT(host.output(), HasSubstr(teardown));
    }
    const std::string frames = browser->readUntil([](const std::string& got) { return closeCode(got).has_value(); });
    EXPECT_EQ(closeCode(frames), 1001) << "going away";
}

}  // namespace
