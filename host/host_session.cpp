#include "host/host_session.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "hostlib/orva_debug_output.h"
#include "interface/host_records.h"

namespace {

std::unique_ptr<Clock> makeClock(bool virtualTime) {
    if (virtualTime) {
        return std::make_unique<VirtualClock>();
    }
    return std::make_unique<RealClock>();
}

// Sets the environment the host and the component read, then reads the studio.
StudioConfig readStudio(const SessionOptions& options, TrafficLog& log) {
    setenv("ORVA_CONFIG_DIR", options.configFolder.c_str(), 1);
    if (options.workstation) {
        setenv("CC_WORKSTATION", std::to_string(*options.workstation).c_str(), 1);
    }
    StudioConfigResult result = readStudioConfig();
    for (const std::string& problem : result.problems) {
        log.diagnostic("configuration: " + problem);
    }
    return std::move(result.config);
}

StateSheets readStateSheets(const std::string& panelFolder, TrafficLog& log) {
    auto sheets = loadStateSheets(panelFolder + "/statesheets.xml");
    if (auto* error = std::get_if<std::string>(&sheets)) {
        log.diagnostic("state sheets: " + *error);
        return {};
    }
    return std::get<StateSheets>(std::move(sheets));
}

}  // namespace

HostSession::HostSession(std::ostream& out, SessionOptions options)
    : options_(std::move(options)),
      clock_(makeClock(options_.virtualTime)),
      log_(out, *clock_, options_.quiet),
      loop_(*clock_),
      studio_(readStudio(options_, log_), loop_, [this](const Revertive& revertive) { deliverRevertive(revertive); }),
      panels_(readStateSheets(options_.panelFolder, log_)),
      callback_(HostServices{log_, loop_, studio_, panels_, replies_,
                             [this](const Revertive& revertive) { deliverRevertive(revertive); },
                             [this] { printDebugOutput(); }}) {
    // The host's own configuration reader reports through this copy of the debug output.
    orva_set_debug_sink(&HostSession::hostDebugOutput, this);
    loop_.setTimerHandler([this](int timer) { deliverTimer(timer); });
}

HostSession::~HostSession() {
    if (component_ != nullptr) {
        destroy();
    }
    orva_set_debug_sink(nullptr, nullptr);
}

void HostSession::hostDebugOutput(const char* text, void* session) {
    std::string line(text);
    while (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    static_cast<HostSession*>(session)->log_.diagnostic(line);
}

template <typename Call>
void HostSession::callComponent(Call&& call) {
    // A component must not throw; one that does is reported and the host goes on.
    try {
        call();
    } catch (const std::exception& error) {
        log_.diagnostic(std::string("the component threw an exception: ") + error.what());
    } catch (...) {
        log_.diagnostic("the component threw an exception");
    }
    printDebugOutput();
    for (const std::string& query : replies_.unreported()) {
        log_.diagnostic("the reply to " + query + " was not handed back");
    }
}

void HostSession::printDebugOutput() {
    for (const std::string& line : debugOutput_.takeNew()) {
        log_.debug(line);
    }
}

Failure HostSession::start() {
    if (component_ != nullptr || callback_.tornDown()) {
        return std::string("a component was already started in this session");
    }
    if (Failure failure = debugOutput_.start()) {
        return failure;
    }
    if (Failure failure = loader_.open(options_.componentPath)) {
        return failure;
    }
    loop_.post([this] {
        callComponent([this] { component_ = loader_.factory()(&callback_, options_.panelFolder.c_str()); });
    });
    settle();
    if (component_ == nullptr) {
        return std::string(orva_factory_symbol) + " in '" + options_.componentPath + "' gave no component";
    }
    return std::nullopt;
}

void HostSession::deliverRevertive(const Revertive& revertive) {
    loop_.post([this, revertive] {
        if (component_ == nullptr) {
            return;
        }
        log_.toComponent("revertive " + std::to_string(revertive.device) + " " + std::to_string(revertive.index) +
                         " state=" + std::to_string(revertive.state) + " text=" + TrafficLog::quote(revertive.text));
        const orva::interface::RevertiveRecord record(revertive.device, revertive.index, revertive.state, revertive.text);
        callComponent([&] { component_->notify(record.data(), orva_revertive); });
    });
}

void HostSession::deliverTimer(int timer) {
    if (component_ == nullptr) {
        return;
    }
    log_.toComponent("timer " + std::to_string(timer));
    callComponent([&] { component_->notify(static_cast<intptr_t>(timer), orva_timer); });
}

Failure HostSession::press(const std::string& panel, const std::string& control, const std::string& key,
                           const std::string& value) {
    if (component_ == nullptr) {
        return std::string("no component is running");
    }
    if (!panels_.isShown(panel)) {
        return "panel '" + panel + "' is not shown";
    }
    const ControlState* state = panels_.control(panel, control);
    if (state == nullptr) {
        return "unknown control '" + control + "' on panel '" + panel + "'";
    }
    if (state->definition->kind != "button") {
        return "control '" + control + "' on panel '" + panel + "' is a " + state->definition->kind + ", not a button";
    }
    if (!state->enabled) {
        return "control '" + control + "' on panel '" + panel + "' is disabled";
    }
    loop_.post([this, panel, control, key, value] {
        if (component_ == nullptr) {
            return;
        }
        const orva::interface::ButtonRecord record(panel, control, key,
                                                   key.empty() ? std::nullopt : std::optional<std::string>(value));
        log_.toComponent("button " + panel + " " + control + (key.empty() ? "" : " " + key + "=" + value));
        callComponent([&] { component_->notify(record.data(), orva_button); });
    });
    settle();
    return std::nullopt;
}

Failure HostSession::parent(const std::string& text) {
    if (component_ == nullptr) {
        return std::string("no component is running");
    }
    loop_.post([this, text] {
        if (component_ == nullptr) {
            return;
        }
        intptr_t reply = 0;
        callComponent([&] { reply = component_->notify(reinterpret_cast<intptr_t>(text.c_str()), orva_parent); });
        const std::string answer = reply == 0 ? "none" : TrafficLog::quote(reinterpret_cast<const char*>(reply));
        log_.toComponent("parent " + TrafficLog::quote(text) + " -> " + answer);
        if (reply != 0) {
            callComponent([&] { component_->notify(reply, orva_release); });
        }
    });
    settle();
    return std::nullopt;
}

Failure HostSession::destroy() {
    if (component_ == nullptr) {
        return std::string("no component is running");
    }
    loop_.post([this] {
        log_.toComponent("destroy");
        callComponent([this] {
            delete component_;
            component_ = nullptr;
        });
        for (const auto& [timer, period] : loop_.runningTimers()) {
            loop_.stopTimer(timer);
        }
        if (!callback_.tornDown()) {
            log_.diagnostic("the component sent no AS when it was destroyed");
        }
    });
    settle();
    return std::nullopt;
}
