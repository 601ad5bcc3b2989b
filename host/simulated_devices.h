// The simulated studio: a router, information drivers and GPI devices that live in the
// host, built from the studio configuration (studio_config.h). They implement the
// device interfaces (devices.h) and report every revertive at once to DeviceEvents.
//
// - A write or a set is answered with the slot's revertive even when the value did not
//   change.
// - A GPI input follows its output as GpiFollow says, scheduled on the event loop after
//   the rule's delay.
// - An information driver with record-writes keeps its newest 1,000 writes with their
//   times, for `devices` ("write at 2.000: slot 1007 \"1\""), which also says how many
//   older ones were dropped.
//
// The loop and the events must outlive the devices. Host thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/devices.h"
#include "host/event_loop.h"
#include "host/registrations.h"
#include "host/studio.h"
#include "host/studio_config.h"

namespace orva::host {

// Adds one simulated device per configured device to the studio; returns the problems
// (a number given twice).
std::vector<std::string> addSimulatedDevices(Studio& studio, std::vector<DeviceConfig> devices, EventLoop& loop,
                                             DeviceEvents& events);

// The registrations, polls and revertives every simulated device shares; a kind gives
// its revertives and its part of `devices`.
template <class Interface>
class SimulatedDevice : public Interface {
public:
    SimulatedDevice(DeviceConfig config, DeviceEvents& events) : config_(std::move(config)), events_(events) {}

    int number() const final { return config_.number; }
    std::string name() const final { return config_.name; }
    Failure registerRange(int first, int last, bool add) final;
    Failure unregisterAll() final;
    Failure poll(int first, int last) final;
    bool isRegistered(int index) const final;
    void describe(std::ostream& out) const final;

protected:
    virtual Revertive revertiveOf(int index) const = 0;
    virtual void describeState(std::ostream& out) const = 0;
    // Reports the index's new state, and its revertive when it is registered.
    void changed(int index);
    std::string label() const { return "device " + std::to_string(config_.number); }

    DeviceConfig config_;

private:
    DeviceEvents& events_;
    Registrations registrations_;
};

class SimulatedRouter final : public SimulatedDevice<RouterDevice> {
public:
    SimulatedRouter(DeviceConfig config, DeviceEvents& events);
    Failure route(std::string_view destination, std::string_view source) override;
    std::vector<RouterSource> sources() const override { return config_.sources; }
    std::vector<RouterDestination> destinations() const override;

private:
    Revertive revertiveOf(int index) const override;
    void describeState(std::ostream& out) const override;

    std::map<int, int> routes_;  // destination -> source
};

class SimulatedInfoDriver final : public SimulatedDevice<InfoDriver> {
public:
    SimulatedInfoDriver(DeviceConfig config, const EventLoop& loop, DeviceEvents& events);
    Failure write(int index, const std::string& text) override;
    std::map<int, std::string> slots() const override { return slots_; }
    static constexpr std::size_t keptWrites = 1000;
    // The newest writes received with record-writes, oldest first.
    std::vector<RecordedWrite> writes() const override { return {writes_.begin(), writes_.end()}; }
    // How many older writes were dropped to keep keptWrites.
    std::uint64_t droppedWrites() const { return droppedWrites_; }

private:
    Revertive revertiveOf(int index) const override;
    void describeState(std::ostream& out) const override;

    const EventLoop& loop_;
    std::map<int, std::string> slots_;
    std::deque<RecordedWrite> writes_;
    std::uint64_t droppedWrites_ = 0;
};

class SimulatedGpi final : public SimulatedDevice<GpiDevice> {
public:
    SimulatedGpi(DeviceConfig config, EventLoop& loop, DeviceEvents& events);
    ~SimulatedGpi() override;
    int pointCount() const override { return config_.gpiPoints; }
    Failure set(int point, bool state) override;
    Failure setFault(int input, FollowFault fault) override;
    std::map<int, int> points() const override;
    std::vector<GpiFollow> follows() const override { return config_.follows; }

private:
    Revertive revertiveOf(int index) const override;
    void describeState(std::ostream& out) const override;
    void followSwitch(int output);

    EventLoop& loop_;
    // The state of point p at p - 1: a revertive looks it up with no search.
    std::vector<int> states_;
    // The point's state, or null for a point the device does not have.
    const int* state(int point) const {
        return point >= 1 && static_cast<std::size_t>(point) <= states_.size()
                   ? &states_[static_cast<std::size_t>(point) - 1]
                   : nullptr;
    }
    int* state(int point) { return const_cast<int*>(std::as_const(*this).state(point)); }
    std::map<int, int> switchesSeen_;  // follow input -> switches of its output
    // Shared with the follows it scheduled, which do nothing once the device is gone.
    std::shared_ptr<SimulatedGpi*> self_;
};

}  // namespace orva::host
