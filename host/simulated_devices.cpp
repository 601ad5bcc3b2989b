#include "host/simulated_devices.h"

#include "host/clock.h"
#include "host/device_text.h"

namespace orva::host {

std::vector<std::string> addSimulatedDevices(Studio& studio, std::vector<DeviceConfig> devices, EventLoop& loop,
                                             DeviceEvents& events) {
    std::vector<std::string> problems;
    for (DeviceConfig& config : devices) {
        std::unique_ptr<Device> device;
        switch (config.kind) {
        case DeviceKind::Router:
            device = std::make_unique<SimulatedRouter>(std::move(config), events);
            break;
        case DeviceKind::Info:
            device = std::make_unique<SimulatedInfoDriver>(std::move(config), loop, events);
            break;
        case DeviceKind::Gpi:
            device = std::make_unique<SimulatedGpi>(std::move(config), loop, events);
            break;
        }
        if (Failure failure = studio.add(std::move(device))) {
            problems.push_back(*failure + "; the first is kept");
        }
    }
    return problems;
}

template <class Interface>
Failure SimulatedDevice<Interface>::registerRange(int first, int last, bool add) {
    registrations_.registerRange(first, last, add);
    return std::nullopt;
}

template <class Interface>
Failure SimulatedDevice<Interface>::unregisterAll() {
    registrations_.clear();
    return std::nullopt;
}

template <class Interface>
Failure SimulatedDevice<Interface>::poll(int first, int last) {
    forEachIndex(first, last, [&](int index) { events_.revertive(revertiveOf(index)); });
    return std::nullopt;
}

template <class Interface>
bool SimulatedDevice<Interface>::isRegistered(int index) const {
    return registrations_.contains(index);
}

template <class Interface>
void SimulatedDevice<Interface>::changed(int index) {
    const Revertive state = revertiveOf(index);
    events_.changed(state);
    if (isRegistered(index)) {
        events_.revertive(state);
    }
}

template <class Interface>
void SimulatedDevice<Interface>::describe(std::ostream& out) const {
    out << label() << ' ' << kindName(config_.kind) << " \"" << config_.name << "\" registered "
        << registrations_.text() << '\n';
    describeState(out);
}

template class SimulatedDevice<RouterDevice>;
template class SimulatedDevice<InfoDriver>;
template class SimulatedDevice<GpiDevice>;

SimulatedRouter::SimulatedRouter(DeviceConfig config, DeviceEvents& events)
    : SimulatedDevice(std::move(config), events) {
    for (const RouterDestination& destination : config_.destinations) {
        routes_[destination.index] = destination.source;
    }
}

Failure SimulatedRouter::route(std::string_view destination, std::string_view source) {
    const RouterDestination* to = findDestination(config_.destinations, destination);
    if (to == nullptr) {
        return noDestination(config_.number, destination, config_.destinations);
    }
    const RouterSource* from = findSource(config_.sources, source);
    if (from == nullptr) {
        return noSource(config_.number, source, config_.sources);
    }
    routes_[to->index] = from->number;
    changed(to->index);
    return std::nullopt;
}

Revertive SimulatedRouter::revertiveOf(int index) const {
    Revertive revertive{config_.number, index, 0, ""};
    const auto route = routes_.find(index);
    if (route != routes_.end()) {
        revertive.state = route->second;
        for (const RouterSource& source : config_.sources) {
            if (source.number == route->second) {
                revertive.text = source.name;
            }
        }
    }
    return revertive;
}

std::vector<RouterDestination> SimulatedRouter::destinations() const {
    std::vector<RouterDestination> routed = config_.destinations;
    for (RouterDestination& destination : routed) {
        destination.source = revertiveOf(destination.index).state;
    }
    return routed;
}

void SimulatedRouter::describeState(std::ostream& out) const { describeRoutes(out, destinations(), config_.sources); }

SimulatedInfoDriver::SimulatedInfoDriver(DeviceConfig config, const EventLoop& loop, DeviceEvents& events)
    : SimulatedDevice(std::move(config), events), loop_(loop) {
    for (const InfoSlot& slot : config_.slots) {
        slots_[slot.index] = slot.text;
    }
}

Failure SimulatedInfoDriver::write(int index, const std::string& text) {
    if (text.size() > StudioLimits::maxSlotTextBytes) {
        return "slot " + std::to_string(index) + " of " + label() + ": a text of " + std::to_string(text.size()) +
               " bytes is over the limit of " + std::to_string(StudioLimits::maxSlotTextBytes);
    }
    if (!slots_.contains(index) && slots_.size() >= StudioLimits::maxInfoSlots) {
        return "slot " + std::to_string(index) + " of " + label() + ": it holds " +
               std::to_string(StudioLimits::maxInfoSlots) + " slots, no more";
    }
    slots_[index] = text;
    if (config_.recordWrites) {
        if (writes_.size() == keptWrites) {
            writes_.pop_front();
            ++droppedWrites_;
        }
        writes_.push_back({loop_.now(), index, text});
    }
    changed(index);
    return std::nullopt;
}

Revertive SimulatedInfoDriver::revertiveOf(int index) const {
    const auto slot = slots_.find(index);
    return Revertive{config_.number, index, 0, slot == slots_.end() ? "" : slot->second};
}

void SimulatedInfoDriver::describeState(std::ostream& out) const {
    describeSlots(out, slots_);
    if (droppedWrites_ != 0) {
        out << "  " << droppedWrites_ << " older writes dropped, the newest " << keptWrites << " kept\n";
    }
    for (const RecordedWrite& write : writes_) {
        out << "  write at " << secondsText(write.timeMs) << ": slot " << write.index << " \"" << write.text << "\"\n";
    }
}

SimulatedGpi::SimulatedGpi(DeviceConfig config, EventLoop& loop, DeviceEvents& events)
    : SimulatedDevice(std::move(config), events),
      loop_(loop),
      states_(static_cast<std::size_t>(std::max(config_.gpiPoints, 0)), 0),
      self_(std::make_shared<SimulatedGpi*>(this)) {}

std::map<int, int> SimulatedGpi::points() const {
    std::map<int, int> points;
    for (std::size_t at = 0; at < states_.size(); ++at) {
        points.emplace_hint(points.end(), static_cast<int>(at) + 1, states_[at]);
    }
    return points;
}

SimulatedGpi::~SimulatedGpi() { *self_ = nullptr; }

Failure SimulatedGpi::set(int point, bool state) {
    int* const current = this->state(point);
    if (current == nullptr) {
        return "GPI point " + std::to_string(point) + " does not exist on " + label() + " (points 1 to " +
               std::to_string(config_.gpiPoints) + ")";
    }
    const bool switched = *current != static_cast<int>(state);
    *current = state ? 1 : 0;
    changed(point);
    if (switched) {
        followSwitch(point);
    }
    return std::nullopt;
}

void SimulatedGpi::followSwitch(int output) {
    for (const GpiFollow& follow : config_.follows) {
        if (follow.output != output) {
            continue;
        }
        const int switches = ++switchesSeen_[follow.input];
        if (follow.fault == FollowFault::Stuck || (follow.fault == FollowFault::Alternate && switches % 2 == 1)) {
            continue;
        }
        const int input = follow.input;
        loop_.schedule(follow.delayMs, [self = std::weak_ptr<SimulatedGpi*>(self_), input] {
            const auto alive = self.lock();
            if (!alive || *alive == nullptr) {
                return;
            }
            SimulatedGpi& gpi = **alive;
            if (int* const point = gpi.state(input)) {
                *point = *point == 0 ? 1 : 0;
                gpi.changed(input);
            }
        });
    }
}

Failure SimulatedGpi::setFault(int input, FollowFault fault) {
    for (GpiFollow& follow : config_.follows) {
        if (follow.input == input) {
            follow.fault = fault;
            switchesSeen_[input] = 0;
            return std::nullopt;
        }
    }
    return "no GPI input " + std::to_string(input) + " follows an output";
}

Revertive SimulatedGpi::revertiveOf(int index) const {
    const int* point = state(index);
    return Revertive{config_.number, index, point != nullptr ? *point : 0, ""};
}

void SimulatedGpi::describeState(std::ostream& out) const {
    describePoints(out, config_.gpiPoints, points(), config_.follows);
}

}  // namespace orva::host
