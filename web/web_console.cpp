#include "web/web_console.h"

#include <algorithm>

#include "host/text_trace.h"
#include "web/console_state.h"
#include "web/internal/json_text.h"

namespace orva::web {

namespace {

using json = detail::Json;

json idJson(const std::optional<std::int64_t>& id) {
    return id ? json(*id) : json(nullptr);
}

std::string errorMessage(const std::optional<std::int64_t>& id, const std::string& text) {
    return detail::jsonText({{"type", "error"}, {"id", idJson(id)}, {"text", text}});
}

// "comp>host " gives "comp>host", "host: " gives "host".
std::string_view bareDirection(std::string_view direction) {
    while (!direction.empty() && (direction.back() == ' ' || direction.back() == ':')) {
        direction.remove_suffix(1);
    }
    return direction;
}

}  // namespace

WebConsole::WebConsole(host::HostSession& session, std::ostream& diagnostics, Limits limits)
    : session_(session), diagnostics_(diagnostics), limits_(limits) {
    session_.subscribe(*this);
}

WebConsole::~WebConsole() {
    session_.unsubscribe(*this);
}

unsigned WebConsole::interest() const {
    return host::Traffic | host::Diagnostics | host::Debugging | host::Panels;
}

void WebConsole::observe(const host::Observation& observation) {
    if (const auto* panel = std::get_if<host::PanelChanged>(&observation.event)) {
        std::erase(shownOrder_, panel->panel);
        if (panel->what == host::PanelChanged::Shown) {
            shownOrder_.emplace_back(panel->panel);
        }
        return;
    }
    if (const auto* parent = std::get_if<host::ParentSent>(&observation.event)) {
        parentReply_ = parent->reply;
    }
    if (const std::optional<host::TraceEntry> entry = host::traceEntry(observation.event)) {
        addLogLine(observation.time, bareDirection(entry->direction), entry->kind, entry->text);
    }
}

void WebConsole::addLogLine(std::int64_t time, std::string_view direction, std::string_view kind,
                            std::string_view text) {
    turnLines_.push_back(detail::jsonText({{"time", time}, {"direction", direction}, {"kind", kind}, {"text", text}}));
}

template <class Lines>
std::string WebConsole::logMessage(const Lines& lines) {
    std::string message = R"({"type":"log","lines":[)";
    for (const std::string& line : lines) {
        message += line;
        message += ',';
    }
    if (!lines.empty()) {
        message.pop_back();
    }
    return message + "]}";
}

void WebConsole::report(const std::string& text) {
    diagnostics_ << "orva-host: web: " << text << '\n' << std::flush;
    addLogLine(session_.now(), "web", "web", text);
}

WebConsole::ClientId WebConsole::connect() {
    const ClientId id = nextClient_++;
    Client& client = clients_[id];
    std::string state = stateMessage(session_, shownOrder_);
    queue(id, client, state);
    if (clients_.size() == 1) {
        lastState_ = std::move(state);  // no one else needs this turn's state
    }
    // The lines of the turn not yet ended come with endTurn(), as for everyone.
    if (!history_.empty()) {
        queue(id, client, logMessage(history_));
    }
    return id;
}

void WebConsole::disconnect(ClientId client) {
    clients_.erase(client);
}

bool WebConsole::dropped(ClientId client) const {
    const auto found = clients_.find(client);
    return found == clients_.end() || found->second.dropped;
}

std::optional<std::string> WebConsole::take(ClientId client) {
    const auto found = clients_.find(client);
    if (found == clients_.end() || found->second.queue.empty()) {
        return std::nullopt;
    }
    std::string message = std::move(found->second.queue.front());
    found->second.queue.pop_front();
    return message;
}

void WebConsole::queue(ClientId id, Client& client, std::string message) {
    if (client.dropped) {
        return;
    }
    if (client.queue.size() >= limits_.queuedMessages) {
        client.dropped = true;
        client.queue.clear();
        report("client " + std::to_string(id) + " is too slow: " + std::to_string(limits_.queuedMessages) +
               " messages are waiting for it; it is dropped");
        return;
    }
    client.queue.push_back(std::move(message));
}

void WebConsole::receive(ClientId id, std::string_view message) {
    const auto client = clients_.find(id);
    if (client == clients_.end() || client->second.dropped) {
        return;
    }
    auto decoded = decodeRequest(message);
    if (auto* error = std::get_if<RequestError>(&decoded)) {
        report("client " + std::to_string(id) + ": " + error->text);
        queue(id, client->second, errorMessage(error->id, error->text));
        return;
    }
    const DecodedRequest& request = std::get<DecodedRequest>(decoded);
    std::optional<std::string> reply;
    if (host::Failure failure = carryOut(request.request, reply)) {
        queue(id, client->second, errorMessage(request.id, std::string(requestType(request.request)) + ": " + *failure));
        return;
    }
    json answer = {{"type", "answer"}, {"id", idJson(request.id)}};
    if (std::holds_alternative<ParentRequest>(request.request)) {
        answer["reply"] = reply ? json(*reply) : json(nullptr);
    }
    queue(id, client->second, detail::jsonText(answer));
}

host::Failure WebConsole::carryOut(const Request& request, std::optional<std::string>& reply) {
    return std::visit([&](const auto& typed) { return carry(typed, reply); }, request);
}

host::Failure WebConsole::carry(const PressRequest& press, std::optional<std::string>&) {
    return session_.press(press.panel, press.control, press.key, press.value);
}

host::Failure WebConsole::carry(const ParentRequest& parent, std::optional<std::string>& reply) {
    parentReply_.reset();
    host::Failure failure = session_.parent(parent.text);
    reply = std::move(parentReply_);
    return failure;
}

host::Failure WebConsole::carry(const RouteRequest& route, std::optional<std::string>&) {
    return session_.route(route.destination, route.source);
}

host::Failure WebConsole::carry(const GpiRequest& gpi, std::optional<std::string>&) {
    return session_.gpi(gpi.point, gpi.state);
}

host::Failure WebConsole::carry(const FaultRequest& fault, std::optional<std::string>&) {
    return session_.fault(fault.input, fault.fault);
}

host::Failure WebConsole::carry(const SlotRequest& slot, std::optional<std::string>&) {
    return session_.slot(slot.device, slot.index, slot.text);
}

host::Failure WebConsole::carry(const AdvanceRequest& advance, std::optional<std::string>&) {
    if (!session_.virtualTime()) {
        return std::string("the clock is real: time passes by itself");
    }
    session_.wait(advance.ms);
    return std::nullopt;
}

void WebConsole::endTurn() {
    // A client dropped while this turn is queued is reported in the next turn's lines.
    std::vector<std::string> ended;
    ended.swap(turnLines_);
    if (!clients_.empty()) {
        const std::string lines = ended.empty() ? std::string() : logMessage(ended);
        std::string state = stateMessage(session_, shownOrder_);
        const bool changed = state != lastState_;
        for (auto& [id, client] : clients_) {
            if (!lines.empty()) {
                queue(id, client, lines);
            }
            if (changed) {
                queue(id, client, state);
            }
        }
        lastState_ = std::move(state);
    }
    for (std::string& line : ended) {
        history_.push_back(std::move(line));
    }
    while (history_.size() > limits_.logHistory) {
        history_.pop_front();
    }
}

}  // namespace orva::web
