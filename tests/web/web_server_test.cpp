// The browser console's server on 127.0.0.1 with a port the system chooses, driven by
// this thread as the host's loop drives it, and a plain socket client on another
// thread speaking HTTP and WebSocket frames byte by byte. Every wait is bounded.
#include "web/web_server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "tests/support/row_name.h"
#include "tests/web/web_test_helpers.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using namespace orva::web;
using orva::host::HostSession;
using orva::host::SessionOptions;

// A TCP client with a 5 s limit on every read.
class Client {
public:
    explicit Client(std::uint16_t port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        timeval limit{5, 0};
        setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    ~Client() { ::close(socket_); }
    bool connected() const { return connected_; }

    void send(const std::string& bytes) {
        for (std::size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return;
            }
            sent += static_cast<std::size_t>(n);
        }
    }
    // Everything until the peer closes (or the limit).
    std::string readAll() {
        std::string all;
        char buffer[4096];
        for (ssize_t n; (n = ::recv(socket_, buffer, sizeof buffer, 0)) > 0;) {
            all.append(buffer, static_cast<std::size_t>(n));
        }
        return all;
    }
    // Whether the peer closes before the read limit, whatever it sends first.
    bool closedByPeer() {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::recv(socket_, buffer, sizeof buffer, 0)) > 0) {
        }
        return n == 0;
    }
    // Whether nothing (not even an end) comes within `ms`.
    bool quietFor(int ms) {
        pollfd wanted{socket_, POLLIN, 0};
        return ::poll(&wanted, 1, ms) == 0;
    }
    // Exactly `count` bytes, or fewer when the peer closed.
    std::string read(std::size_t count) {
        std::string bytes;
        char buffer[4096];
        while (bytes.size() < count) {
            const ssize_t n = ::recv(socket_, buffer, std::min(sizeof buffer, count - bytes.size()), 0);
            if (n <= 0) {
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        return bytes;
    }
    std::string readHead() {
        std::string head;
        while (head.find("\r\n\r\n") == std::string::npos) {
            const std::string byte = read(1);
            if (byte.empty()) {
                break;
            }
            head += byte;
        }
        return head;
    }

    // A client frame (masked, as a browser sends it) and a server frame's payload.
    void sendFrame(const std::string& payload, unsigned char opcode = 0x1) {
        std::string frame(1, static_cast<char>(0x80 | opcode));
        if (payload.size() < 126) {
            frame += static_cast<char>(0x80 | payload.size());
        } else {
            frame += static_cast<char>(0x80 | 127);
            for (int shift = 56; shift >= 0; shift -= 8) {
                frame += static_cast<char>((payload.size() >> shift) & 0xff);
            }
        }
        const char mask[4] = {0x11, 0x22, 0x33, 0x44};
        frame.append(mask, 4);
        for (std::size_t i = 0; i < payload.size(); ++i) {
            frame += static_cast<char>(payload[i] ^ mask[i % 4]);
        }
        send(frame);
    }
    struct Frame {
        int opcode = -1;  // -1: the connection ended
        std::string payload;
        bool final = true;
    };
    // A whole message: its frame and any continuation frames.
    Frame readFrame() {
        Frame message = readOneFrame();
        while (!message.final && message.opcode != -1) {
            const Frame more = readOneFrame();
            message.payload += more.payload;
            message.final = more.final || more.opcode == -1;
        }
        return message;
    }
    Frame readOneFrame() {
        const std::string head = read(2);
        if (head.size() < 2) {
            return {};
        }
        std::uint64_t length = static_cast<unsigned char>(head[1]) & 0x7f;
        const std::size_t extra = length == 126 ? 2 : length == 127 ? 8 : 0;
        if (extra > 0) {
            const std::string bytes = read(extra);
            length = 0;
            for (const char byte : bytes) {
                length = (length << 8) | static_cast<unsigned char>(byte);
            }
        }
        return {static_cast<unsigned char>(head[0]) & 0x0f, read(length),
                (static_cast<unsigned char>(head[0]) & 0x80) != 0};
    }

private:
    int socket_;
    bool connected_ = false;
};

std::string upgradeRequest(std::uint16_t port, const std::string& origin) {
    const std::string host = "127.0.0.1:" + std::to_string(port);
    return "GET /ws HTTP/1.1\r\nHost: " + host + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n" +
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\nOrigin: " + origin + "\r\n\r\n";
}

class WebServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(session.start());
        auto listening = WebServer::listen(io, orva::net::Endpoint{"127.0.0.1", 0}, console, timeouts);
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<WebServer>>(listening)) << std::get<std::string>(listening);
        server = std::move(std::get<std::unique_ptr<WebServer>>(listening));
        port = server->port();
    }

    // Runs the client on a thread of its own while this thread serves, as the host's
    // loop does, until the client is done (at most 10 s); the client's result.
    template <class Talk>
    auto serveWhile(Talk talk) {
        auto done = std::async(std::launch::async, talk);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
               std::chrono::steady_clock::now() < deadline) {
            serveFor(std::chrono::milliseconds(10));
        }
        return done.get();
    }
    // The session's changes go out with the server's next turn, as BrowserConsole wakes it.
    void serveFor(std::chrono::milliseconds time) {
        server->wake();
        io.run_for(time);
        io.restart();
    }

    boost::asio::io_context io{1};
    HostSession session{web_test::studioWithComponent()};
    std::ostringstream diagnostics;
    WebConsole console{session, diagnostics};
    std::unique_ptr<WebServer> server;
    std::uint16_t port = 0;
    // Short, for the tests of deadlines; each wait of the clients is longer (5 s).
    WebServer::Timeouts timeouts{std::chrono::milliseconds(300), std::chrono::milliseconds(300)};
};

