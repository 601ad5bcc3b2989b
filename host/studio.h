// Studio: the devices the host offers the component, by number, and the instance table
// that names them ("SD 'StC TX State'" gives "101 1"). It owns its devices, whatever
// implements them, and hands them out by number and kind, so the executor and the
// session see only the interfaces of devices.h:
//
//   studio.find<GpiDevice>(301)   the GPI device 301, or "unknown device 301",
//                                 "device 301 is a router device, not a gpi device",
//                                 "device 301 has gone away: <reason>"
//   studio.with<GpiDevice>(301, [](GpiDevice& gpi) { return gpi.set(14, true); })
//                                 the call's Failure, or why there is no such device
//   studio.first<RouterDevice>()  the first router added (what the operator's route
//                                 acts on), or 0
//   studio.numbers<InfoDriver>()  every information driver's number, in the order
//                                 added: 101, 102
//
// A device that has gone away stays owned (anything it scheduled may still name it),
// but is no longer handed out until it comes back. Host thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/devices.h"
#include "host/failure.h"

namespace orva::host {

struct InstanceEntry {
    std::string name;
    int device = 0;
    int index = 0;
};

class Studio {
public:
    // The largest range a registration or poll may name.
    static constexpr std::int64_t maxRange = 4096;

    Studio() = default;
    Studio(const Studio&) = delete;
    Studio& operator=(const Studio&) = delete;

    void addInstances(const std::vector<InstanceEntry>& instances) {
        instances_.insert(instances_.end(), instances.begin(), instances.end());
    }
    // A device whose number is taken already is refused (and destroyed).
    Failure add(std::unique_ptr<Device> device);
    // The device went away (reason) or came back (nothing).
    void setAvailability(int device, const Failure& gone);

    const InstanceEntry* findInstance(std::string_view name) const;

    template <class D>
    std::variant<D*, std::string> find(int number) const {
        auto found = findDevice(number, D::deviceKind);
        if (auto* error = std::get_if<std::string>(&found)) {
            return std::move(*error);
        }
        return static_cast<D*>(std::get<Device*>(found));
    }
    // Calls use(device) with the device of kind D, or gives why there is none.
    template <class D, class Use>
    Failure with(int number, Use&& use) const {
        auto found = find<D>(number);
        if (auto* error = std::get_if<std::string>(&found)) {
            return std::move(*error);
        }
        return use(*std::get<D*>(found));
    }
    template <class D>
    int first() const {
        return firstOfKind(D::deviceKind);
    }
    template <class D>
    std::vector<int> numbers() const {
        return numbersOfKind(D::deviceKind);
    }

    // The first device still making its first connection (Device::connecting), or 0.
    // Asked before and after every operator action: a studio without networked devices
    // tells it without a call.
    int connecting() const { return networked_.empty() ? 0 : firstNetworked(&Device::connecting); }
    // The first device whose commands wait for their confirmation (Device::settling), or 0.
    int settling() const { return networked_.empty() ? 0 : firstNetworked(&Device::settling); }

    // Why a registration or poll may not name the indexes first to last, if it may not.
    static Failure rangeFailure(int first, int last);

    bool isRegistered(int device, int index) const;
    // Every instance, then every device with its state, one item a line.
    std::string describe() const;

private:
    std::variant<Device*, std::string> findDevice(int number, DeviceKind kind) const;
    int firstOfKind(DeviceKind kind) const;
    // The first networked device for which `is` holds, or 0.
    int firstNetworked(bool (Device::*is)() const) const;
    std::vector<int> numbersOfKind(DeviceKind kind) const;

    std::vector<InstanceEntry> instances_;
    std::map<int, std::unique_ptr<Device>> devices_;
    std::vector<Device*> order_;       // the devices in the order added
    std::vector<Device*> networked_;   // of those, the ones on a network
    std::map<int, std::string> gone_;  // device -> why it went away
};

}  // namespace orva::host
