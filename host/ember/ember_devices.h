// The studio's devices reached over Ember+: a device of studio.xml with ember-port
// (studio_config.h) is a consumer of that provider instead of a simulation. It
// implements the same interface (devices.h), so the session and the executor do not
// know the difference:
//   - a router's route is a connection of the provider's matrix; GPI sets and info
//     writes are new values of the parameters below the configured node;
//   - the provider's answers and its own changes come back as DeviceEvents: changed()
//     for every index, revertive() for the registered ones (and for each index of a
//     poll, answered from the last state read, or once the first reading is in);
//   - liveness: while connected the device asks the provider for a keep-alive every
//     keepAliveIntervalMs; a provider that leaves one unanswered for silenceTimeoutMs
//     (stopped, hung, its machine gone) is gone, as if it had closed the connection;
//   - a command asks for a keep-alive and is sent once the provider has answered it
//     (and before its deadline), so a provider that has fallen silent never receives
//     it and cannot carry it out late; every command has confirmTimeoutMs from when it
//     was made to be confirmed (the provider reporting the index in the state asked
//     for). The first report of the index after it was sent answers it: another state,
//     or a take answered with a disposition of locked, is a refusal ("gpi 39 1 on device
//     301 was refused by the provider: point 39 is read-only; it stays 0"). One that
//     gets no answer in time is reported ("route 12 <- 3 on device 201 was not confirmed
//     within 2000 ms", with "; not sent: ..." when it was kept back, and the provider's
//     word where it listed the index as read-only), and so is one whose connection is
//     lost first; each goes to DeviceEvents::refused and is forgotten: a later report
//     of that index is just the provider's state. At most
//     net::Limits::commandsInFlight wait at once; one more is refused;
//   - the device tells the steps of its connection (DeviceEvents::connection): "device
//     201 connected to its Ember+ provider at 127.0.0.1:9000" each time it connects,
//     "device 201 listed: its Ember+ provider answered the listing of 1.1" once, the
//     first time; after that going away and coming back are its availability;
//   - when the connection is lost (or cannot be made, or the listing gets no answer
//     within listingTimeoutMs, or shows an element of the wrong kind at ember-path:
//     "ember-path 1.1 is a node; a router needs a matrix") the device reports that it
//     has gone away, once, naming the reason (each command not yet confirmed is told
//     on a line of its own), and
//     tries again after retryFirstMs, doubling up to retryMostMs. Once the element is
//     listed again (its state read afresh) the device is back and the registered
//     indexes get their revertives. While it is away the studio refuses commands for it
//     (the executor reports each one); one made before the first listing is in is
//     refused the same way.
//
// Every deadline runs on the real clock (steady_timer), whatever clock the component
// runs on; all I/O and waits are asynchronous operations on `io`, and whoever runs it
// lets the session advance after its handlers, so revertives reach the component.
// emberOrSimulatedDevices() is the session's DeviceProvider for a studio that mixes
// both kinds; devices are added in their configured order. `io` and the events
// outlive the devices. Host thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "host/device_provider.h"
#include "host/ember/ember_provider.h"
#include "host/ember/glow_link.h"
#include "host/ember/remote_element.h"
#include "host/registrations.h"
#include "net/guard.h"

namespace orva::host::emberplus {

inline constexpr std::int64_t listingTimeoutMs = 3000;
inline constexpr std::int64_t retryFirstMs = 250;
inline constexpr std::int64_t retryMostMs = 8000;
inline constexpr std::int64_t keepAliveIntervalMs = 1000;
inline constexpr std::int64_t silenceTimeoutMs = 3000;
inline constexpr std::int64_t confirmTimeoutMs = 2000;

// Simulated devices for the entries without ember-port, Ember+ devices for the others;
// `log` takes what a link drops ("ember: device 201: bad CRC ..., dropped").
DeviceProvider emberOrSimulatedDevices(boost::asio::io_context& io, const Log& log);

template <class Interface>
class EmberDevice : public Interface {
public:
    EmberDevice(DeviceConfig config, DeviceEvents& events, boost::asio::io_context& io, Log log);
    ~EmberDevice() override;

    int number() const final { return config_.number; }
    std::string name() const final { return config_.name; }
    Failure registerRange(int first, int last, bool add) final;
    Failure unregisterAll() final;
    Failure poll(int first, int last) final;
    bool isRegistered(int index) const final;
    bool connecting() const final { return link_ == Link::Connecting && !announcedAway_; }
    bool settling() const final { return !commands_.empty(); }
    bool networked() const final { return true; }
    void describe(std::ostream& out) const final;

protected:
    // Sends a change of `index` to `wanted` once the provider shows it is alive ("route
    // 12 <- 3" names it if it is refused or not confirmed); refused while the element is
    // not listed.
    Failure request(const ::ember::glow::Root& root, const RemoteElement::Update& wanted, std::string what);
    std::string label() const { return "device " + std::to_string(config_.number); }
    // The last state read of each index the provider has told.
    const std::map<int, Revertive>& known() const { return known_; }
    // The state lines of `devices`, as a simulated device of the kind shows them
    // (device_text.h).
    virtual void describeState(std::ostream& out) const = 0;

