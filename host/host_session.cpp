#include "host/host_session.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "host/configuration_check.h"
#include "host/fatal_signal_report.h"
#include "host/internal/near_names.h"
#include "host/studio_config.h"
#include "hostlib/orva_debug_output.h"
#include "interface/host_records.h"

namespace orva::host {

namespace {

std::unique_ptr<Clock> makeClock(const SessionOptions& options) {
    if (options.virtualTime) {
        return std::make_unique<VirtualClock>(options.loop);
    }
    return std::make_unique<RealClock>(options.loop);
}

Publisher subscribed(const Clock& clock, const std::vector<Observer*>& observers) {
    Publisher publisher(clock);
    for (Observer* observer : observers) {
        publisher.subscribe(*observer);
    }
    return publisher;
}

// Sets the environment the host and the component read, then reads the studio.
StudioConfig readStudio(const SessionOptions& options, std::vector<std::string>& problems) {
    std::error_code error;
    if (!std::filesystem::is_directory(options.configFolder, error)) {
        problems.push_back("the configuration folder '" + options.configFolder + "' is not a folder");
        return {};
    }
    setenv("ORVA_CONFIG_DIR", options.configFolder.c_str(), 1);
    if (options.workstation) {
        setenv("CC_WORKSTATION", std::to_string(*options.workstation).c_str(), 1);
    }
    if (Failure failure = checkWorkstation()) {
        problems.push_back(*failure);
    }
    StudioConfigResult result = readStudioConfig();
    problems.insert(problems.end(), result.problems.begin(), result.problems.end());
    checkComponentConfiguration(options.configFolder, problems);
    return std::move(result.config);
}

StateSheets readPanelFolder(const std::string& panelFolder, std::vector<std::string>& problems) {
    const std::vector<std::string> panelProblems = panelFolderProblems(panelFolder);
    problems.insert(problems.end(), panelProblems.begin(), panelProblems.end());
    if (!panelProblems.empty()) {
        return {};
    }
    auto sheets = loadStateSheets(panelFolder + "/statesheets.xml");
    if (auto* error = std::get_if<std::string>(&sheets)) {
        problems.push_back("state sheets: " + *error);
        return {};
    }
    return std::get<StateSheets>(std::move(sheets));
}

}  // namespace

HostSession::HostSession(SessionOptions options, const std::vector<Observer*>& observers)
    : options_(std::move(options)),
      clock_(makeClock(options_)),
      publisher_(subscribed(*clock_, observers)),
      loop_(*clock_),
      panels_(StateSheets{}),
      callback_(CallbackServices{ExecutorServices{studio_, panels_, loop_, replies_, publisher_},
                                 [this] { followDebugOutput(); }}) {
    StudioConfig config = readStudio(options_, startProblems_);
    studio_.addInstances(config.instances);
    configuredStudio_ = config;
    if (options_.devices) {
        for (const std::string& problem :
             options_.devices(studio_, std::move(config.devices), loop_, static_cast<DeviceEvents&>(*this))) {
            startProblems_.push_back(problem);
        }
    }
    panels_.setStateSheets(readPanelFolder(options_.panelFolder, startProblems_));
    // The host's own configuration reader reports through this copy of the debug output.
    orva_set_debug_sink(&HostSession::hostDebugOutput, this);
    loop_.setTimerHandler([this](int timer) { deliverTimer(timer); });
    // On the real clock a wait is a wait for whoever reads the trace, too.
    if (!options_.virtualTime) {
        loop_.setBeforeWait([this] { publisher_.flushPending(); });
    }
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
    static_cast<HostSession*>(session)->publisher_.publish<Diagnostic>(std::move(line));
}

template <typename Call>
void HostSession::callComponent(std::initializer_list<StepPart> step, Call&& call) {
    publisher_.beforeComponentCall();
    // A component must not throw; one that does is reported and the host goes on.
    try {
        // The parts live as long as this call: they are viewed, not copied.
        const ComponentStep crashNames(ComponentStep::Viewing{}, loader_.path(), step);
        call();
    } catch (const std::exception& error) {
        publisher_.publish<Diagnostic>(std::string("the component threw an exception: ") + error.what());
    } catch (...) {
        publisher_.publish<Diagnostic>("the component threw an exception");
    }
    followDebugOutput();
    if (replies_.outCount() == 0) {
        return;
    }
    for (const std::string& query : replies_.unreported()) {
        publisher_.publish<Diagnostic>("the reply to " + query + " was not handed back");
    }
}

void HostSession::publishDebugOutput() {
    for (const std::string& line : debugOutput_.takeNew()) {
        publisher_.publish<DebugOutput>(line);
    }
}

Failure HostSession::start() {
    if (component_ != nullptr || callback_.tornDown()) {
        return std::string("a component was already started in this session");
    }
    if (!startProblems_.empty()) {
        std::string failure = "the configuration or the panels cannot be used:";
        for (const std::string& problem : startProblems_) {
            failure += "\n  " + problem;
        }
        return failure;
    }
    if (Failure failure = debugOutput_.start()) {
        return failure;
    }
    if (Failure failure = loader_.open(options_.componentPath)) {
        return failure;
    }
    loop_.post([this] {
        callComponent({"factory"},
                      [this] { component_ = loader_.factory()(&callback_, options_.panelFolder.c_str()); });
    });
    advance();
    if (component_ == nullptr) {
        return std::string(orva_factory_symbol) + " in '" + options_.componentPath + "' gave no component";
    }
    return std::nullopt;
}

void HostSession::revertive(const Revertive& revertive) {
    // Kept beside the loop, so that the queued call holds only the session.
    revertives_.push_back(revertive);
    loop_.post([this] {
        const Revertive next = std::move(revertives_.front());
        revertives_.pop_front();
        if (component_ == nullptr) {
            return;
        }
        publisher_.publish<RevertiveSent>(next);
        const orva::interface::RevertiveRecord record(orva::interface::RevertiveRecord::InPlace{}, next.device,
                                                      next.index, next.state, next.text);
        callComponent({"revertive ", StepNumber(next.device), " ", StepNumber(next.index),
                       " state=", StepNumber(next.state), " text=\"", next.text, "\""},
                      [&] { component_->notify(record.data(), orva_revertive); });
    });
}

void HostSession::changed(const Revertive& state) { publisher_.publish<DeviceChanged>(state); }

void HostSession::availability(int device, const Failure& gone) {
    studio_.setAvailability(device, gone);
    publisher_.publish<DeviceAvailability>(device, gone);
    const auto now = std::chrono::steady_clock::now();
    std::string back = " is back";
    if (gone) {
        awaySince_.try_emplace(device, now);
    } else if (const auto since = awaySince_.find(device); since != awaySince_.end()) {
        back += " after " +
                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now - since->second).count()) + " s";
        awaySince_.erase(since);
    }
    publisher_.publish<Diagnostic>("device " + std::to_string(device) + (gone ? " has gone away: " + *gone : back));
}