std::string pageRequest(std::uint16_t port, const std::string& connection = "keep-alive") {
    return "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nConnection: " + connection + "\r\n\r\n";
}

struct HttpCase {
    const char* name;
    std::string request;  // %HOST% is the served host
    std::string statusLine;
    std::string inResponse;
};

class WebServerHttpTest : public WebServerTest, public ::testing::WithParamInterface<HttpCase> {};

TEST_P(WebServerHttpTest, AnswersOnlyWithTheBuiltInPage) {
    std::string request = GetParam().request;
    const std::string host = "127.0.0.1:" + std::to_string(port);
    for (std::size_t at; (at = request.find("%HOST%")) != std::string::npos;) {
        request.replace(at, 6, host);
    }
    const std::string response = serveWhile([&] {
        Client client(port);
        client.send(request);
        return client.readAll();
    });
    EXPECT_THAT(response, StartsWith(GetParam().statusLine + "\r\n"));
    EXPECT_THAT(response, HasSubstr(GetParam().inResponse));
}

INSTANTIATE_TEST_SUITE_P(
    Table, WebServerHttpTest,
    ::testing::Values(HttpCase{"Page", "GET / HTTP/1.1\r\nHost: %HOST%\r\nConnection: close\r\n\r\n", "HTTP/1.1 200 OK",
                               "<title>Studio C console</title>"},
                      HttpCase{"Script", "GET /console.js?v=1 HTTP/1.0\r\nHost: %HOST%\r\n\r\n", "HTTP/1.0 200 OK",
                               "Content-Type: text/javascript"},
                      HttpCase{"HeadHasNoBody", "HEAD /console.css HTTP/1.0\r\nHost: %HOST%\r\n\r\n", "HTTP/1.0 200 OK",
                               "Content-Length: "},
                      HttpCase{"Favicon", "GET /favicon.ico HTTP/1.0\r\nHost: %HOST%\r\n\r\n", "HTTP/1.0 200 OK",
                               "Content-Type: image/svg+xml"},
                      HttpCase{"NoSuchFile", "GET /../CMakeLists.txt HTTP/1.0\r\nHost: %HOST%\r\n\r\n",
                               "HTTP/1.0 404 Not Found", "Not found."},
                      HttpCase{"OnlyGet", "POST / HTTP/1.0\r\nHost: %HOST%\r\nContent-Length: 0\r\n\r\n",
                               "HTTP/1.0 405 Method Not Allowed", "Allow: GET, HEAD"},
                      HttpCase{"OnlyGetEvenWithABody",
                               "POST / HTTP/1.1\r\nHost: %HOST%\r\nContent-Length: 5\r\n\r\nhello",
                               "HTTP/1.1 405 Method Not Allowed", "Only GET and HEAD."},
                      HttpCase{"OtherHost", "GET / HTTP/1.0\r\nHost: studio.example\r\n\r\n", "HTTP/1.0 403 Forbidden",
                               "reached by its address"},
                      HttpCase{"NoWebSocketThere",
                               "GET /other HTTP/1.1\r\nHost: %HOST%\r\nUpgrade: websocket\r\n"
                               "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                               "Sec-WebSocket-Version: 13\r\nOrigin: http://%HOST%\r\n\r\n",
                               "HTTP/1.1 404 Not Found", "No such WebSocket."},
                      HttpCase{"CrossOriginWebSocket",
                               "GET /ws HTTP/1.1\r\nHost: %HOST%\r\nUpgrade: websocket\r\n"
                               "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                               "Sec-WebSocket-Version: 13\r\nOrigin: http://evil.example\r\n\r\n",
                               "HTTP/1.1 403 Forbidden", "Cross-origin WebSocket refused."}),
    rowName);

