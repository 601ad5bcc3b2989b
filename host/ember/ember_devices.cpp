#include "host/ember/ember_devices.h"

#include <algorithm>
#include <charconv>

#include "host/device_text.h"
#include "host/simulated_devices.h"

namespace orva::host::emberplus {

namespace glow = ::ember::glow;

namespace {

bool sameName(std::string_view left, std::string_view right) {
    return std::ranges::equal(left, right, [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
    });
}

// A destination or source given by its number, or by its configured name (any case).
template <class Named, class NumberOf>
std::optional<int> signalNumber(const std::vector<Named>& named, std::string_view wanted, NumberOf number) {
    int value = 0;
    const auto [stop, error] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), value);
    if (!wanted.empty() && error == std::errc() && stop == wanted.data() + wanted.size()) {
        return value;
    }
    for (const Named& each : named) {
        if (sameName(each.name, wanted)) {
            return number(each);
        }
    }
    return std::nullopt;
}

std::unique_ptr<Device> emberDevice(DeviceConfig config, EventLoop& loop, DeviceEvents& events,
                                    NetworkPoller& poller, const Log& log) {
    switch (config.kind) {
    case DeviceKind::Router:
        return std::make_unique<EmberRouter>(std::move(config), loop, events, poller, log);
    case DeviceKind::Info:
        return std::make_unique<EmberInfoDriver>(std::move(config), loop, events, poller, log);
    case DeviceKind::Gpi:
        break;
    }
    return std::make_unique<EmberGpi>(std::move(config), loop, events, poller, log);
}

}  // namespace

DeviceProvider emberOrSimulatedDevices(NetworkPoller& poller, Log log) {
    return [&poller, log](Studio& studio, std::vector<DeviceConfig> devices, EventLoop& loop, DeviceEvents& events) {
        std::vector<std::string> problems;
        for (DeviceConfig& config : devices) {
            if (!config.ember) {
                std::vector<std::string> simulated = addSimulatedDevices(studio, {std::move(config)}, loop, events);
                problems.insert(problems.end(), simulated.begin(), simulated.end());
            } else if (Failure failure = studio.add(emberDevice(std::move(config), loop, events, poller, log))) {
                problems.push_back(*failure + "; the first is kept");
            }
        }
        return problems;
    };
}

template <class Interface>
EmberDevice<Interface>::EmberDevice(DeviceConfig config, EventLoop& loop, DeviceEvents& events,
                                    NetworkPoller& poller, Log log)
    : config_(std::move(config)),
      remote_(config_.kind, config_.ember->path),
      loop_(loop),
      events_(events),
      poller_(poller),
      log_(std::move(log)),
      self_(std::make_shared<EmberDevice*>(this)) {
    poller_.add(*this);
    // Not from here: a connection refused at once is reported, and the studio must
    // hold the device by then.
    loop_.post([self = std::weak_ptr<EmberDevice*>(self_)] {
        if (const auto alive = self.lock(); alive && *alive != nullptr) {
            (*alive)->connect();
        }
    });
}

template <class Interface>
EmberDevice<Interface>::~EmberDevice() {
    *self_ = nullptr;
    poller_.remove(*this);
}

template <class Interface>
std::string EmberDevice<Interface>::where() const {
    return endpointText(Endpoint{config_.ember->address, config_.ember->port}) + " " + pathText(remote_.path());
}

template <class Interface>
void EmberDevice<Interface>::connect() {
    const std::uint64_t attempt = ++attempt_;
    link_ = Link::Connecting;
    auto stream = TcpStream::connect(Endpoint{config_.ember->address, config_.ember->port});
    if (auto* error = std::get_if<std::string>(&stream)) {
        lost(*error);
        return;
    }
    glow_.emplace(std::move(std::get<TcpStream>(stream)));
    glow_->send(remote_.directoryRequest());
    loop_.schedule(listingTimeoutMs, [self = std::weak_ptr<EmberDevice*>(self_), attempt] {
        const auto alive = self.lock();
        if (alive && *alive != nullptr && (*alive)->attempt_ == attempt && (*alive)->link_ == Link::Connecting) {
            (*alive)->lost("no answer to the listing of " + (*alive)->where() + " within " +
                           std::to_string(listingTimeoutMs) + " ms");
        }
    });
}

