#include "host/ember/ember_provider.h"

#include "host/ember/tree_identity.h"

namespace orva::host::emberplus {

std::variant<std::unique_ptr<EmberProvider>, std::string> EmberProvider::start(
    HostSession& session, NetworkPoller& poller, const StudioConfig& studio, const Endpoint& endpoint, Log log) {
    auto listener = TcpListener::open(endpoint);
    if (auto* error = std::get_if<std::string>(&listener)) {
        return "--ember: " + *error;
    }
    std::unique_ptr<EmberProvider> provider(
        new EmberProvider(session, poller, studio, std::move(std::get<TcpListener>(listener)), std::move(log)));
    provider->log_("ember: providing the studio at " + endpoint.address + ":" + std::to_string(provider->port()));
    return provider;
}

EmberProvider::EmberProvider(HostSession& session, NetworkPoller& poller, const StudioConfig& studio,
                             TcpListener listener, Log log)
    : session_(session),
      poller_(poller),
      tree_(studio, hostIdentity()),
      listener_(std::move(listener)),
      log_(std::move(log)) {
    for (const DeviceConfig& device : studio.devices) {
        if (device.kind == DeviceKind::Router && firstRouter_ == 0) {
            firstRouter_ = device.number;
        }
        if (device.kind == DeviceKind::Gpi && firstGpi_ == 0) {
            firstGpi_ = device.number;
        }
    }
    session_.subscribe(*this);
    poller_.add(*this);
}

EmberProvider::~EmberProvider() {
    poller_.remove(*this);
    session_.unsubscribe(*this);
}

void EmberProvider::observe(const Observation& observation) {
    if (const auto* change = std::get_if<DeviceChanged>(&observation.event)) {
        tree_.changed(change->state, pending_);
    } else if (const auto* availability = std::get_if<DeviceAvailability>(&observation.event)) {
        tree_.setOnline(availability->device, !availability->gone, pending_);
    }
    if (!inTurn_) {
        sendPending();
    }
}

void EmberProvider::descriptors(std::vector<pollfd>& wanted) {
    wanted.push_back(pollfd{listener_.descriptor(), POLLIN, 0});
    for (const auto& [number, consumer] : consumers_) {
        wanted.push_back(consumer.link.waitFor());
    }
}

void EmberProvider::turn() {
    inTurn_ = true;
    std::string peer;
    while (auto accepted = listener_.accept(peer)) {
        const int number = nextConsumer_++;
        consumers_.emplace(number, Consumer{peer, GlowLink(TcpStream(std::move(*accepted)))});
        log_("ember: consumer " + std::to_string(number) + " (" + peer + ") connected");
    }
    std::vector<int> numbers;
    for (const auto& [number, consumer] : consumers_) {
        numbers.push_back(number);
    }
    for (const int number : numbers) {
        auto found = consumers_.find(number);
        if (found == consumers_.end()) {
            continue;
        }
        GlowLink::Received received = found->second.link.receive();
        for (const std::string& problem : received.problems) {
            log_("ember: consumer " + std::to_string(number) + ": " + problem);
        }
        for (const auto& root : received.roots) {
            tree_.request(number, root, *this, pending_);
        }
        if (received.closed) {
            drop(number, *received.closed);
        }
    }
    inTurn_ = false;
    sendPending();
}

void EmberProvider::sendPending() {
    TreeOutput sending;
    std::swap(sending, pending_);
    for (const std::string& line : sending.traced) {
        log_("ember: " + line);
    }
    std::map<int, std::vector<std::shared_ptr<const ::ember::Bytes>>> batches;
    for (Outgoing& each : sending.messages) {
        batches[each.connection].push_back(std::move(each.framed));
    }
    for (const auto& [connection, batch] : batches) {
        auto consumer = consumers_.find(connection);
        if (consumer == consumers_.end()) {
            continue;
        }
        if (Failure broken = consumer->second.link.sendFramed(batch)) {
            drop(connection, *broken);
        }
    }
}

void EmberProvider::drop(int consumer, const std::string& why) {
    if (consumers_.erase(consumer) > 0) {
        tree_.disconnected(consumer);
        log_("ember: consumer " + std::to_string(consumer) + " gone: " + why);
    }
}

Failure EmberProvider::route(int device, int destination, int source) {
    if (device != firstRouter_) {
        return "only router " + std::to_string(firstRouter_) + " can be routed";
    }
    return session_.route(std::to_string(destination), std::to_string(source));
}

Failure EmberProvider::gpi(int device, int point, bool state) {
    if (device != firstGpi_) {
        return "only GPI device " + std::to_string(firstGpi_) + " can be set";
    }
    return session_.gpi(point, state);
}

Failure EmberProvider::slot(int device, int index, const std::string& text) {
    return session_.slot(device, index, text);
}

}  // namespace orva::host::emberplus
