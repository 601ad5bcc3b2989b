#include "web/console_state.h"

#include <algorithm>
#include <filesystem>

#include "web/internal/json_text.h"
#include "web/internal/state_changes.h"

namespace orva::web {

namespace {

using json = detail::Json;

// A control's properties as one object, name: value.
json propertiesJson(const host::PropertyList& properties) {
    json object = json::object();
    for (const host::PropertyList::Entry& each : properties.entries()) {
        object[each.name] = each.value;
    }
    return object;
}

json panelJson(const host::PanelSet& panels, const std::string& number) {
    const host::PanelFile& file = *panels.file(number);
    json controls = json::array();
    for (const host::ControlDefinition& place : file.controls) {
        const host::ControlState* state = panels.control(number, place.id);
        controls.push_back({{"id", place.id},
                            {"kind", place.kind},
                            {"x", place.x},
                            {"y", place.y},
                            {"width", place.width},
                            {"height", place.height},
                            {"enabled", state->enabled},
                            {"properties", propertiesJson(state->properties)}});
    }
    const std::string error = panels.reloadError(number);
    return {{"panel", number},
            {"file", std::filesystem::path(panels.path(number)).filename().string()},
            {"error", error.empty() ? json(nullptr) : json(error)},
            {"width", file.width},
            {"height", file.height},
            {"controls", std::move(controls)}};
}

json routerJson(const host::RouterDevice* router) {
    if (router == nullptr) {
        return nullptr;
    }
    json sources = json::array();
    for (const host::RouterSource& source : router->sources()) {
        sources.push_back({{"number", source.number}, {"name", source.name}});
    }
    json destinations = json::array();
    for (const host::RouterDestination& destination : router->destinations()) {
        destinations.push_back(
            {{"index", destination.index}, {"name", destination.name}, {"source", destination.source}});
    }
    return {{"device", router->number()},
            {"name", router->name()},
            {"sources", std::move(sources)},
            {"destinations", std::move(destinations)}};
}

json gpiJson(const host::GpiDevice* gpi) {
    if (gpi == nullptr) {
        return nullptr;
    }
    json points = json::array();
    for (const auto& [point, state] : gpi->points()) {
        points.push_back({{"point", point}, {"state", state}});
    }
    json follows = json::array();
    for (const host::GpiFollow& follow : gpi->follows()) {
        follows.push_back({{"input", follow.input},
                           {"output", follow.output},
                           {"delay", follow.delayMs},
                           {"fault", host::faultName(follow.fault)}});
    }
    return {{"device", gpi->number()},
            {"name", gpi->name()},
            {"points", std::move(points)},
            {"follows", std::move(follows)}};
}

json infoJson(const host::InfoDriver& driver) {
    json slots = json::array();
    for (const auto& [index, text] : driver.slots()) {
        slots.push_back({{"index", index}, {"text", text}});
    }
    json writes = json::array();
    const std::vector<host::RecordedWrite> all = driver.writes();
    for (auto write = all.rbegin(); write != all.rend() && writes.size() < ConsoleState::maxWrites; ++write) {
        writes.push_back({{"time", write->timeMs}, {"index", write->index}, {"text", write->text}});
    }
    return {{"device", driver.number()},
            {"name", driver.name()},
            {"slots", std::move(slots)},
            {"writes", std::move(writes)}};
}

json stateJson(const host::HostSession& session, const std::vector<std::string>& shownOrder) {
    const host::PanelSet& panels = session.panels();
    std::vector<std::string> order;
    for (const std::string& number : shownOrder) {
        if (panels.isShown(number) && std::find(order.begin(), order.end(), number) == order.end()) {
            order.push_back(number);
        }
    }
    for (const std::string& number : panels.panelNumbers()) {
        if (panels.isShown(number) && std::find(order.begin(), order.end(), number) == order.end()) {
            order.push_back(number);
        }
    }
    json shown = json::array();
    for (const std::string& number : order) {
        shown.push_back(panelJson(panels, number));
    }
    json info = json::array();
    for (const host::InfoDriver* driver : session.infoDrivers()) {
        info.push_back(infoJson(*driver));
    }
    return {{"type", "state"},
            {"alive", session.alive()},
            {"virtualTime", session.virtualTime()},
            {"now", session.virtualTime() ? json(session.now()) : json(nullptr)},
            {"panels", std::move(shown)},
            {"router", routerJson(session.router())},
            {"gpi", gpiJson(session.gpiDevice())},
            {"info", std::move(info)}};
}

}  // namespace

struct ConsoleState::Impl {
    json state = {{"type", "state"},         {"alive", false},    {"virtualTime", false}, {"now", nullptr},
                  {"panels", json::array()}, {"router", nullptr}, {"gpi", nullptr},       {"info", json::array()}};
};

ConsoleState::ConsoleState() : impl_(std::make_unique<Impl>()) {}

ConsoleState::~ConsoleState() = default;

std::string ConsoleState::message() const { return detail::jsonText(impl_->state); }

std::optional<std::string> ConsoleState::update(const host::HostSession& session,
                                                const std::vector<std::string>& shownOrder) {
    json now = stateJson(session, shownOrder);
    json changes = detail::stateChanges(impl_->state, now);
    impl_->state = std::move(now);
    if (changes.empty()) {
        return std::nullopt;
    }
    json message = {{"type", "changes"}};
    message.update(changes);
    return detail::jsonText(message);
}

}  // namespace orva::web