TEST_F(WebServerTest, HeadersOverTheLimitEndTheConnection) {
    const std::string response = serveWhile([&] {
        Client client(port);
        client.send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Long: " + std::string(WebServer::maxHeaderBytes, 'x') +
                    "\r\n\r\n");
        return client.readAll();
    });
    EXPECT_EQ(response, "");
}

TEST_F(WebServerTest, AWebSocketClientGetsTheStateAndIsAnswered) {
    const auto frames = serveWhile([&] {
        Client client(port);
        client.send(upgradeRequest(port, "http://127.0.0.1:" + std::to_string(port)));
        std::vector<std::string> got{client.readHead()};
        got.push_back(client.readFrame().payload);  // the state
        got.push_back(client.readFrame().payload);  // the start-up's lines
        client.sendFrame(R"({"type":"press","panel":"20","control":"Page_3","id":1})");
        got.push_back(client.readFrame().payload);  // then its lines and the new state
        client.readFrame();
        client.readFrame();
        client.sendFrame("not json");
        got.push_back(client.readFrame().payload);
        return got;
    });
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_THAT(frames[0], StartsWith("HTTP/1.1 101 Switching Protocols\r\n"));
    EXPECT_THAT(frames[1], StartsWith(R"({"type":"state")"));
    EXPECT_THAT(frames[2], StartsWith(R"({"type":"log")"));
    EXPECT_EQ(frames[3], R"({"type":"answer","id":1})");
    EXPECT_EQ(frames[4], R"({"type":"error","id":null,"text":"malformed JSON at byte 2"})");
    EXPECT_TRUE(session.panels().isShown("3"));
}

TEST_F(WebServerTest, AMessageOverTheLimitClosesTheConnection) {
    const Client::Frame last = serveWhile([&] {
        Client client(port);
        client.send(upgradeRequest(port, "http://127.0.0.1:" + std::to_string(port)));
        client.readHead();
        client.readFrame();
        client.readFrame();
        client.sendFrame(std::string(WebServer::maxMessageBytes + 1, ' '));
        return client.readFrame();
    });
    EXPECT_EQ(last.opcode, 0x8) << "a close frame";
    ASSERT_GE(last.payload.size(), 2u);
    EXPECT_EQ((static_cast<unsigned char>(last.payload[0]) << 8) | static_cast<unsigned char>(last.payload[1]), 1009);
    EXPECT_THAT(diagnostics.str(), HasSubstr("client 1 sent a message over 65536 bytes; it is closed"));
}

