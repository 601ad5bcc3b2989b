#include "host/studio_sim.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "host/clock.h"

namespace {

std::string deviceLabel(int device) {
    return "device " + std::to_string(device);
}

bool sameName(std::string_view left, std::string_view right) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(), [&](char a, char b) { return lower(a) == lower(b); });
}

std::string rangesText(const std::vector<std::pair<int, int>>& ranges) {
    std::string text;
    for (const auto& [first, last] : ranges) {
        text += (text.empty() ? "" : ",") + std::to_string(first) + (first == last ? "" : "-" + std::to_string(last));
    }
    return text.empty() ? "none" : text;
}

// Why a registration or poll may not name the indexes first to last, if it may not.
Failure rangeFailure(int first, int last) {
    if (first > last || static_cast<std::int64_t>(last) - first >= StudioSim::maxRange) {
        return "range " + std::to_string(first) + " to " + std::to_string(last) + " is empty or wider than " +
               std::to_string(StudioSim::maxRange);
    }
    return std::nullopt;
}

}  // namespace

StudioSim::StudioSim(StudioConfig config, EventLoop& loop, RevertiveSink sink)
    : loop_(loop), sink_(std::move(sink)), instances_(std::move(config.instances)) {
    for (DeviceConfig& deviceConfig : config.devices) {
        Device device;
        for (const RouterDestination& destination : deviceConfig.destinations) {
            device.routes[destination.index] = destination.source;
        }
        for (const InfoSlot& slot : deviceConfig.slots) {
            device.slots[slot.index] = slot.text;
        }
        for (int point = 1; point <= deviceConfig.gpiPoints; ++point) {
            device.points[point] = 0;
        }
        const int number = deviceConfig.number;
        device.config = std::move(deviceConfig);
        if (devices_.emplace(number, std::move(device)).second) {
            order_.push_back(number);
        }
    }
}

const InstanceEntry* StudioSim::findInstance(std::string_view name) const {
    for (const InstanceEntry& instance : instances_) {
        if (instance.name == name) {
            return &instance;
        }
    }
    return nullptr;
}

StudioSim::Device* StudioSim::find(int device) {
    const auto found = devices_.find(device);
    return found == devices_.end() ? nullptr : &found->second;
}

const StudioSim::Device* StudioSim::find(int device) const {
    const auto found = devices_.find(device);
    return found == devices_.end() ? nullptr : &found->second;
}

std::variant<StudioSim::Device*, std::string> StudioSim::deviceOfKind(DeviceKind kind, int device) {
    Device* found = find(device);
    if (found == nullptr) {
        return "unknown " + deviceLabel(device);
    }
    if (found->config.kind != kind) {
        return deviceLabel(device) + " is a " + std::string(kindName(found->config.kind)) + " device, not a " +
               std::string(kindName(kind)) + " device";
    }
    return found;
}

int StudioSim::firstOfKind(DeviceKind kind) const {
    for (const int number : order_) {
        if (devices_.at(number).config.kind == kind) {
            return number;
        }
    }
    return 0;
}

Failure StudioSim::registerRange(DeviceKind kind, int device, int first, int last, bool add) {
    auto found = deviceOfKind(kind, device);
    if (auto* error = std::get_if<std::string>(&found)) {
        return *error;
    }
    if (Failure failure = rangeFailure(first, last)) {
        return failure;
    }
    auto& ranges = std::get<Device*>(found)->ranges;
    if (!add) {
        ranges.clear();
    }
    ranges.emplace_back(first, last);
    return std::nullopt;
}

Failure StudioSim::unregisterDevice(DeviceKind kind, int device) {
    auto found = deviceOfKind(kind, device);
    if (auto* error = std::get_if<std::string>(&found)) {
        return *error;
    }
    std::get<Device*>(found)->ranges.clear();
    return std::nullopt;
}

std::variant<std::vector<Revertive>, std::string> StudioSim::poll(DeviceKind kind, int device, int first, int last) {
    auto found = deviceOfKind(kind, device);
    if (auto* error = std::get_if<std::string>(&found)) {
        return *error;
    }
    if (Failure failure = rangeFailure(first, last)) {
        return *failure;
    }
    std::vector<Revertive> answers;
    for (int index = first;; ++index) {
        answers.push_back(revertiveOf(*std::get<Device*>(found), index));
        if (index == last) {
            break;
        }
    }
    return answers;
}

Failure StudioSim::writeInfo(int device, int index, const std::string& text) {
    auto found = deviceOfKind(DeviceKind::Info, device);
    if (auto* error = std::get_if<std::string>(&found)) {
        return *error;
    }
    Device& info = *std::get<Device*>(found);
    info.slots[index] = text;
    if (info.config.recordWrites) {
        info.writes.push_back({loop_.now(), index, text});
    }
    changed(info, index);
    return std::nullopt;
}

Failure StudioSim::setGpi(int device, int point, bool state) {
    auto found = deviceOfKind(DeviceKind::Gpi, device);
    if (auto* error = std::get_if<std::string>(&found)) {
        return *error;
    }
    Device& gpi = *std::get<Device*>(found);
    const auto current = gpi.points.find(point);
    if (current == gpi.points.end()) {
        return "GPI point " + std::to_string(point) + " does not exist on " + deviceLabel(device) + " (points 1 to " +
               std::to_string(gpi.config.gpiPoints) + ")";
    }
    const bool switched = current->second != static_cast<int>(state);
    current->second = state ? 1 : 0;
    changed(gpi, point);
    if (switched) {
        followSwitch(gpi, point);
    }
    return std::nullopt;
}

