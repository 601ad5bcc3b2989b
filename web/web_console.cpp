#include "web/web_console.h"

#include "host/operator_action.h"

#include <algorithm>

#include "host/text_trace.h"
#include "web/internal/json_text.h"
#include "web/internal/quoted_text.h"

namespace orva::web {

namespace {

using json = detail::Json;

json idJson(const std::optional<std::int64_t>& id) { return id ? json(*id) : json(nullptr); }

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

// A browser's request as the operator's action; a route, gpi or fault that names no
// device acts on the first of its kind.
host::OperatorAction actionOf(const PressRequest& press) {
    return host::action::Press{press.panel, press.control, press.key, press.value};
}
host::OperatorAction actionOf(const ParentRequest& parent) { return host::action::Parent{parent.text}; }
host::OperatorAction actionOf(const RouteRequest& route) {
    return host::action::Route{route.device, route.destination, route.source};
}
host::OperatorAction actionOf(const GpiRequest& gpi) { return host::action::SetGpi{gpi.device, gpi.point, gpi.state}; }
host::OperatorAction actionOf(const FaultRequest& fault) {
    return host::action::SetFault{fault.device, fault.input, fault.fault};
}
host::OperatorAction actionOf(const SlotRequest& slot) {
    return host::action::WriteSlot{slot.device, slot.index, slot.text};
}
host::OperatorAction actionOf(const AdvanceRequest& advance) { return host::action::Wait{advance.ms}; }

}  // namespace

WebConsole::WebConsole(host::HostSession& session, std::ostream& diagnostics, Limits limits)
    : session_(session), diagnostics_(diagnostics), limits_(limits) {
    session_.subscribe(*this);
}

WebConsole::~WebConsole() { session_.unsubscribe(*this); }

unsigned WebConsole::interest() const {
    return host::Traffic | host::Diagnostics | host::Debugging | host::Panels | host::Devices;
}

void WebConsole::observe(const host::Observation& observation) {
    changed_ = true;
    if (const auto* panel = std::get_if<host::PanelChanged>(&observation.event)) {
        if (panel->what == host::PanelChanged::Reloaded) {
            return;  // shown where it was
        }
        std::erase(shownOrder_, panel->panel);
        if (panel->what == host::PanelChanged::Shown) {
            shownOrder_.emplace_back(panel->panel);
        }
        return;
    }
    if (const std::optional<host::TraceEntry> entry = host::traceEntry(observation.event)) {
        addLogLine(observation.time, bareDirection(entry->direction), entry->kind, entry->text);
    }
}

void WebConsole::addLogLine(std::int64_t time, std::string_view direction, std::string_view kind,
                            std::string_view text) {
    std::string cut;
    if (text.size() > limits_.lineText) {
        cut = std::string(text.substr(0, limits_.lineText)) + "\xe2\x80\xa6 (" + std::to_string(text.size()) +
              " bytes in all)";
        text = cut;
    }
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
    if (text == lastReport_) {
        ++repeats_;
        return;
    }
    reportRepeats();
    lastReport_ = text;
    publish(text);
}

void WebConsole::reportRepeats() {
    if (repeats_ != 0) {
        publish(std::to_string(repeats_) + " more times: " + lastReport_);
        repeats_ = 0;
    }
}

void WebConsole::publish(const std::string& text) {
    diagnostics_ << "orva-host: web: " << text << '\n' << std::flush;
    addLogLine(session_.now(), "web", "web", text);
}

void WebConsole::reportOfClient(ClientId id, Client& client, const std::string& text) {
    ++client.diagnostics;
    if (client.diagnostics < limits_.clientDiagnostics) {
        report("client " + std::to_string(id) + ": " + text);
    } else if (client.diagnostics == limits_.clientDiagnostics) {
        report("client " + std::to_string(id) + ": " + text + " (its further faults are answered, not reported)");
    }
}

WebConsole::ClientId WebConsole::connect() {
    if (clients_.empty() && changed_) {
        state_.update(session_, shownOrder_);  // no one else has a state to change
        stateTime_ = session_.now();
        changed_ = false;
    }
    const ClientId id = nextClient_++;
    Client& client = clients_[id];
    queue(id, client, state_.message());
    // The lines of the turn not yet ended come with endTurn(), as for everyone.
    if (!history_.empty()) {
        queue(id, client, logMessage(history_));
    }
    return id;
}

void WebConsole::disconnect(ClientId client) { clients_.erase(client); }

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
    changed_ = true;
    auto decoded = decodeRequest(message);
    if (auto* error = std::get_if<RequestError>(&decoded)) {
        reportOfClient(id, client->second, error->text);
        queue(id, client->second, errorMessage(error->id, error->text));
        return;
    }
    const DecodedRequest& request = std::get<DecodedRequest>(decoded);
    std::optional<std::string> reply;
    if (host::Failure failure = carryOut(request.request, reply)) {
        queue(id, client->second,
              errorMessage(request.id, std::string(requestType(request.request)) + ": " + *failure));
        return;
    }
    json answer = {{"type", "answer"}, {"id", idJson(request.id)}};
    if (std::holds_alternative<ParentRequest>(request.request)) {
        answer["reply"] = reply ? json(*reply) : json(nullptr);
    }
    queue(id, client->second, detail::jsonText(answer));
}

host::Failure WebConsole::carryOut(const Request& request, std::optional<std::string>& reply) {
    if (std::holds_alternative<AdvanceRequest>(request) && !session_.virtualTime()) {
        return std::string("the clock is real: time passes by itself");
    }
    host::ActionResult result =
        host::perform(session_, std::visit([](const auto& typed) { return actionOf(typed); }, request));
    reply = std::move(result.reply);
    return std::move(result.failure);
}

void WebConsole::endTurn() {
    reportRepeats();
    // A client dropped while this turn is queued is reported in the next turn's lines.
    std::vector<std::string> ended;
    ended.swap(turnLines_);
    if (session_.virtualTime() && stateTime_ != session_.now()) {
        changed_ = true;
    }
    if (!clients_.empty()) {
        const std::string lines = ended.empty() ? std::string() : logMessage(ended);
        std::optional<std::string> changes;
        if (changed_) {
            changes = state_.update(session_, shownOrder_);
            stateTime_ = session_.now();
            changed_ = false;
        }
        for (auto& [id, client] : clients_) {
            if (!lines.empty()) {
                queue(id, client, lines);
            }
            if (changes) {
                queue(id, client, *changes);
            }
        }
    }
    keepInHistory(ended);
}

void WebConsole::keepInHistory(std::vector<std::string>& lines) {
    for (std::string& line : lines) {
        historyBytes_ += line.size();
        history_.push_back(std::move(line));
    }
    while (!history_.empty() && (history_.size() > limits_.logHistory || historyBytes_ > limits_.historyBytes)) {
        historyBytes_ -= history_.front().size();
        history_.pop_front();
    }
}

}  // namespace orva::web
