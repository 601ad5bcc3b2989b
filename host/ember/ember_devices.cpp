/*
 * Drives studio devices that sit behind an Ember+ provider over TCP, keeping the last state read
 * for each index and reconnecting by itself. Control runs from connect() through connectTo() and
 * connected() to received(), whose first complete listing makes the link Ready; failures at any
 * stage go to lost(), which schedules the next connect(). A command is held in commands_ until a
 * keep-alive asked after it is answered, then sent, and is settled by the next reading of its
 * index, by its deadline or by the loss of the link. Asynchronous handlers compare attempt_ to
 * recognise that their connection is over.
 */
#include "host/ember/ember_devices.h"

#include <algorithm>
#include <charconv>

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>

#include "host/device_text.h"
#include "host/simulated_devices.h"
#include "net/limits.h"

// A host name is looked up on a thread of Asio's own (the answer comes back on the loop).
#if !defined(BOOST_ASIO_HAS_THREADS)
#error "Ember+ devices resolve host names with Asio's resolver, which needs Asio's threads"
#endif

namespace orva::host::emberplus {

namespace glow = ::ember::glow;

namespace {

// A destination or source given by its number (listed in the configuration or not: the
// provider has the last word), or else by its configured name (any case).
std::optional<int> signalNumber(std::string_view wanted, std::optional<int> named) {
    int value = 0;
    // Only a text that is a number from end to end counts: "12" gives 12 although no such signal
    // is configured, "12a" or an overflowing number gives `named`. A minus sign parses too, so the
    // caller has to reject negative results.
    const auto [stop, error] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), value);
    if (!wanted.empty() && error == std::errc() && stop == wanted.data() + wanted.size()) {
        return value;
    }
    return named;
}

std::unique_ptr<Device> emberDevice(DeviceConfig config, DeviceEvents& events, boost::asio::io_context& io,
                                    const Log& log) {
    switch (config.kind) {
    case DeviceKind::Router:
        return std::make_unique<EmberRouter>(std::move(config), events, io, log);
    case DeviceKind::Info:
        return std::make_unique<EmberInfoDriver>(std::move(config), events, io, log);
    case DeviceKind::Gpi:
        break;
    }
    return std::make_unique<EmberGpi>(std::move(config), events, io, log);
}

// "destination 12", "slot 1", "point 39".
std::string indexName(DeviceKind kind, int index) {
    const char* name = kind == DeviceKind::Router ? "destination " : kind == DeviceKind::Info ? "slot " : "point ";
    return name + std::to_string(index);
}

std::chrono::milliseconds ms(std::int64_t count) { return std::chrono::milliseconds(count); }

}  // namespace

DeviceProvider emberOrSimulatedDevices(boost::asio::io_context& io, const Log& log) {
    // `io` is captured by reference and must outlive both this function object and the devices it
    // makes; `log` is copied.
    return [&io, log](Studio& studio, std::vector<DeviceConfig> devices, EventLoop& loop, DeviceEvents& events) {
        std::vector<std::string> problems;
        for (DeviceConfig& config : devices) {
            // Each device is added on its own, so the problems come out in configuration order and
            // one that fails does not keep the later ones from being added.
            if (!config.ember) {
                std::vector<std::string> simulated = addSimulatedDevices(studio, {std::move(config)}, loop, events);
                problems.insert(problems.end(), simulated.begin(), simulated.end());
            } else if (Failure failure = studio.add(emberDevice(std::move(config), events, io, log))) {
                problems.push_back(*failure + "; the first is kept");
            }
        }
        return problems;
    };
}

// `config.ember` must hold a value, as it is dereferenced here. remote_ reads config_ and not the
// parameter, which has been moved from by then, so config_ has to be initialised before remote_.
template <class Interface>
EmberDevice<Interface>::EmberDevice(DeviceConfig config, DeviceEvents& events, boost::asio::io_context& io, Log log)
    : config_(std::move(config)),
      remote_(config_.kind, config_.ember->path),
      events_(events),
      io_(io),
      log_(std::move(log)),
      resolver_(io),
      deadline_(io),
      keepAlive_(io),
      silence_(io) {
    // Not from here: a connection refused at once is reported, and the studio must
    // hold the device by then.
    boost::asio::post(io_, guard_.guarded([this] { connect(); }));
}