TEST_F(WebServerTest, ClosingTheServerTellsItsClientsItGoesAway) {
    std::atomic<bool> connected{false};
    auto talk = std::async(std::launch::async, [&] {
        Client client(port);
        client.send(upgradeRequest(port, "http://127.0.0.1:" + std::to_string(port)));
        client.readHead();
        client.readFrame();
        client.readFrame();
        connected = true;
        return client.readFrame();
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!connected && std::chrono::steady_clock::now() < deadline) {
        serveFor(std::chrono::milliseconds(10));
    }
    server.reset();
    const Client::Frame last = talk.get();
    EXPECT_EQ(last.opcode, 0x8);
    ASSERT_GE(last.payload.size(), 2u);
    EXPECT_EQ((static_cast<unsigned char>(last.payload[0]) << 8) | static_cast<unsigned char>(last.payload[1]), 1001);
}

TEST_F(WebServerTest, AClientThatStopsReadingIsClosedOnceItsSendLimitIsReached) {
    const std::unique_ptr<Client> silent = serveWhile([&] {
        auto client = std::make_unique<Client>(port);
        client->send(upgradeRequest(port, "http://127.0.0.1:" + std::to_string(port)));
        client->readHead();
        client->readFrame();
        client->readFrame();
        return client;  // and reads no more
    });
    // Every change sends the client what changed, here a slot's long text; the kernel's
    // buffers fill first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int turn = 0;
         diagnostics.str().find("stopped reading") == std::string::npos && std::chrono::steady_clock::now() < deadline;
         ++turn) {
        for (int change = 0; change < 100; ++change) {
            ASSERT_FALSE(session.slot(101, 1, std::string(1000, change % 2 == 0 ? 'a' : 'b')));
        }
        serveFor(std::chrono::milliseconds(1));
    }
    // Changes after the drop go to no one.
    for (int change = 0; change < 50; ++change) {
        ASSERT_FALSE(session.route("11", change % 2 == 0 ? "5" : "6"));
        serveFor(std::chrono::milliseconds(1));
    }
    const std::string said = diagnostics.str();
    const std::string closed = "client 1 stopped reading: over " + std::to_string(orva::net::Limits::sendBytes) +
                               " bytes wait to be sent; it is closed";
    ASSERT_THAT(said, HasSubstr(closed));
    EXPECT_EQ(said.find(closed), said.rfind(closed)) << "reported once";
}

struct DeadlineCase {
    const char* name;
    bool pageFirst;     // a whole request for the page is answered first
    std::string after;  // sent then, and then nothing
};

class WebServerDeadlineTest : public WebServerTest, public ::testing::WithParamInterface<DeadlineCase> {};

// A connection that asks for nothing, or too slowly, is closed at its deadline.
TEST_P(WebServerDeadlineTest, ClosesAConnectionThatTakesTooLong) {
    const bool closed = serveWhile([&] {
        Client client(port);
        if (GetParam().pageFirst) {
            client.send(pageRequest(port));
            client.readHead();
        }
        client.send(GetParam().after);
        return client.closedByPeer();
    });
    EXPECT_TRUE(closed);
}

INSTANTIATE_TEST_SUITE_P(Table, WebServerDeadlineTest,
                         ::testing::Values(DeadlineCase{"SaysNothing", false, ""},
                                           DeadlineCase{"HeaderNeverEnds", false,
                                                        "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n"},
                                           DeadlineCase{"IdleAfterAnAnswer", true, ""},
                                           DeadlineCase{"NextHeaderNeverEnds", true, "GET / HTTP/1.1\r\n"}),
                         rowName);

struct CrowdCase {
    const char* name;
    std::size_t sockets;
    bool consoles;  // WebSocket clients; else sockets that send nothing
};

class WebServerCrowdTest : public WebServerTest, public ::testing::WithParamInterface<CrowdCase> {};