template <class Interface>
void EmberDevice<Interface>::lost(const std::string& why) {
    glow_.reset();
    link_ = Link::Away;
    std::string reason = why;
    for (const auto& [index, command] : unconfirmed_) {
        reason += "; not confirmed: " + command;
    }
    if (!pendingPolls_.empty()) {
        reason += "; " + std::to_string(pendingPolls_.size()) + " poll(s) not answered";
    }
    unconfirmed_.clear();
    pendingPolls_.clear();
    if (!announcedAway_) {
        announcedAway_ = true;
        events_.availability(config_.number, reason + " (Ember+ " + where() + "); retrying");
    }
    const std::uint64_t attempt = ++attempt_;
    loop_.schedule(retryMs_, [self = std::weak_ptr<EmberDevice*>(self_), attempt] {
        const auto alive = self.lock();
        if (alive && *alive != nullptr && (*alive)->attempt_ == attempt) {
            (*alive)->connect();
        }
    });
    retryMs_ = std::min(retryMs_ * 2, retryMostMs);
}

template <class Interface>
void EmberDevice<Interface>::descriptors(std::vector<pollfd>& wanted) {
    if (glow_) {
        wanted.push_back(glow_->waitFor());
    }
}

template <class Interface>
void EmberDevice<Interface>::turn() {
    if (!glow_) {
        return;
    }
    GlowLink::Received received = glow_->receive();
    for (const std::string& problem : received.problems) {
        log_("ember: " + label() + ": " + problem);
    }
    for (const glow::Root& root : received.roots) {
        const RemoteElement::Reading reading = remote_.absorb(root);
        if (reading.wrongKind && link_ == Link::Connecting) {
            lost(*reading.wrongKind);
            return;
        }
        const std::vector<RemoteElement::Update>& updates = reading.updates;
        const bool cameIn = link_ == Link::Connecting && reading.listed;
        if (cameIn) {
            link_ = Link::Ready;
            retryMs_ = retryFirstMs;
            if (announcedAway_) {
                announcedAway_ = false;
                events_.availability(config_.number, std::nullopt);
            }
        }
        for (const RemoteElement::Update& update : updates) {
            // A poll waiting for this reading answers for its indexes.
            const bool polled = cameIn && std::any_of(pendingPolls_.begin(), pendingPolls_.end(), [&](const auto& range) {
                                    return update.index >= range.first && update.index <= range.second;
                                });
            apply(update, !polled);
        }
        if (cameIn) {
            for (const auto& [first, last] : std::exchange(pendingPolls_, {})) {
                poll(first, last);
            }
        }
    }
    if (received.closed) {
        lost(*received.closed);
    }
}

template <class Interface>
void EmberDevice<Interface>::apply(const RemoteElement::Update& update, bool revertive) {
    Revertive state{config_.number, update.index, update.state, update.text};
    if (config_.kind == DeviceKind::Router) {
        for (const RouterSource& source : config_.sources) {
            if (source.number == update.state) {
                state.text = source.name;
            }
        }
    }
    known_[update.index] = state;
    unconfirmed_.erase(update.index);
    events_.changed(state);
    if (revertive && isRegistered(update.index)) {
        events_.revertive(state);
    }
}

template <class Interface>
Revertive EmberDevice<Interface>::revertiveOf(int index) const {
    const auto known = known_.find(index);
    return known == known_.end() ? Revertive{config_.number, index, 0, ""} : known->second;
}

template <class Interface>
Failure EmberDevice<Interface>::registerRange(int first, int last, bool add) {
    registrations_.registerRange(first, last, add);
    return std::nullopt;
}

template <class Interface>
Failure EmberDevice<Interface>::unregisterAll() {
    registrations_.clear();
    return std::nullopt;
}

template <class Interface>
bool EmberDevice<Interface>::isRegistered(int index) const {
    return registrations_.contains(index);
}