// The callbacks handed to the link in connected() capture a plain `this`, without guard_, so an
// open link is closed before the device goes.
template <class Interface>
EmberDevice<Interface>::~EmberDevice() {
    if (glow_) {
        glow_->close();
    }
}

template <class Interface>
std::string EmberDevice<Interface>::where() const {
    return net::endpointText(config_.ember->at) + " " + pathText(remote_.path());
}

template <class Interface>
void EmberDevice<Interface>::connect() {
    using boost::asio::ip::tcp;
    // The number marks everything started for this try. A handler that finds attempt_ has moved on
    // belongs to an abandoned try and must do nothing, or it would disturb the current one.
    const std::uint64_t attempt = ++attempt_;
    link_ = Link::Connecting;
    // One deadline covers the lookup, the TCP connection and the first listing together; it is not
    // restarted between them. received() cancels it when the listing is in.
    deadline_.expires_after(ms(listingTimeoutMs));
    deadline_.async_wait(guard_.guarded([this, attempt](boost::system::error_code error) {
        // Cancelling a timer cannot recall a handler already queued as expired, hence the checks
        // beyond `error`. In the message, a non-null glow_ means that TCP did connect and only the
        // listing is missing.
        if (!error && attempt_ == attempt && link_ == Link::Connecting) {
            const std::string within = " within " + std::to_string(listingTimeoutMs) + " ms";
            lost(glow_ ? "no answer to the listing of " + where() + within
                       : "cannot connect to " + net::endpointText(config_.ember->at) + within);
        }
    }));
    const net::Endpoint& at = config_.ember->at;
    boost::system::error_code notNumeric;
    if (const auto address = boost::asio::ip::make_address(at.host, notNumeric); !notNumeric) {
        connectTo(attempt, {tcp::endpoint(address, at.port)});
        return;
    }
    resolver_.async_resolve(
        at.host, std::to_string(at.port), tcp::resolver::numeric_service,
        guard_.guarded([this, attempt](boost::system::error_code error, const tcp::resolver::results_type& found) {
            // The deadline may have called lost() while the lookup was running, which changes both
            // values; going on would open a socket for a try already given up.
            if (attempt_ != attempt || link_ != Link::Connecting) {
                return;
            }
            if (error) {
                lost("cannot resolve '" + config_.ember->at.host + "': " + error.message());
                return;
            }
            std::vector<tcp::endpoint> endpoints;
            for (const auto& each : found) {
                endpoints.push_back(each.endpoint());
            }
            connectTo(attempt, std::move(endpoints));
        }));
}

template <class Interface>
void EmberDevice<Interface>::connectTo(std::uint64_t attempt, std::vector<boost::asio::ip::tcp::endpoint> endpoints) {
    using boost::asio::ip::tcp;
    // The socket is kept in a member and not in the handler so that lost() can close it and so
    // abort a connection attempt still under way.
    connecting_.emplace(io_);
    // The endpoints are tried in order until one accepts, so a host with several addresses fails
    // only when none of them can be reached.
    boost::asio::async_connect(
        *connecting_, endpoints,
        guard_.guarded([this, attempt](boost::system::error_code failed, const tcp::endpoint&) {
            if (attempt_ != attempt || link_ != Link::Connecting) {
                return;
            }
            if (failed) {
                lost("cannot connect to " + net::endpointText(config_.ember->at) + ": " + failed.message());
                return;
            }
            // The socket is moved out before the member is cleared. From here the link owns the
            // connection, and lost() finds it through glow_ instead of connecting_.
            tcp::socket socket = std::move(*connecting_);
            connecting_.reset();
            connected(std::move(socket));
        }));
}

template <class Interface>
void EmberDevice<Interface>::connected(boost::asio::ip::tcp::socket socket) {
    glow_ = GlowLink::start(std::move(socket),
                            {
                                .root = [this](::ember::glow::Root root) { received(root); },
                                .problem = [this](const std::string& why) { log_("ember: " + label() + ": " + why); },
                                .keepAliveAnswered = [this] { keepAliveAnswered(); },
                                .closed = [this](const std::string& why) { lost(why); },
                            });
    events_.connection(config_.number, "connected to its Ember+ provider at " + net::endpointText(config_.ember->at));
    // The link is still Connecting after this request: commands are refused and polls are kept
    // waiting until received() sees the listing.
    glow_->send(remote_.directoryRequest());
    // The first keep-alive goes out at once, which puts the new connection under the silence watch
    // from its start; tick() only sends its first one an interval later.
    sendKeepAlive();
    tick();
}