void HostSession::connection(int device, const std::string& step) {
    publisher_.publish<Diagnostic>("device " + std::to_string(device) + " " + step);
}

void HostSession::refused(int /*device*/, const std::string& text) {
    ++refusedCommands_;
    publisher_.publish<Diagnostic>(text);
}

void HostSession::deliverTimer(int timer) {
    if (component_ == nullptr) {
        return;
    }
    publisher_.publish<TimerSent>(timer);
    callComponent({"timer ", StepNumber(timer)}, [&] { component_->notify(static_cast<intptr_t>(timer), orva_timer); });
}

template <typename Deliver, typename... Texts>
Failure HostSession::whileAlive(Deliver deliver, const Texts&... texts) {
    if (component_ == nullptr) {
        return std::string("no component is running");
    }
    if (loop_.idle()) {
        loop_.runNow([&] { deliver(texts...); });
    } else {
        loop_.post([this, deliver, ... kept = texts] {
            if (component_ != nullptr) {
                deliver(kept...);
            }
        });
    }
    advance();
    return std::nullopt;
}

Failure HostSession::press(const std::string& panel, const std::string& control, const std::string& key,
                           const std::string& value) {
    if (component_ == nullptr) {
        return std::string("no component is running");
    }
    if (!panels_.isShown(panel)) {
        return "panel '" + panel + "' is not shown (shown: " + detail::listed(panels_.shownPanels()) + ")";
    }
    const ControlState* state = panels_.control(panel, control);
    if (state == nullptr) {
        return "unknown control '" + control + "' on panel '" + panel + "'" +
               detail::didYouMean(control, panels_.controlIds(panel));
    }
    if (state->definition->kind != "button") {
        return "control '" + control + "' on panel '" + panel + "' is a " + state->definition->kind + ", not a button";
    }
    if (!state->enabled) {
        return "control '" + control + "' on panel '" + panel + "' is disabled";
    }
    return whileAlive(
        [this](const std::string& onPanel, const std::string& id, const std::string& withKey,
               const std::string& withValue) {
            publisher_.publish<ButtonSent>(onPanel, id, withKey, withValue);
            const orva::interface::ButtonRecord record(orva::interface::ButtonRecord::Borrowing{}, onPanel.c_str(),
                                                       id.c_str(), withKey.c_str(),
                                                       withKey.empty() ? nullptr : withValue.c_str());
            callComponent({"button ", onPanel, " ", id, withKey.empty() ? "" : " ", withKey, withKey.empty() ? "" : "=",
                           withValue},
                          [&] { component_->notify(record.data(), orva_button); });
        },
        panel, control, key, value);
}