void StudioSim::followSwitch(Device& device, int output) {
    for (const GpiFollow& follow : device.config.follows) {
        if (follow.output != output) {
            continue;
        }
        const int switches = ++device.switchesSeen[follow.input];
        if (follow.fault == FollowFault::Stuck || (follow.fault == FollowFault::Alternate && switches % 2 == 1)) {
            continue;
        }
        const int number = device.config.number;
        const int input = follow.input;
        loop_.schedule(follow.delayMs, [this, number, input] {
            Device* gpi = find(number);
            if (gpi == nullptr) {
                return;
            }
            const auto point = gpi->points.find(input);
            if (point != gpi->points.end()) {
                point->second = point->second == 0 ? 1 : 0;
                changed(*gpi, input);
            }
        });
    }
}

Failure StudioSim::setFault(int input, FollowFault fault) {
    Device* gpi = find(firstOfKind(DeviceKind::Gpi));
    if (gpi != nullptr) {
        for (GpiFollow& follow : gpi->config.follows) {
            if (follow.input == input) {
                follow.fault = fault;
                gpi->switchesSeen[input] = 0;
                return std::nullopt;
            }
        }
    }
    return "no GPI input " + std::to_string(input) + " follows an output";
}

std::optional<int> StudioSim::routerNumber(const std::vector<std::pair<int, std::string>>& named,
                                           std::string_view wanted) const {
    int number = 0;
    const auto [stop, error] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
    const bool isNumber = error == std::errc() && stop == wanted.data() + wanted.size();
    for (const auto& [candidate, name] : named) {
        if (isNumber ? candidate == number : sameName(name, wanted)) {
            return candidate;
        }
    }
    return std::nullopt;
}

Failure StudioSim::route(std::string_view destination, std::string_view source) {
    Device* router = find(firstOfKind(DeviceKind::Router));
    if (router == nullptr) {
        return std::string("the studio has no router");
    }
    std::vector<std::pair<int, std::string>> destinations;
    for (const RouterDestination& each : router->config.destinations) {
        destinations.emplace_back(each.index, each.name);
    }
    std::vector<std::pair<int, std::string>> sources;
    for (const RouterSource& each : router->config.sources) {
        sources.emplace_back(each.number, each.name);
    }
    const std::optional<int> to = routerNumber(destinations, destination);
    if (!to) {
        return "router " + std::to_string(router->config.number) + " has no destination '" + std::string(destination) +
               "'";
    }
    const std::optional<int> from = routerNumber(sources, source);
    if (!from) {
        return "router " + std::to_string(router->config.number) + " has no source '" + std::string(source) + "'";
    }
    router->routes[*to] = *from;
    changed(*router, *to);
    return std::nullopt;
}

Revertive StudioSim::revertiveOf(const Device& device, int index) const {
    Revertive revertive{device.config.number, index, 0, ""};
    switch (device.config.kind) {
    case DeviceKind::Router: {
        const auto route = device.routes.find(index);
        if (route != device.routes.end()) {
            revertive.state = route->second;
            for (const RouterSource& source : device.config.sources) {
                if (source.number == route->second) {
                    revertive.text = source.name;
                }
            }
        }
        break;
    }
    case DeviceKind::Info: {
        const auto slot = device.slots.find(index);
        if (slot != device.slots.end()) {
            revertive.text = slot->second;
        }
        break;
    }
    case DeviceKind::Gpi: {
        const auto point = device.points.find(index);
        if (point != device.points.end()) {
            revertive.state = point->second;
        }
        break;
    }
    }
    return revertive;
}

bool StudioSim::isRegistered(int device, int index) const {
    const Device* found = find(device);
    return found != nullptr && std::any_of(found->ranges.begin(), found->ranges.end(), [&](const auto& range) {
               return index >= range.first && index <= range.second;
           });
}

void StudioSim::changed(const Device& device, int index) {
    if (isRegistered(device.config.number, index)) {
        sink_(revertiveOf(device, index));
    }
}

std::vector<StudioSim::RecordedWrite> StudioSim::recordedWrites(int device) const {
    const Device* found = find(device);
    return found == nullptr ? std::vector<RecordedWrite>{} : found->writes;
}

std::string StudioSim::describe() const {
    std::ostringstream out;
    for (const InstanceEntry& instance : instances_) {
        out << "instance \"" << instance.name << "\" = device " << instance.device << " index " << instance.index
            << '\n';
    }
    for (const int number : order_) {
        const Device& device = devices_.at(number);
        out << "device " << number << ' ' << kindName(device.config.kind) << " \"" << device.config.name
            << "\" registered " << rangesText(device.ranges) << '\n';
        switch (device.config.kind) {
        case DeviceKind::Router:
            for (const RouterDestination& destination : device.config.destinations) {
                const Revertive now = revertiveOf(device, destination.index);
                out << "  destination " << destination.index << " \"" << destination.name << "\" <- source "
                    << now.state << " \"" << now.text << "\"\n";
            }
            break;
        case DeviceKind::Info:
            for (const auto& [index, text] : device.slots) {
                out << "  slot " << index << " \"" << text << "\"\n";
            }
            for (const RecordedWrite& write : device.writes) {
                out << "  write at " << secondsText(write.timeMs) << ": slot " << write.index << " \"" << write.text
                    << "\"\n";
            }
            break;
        case DeviceKind::Gpi: {
            std::string on;
            for (const auto& [point, state] : device.points) {
                if (state != 0) {
                    on += (on.empty() ? "" : ",") + std::to_string(point);
                }
            }
            out << "  points 1-" << device.config.gpiPoints << ", on: " << (on.empty() ? "none" : on) << '\n';
            for (const GpiFollow& follow : device.config.follows) {
                out << "  input " << follow.input << " follows output " << follow.output << " after " << follow.delayMs
                    << " ms, fault " << faultName(follow.fault) << '\n';
            }
            break;
        }
        }
    }
    return out.str();
}