// Ends the connection or the try, whatever stage it reached, and arranges the next one. What was
// in flight is stopped first, then unfinished commands are reported and the absence announced, and
// last the retry timer is set.
template <class Interface>
void EmberDevice<Interface>::lost(const std::string& why) {
    resolver_.cancel();
    if (connecting_) {
        boost::system::error_code ignored;
        connecting_->close(ignored);
        connecting_.reset();
    }
    if (glow_) {
        glow_->close();
        glow_.reset();
    }
    keepAlive_.cancel();
    silence_.cancel();
    // Questions that died with the connection are written off. With 7 asked and 5 answered, both
    // counters become 7; if answered_ stayed at 5, later commands would wait for two answers that
    // can no longer come.
    unanswered_.clear();
    answered_ = asked_;  // the next connection's answers count from here
    link_ = Link::Away;
    std::string reason = why;
    // Commands still waiting to be sent are reported along with those sent, so none disappears
    // without a word when the map is cleared.
    for (const auto& [id, command] : commands_) {
        tellRefused(command, "was not confirmed: the connection to the provider was lost");
    }
    if (!pendingPolls_.empty()) {
        // This counts the ranges polled, not their indexes: a waiting poll of 1-48 is one.
        reason += "; " + std::to_string(pendingPolls_.size()) + " poll(s) not answered";
    }
    commands_.clear();
    pendingPolls_.clear();
    // Failed retries during the same absence stay silent. received() clears the flag after a
    // listing, so that the next loss is announced again.
    if (!announcedAway_) {
        announcedAway_ = true;
        events_.availability(config_.number, reason + " (Ember+ " + where() + "); retrying");
    }
    // Raising the number already here, and not only in connect(), makes leftover handlers of the
    // lost connection stale during the wait as well.
    const std::uint64_t attempt = ++attempt_;
    deadline_.expires_after(ms(retryMs_));
    deadline_.async_wait(guard_.guarded([this, attempt](boost::system::error_code error) {
        if (!error && attempt_ == attempt) {
            connect();
        }
    }));
    // The wait just set used the old value; the next is twice as long, so the waits go w, 2w, 4w
    // up to retryMostMs. A listing that comes in sets the value back to retryFirstMs.
    retryMs_ = std::min(retryMs_ * 2, retryMostMs);
}

// Needs an open link. asked_ counts the questions and unanswered_ holds their times, oldest first.
// The watch is started only when the queue was empty, since otherwise it already runs for an older
// question.
template <class Interface>
void EmberDevice<Interface>::sendKeepAlive() {
    glow_->sendKeepAlive();
    ++asked_;
    unanswered_.push_back(Clock::now());
    if (unanswered_.size() == 1) {
        watchSilence();
    }
}

template <class Interface>
void EmberDevice<Interface>::watchSilence() {
    // The expiry is reckoned from the oldest open question, so asking more does not postpone it.
    // With questions at 0 and 400 ms, answering the first moves the expiry to 400 ms plus the
    // timeout. Setting it also cancels the previous wait, whose handler then arrives with an
    // error.
    silence_.expires_at(unanswered_.front() + ms(silenceTimeoutMs));
    const std::uint64_t attempt = attempt_;
    silence_.async_wait(guard_.guarded([this, attempt](boost::system::error_code error) {
        // The answer may have been read in the same turn, after the timer expired.
        if (!error && attempt_ == attempt && glow_ && !unanswered_.empty() &&
            Clock::now() - unanswered_.front() >= ms(silenceTimeoutMs)) {
            lost("no answer to a keep-alive within " + std::to_string(silenceTimeoutMs) + " ms");
        }
    }));
}

// Answers carry nothing to tell them apart here, so each is taken to belong to the oldest open
// question. Every counted answer can release commands held back by request().
template <class Interface>
void EmberDevice<Interface>::keepAliveAnswered() {
    if (unanswered_.empty()) {
        return;  // one it did not ask for
    }
    ++answered_;
    unanswered_.pop_front();
    if (unanswered_.empty()) {
        silence_.cancel();
    } else {
        watchSilence();
    }
    // One whose deadline has passed (its report may be waiting in this very turn) is
    // never sent: it would be carried out after it was reported.
    const Clock::time_point now = Clock::now();
    // With asked_ at 4 and answered_ at 3, a new command gets afterAnswer 5. The next answer makes
    // answered_ 4 and leaves it waiting; the one after makes it 5 and sends it. Readings that
    // arrive before that cannot settle the command, because apply() passes over unsent ones.
    for (auto& [id, command] : commands_) {
        if (!command.sent && command.afterAnswer <= answered_ && now < command.due) {
            command.sent = true;
            glow_->send(command.root);
        }
    }
}