// Whoever holds connections open, a page still loads: open consoles are counted apart,
// and idle connections make room.
TEST_P(WebServerCrowdTest, APageStillLoads) {
    const std::string response = serveWhile([&] {
        std::vector<std::unique_ptr<Client>> crowd;
        for (std::size_t open = 0; open < GetParam().sockets; ++open) {
            crowd.push_back(std::make_unique<Client>(port));
            if (GetParam().consoles) {
                crowd.back()->send(upgradeRequest(port, "http://127.0.0.1:" + std::to_string(port)));
                crowd.back()->readHead();
            }
        }
        Client fresh(port);
        fresh.send(pageRequest(port, "close"));
        return fresh.readAll();
    });
    EXPECT_THAT(response, StartsWith("HTTP/1.1 200 OK\r\n"));
    if (!GetParam().consoles) {
        EXPECT_THAT(diagnostics.str(), HasSubstr("orva-host: web: closed the idle connection that waited longest: "
                                                 "64 page loads are pending\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WebServerCrowdTest,
                         ::testing::Values(CrowdCase{"IdleSockets", 100, false},
                                           CrowdCase{"OpenConsoles", WebServer::maxClients, true}),
                         rowName);

class WebServerLongDeadlines : public WebServerTest {
protected:
    WebServerLongDeadlines() { timeouts = {std::chrono::seconds(30), std::chrono::seconds(30)}; }
};

// A browser whose kept-alive connection is closed asks again on a new one; one that has
// just connected has not asked yet. So the kept-alive one goes first, though younger.
TEST_F(WebServerLongDeadlines, RoomIsMadeByClosingAKeptAliveConnectionFirst) {
    const auto [keptClosed, firstOpen] = serveWhile([&] {
        Client first(port);
        Client kept(port);
        kept.send(pageRequest(port));
        const std::string head = kept.readHead();
        const std::size_t length = std::stoul(head.substr(head.find("Content-Length: ") + 16));
        kept.read(length);
        std::vector<std::unique_ptr<Client>> crowd;
        for (std::size_t open = 2; open < WebServer::maxPending; ++open) {
            crowd.push_back(std::make_unique<Client>(port));
        }
        Client newcomer(port);
        return std::pair{kept.closedByPeer(), first.quietFor(300)};
    });
    EXPECT_TRUE(keptClosed);
    EXPECT_TRUE(firstOpen);
}

TEST_F(WebServerTest, ABrowserBeyondTheConsolesAllowedIsRefused) {
    const std::string response = serveWhile([&] {
        std::vector<std::unique_ptr<Client>> consoles;
        for (std::size_t open = 0; open < WebServer::maxClients; ++open) {
            consoles.push_back(std::make_unique<Client>(port));
            consoles.back()->send(upgradeRequest(port, "http://127.0.0.1:" + std::to_string(port)));
            consoles.back()->readHead();
        }
        Client late(port);
        late.send(upgradeRequest(port, "http://127.0.0.1:" + std::to_string(port)));
        return late.readHead();
    });
    EXPECT_THAT(response, StartsWith("HTTP/1.1 503 Service Unavailable\r\n"));
    EXPECT_THAT(diagnostics.str(), HasSubstr("refused a browser: 64 consoles are open"));
}

// A server that asks for its key, as one off loopback does.
class WebServerKeyTest : public WebServerTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(session.start());
        auto listening =
            WebServer::listen(io, orva::net::Endpoint{"127.0.0.1", 0}, console, timeouts, WebServer::Key::Always);
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<WebServer>>(listening)) << std::get<std::string>(listening);
        server = std::move(std::get<std::unique_ptr<WebServer>>(listening));
        port = server->port();
        ASSERT_NE(server->key(), nullptr);
    }

    // The text with %HOST%, %PORT% and %KEY% put in.
    std::string filledIn(std::string text) const {
        const std::pair<std::string, std::string> fields[] = {{"%HOST%", "127.0.0.1:" + std::to_string(port)},
                                                              {"%PORT%", std::to_string(port)},
                                                              {"%KEY%", server->key()->text()}};
        for (const auto& [field, value] : fields) {
            for (std::size_t at; (at = text.find(field)) != std::string::npos;) {
                text.replace(at, field.size(), value);
            }
        }
        return text;
    }

    // The answer's head and its body (as long as its Content-Length says).
    std::string answerTo(const std::string& request) {
        return serveWhile([&] {
            Client client(port);
            client.send(request);
            std::string answer = client.readHead();
            const std::size_t length = answer.find("Content-Length: ");
            if (length != std::string::npos) {
                answer += client.read(std::stoul(answer.substr(length + 16)));
            }
            return answer;
        });
    }
};