template <class Interface>
Failure EmberDevice<Interface>::poll(int first, int last) {
    if (link_ != Link::Ready) {
        pendingPolls_.emplace_back(first, last);
        return std::nullopt;
    }
    forEachIndex(first, last, [&](int index) { events_.revertive(revertiveOf(index)); });
    return std::nullopt;
}

template <class Interface>
Failure EmberDevice<Interface>::request(const glow::Root& root, int index, std::string what) {
    if (link_ != Link::Ready) {
        return label() + " is not connected to its Ember+ provider " + where() + " yet: " + what + " not sent";
    }
    if (Failure broken = glow_->send(root)) {
        lost(*broken);
        return label() + " has gone away: " + *broken + ": " + what + " not sent";
    }
    unconfirmed_[index] = std::move(what);
    return std::nullopt;
}

template <class Interface>
void EmberDevice<Interface>::describe(std::ostream& out) const {
    out << label() << ' ' << kindName(config_.kind) << " \"" << config_.name << "\" registered "
        << registrations_.text() << ", over Ember+ " << where() << ", "
        << (link_ == Link::Ready ? "listed" : link_ == Link::Connecting ? "connecting" : "away") << '\n';
    describeState(out);
}

template class EmberDevice<RouterDevice>;
template class EmberDevice<InfoDriver>;
template class EmberDevice<GpiDevice>;

Failure EmberRouter::route(std::string_view destination, std::string_view source) {
    const auto to = signalNumber(config_.destinations, destination, [](const auto& each) { return each.index; });
    const auto from = signalNumber(config_.sources, source, [](const auto& each) { return each.number; });
    if (!to || *to < 0) {
        return "router " + std::to_string(config_.number) + " has no destination '" + std::string(destination) + "'";
    }
    if (!from || *from < 0) {
        return "router " + std::to_string(config_.number) + " has no source '" + std::string(source) + "'";
    }
    return request(remote_.routeRequest(*to, *from), *to,
                   "route " + std::to_string(*to) + " <- " + std::to_string(*from));
}

Failure EmberInfoDriver::write(int index, const std::string& text) {
    if (index < 0) {
        return "slot " + std::to_string(index) + " of " + label() + " has no Ember+ parameter";
    }
    return request(remote_.valueRequest(index, text), index, "slot " + std::to_string(index) + " \"" + text + "\"");
}

Failure EmberGpi::set(int point, bool state) {
    if (point < 1 || point > config_.gpiPoints) {
        return "GPI point " + std::to_string(point) + " does not exist on " + label() + " (points 1 to " +
               std::to_string(config_.gpiPoints) + ")";
    }
    return request(remote_.valueRequest(point, state), point,
                   "point " + std::to_string(point) + " " + (state ? "1" : "0"));
}

Failure EmberGpi::setFault(int, FollowFault) {
    return label() + " is reached over Ember+: its circuits are not simulated here";
}

void EmberRouter::describeState(std::ostream& out) const {
    describeRoutes(out, destinations(), config_.sources);
}

void EmberInfoDriver::describeState(std::ostream& out) const {
    describeSlots(out, slots());
}

void EmberGpi::describeState(std::ostream& out) const {
    describePoints(out, config_.gpiPoints, points(), follows());
}

std::vector<RouterDestination> EmberRouter::destinations() const {
    std::vector<RouterDestination> routed = config_.destinations;
    for (RouterDestination& destination : routed) {
        if (const auto read = known().find(destination.index); read != known().end()) {
            destination.source = read->second.state;
        }
    }
    return routed;
}

std::map<int, std::string> EmberInfoDriver::slots() const {
    std::map<int, std::string> texts;
    for (const auto& [index, read] : known()) {
        texts.emplace(index, read.text);
    }
    return texts;
}

std::map<int, int> EmberGpi::points() const {
    std::map<int, int> states;
    for (int point = 1; point <= config_.gpiPoints; ++point) {
        const auto read = known().find(point);
        states.emplace(point, read == known().end() ? 0 : read->second.state);
    }
    return states;
}

}  // namespace orva::host::emberplus