    DeviceConfig config_;
    RemoteElement remote_;

private:
    enum class Link { Connecting, Ready, Away };
    using Clock = std::chrono::steady_clock;
    struct Command {
        ::ember::glow::Root root;
        RemoteElement::Update wanted;
        std::string what;
        std::uint64_t afterAnswer = 0;  // sent once this many keep-alives were answered
        bool sent = false;
        Clock::time_point due;  // to be confirmed by then
        std::unique_ptr<boost::asio::steady_timer> deadline;
    };

    void connect();
    // Tries the endpoints in turn.
    void connectTo(std::uint64_t attempt, std::vector<boost::asio::ip::tcp::endpoint> endpoints);
    void connected(boost::asio::ip::tcp::socket socket);
    void received(const ::ember::glow::Root& root);
    void lost(const std::string& why);
    void sendKeepAlive();
    void keepAliveAnswered();
    void tick();
    void watchSilence();
    void notConfirmed(std::uint64_t id);
    // Records the index's new state: changed(), and revertive() when it is registered
    // and `revertive`; answers the commands sent for it: confirmed when it is the state
    // asked for and not `locked`, else refused.
    void apply(const RemoteElement::Update& update, bool revertive, bool locked);
    // Tells the operator that the command was refused or not confirmed: `text` follows
    // "<command> on device N ".
    void tellRefused(const Command& command, const std::string& text);
    // "; the provider lists point 39 as read-only" when it does.
    std::string readOnlyNote(int index) const;
    Revertive revertiveOf(int index) const;
    std::string where() const;

    DeviceEvents& events_;
    boost::asio::io_context& io_;
    Log log_;
    Link link_ = Link::Connecting;
    boost::asio::ip::tcp::resolver resolver_;
    std::optional<boost::asio::ip::tcp::socket> connecting_;
    std::shared_ptr<GlowLink> glow_;
    boost::asio::steady_timer deadline_;   // the listing's, then the next attempt's
    boost::asio::steady_timer keepAlive_;  // the next keep-alive request
    boost::asio::steady_timer silence_;    // the oldest unanswered keep-alive's
    // When each unanswered keep-alive was asked: one a second and one per command (of
    // at most net::Limits::commandsInFlight at once), none older than silenceTimeoutMs.
    std::deque<Clock::time_point> unanswered_;
    std::uint64_t asked_ = 0;
    std::uint64_t answered_ = 0;
    bool announcedAway_ = false;
    bool listedOnce_ = false;
    std::int64_t retryMs_ = retryFirstMs;
    std::uint64_t attempt_ = 0;
    Registrations registrations_;
    std::vector<std::pair<int, int>> pendingPolls_;
    std::map<int, Revertive> known_;
    // The indexes the provider's listing or reports gave an access for: writable or not.
    std::map<int, bool> writable_;
    std::map<std::uint64_t, Command> commands_;  // in the order made
    std::uint64_t nextCommand_ = 1;
    net::Guard guard_;  // last: its handlers stop before the rest goes
};

class EmberRouter final : public EmberDevice<RouterDevice> {
public:
    using EmberDevice::EmberDevice;
    Failure route(std::string_view destination, std::string_view source) override;
    std::vector<RouterSource> sources() const override { return config_.sources; }
    std::vector<RouterDestination> destinations() const override;

private:
    void describeState(std::ostream& out) const override;
};

class EmberInfoDriver final : public EmberDevice<InfoDriver> {
public:
    using EmberDevice::EmberDevice;
    Failure write(int index, const std::string& text) override;
    std::map<int, std::string> slots() const override;
    std::vector<RecordedWrite> writes() const override { return {}; }

private:
    void describeState(std::ostream& out) const override;
};

class EmberGpi final : public EmberDevice<GpiDevice> {
public:
    using EmberDevice::EmberDevice;
    int pointCount() const override { return config_.gpiPoints; }
    Failure set(int point, bool state) override;
    Failure setFault(int input, FollowFault fault) override;
    std::map<int, int> points() const override;
    // The provider's circuits are its own: no input follows here.
    std::vector<GpiFollow> follows() const override { return {}; }

private:
    void describeState(std::ostream& out) const override;
};

}  // namespace orva::host::emberplus