template <class Interface>
void EmberDevice<Interface>::tick() {
    keepAlive_.expires_after(ms(keepAliveIntervalMs));
    keepAlive_.async_wait(guard_.guarded([this](boost::system::error_code error) {
        // The chain of ticks ends here once lost() has cancelled the timer or dropped the link;
        // connected() starts a new one.
        if (error || !glow_) {
            return;
        }
        // While a question is open, silence_ is already timing the provider, so another would add
        // nothing. Those asked by request() count too.
        if (unanswered_.empty()) {
            sendKeepAlive();
        }
        tick();
    }));
}

template <class Interface>
void EmberDevice<Interface>::notConfirmed(std::uint64_t id) {
    // The command is looked up by its id because an answer or a lost connection may have erased it
    // after the timer expired; then its outcome is settled and nothing more is said.
    const auto found = commands_.find(id);
    if (found == commands_.end()) {
        return;
    }
    tellRefused(found->second,
                "was not confirmed within " + std::to_string(confirmTimeoutMs) + " ms" +
                    (found->second.sent ? "" : "; not sent: no keep-alive answer from the provider was read in time") +
                    readOnlyNote(found->second.wanted.index));
    commands_.erase(found);
}

template <class Interface>
void EmberDevice<Interface>::tellRefused(const Command& command, const std::string& text) {
    events_.refused(config_.number, command.what + " on " + label() + " " + text);
}

template <class Interface>
std::string EmberDevice<Interface>::readOnlyNote(int index) const {
    // A note is given only when the provider has stated that the index cannot be written. An index
    // whose access was never read gets an empty text.
    const auto access = writable_.find(index);
    return access != writable_.end() && !access->second
               ? "; the provider lists " + indexName(config_.kind, index) + " as read-only"
               : "";
}

template <class Interface>
void EmberDevice<Interface>::received(const glow::Root& root) {
    const RemoteElement::Reading reading = remote_.absorb(root);
    // An element of the wrong kind ends the connection only during the listing. Once the link is
    // Ready, the rest of such a reading is still used.
    if (reading.wrongKind && link_ == Link::Connecting) {
        lost(*reading.wrongKind);
        return;
    }
    // Access is stored before the updates are applied, because apply() consults writable_ to
    // explain a refusal found in this same reading.
    for (const auto& [index, writable] : reading.writable) {
        writable_[index] = writable;
    }
    const std::vector<RemoteElement::Update>& updates = reading.updates;
    // Taken before link_ changes below, so it is true for just the one reading that completes the
    // listing, and the steps after it can still tell.
    const bool cameIn = link_ == Link::Connecting && reading.listed;
    if (cameIn) {
        link_ = Link::Ready;
        retryMs_ = retryFirstMs;
        deadline_.cancel();
        // If an earlier try failed, the absence was announced, and the return is what gets
        // reported, even when this is the first listing ever. The "listed" step is thus told only
        // when the first connection succeeds without a loss.
        if (announcedAway_) {
            announcedAway_ = false;
            events_.availability(config_.number, std::nullopt);
        } else if (!listedOnce_) {
            events_.connection(config_.number,
                               "listed: its Ember+ provider answered the listing of " + pathText(remote_.path()));
        }
        listedOnce_ = true;
    }
    for (const RemoteElement::Update& update : updates) {
        // A poll waiting for this reading answers for its indexes.
        const bool polled = cameIn && std::any_of(pendingPolls_.begin(), pendingPolls_.end(), [&](const auto& range) {
                                return update.index >= range.first && update.index <= range.second;
                            });
        apply(update, !polled, reading.locked.contains(update.index));
    }
    if (cameIn) {
        // The polls run after the updates so that they answer with the fresh states. The list is
        // emptied by the exchange first, as poll() appends to that same member whenever the link
        // is not Ready.
        for (const auto& [first, last] : std::exchange(pendingPolls_, {})) {
            poll(first, last);
        }
    }
}

