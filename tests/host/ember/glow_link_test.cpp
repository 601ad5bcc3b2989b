#include "host/ember/glow_link.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include "ember/s101.h"
#include "host/ember/remote_element.h"
#include "net/limits.h"

namespace orva::host::emberplus {
namespace {

using boost::asio::ip::tcp;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A GlowLink on one end of a loopback connection, what it reports, and the raw peer.
class GlowLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        tcp::acceptor acceptor(io, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
        peer.connect(acceptor.local_endpoint());
        link = GlowLink::start(acceptor.accept(),
                               {
                                   .root = [this](::ember::glow::Root) { ++roots; },
                                   .problem = [this](const std::string& why) { problems.push_back(why); },
                                   .keepAliveAnswered = [this] { ++answers; },
                                   .closed = [this](const std::string& why) { closes.push_back(why); },
                               });
    }
    void TearDown() override { link->close(); }

    // Runs the loop until `done` holds, at most 5 s; whether it did.
    bool runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            io.run_for(std::chrono::milliseconds(5));
            io.restart();
        }
        return done();
    }
    // Runs the loop for a while, for what must not happen.
    void runFor(std::chrono::milliseconds time) {
        io.run_for(time);
        io.restart();
    }
    void peerSends(const ::ember::Bytes& bytes) { boost::asio::write(peer, boost::asio::buffer(bytes)); }
    // What the peer has received so far.
    ::ember::Bytes peerReceived() {
        while (peer.available() > 0) {
            std::vector<std::uint8_t> chunk(peer.available());
            received.insert(received.end(), chunk.begin(), chunk.begin() + peer.read_some(boost::asio::buffer(chunk)));
        }
        return received;
    }

    boost::asio::io_context io;
    tcp::socket peer{io};
    std::shared_ptr<GlowLink> link;
    int roots = 0;
    int answers = 0;
    std::vector<std::string> problems;
    std::vector<std::string> closes;
    ::ember::Bytes received;
    const ::ember::glow::Root listing = RemoteElement(DeviceKind::Router, {1, 1}).directoryRequest();
};

TEST_F(GlowLinkTest, AnswersAKeepAliveAtOnceAndTellsTheAnswersToItsOwn) {
    peerSends(::ember::s101::keepAliveRequest());
    ASSERT_TRUE(runUntil([&] { return peerReceived() == ::ember::s101::keepAliveResponse(); }));
    link->sendKeepAlive();
    ::ember::Bytes both = ::ember::s101::keepAliveResponse();
    const ::ember::Bytes request = ::ember::s101::keepAliveRequest();
    both.insert(both.end(), request.begin(), request.end());
    ASSERT_TRUE(runUntil([&] { return peerReceived() == both; }));
    peerSends(::ember::s101::keepAliveResponse());
    ASSERT_TRUE(runUntil([&] { return answers == 1; }));
    EXPECT_EQ(roots, 0);
    EXPECT_THAT(problems, ElementsAre());
}

TEST_F(GlowLinkTest, DropsAFrameWithABadCrcAndReadsTheNext) {
    ::ember::Bytes broken = ::ember::frame(listing);
    broken[10] ^= 0x01;  // a payload byte: the CRC no longer matches
    peerSends(broken);
    peerSends(::ember::frame(listing));
    ASSERT_TRUE(runUntil([&] { return roots == 1; }));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0], HasSubstr("bad CRC"));
    EXPECT_THAT(closes, ElementsAre());
    EXPECT_TRUE(link->open());
}

TEST_F(GlowLinkTest, APeerThatClosesIsReportedOnce) {
    peer.close();
    ASSERT_TRUE(runUntil([&] { return !closes.empty(); }));
    link->send(listing);  // after the end: nothing more to report
    runFor(std::chrono::milliseconds(50));
    EXPECT_THAT(closes, ElementsAre("connection closed by the peer"));
}

TEST_F(GlowLinkTest, APeerThatStopsReadingIsReportedOnceAtTheSendLimit) {
    // Bigger messages than the listing reach the limit in fewer sends.
    const ::ember::glow::Root large = RemoteElement(DeviceKind::Info, {1}).valueRequest(1, std::string(4000, 'x'));
    for (int sent = 0; closes.empty() && sent < 100000; ++sent) {
        link->send(large);
        if (sent % 64 == 0) {
            runFor(std::chrono::milliseconds(0));
        }
    }
    runUntil([&] { return !closes.empty(); });
    link->send(large);
    runFor(std::chrono::milliseconds(50));
    EXPECT_THAT(closes, ElementsAre("stopped reading: over " + std::to_string(net::Limits::sendBytes) +
                                    " bytes wait to be sent"));
    EXPECT_FALSE(link->open());
}

// The socket takes only some of a gathered send and the rest waits on the loop: every byte
// still arrives once, in order.
TEST(GlowLinkWrites, WhatTheSocketDidNotTakeGoesOutWholeAndInOrder) {
    boost::asio::io_context io;
    tcp::acceptor acceptor(io, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    tcp::socket peer(io, tcp::v4());
    peer.set_option(tcp::socket::receive_buffer_size(4096));
    peer.connect(acceptor.local_endpoint());
    tcp::socket accepted = acceptor.accept();
    accepted.set_option(tcp::socket::send_buffer_size(4096));
    std::vector<std::string> closes;
    auto link =
        GlowLink::start(std::move(accepted), {
                                                 .root = [](::ember::glow::Root) {},
                                                 .problem = [](const std::string&) {},
                                                 .keepAliveAnswered = [] {},
                                                 .closed = [&](const std::string& why) { closes.push_back(why); },
                                             });
    ::ember::Bytes expected;
    for (int message = 0; message < 60; ++message) {
        const std::string text(3000 + message, static_cast<char>('a' + message % 26));
        const ::ember::Bytes framed = ::ember::frame(RemoteElement(DeviceKind::Info, {1}).valueRequest(1, text));
        expected.insert(expected.end(), framed.begin(), framed.end());
        link->send(RemoteElement(DeviceKind::Info, {1}).valueRequest(1, text));
    }
    ::ember::Bytes received;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (received.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
        io.run_for(std::chrono::milliseconds(1));
        io.restart();
        while (peer.available() > 0) {
            std::vector<std::uint8_t> chunk(peer.available());
            received.insert(received.end(), chunk.begin(), chunk.begin() + peer.read_some(boost::asio::buffer(chunk)));
        }
    }
    EXPECT_EQ(received, expected);
    EXPECT_THAT(closes, ElementsAre());
    link->close();
}

TEST_F(GlowLinkTest, ReportsNothingOnceItsOwnerClosedIt) {
    peerSends(::ember::s101::keepAliveResponse());
    peerSends(::ember::frame(listing));
    peer.close();
    link->close();
    runFor(std::chrono::milliseconds(50));
    EXPECT_EQ(roots, 0);
    EXPECT_EQ(answers, 0);
    EXPECT_THAT(closes, ElementsAre());
}

}  // namespace
}  // namespace orva::host::emberplus