struct KeyCase {
    const char* name;
    std::string request;  // %HOST%, %PORT%, %KEY% filled in
    std::string statusLine;
    std::vector<std::string> inResponse;  // filled in likewise
    const char* diagnostic;               // null: none
};

const std::string upgradeHeaders =
    "Upgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
    "Origin: http://%HOST%\r\n";
const char* const noKey = "refused a request without the console's key: open the URL orva-host gave at start";

const KeyCase keyCases[] = {
    {"PageWithoutKey",
     "GET / HTTP/1.1\r\nHost: %HOST%\r\n\r\n",
     "HTTP/1.1 403 Forbidden",
     {"This console asks for its key"},
     noKey},
    {"ScriptWithoutKey", "GET /console.js HTTP/1.1\r\nHost: %HOST%\r\n\r\n", "HTTP/1.1 403 Forbidden", {}, noKey},
    {"WrongKeyInQuery",
     "GET /?token=00000000000000000000000000000000 HTTP/1.1\r\nHost: %HOST%\r\n\r\n",
     "HTTP/1.1 403 Forbidden",
     {"This is not the console's key."},
     "refused a request with a wrong key"},
    {"KeyInQuerySetsTheCookie",
     "GET /?token=%KEY% HTTP/1.1\r\nHost: %HOST%\r\n\r\n",
     "HTTP/1.1 303 See Other",
     {"\r\nSet-Cookie: orva_key_%PORT%=%KEY%; Path=/; HttpOnly; SameSite=Strict\r\n", "\r\nLocation: /\r\n",
      "\r\nReferrer-Policy: no-referrer\r\n"},
     nullptr},
    {"KeyInQueryOfAPageFile",
     "GET /console.css?token=%KEY% HTTP/1.1\r\nHost: %HOST%\r\n\r\n",
     "HTTP/1.1 303 See Other",
     {"\r\nLocation: /console.css\r\n"},
     nullptr},
    // "//elsewhere.example/" as a Location would lead to another site.
    {"KeyInQueryOfAnotherPath",
     "GET //elsewhere.example/?token=%KEY% HTTP/1.1\r\nHost: %HOST%\r\n\r\n",
     "HTTP/1.1 303 See Other",
     {"\r\nLocation: /\r\n"},
     nullptr},
    {"KeyInCookie",
     "GET / HTTP/1.1\r\nHost: %HOST%\r\nCookie: theme=dark; orva_key_%PORT%=%KEY%\r\n\r\n",
     "HTTP/1.1 200 OK",
     {"<title>Studio C console</title>"},
     nullptr},
    {"KeyInCookieOfAnotherPort",
     "GET / HTTP/1.1\r\nHost: %HOST%\r\nCookie: orva_key_1=%KEY%\r\n\r\n",
     "HTTP/1.1 403 Forbidden",
     {},
     noKey},
    {"WrongKeyInCookie",
     "GET / HTTP/1.1\r\nHost: %HOST%\r\nCookie: orva_key_%PORT%=00000000000000000000000000000000\r\n\r\n",
     "HTTP/1.1 403 Forbidden",
     {},
     noKey},
    {"WebSocketWithoutKey",
     "GET /ws HTTP/1.1\r\nHost: %HOST%\r\n" + upgradeHeaders + "\r\n",
     "HTTP/1.1 403 Forbidden",
     {},
     noKey},
    // The query is for the first page load only; a WebSocket shows its cookie.
    {"WebSocketWithKeyInQuery",
     "GET /ws?token=%KEY% HTTP/1.1\r\nHost: %HOST%\r\n" + upgradeHeaders + "\r\n",
     "HTTP/1.1 403 Forbidden",
     {},
     noKey},
    {"WebSocketWithKeyInCookie",
     "GET /ws HTTP/1.1\r\nHost: %HOST%\r\nCookie: orva_key_%PORT%=%KEY%\r\n" + upgradeHeaders + "\r\n",
     "HTTP/1.1 101 Switching Protocols",
     {},
     nullptr},
};

