// The studio's devices reached over Ember+: a device of studio.xml with ember-port
// (studio_config.h) is a consumer of that provider instead of a simulation. It
// implements the same interface (devices.h), so the session and the executor do not
// know the difference:
//   - a router's route is a connection of the provider's matrix; GPI sets and info
//     writes are new values of the parameters below the configured node;
//   - the provider's answers and its own changes come back as DeviceEvents: changed()
//     for every index, revertive() for the registered ones (and for each index of a
//     poll, answered from the last state read, or once the first reading is in);
//   - when the connection is lost (or cannot be made, or the listing gets no answer
//     within listingTimeoutMs) the device reports that it has gone away, once, naming
//     the reason and any command that was sent but not yet confirmed, and tries again
//     after retryFirstMs, doubling up to retryMostMs. Once the element is listed again
//     the device is back and the registered indexes get their revertives. While it is
//     away the studio refuses commands for it (the executor reports each one); one sent
//     before the first listing is in is refused the same way.
//
// emberOrSimulatedDevices() is the session's DeviceProvider for a studio that mixes
// both kinds; devices are added in their configured order. The poller, loop and events
// outlive the devices. Host thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/device_provider.h"
#include "host/ember/ember_provider.h"
#include "host/ember/glow_link.h"
#include "host/ember/network_poller.h"
#include "host/ember/remote_element.h"
#include "host/registrations.h"

namespace orva::host::emberplus {

inline constexpr std::int64_t listingTimeoutMs = 3000;
inline constexpr std::int64_t retryFirstMs = 250;
inline constexpr std::int64_t retryMostMs = 8000;

// Simulated devices for the entries without ember-port, Ember+ devices for the others;
// `log` takes what a link drops ("ember: device 201: bad CRC ..., dropped").
DeviceProvider emberOrSimulatedDevices(NetworkPoller& poller, Log log);

template <class Interface>
class EmberDevice : public Interface, public Pollable {
public:
    EmberDevice(DeviceConfig config, EventLoop& loop, DeviceEvents& events, NetworkPoller& poller, Log log);
    ~EmberDevice() override;

    int number() const final { return config_.number; }
    std::string name() const final { return config_.name; }
    Failure registerRange(int first, int last, bool add) final;
    Failure unregisterAll() final;
    Failure poll(int first, int last) final;
    bool isRegistered(int index) const final;
    bool connecting() const final { return link_ == Link::Connecting && !announcedAway_; }
    void describe(std::ostream& out) const final;

    void descriptors(std::vector<pollfd>& wanted) final;
    void turn() final;

protected:
    // Sends a change of `index` ("route 12 <- 3" names it if it is lost); refused while
    // the element is not listed.
    Failure request(const ::ember::glow::Root& root, int index, std::string what);
    std::string label() const { return "device " + std::to_string(config_.number); }
    // The last state read of each index the provider has told.
    const std::map<int, Revertive>& known() const { return known_; }

    DeviceConfig config_;
    RemoteElement remote_;

private:
    enum class Link { Connecting, Ready, Away };

    void connect();
    void lost(const std::string& why);
    // Records the index's new state: changed(), and revertive() when it is registered
    // and `revertive`.
    void apply(const RemoteElement::Update& update, bool revertive);
    Revertive revertiveOf(int index) const;
    std::string where() const;

    EventLoop& loop_;
    DeviceEvents& events_;
    NetworkPoller& poller_;
    Log log_;
    Link link_ = Link::Connecting;
    std::optional<GlowLink> glow_;
    bool announcedAway_ = false;
    std::int64_t retryMs_ = retryFirstMs;
    std::uint64_t attempt_ = 0;
    Registrations registrations_;
    std::vector<std::pair<int, int>> pendingPolls_;
    std::map<int, Revertive> known_;
    std::map<int, std::string> unconfirmed_;  // index -> the command sent
    // Shared with what it scheduled, which does nothing once the device is gone.
    std::shared_ptr<EmberDevice*> self_;
};

class EmberRouter final : public EmberDevice<RouterDevice> {
public:
    using EmberDevice::EmberDevice;
    Failure route(std::string_view destination, std::string_view source) override;
    std::vector<RouterSource> sources() const override { return config_.sources; }
    std::vector<RouterDestination> destinations() const override;
};

class EmberInfoDriver final : public EmberDevice<InfoDriver> {
public:
    using EmberDevice::EmberDevice;
    Failure write(int index, const std::string& text) override;
    std::map<int, std::string> slots() const override;
    std::vector<RecordedWrite> writes() const override { return {}; }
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
};

}  // namespace orva::host::emberplus
