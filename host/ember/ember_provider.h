// EmberProvider: `orva-host --ember [ADDR:]PORT` — the studio served as an Ember+
// tree (studio_tree.h) to its consumers. It is a front end like the console: a
// consumer's change is a call of the session's route, gpi or slot, as an operator's
// would be, so the component sees the revertives it registered for; every device
// change the session publishes (DeviceChanged, whoever caused it) goes to the
// consumers that listen to it. A device that goes away or comes back turns its node's
// isOnline flag for them. What the tree makes in one turn of the loop goes out at the
// end of it, each consumer's in one send, every message framed once for all of them.
//
//   auto provider = EmberProvider::start(session, io, studio, {"127.0.0.1", 0}, log);
//   log: "ember: providing the studio at 127.0.0.1:40613"
//        "ember: consumer 1 (127.0.0.1:51000) connected"
//        "ember: consumer 1: bad CRC (frame has E594, bytes give E494) at byte 0, dropped"
//        "ember: consumer 1 gone: stopped reading: over 1048576 bytes wait to be sent"
//        "ember: refused consumer 127.0.0.1:51022: 64 are connected"
//
// Everything runs as asynchronous operations on `io` (its acceptor, each consumer's
// GlowLink), never on another thread; whoever runs `io` lets the session advance after
// its handlers (so revertives reach the component). Keep-alive requests are answered
// at once; a frame or message that cannot be read is dropped with a line in the log
// and the connection stays up. At most net::Limits::connections consumers at once,
// each with at most net::Limits::sendBytes waiting to be sent. A consumer's take or
// write is the operator's action (operator_action.h) on the device it names, so every
// router and GPI device of the studio can be changed.
//
// The session, `io` and the log outlive the provider. Host thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "host/ember/glow_link.h"
#include "host/ember/studio_tree.h"
#include "host/host_session.h"
#include "net/endpoint.h"
#include "net/guard.h"

namespace orva::host::emberplus {

using Log = std::function<void(const std::string& line)>;

class EmberProvider final : public Observer, private StudioOperations {
public:
    // Listens and subscribes to the session; an endpoint it cannot listen at is an error
    // naming it ("--ember: cannot listen at 127.0.0.1:9000: Address already in use").
    static std::variant<std::unique_ptr<EmberProvider>, std::string> start(HostSession& session,
                                                                           boost::asio::io_context& io,
                                                                           const StudioConfig& studio,
                                                                           const net::Endpoint& endpoint, Log log);
    ~EmberProvider();
    EmberProvider(const EmberProvider&) = delete;
    EmberProvider& operator=(const EmberProvider&) = delete;

    // Where it listens, as bound (the port the system chose for port 0).
    boost::asio::ip::tcp::endpoint bound() const { return bound_; }

    unsigned interest() const override { return Devices; }
    void observe(const Observation& observation) override;

private:
    EmberProvider(HostSession& session, const StudioConfig& studio, boost::asio::ip::tcp::acceptor acceptor, Log log);

    Failure route(int device, int destination, int source) override;
    Failure gpi(int device, int point, bool state) override;
    Failure slot(int device, int index, const std::string& text) override;

    void accept();
    void admit(boost::asio::ip::tcp::socket socket);
    // Sends what the tree made at the end of this turn of the loop.
    void sendSoon();
    // Logs what the tree traced and sends what it made, all of one consumer's in one send.
    void sendPending();
    void drop(int consumer, const std::string& why);

    HostSession& session_;
    StudioTree tree_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::ip::tcp::endpoint bound_;
    Log log_;
    int nextConsumer_ = 1;
    std::map<int, std::shared_ptr<GlowLink>> consumers_;
    std::map<int, std::vector<GlowLink::Framed>> batches_;  // a turn's messages per consumer
    TreeOutput pending_;
    bool sendPosted_ = false;
    net::Guard guard_;  // last: handlers stop before the rest goes
};

}  // namespace orva::host::emberplus