template <class Interface>
void EmberDevice<Interface>::apply(const RemoteElement::Update& update, bool revertive, bool locked) {
    Revertive state{config_.number, update.index, update.state, update.text};
    if (config_.kind == DeviceKind::Router) {
        // A router's revertive carries the configured name of the source. For a source number that
        // is not configured, the text of the update stays.
        for (const RouterSource& source : config_.sources) {
            if (source.number == update.state) {
                state.text = source.name;
            }
        }
    }
    // Stored before anyone is told, so a listener that asks for the present state gets the new
    // one.
    known_[update.index] = state;
    // One reading settles the sent commands for its index, whether it confirms or contradicts
    // them, and they leave the map either way. Erasing a command also destroys its deadline timer,
    // so it is not reported a second time as unconfirmed.
    std::erase_if(commands_, [&](const auto& entry) {
        const Command& command = entry.second;
        if (!command.sent || command.wanted.index != update.index) {
            return false;
        }
        // A lock counts as a refusal even if the state equals the one wanted. Otherwise the
        // reading must match what request() recorded: a wanted 1 answered by 0 is refused, and the
        // message says it stays 0.
        if (locked || command.wanted != update) {
            std::string stays = stateText(config_.kind, update);
            if (config_.kind == DeviceKind::Router && !state.text.empty()) {
                stays += " \"" + state.text + "\"";
            }
            const auto access = writable_.find(update.index);
            // The most specific reason known wins: a lock, then an index listed as read-only, and
            // only then the plain fact that the state differs.
            const std::string reason = locked ? indexName(config_.kind, update.index) + " is locked"
                                       : access != writable_.end() && !access->second
                                           ? indexName(config_.kind, update.index) + " is read-only"
                                           : "it answered with another state";
            tellRefused(command, "was refused by the provider: " + reason + "; it stays " + stays);
        }
        return true;
    });
    // Front ends hear of each update, while the component gets it only for a registered index that
    // no waiting poll is about to answer.
    events_.changed(state);
    if (revertive && isRegistered(update.index)) {
        events_.revertive(state);
    }
}

template <class Interface>
Revertive EmberDevice<Interface>::revertiveOf(int index) const {
    const auto known = known_.find(index);
    // An index never read is given state 0 and an empty text, so a poll has an answer for it too.
    return known == known_.end() ? Revertive{config_.number, index, 0, ""} : known->second;
}

template <class Interface>
Failure EmberDevice<Interface>::registerRange(int first, int last, bool add) {
    // Registrations are kept on this side only; nothing is sent to the provider, so they can be
    // changed while it is away and they survive a reconnection.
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
    // Polls are answered from the states last read, not by asking the provider. Before the listing
    // there is nothing to rely on, so the range waits, and the caller sees success.
    if (link_ != Link::Ready) {
        pendingPolls_.emplace_back(first, last);
        return std::nullopt;
    }
    forEachIndex(first, last, [&](int index) { events_.revertive(revertiveOf(index)); });
    return std::nullopt;
}

// `what` is moved into the command it makes.
// NOLINTBEGIN(performance-unnecessary-value-param)
template <class Interface>
Failure EmberDevice<Interface>::request(const glow::Root& root, const RemoteElement::Update& wanted, std::string what) {
    // NOLINTEND(performance-unnecessary-value-param)
    if (link_ != Link::Ready) {
        // A command is not queued for later, unlike a poll: the caller gets the Failure at once,
        // both while connecting and while away.
        return label() + " is not connected to its Ember+ provider " + where() + " yet: " + what + " not sent";
    }
    // Commands waiting to be sent count against the limit as well as those sent and unconfirmed.
    if (commands_.size() >= net::Limits::commandsInFlight) {
        return label() + " has " + std::to_string(net::Limits::commandsInFlight) +
               " commands not yet confirmed: " + what + " not sent";
    }
    // Ids are handed out in rising order, so a deadline handler that runs late finds its own
    // command or nothing, not a newer one.
    const std::uint64_t id = nextCommand_++;
    Command& command = commands_[id];
    command.root = root;
    command.wanted = wanted;
    command.what = std::move(what);
    // Sent once the keep-alive asked now is answered.
    command.afterAnswer = asked_ + 1;
    // The time runs from the request and not from the sending, so waiting for the keep-alive
    // answer uses up part of it.
    command.due = Clock::now() + ms(confirmTimeoutMs);
    command.deadline = std::make_unique<boost::asio::steady_timer>(io_, command.due);
    command.deadline->async_wait(guard_.guarded([this, id](boost::system::error_code error) {
        if (!error) {
            notConfirmed(id);
        }
    }));
    // Must follow the computation of afterAnswer: this raises asked_ to exactly that number, so
    // the answer to this keep-alive is the one that releases the command.
    sendKeepAlive();
    return std::nullopt;
}

