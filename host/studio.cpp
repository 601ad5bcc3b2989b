#include "host/studio.h"

#include <sstream>

namespace orva::host {

Failure Studio::add(std::unique_ptr<Device> device) {
    const int number = device->number();
    Device* const added = device.get();
    if (!devices_.emplace(number, std::move(device)).second) {
        return "device " + std::to_string(number) + " appears twice";
    }
    order_.push_back(added);
    if (added->networked()) {
        networked_.push_back(added);
    }
    return std::nullopt;
}

void Studio::setAvailability(int device, const Failure& gone) {
    if (gone) {
        gone_[device] = *gone;
    } else {
        gone_.erase(device);
    }
}

const InstanceEntry* Studio::findInstance(std::string_view name) const {
    for (const InstanceEntry& instance : instances_) {
        if (instance.name == name) {
            return &instance;
        }
    }
    return nullptr;
}

std::variant<Device*, std::string> Studio::findDevice(int number, DeviceKind kind) const {
    const auto label = [number] { return "device " + std::to_string(number); };
    const auto found = devices_.find(number);
    if (found == devices_.end()) {
        return "unknown " + label();
    }
    if (found->second->kind() != kind) {
        return label() + " is a " + std::string(kindName(found->second->kind())) + " device, not a " +
               std::string(kindName(kind)) + " device";
    }
    if (const auto gone = gone_.find(number); gone != gone_.end()) {
        return label() + " has gone away: " + gone->second;
    }
    return found->second.get();
}

int Studio::firstNetworked(bool (Device::*is)() const) const {
    for (const Device* device : networked_) {
        if ((device->*is)()) {
            return device->number();
        }
    }
    return 0;
}

int Studio::firstOfKind(DeviceKind kind) const {
    for (const Device* device : order_) {
        if (device->kind() == kind) {
            return device->number();
        }
    }
    return 0;
}

std::vector<int> Studio::numbersOfKind(DeviceKind kind) const {
    std::vector<int> numbers;
    for (const Device* device : order_) {
        if (device->kind() == kind) {
            numbers.push_back(device->number());
        }
    }
    return numbers;
}

Failure Studio::rangeFailure(int first, int last) {
    if (first > last || static_cast<std::int64_t>(last) - first >= maxRange) {
        return "range " + std::to_string(first) + " to " + std::to_string(last) + " is empty or wider than " +
               std::to_string(maxRange);
    }
    return std::nullopt;
}

bool Studio::isRegistered(int device, int index) const {
    const auto found = devices_.find(device);
    return found != devices_.end() && found->second->isRegistered(index);
}

std::string Studio::describe() const {
    std::ostringstream out;
    for (const InstanceEntry& instance : instances_) {
        out << "instance \"" << instance.name << "\" = device " << instance.device << " index " << instance.index
            << '\n';
    }
    for (const Device* device : order_) {
        device->describe(out);
    }
    return out.str();
}

}  // namespace orva::host