Failure HostSession::parent(const std::string& text, std::optional<std::string>* reply) {
    // Shared with the queued call, which may outlive this one.
    auto answered = std::make_shared<std::optional<std::string>>();
    Failure failure = whileAlive(
        [this, answered](const std::string& message) {
            intptr_t given = 0;
            callComponent({"parent \"", message, "\""}, [&] {
                given = component_->notify(reinterpret_cast<intptr_t>(message.c_str()), orva_parent);
            });
            if (given != 0) {
                *answered = reinterpret_cast<const char*>(given);
            }
            std::optional<std::string_view> answer;
            if (*answered) {
                answer = **answered;
            }
            publisher_.publish<ParentSent>(message, answer);
            if (given != 0) {
                callComponent({"release of the reply to parent \"", message, "\""},
                              [&] { component_->notify(given, orva_release); });
            }
        },
        text);
    if (reply != nullptr) {
        *reply = *answered;
    }
    return failure;
}

Failure HostSession::destroy() {
    return whileAlive([this] {
        publisher_.publish<DestroySent>();
        callComponent({"destroy"}, [this] {
            delete component_;
            component_ = nullptr;
        });
        for (const auto& [timer, period] : loop_.runningTimers()) {
            loop_.stopTimer(timer);
        }
        if (!callback_.tornDown()) {
            publisher_.publish<Diagnostic>("the component sent no AS when it was destroyed");
        }
    });
}

// The operator's actions on the studio; each settles what the change causes.
Failure HostSession::route(const std::string& destination, const std::string& source, std::optional<int> device) {
    const int router = device.value_or(studio_.first<RouterDevice>());
    if (router == 0) {
        return std::string("the studio has no router");
    }
    Failure failure =
        studio_.with<RouterDevice>(router, [&](RouterDevice& each) { return each.route(destination, source); });
    advance();
    return failure;
}

Failure HostSession::gpi(int point, bool state, std::optional<int> device) {
    Failure failure = studio_.with<GpiDevice>(device.value_or(studio_.first<GpiDevice>()),
                                              [&](GpiDevice& each) { return each.set(point, state); });
    advance();
    return failure;
}

Failure HostSession::fault(int input, FollowFault fault, std::optional<int> device) {
    auto found = studio_.find<GpiDevice>(device.value_or(studio_.first<GpiDevice>()));
    if (auto* why = std::get_if<std::string>(&found)) {
        return device ? *why : "no GPI input " + std::to_string(input) + " follows an output";
    }
    Failure failure = std::get<GpiDevice*>(found)->setFault(input, fault);
    advance();
    return failure;
}

void HostSession::serveWhile(const std::function<bool()>& pending, const Interruption* interruption) {
    boost::asio::io_context* const loop = options_.loop;
    if (loop == nullptr || loop->get_executor().running_in_this_thread()) {
        return;
    }
    if (loop->stopped()) {
        loop->restart();  // it ran out of work before; what is pending may have brought more
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(connectWaitMs);
    while (pending() && (interruption == nullptr || !interruption->raised()) &&
           std::chrono::steady_clock::now() < deadline) {
        publisher_.flushPending();
        if (loop->run_one_until(deadline) == 0 && loop->stopped()) {
            loop->restart();
            break;  // nothing left that could bring a device in
        }
        advance();
    }
}

int HostSession::gpiPoints() const {
    auto found = studio_.find<GpiDevice>(studio_.first<GpiDevice>());
    auto* const* gpi = std::get_if<GpiDevice*>(&found);
    return gpi != nullptr ? (*gpi)->pointCount() : 0;
}

Failure HostSession::slot(int device, int index, const std::string& text) {
    Failure failure = studio_.with<InfoDriver>(device, [&](InfoDriver& driver) { return driver.write(index, text); });
    advance();
    return failure;
}

std::vector<const InfoDriver*> HostSession::infoDrivers() const {
    std::vector<const InfoDriver*> drivers;
    for (const int number : studio_.numbers<InfoDriver>()) {
        if (const InfoDriver* driver = available<InfoDriver>(number)) {
            drivers.push_back(driver);
        }
    }
    return drivers;
}

Failure HostSession::reloadPanel(const std::string& panel) {
    if (!panels_.isPrepared(panel)) {
        return "panel '" + panel + "' was never prepared";
    }
    Failure failure = panels_.reload(panel);
    publisher_.publish<Diagnostic>(failure ? "panel " + panel + " keeps its last good drawing: " + *failure
                                           : "panel " + panel + " redrawn from '" + panels_.path(panel) + "'");
    publisher_.publish<PanelChanged>(PanelChanged::Reloaded, panel);
    return failure;
}

Failure HostSession::show(const std::string& panel, std::string& text) const {
    text.clear();
    if (!panel.empty()) {
        return panels_.render(panel, text);
    }
    for (const std::string& number : panels_.panelNumbers()) {
        if (panels_.isShown(number)) {
            std::string one;
            if (Failure failure = panels_.render(number, one)) {
                return failure;
            }
            text += one;
        }
    }
    return std::nullopt;
}

}  // namespace orva::host