template <class Interface>
void EmberDevice<Interface>::describe(std::ostream& out) const {
    out << label() << ' ' << kindName(config_.kind) << " \"" << config_.name << "\" registered "
        << registrations_.text() << ", over Ember+ " << where() << ", "
        << (link_ == Link::Ready        ? "listed"
            : link_ == Link::Connecting ? "connecting"
                                        : "away")
        << '\n';
    describeState(out);
}

// The member templates are defined in this source file, so the three interfaces are instantiated
// here for other files to link against. A further device kind needs its own line.
template class EmberDevice<RouterDevice>;
template class EmberDevice<InfoDriver>;
template class EmberDevice<GpiDevice>;

Failure EmberRouter::route(std::string_view destination, std::string_view source) {
    const RouterDestination* toNamed = findDestination(config_.destinations, destination);
    const RouterSource* fromNamed = findSource(config_.sources, source);
    // The configured name is only the fallback. "12" and "PGM", where PGM is source 10, give
    // "route 12 <- 10", and an unlisted number is passed on to the provider. Only an unknown name
    // or a negative number is refused here.
    const auto to = signalNumber(destination, toNamed ? std::optional<int>(toNamed->index) : std::nullopt);
    const auto from = signalNumber(source, fromNamed ? std::optional<int>(fromNamed->number) : std::nullopt);
    if (!to || *to < 0) {
        return noDestination(config_.number, destination, config_.destinations);
    }
    if (!from || *from < 0) {
        return noSource(config_.number, source, config_.sources);
    }
    // The wanted state has the destination as its index and the source as its state, with no text;
    // apply() compares the provider's answer with it.
    return request(remote_.routeRequest(*to, *from), {*to, *from, ""},
                   "route " + std::to_string(*to) + " <- " + std::to_string(*from));
}

Failure EmberInfoDriver::write(int index, const std::string& text) {
    // Only negative numbers are ruled out; whether the slot exists is not checked at this point.
    if (index < 0) {
        return "slot " + std::to_string(index) + " of " + label() + " has no Ember+ parameter";
    }
    return request(remote_.valueRequest(index, text), {index, 0, text},
                   "slot " + std::to_string(index) + " \"" + text + "\"");
}

Failure EmberGpi::set(int point, bool state) {
    // Checked before the connection is looked at, so a wrong point is named as such even while the
    // provider is away.
    if (point < 1 || point > config_.gpiPoints) {
        return "GPI point " + std::to_string(point) + " does not exist on " + label() + " (points 1 to " +
               std::to_string(config_.gpiPoints) + ")";
    }
    return request(remote_.valueRequest(point, state), {point, state ? 1 : 0, ""},
                   "gpi " + std::to_string(point) + " " + (state ? "1" : "0"));
}

Failure EmberGpi::setFault(int, FollowFault) {
    return label() + " is reached over Ember+: its circuits are not simulated here";
}

void EmberRouter::describeState(std::ostream& out) const { describeRoutes(out, destinations(), config_.sources); }

void EmberInfoDriver::describeState(std::ostream& out) const { describeSlots(out, slots()); }

void EmberGpi::describeState(std::ostream& out) const { describePoints(out, config_.gpiPoints, points(), follows()); }

std::vector<RouterDestination> EmberRouter::destinations() const {
    // The configuration decides which destinations are listed. A reading replaces only the source;
    // until there is one, the configured source is shown, and readings of unlisted destinations
    // are left out.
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
    // Only slots that have been read appear, so a written text shows up once a reading brings it,
    // not when it is requested.
    for (const auto& [index, read] : known()) {
        texts.emplace(index, read.text);
    }
    return texts;
}

std::map<int, int> EmberGpi::points() const {
    std::map<int, int> states;
    for (int point = 1; point <= config_.gpiPoints; ++point) {
        const auto read = known().find(point);
        // Each point from 1 to gpiPoints gets an entry; one not read yet shows as 0, just like one
        // that is off.
        states.emplace(point, read == known().end() ? 0 : read->second.state);
    }
    return states;
}

}  // namespace orva::host::emberplus