class WebServerKeyCaseTest : public WebServerKeyTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(WebServerKeyCaseTest, TakesOnlyRequestsThatCarryTheKey) {
    const std::string answer = answerTo(filledIn(GetParam().request));
    EXPECT_THAT(answer, StartsWith(GetParam().statusLine + "\r\n"));
    for (const std::string& part : GetParam().inResponse) {
        EXPECT_THAT(answer, HasSubstr(filledIn(part)));
    }
    if (GetParam().diagnostic == nullptr) {
        EXPECT_THAT(diagnostics.str(), ::testing::Not(HasSubstr("refused")));
    } else {
        EXPECT_THAT(diagnostics.str(), HasSubstr(GetParam().diagnostic));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WebServerKeyCaseTest, ::testing::ValuesIn(keyCases), rowName);

// Refusals within one of the loop's turns are one diagnostic and a count at its end,
// however many come.
TEST_F(WebServerKeyTest, RefusalsInATurnAreOneDiagnostic) {
    const std::string request = filledIn("GET / HTTP/1.1\r\nHost: %HOST%\r\n\r\n");
    auto talk = std::async(std::launch::async, [&] {
        for (int attempt = 0; attempt < 3; ++attempt) {
            Client client(port);
            client.send(request);
            client.readHead();
        }
    });
    // Served without a turn (nothing wakes the server), until the client is done.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (talk.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < deadline) {
        io.run_for(std::chrono::milliseconds(10));
        io.restart();
    }
    talk.get();
    serveFor(std::chrono::milliseconds(10));
    EXPECT_EQ(diagnostics.str(),
              "orva-host: web: " + std::string(noKey) + "\norva-host: web: 2 more times: " + noKey + "\n");
}

struct KeyPolicyCase {
    const char* name;
    const char* address;
    WebServer::Key key;
    bool asked;
};

class WebServerKeyPolicyTest : public ::testing::TestWithParam<KeyPolicyCase> {};

TEST_P(WebServerKeyPolicyTest, AsksForAKeyOffLoopbackOrWhenTold) {
    boost::asio::io_context io{1};
    HostSession session(web_test::studioWithComponent());
    std::ostringstream diagnostics;
    WebConsole console(session, diagnostics);
    auto listening = WebServer::listen(io, orva::net::Endpoint{GetParam().address, 0}, console, {}, GetParam().key);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<WebServer>>(listening)) << std::get<std::string>(listening);
    EXPECT_EQ(std::get<std::unique_ptr<WebServer>>(listening)->key() != nullptr, GetParam().asked);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WebServerKeyPolicyTest,
    ::testing::Values(KeyPolicyCase{"Loopback", "127.0.0.1", WebServer::Key::OffLoopback, false},
                      KeyPolicyCase{"EveryInterface", "0.0.0.0", WebServer::Key::OffLoopback, true},
                      KeyPolicyCase{"LoopbackWhenTold", "127.0.0.1", WebServer::Key::Always, true}),
    rowName);

TEST(WebServerListen, NamesTheAddressItCannotListenAt) {
    boost::asio::io_context io{1};
    HostSession session(web_test::studioWithComponent());
    std::ostringstream diagnostics;
    WebConsole console(session, diagnostics);
    auto first = WebServer::listen(io, orva::net::Endpoint{"127.0.0.1", 0}, console);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<WebServer>>(first));
    const std::uint16_t taken = std::get<std::unique_ptr<WebServer>>(first)->port();
    auto second = WebServer::listen(io, orva::net::Endpoint{"127.0.0.1", taken}, console);
    ASSERT_TRUE(std::holds_alternative<std::string>(second));
    EXPECT_THAT(std::get<std::string>(second), HasSubstr("cannot listen at 127.0.0.1:" + std::to_string(taken)));
}

}  // namespace
