// EmberProvider: `orva-host --ember [ADDR:]PORT` — the studio served as an Ember+
// tree (studio_tree.h) to any number of consumers at once. It is a front end like the
// console: a consumer's change is a call of the session's route, gpi or slot, as an
// operator's would be, so the component sees the revertives it registered for; every
// device change the session publishes (DeviceChanged, whoever caused it) goes to the
// consumers that listen to it.
//
//   auto provider = EmberProvider::start(session, poller, studio, {"127.0.0.1", 0}, log);
//   log: "ember: providing the studio at 127.0.0.1:40613"
//        "ember: consumer 1 (127.0.0.1:51000) connected"
//        "ember: consumer 1: bad CRC (frame has E594, bytes give E494) at byte 0, dropped"
//
// Keep-alive requests are answered at once; a frame or message that cannot be read is
// dropped with a line in the log and the connection stays up. The sockets are served in
// turn() (network_poller.h), never on another thread. Only the session's first router
// and first GPI device can be changed (those are what its route and gpi act on).
//
// The session, the poller and the log outlive the provider. Host thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "host/ember/glow_link.h"
#include "host/ember/network_poller.h"
#include "host/ember/studio_tree.h"
#include "host/ember/tcp.h"
#include "host/host_session.h"

namespace orva::host::emberplus {

using Log = std::function<void(const std::string& line)>;

class EmberProvider final : public Observer, public Pollable, private StudioOperations {
public:
    // Listens and subscribes to the session; an address it cannot listen on is an error.
    // It serves its consumers in the poller's turns.
    static std::variant<std::unique_ptr<EmberProvider>, std::string> start(HostSession& session,
                                                                           NetworkPoller& poller,
                                                                           const StudioConfig& studio,
                                                                           const Endpoint& endpoint, Log log);
    ~EmberProvider();
    EmberProvider(const EmberProvider&) = delete;
    EmberProvider& operator=(const EmberProvider&) = delete;

    int port() const { return listener_.port(); }

    unsigned interest() const override { return Devices; }
    void observe(const Observation& observation) override;
    void descriptors(std::vector<pollfd>& wanted) override;
    void turn() override;

private:
    EmberProvider(HostSession& session, NetworkPoller& poller, const StudioConfig& studio, TcpListener listener,
                  Log log);

    Failure route(int device, int destination, int source) override;
    Failure gpi(int device, int point, bool state) override;
    Failure slot(int device, int index, const std::string& text) override;

    // Logs what the tree traced and sends what it made, all of one consumer's in one send.
    void sendPending();
    void drop(int consumer, const std::string& why);

    HostSession& session_;
    NetworkPoller& poller_;
    StudioTree tree_;
    TcpListener listener_;
    Log log_;
    int firstRouter_ = 0;
    int firstGpi_ = 0;
    int nextConsumer_ = 1;
    struct Consumer {
        std::string peer;
        GlowLink link;
    };
    std::map<int, Consumer> consumers_;
    TreeOutput pending_;
    bool inTurn_ = false;  // what the tree makes is sent at the end of the turn
};

}  // namespace orva::host::emberplus
