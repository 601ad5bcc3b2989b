/*
 * Joins TCP consumers, the studio tree and the session. A consumer's message and a device change
 * from the session both go into the tree, which appends what it makes to one shared pending
 * output. The first of them to arrive posts a single send, which sorts that output by consumer and
 * hands it to the links. A change a consumer asks for comes back from the tree as an operator
 * action on the session. The consumer's number is the key that ties together the connections, the
 * waiting batches and the tree's listeners.
 */
#include "host/ember/ember_provider.h"

#include <boost/asio/post.hpp>

#include "host/ember/tree_identity.h"
#include "host/operator_action.h"
#include "net/limits.h"
#include "net/listener.h"

namespace orva::host::emberplus {

using boost::asio::ip::tcp;

std::variant<std::unique_ptr<EmberProvider>, std::string> EmberProvider::start(HostSession& session,
                                                                               boost::asio::io_context& io,
                                                                               const StudioConfig& studio,
                                                                               const net::Endpoint& endpoint, Log log) {
    auto acceptor = net::listenAt(io, endpoint);
    if (auto* error = std::get_if<std::string>(&acceptor)) {
        return "--ember: " + *error;
    }
    std::unique_ptr<EmberProvider> provider(
        new EmberProvider(session, studio, std::move(std::get<tcp::acceptor>(acceptor)), std::move(log)));
    provider->log_("ember: providing the studio at " + net::boundText(provider->bound_));
    provider->accept();
    return provider;
}

EmberProvider::EmberProvider(HostSession& session, const StudioConfig& studio, tcp::acceptor acceptor, Log log)
    : session_(session),
      tree_(studio, hostIdentity()),
      acceptor_(std::move(acceptor)),
      bound_(acceptor_.local_endpoint()),
      log_(std::move(log)) {
    // Subscribing comes last, once every member that observe() uses has been built.
    session_.subscribe(*this);
}

// Closing a link as its owner keeps it from reporting its end, so drop() is not called back to
// erase from the map being walked here. An operation still under way may keep a link alive past
// this point, but it finds the link closed and calls no handler.
EmberProvider::~EmberProvider() {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    for (const auto& [number, link] : consumers_) {
        link->close();
    }
    session_.unsubscribe(*this);
}

void EmberProvider::accept() {
    acceptor_.async_accept(guard_.guarded([this](boost::system::error_code error, tcp::socket socket) {
        // Closing the acceptor ends the chain here; any other completion arms the next accept, so
        // one is outstanding at a time.
        if (error == boost::asio::error::operation_aborted) {
            return;
        }
        if (!error) {
            admit(std::move(socket));
        }
        accept();
    }));
}

void EmberProvider::admit(tcp::socket socket) {
    boost::system::error_code ignored;
    // With an error code passed in, a peer that has already left yields a default endpoint for the
    // log instead of an exception.
    const std::string peer = net::boundText(socket.remote_endpoint(ignored));
    if (consumers_.size() >= net::Limits::connections) {
        log_("ember: refused consumer " + peer + ": " + std::to_string(net::Limits::connections) + " are connected");
        socket.close(ignored);
        return;
    }
    // Numbers are not reused, so messages still pending for a consumer that left cannot reach a
    // later one. They start at 1 because the tree takes 0 to mean that no request is being carried
    // out. A refused consumer uses up no number.
    const int number = nextConsumer_++;
    const std::string label = "ember: consumer " + std::to_string(number);
    // Starting a link only arms its first read; the handlers run later from the loop, when the
    // entry is already in the map.
    consumers_.emplace(
        number, GlowLink::start(std::move(socket),
                                {
                                    .root =
                                        [this, number](const ::ember::glow::Root& root) {
                                            tree_.request(number, root, *this, pending_);
                                            sendSoon();
                                        },
                                    .problem = [this, label](const std::string& why) { log_(label + ": " + why); },
                                    .keepAliveAnswered = [] {},
                                    .closed = [this, number](const std::string& why) { drop(number, why); },
                                }));
    log_(label + " (" + peer + ") connected");
}

void EmberProvider::observe(const Observation& observation) {
    if (const auto* change = std::get_if<DeviceChanged>(&observation.event)) {
        tree_.changed(change->state, pending_);
    } else if (const auto* availability = std::get_if<DeviceAvailability>(&observation.event)) {
        tree_.setOnline(availability->device, !availability->gone, pending_);
    } else {
        return;
    }
    sendSoon();
}

void EmberProvider::sendSoon() {
    // A send already posted will also take whatever is added before it runs: a request followed by
    // three device changes leads to one sendPending().
    if (sendPosted_) {
        return;
    }
    sendPosted_ = true;
    boost::asio::post(acceptor_.get_executor(), guard_.guarded([this] {
        // Cleared before sending, so that output made from here on posts a send of its own.
        sendPosted_ = false;
        sendPending();
    }));
}

void EmberProvider::sendPending() {
    TreeOutput sending;
    // Taking the whole output first leaves pending_ empty, so nothing is sent twice and new output
    // waits for the next send.
    std::swap(sending, pending_);
    for (const std::string& line : sending.traced) {
        log_("ember: " + line);
    }
    for (Outgoing& each : sending.messages) {
        // Messages for consumers 1, 2, 1 become two for consumer 1, in their order, and one for
        // consumer 2.
        batches_[each.connection].push_back(std::move(each.framed));
    }
    // A connected consumer's batch stays, emptied, for the next turn: a turn of the same
    // changes allocates nothing for it.
    for (auto batch = batches_.begin(); batch != batches_.end();) {
        const auto consumer = consumers_.find(batch->first);
        if (consumer == consumers_.end()) {
            // The consumer was dropped after the tree had made messages for it; they go with its
            // batch.
            batch = batches_.erase(batch);
            continue;
        }
        if (!batch->second.empty()) {
            // A send that overflows or fails closes the link at once but reports it from the loop,
            // so drop() cannot change consumers_ during this walk.
            consumer->second->sendFramed(batch->second);
            batch->second.clear();
        }
        ++batch;
    }
}

void EmberProvider::drop(int consumer, const std::string& why) {
    const auto found = consumers_.find(consumer);
    if (found == consumers_.end()) {
        return;
    }
    found->second->close();
    consumers_.erase(found);
    tree_.disconnected(consumer);
    log_("ember: consumer " + std::to_string(consumer) + " gone: " + why);
}

// A consumer's change is the operator's action on the device it names.
Failure EmberProvider::route(int device, int destination, int source) {
    // The action takes its signals as text, so destination 3 and source 10 go in as "3" and "10".
    // The failure returned is how the tree learns whether the take was refused.
    return perform(session_, action::Route{device, std::to_string(destination), std::to_string(source)}).failure;
}

Failure EmberProvider::gpi(int device, int point, bool state) {
    return perform(session_, action::SetGpi{device, point, state}).failure;
}

Failure EmberProvider::slot(int device, int index, const std::string& text) {
    return perform(session_, action::WriteSlot{device, index, text}).failure;
}

}  // namespace orva::host::emberplus
