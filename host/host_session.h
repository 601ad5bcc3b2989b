// HostSession: one run of the host: a component loaded from its library and operated
// against the studio, on one event loop. It is the whole API of the host for its front
// ends: the script and the console call nothing else, and a browser or network front
// end would call the same operations and subscribe to the same observations.
//
// - One operation per operator action: press, parent, route, gpi, fault, slot, wait,
//   show, devices, destroy (and advance, for a front end on the real clock). Each
//   queues its calls into the component and settles the loop itself before it returns:
//   everything queued and due now has been delivered. One that cannot be carried out
//   returns a Failure naming what is at fault and changes nothing.
// - What happens is published as typed observations (observation.h) to the observers
//   given at construction and those subscribed later, in that order: the component's
//   traffic both ways, diagnostics, its debug output (where it was written: before
//   each message it sends and after each call into it), panel and control changes and
//   device changes. Before each call into the component the observers are asked to make
//   sure a crash in it loses nothing (beforeComponentCall()), and each time the session
//   waits on the real clock to put out what they hold back (flushPending()).
// - The studio's devices are reached only through their interfaces (devices.h), and
//   added by the DeviceProvider of the options (device_provider.h); a device that has
//   gone away is reported (a Diagnostic and a DeviceAvailability), never a crash.
//
// The constructor points ORVA_CONFIG_DIR at the configuration folder (and CC_WORKSTATION
// at the workstation, when one is given) for the host and the component alike, and
// reads and checks the studio, the rest of the configuration (configuration_check.h),
// the workstation and the panel folder with its state sheets. A broken start is a
// failed start: start() then refuses, listing every problem, each naming its file and
// line. Otherwise start() follows the component's debug output,
// loads the library and calls its factory with the host's callback object and the panel
// folder as the path. Every call into the component (factory, notify, destructor) is
// made by an action of the event loop, so none is ever nested inside another. After
// each call the session also reports every query reply the component kept.
//
// Observers must outlive their subscription. Host thread only; no operation may be
// called from inside an observer.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/clock.h"
#include "host/component_loader.h"
#include "host/debug_output_follower.h"
#include "host/device_provider.h"
#include "host/event_loop.h"
#include "host/failure.h"
#include "host/fatal_signal_report.h"
#include "host/host_callback.h"
#include "host/interruption.h"
#include "host/observation.h"
#include "host/panel_set.h"
#include "host/publisher.h"
#include "host/studio.h"
#include "interface/reply_ledger.h"

namespace boost::asio {
class io_context;
}

namespace orva::host {

struct SessionOptions {
    std::string componentPath;
    std::string panelFolder = "panels";  // the factory's path; holds statesheets.xml too
    std::string configFolder = "config";
    std::optional<int> workstation;  // CC_WORKSTATION; left as it is when not given
    bool virtualTime = false;
    // The program's loop (operator_loop.h), which the clock serves while time passes
    // (clock.h); none where nothing else shares the session's thread (a test).
    boost::asio::io_context* loop = nullptr;
    // Adds the configured devices to the studio; none are added when it is empty.
    // orva-host gives addSimulatedDevices (simulated_devices.h).
    DeviceProvider devices;
};

class HostSession final : private DeviceEvents {
public:
    explicit HostSession(SessionOptions options, const std::vector<Observer*>& observers = {});
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;
    // Destroys a live component first, then unloads the library.
    ~HostSession();

    void subscribe(Observer& observer) { publisher_.subscribe(observer); }
    void unsubscribe(Observer& observer) { publisher_.unsubscribe(observer); }

    Failure start();

    // The operator presses a button of a shown panel: refused for a panel not shown, an
    // unknown control, one that is no button, and a disabled one. `key` may be empty
    // for no payload.
    Failure press(const std::string& panel, const std::string& control, const std::string& key = "",
                  const std::string& value = "");
    // Sends a parent message; the reply is published with it, and given in `reply` too.
    Failure parent(const std::string& text, std::optional<std::string>* reply = nullptr);
    // Re-routes a router, the first one unless `device` names another: destination and
    // source by number or by name.
    Failure route(const std::string& destination, const std::string& source, std::optional<int> device = {});
    // Sets a point of a GPI device, the first one unless `device` names another.
    Failure gpi(int point, bool state, std::optional<int> device = {});
    // How an input of a GPI device (the first one unless named) follows its output.
    Failure fault(int input, FollowFault fault, std::optional<int> device = {});
    // Writes an information slot.
    Failure slot(int device, int index, const std::string& text);
    // The longest wait a front end lets the operator ask for: a day.
    static constexpr std::int64_t longestWaitMs = 86400000;
    // Lets time pass: everything due in the next `ms` happens. A raised interruption
    // ends the wait early (false): the clock stops where it got to and nothing is lost,
    // what was due later happens later.
    bool wait(std::int64_t ms, const Interruption* interruption = nullptr) {
        return loop_.runUntil(loop_.now() + ms, interruption);
    }
    // Delivers everything queued and due now.
    void advance() { loop_.runDue(); }
    // The longest an operator's action waits for devices still making their first
    // connection (Device::connecting).
    static constexpr std::int64_t connectWaitMs = 5000;
    // Serves the program's loop, on the real clock, until no device is still making its
    // first connection, for at most connectWaitMs; at once without a loop, from inside
    // one of its handlers, or once the interruption (if given) is raised. What the
    // devices then report has been delivered.
    void awaitConnections(const Interruption* interruption = nullptr) {
        if (studio_.connecting() != 0) {
            serveWhile([this] { return studio_.connecting() != 0; }, interruption);
        }
    }
    // Reads a prepared panel's file again after it changed on disk (PanelSet::reload)
    // and says so in a Diagnostic: "panel 3 redrawn from 'panels/HouseLights.orva_ui'".
    // A file refused leaves the panel as it was drawn and is the Failure (its path and
    // line), in the Diagnostic too; either way a PanelChanged Reloaded is published.
    // The component is not told.
    Failure reloadPanel(const std::string& panel);
    // Likewise until no device's commands wait for their confirmation (Device::settling),
    // for at most connectWaitMs (each command has a shorter deadline of its own).
    void awaitCommands(const Interruption* interruption = nullptr) {
        if (studio_.settling() != 0) {
            serveWhile([this] { return studio_.settling() != 0; }, interruption);
        }
    }
    // A panel as text (PanelSet::render); with an empty `panel` every shown panel.
    Failure show(const std::string& panel, std::string& text) const;
    // The studio's instances and devices, as text.
    std::string devices() const { return studio_.describe(); }
    // The studio as the configuration (studio.xml) gives it, its devices in its order,
    // for a front end that shares the studio (the Ember+ provider); empty when it could
    // not be read.
    const StudioConfig& configuredStudio() const { return configuredStudio_; }
    // Destroys the component through its virtual destructor.
    Failure destroy();

    // What a front end needs to draw the state or to wait.
    bool alive() const { return component_ != nullptr; }
    bool virtualTime() const { return options_.virtualTime; }
    std::int64_t now() const { return loop_.now(); }
    std::optional<std::int64_t> nextDue() const { return loop_.nextDue(); }
    const PanelSet& panels() const { return panels_; }
    bool isRegistered(int device, int index) const { return studio_.isRegistered(device, index); }
    // The points of the GPI device the operator's gpi and fault act on (1 to this); 0
    // when there is none.
    int gpiPoints() const;
    // Running timers: number -> period in ms.
    std::map<int, int> runningTimers() const { return loop_.runningTimers(); }
    // The devices that route, gpi and fault act on, and every information driver, for a
    // front end to draw their present state: read-only, valid until the next operation.
    // Null (or left out) where the studio has none, or it has gone away.
    // A router named by `device` (route's optional DEVICE), the first without one.
    const RouterDevice* router(std::optional<int> device = {}) const {
        return available<RouterDevice>(device.value_or(studio_.first<RouterDevice>()));
    }
    const GpiDevice* gpiDevice(std::optional<int> device = {}) const {
        return available<GpiDevice>(device.value_or(studio_.first<GpiDevice>()));
    }
    std::vector<const InfoDriver*> infoDrivers() const;
    // The numbers of the studio's devices of a kind, in the order added (for completion).
    template <class D>
    std::vector<int> deviceNumbers() const {
        return studio_.numbers<D>();
    }
    // How many commands the studio's devices told as refused or never confirmed
    // (DeviceEvents::refused) since the session was made: they come after the
    // operator's line that made them has run, and fail the run as a whole.
    int refusedCommands() const { return refusedCommands_; }

private:
    // Serves the loop while `pending()` holds, for at most connectWaitMs (awaitConnections).
    void serveWhile(const std::function<bool()>& pending, const Interruption* interruption);
    template <class D>
    const D* available(int number) const {
        auto found = studio_.find<D>(number);
        return std::holds_alternative<D*>(found) ? std::get<D*>(found) : nullptr;
    }
    // DeviceEvents: what the studio's devices report.
    void revertive(const Revertive& revertive) override;
    void changed(const Revertive& state) override;
    void availability(int device, const Failure& gone) override;
    void connection(int device, const std::string& step) override;
    void refused(int device, const std::string& text) override;

    // Runs one call into the component, then publishes its debug output and the
    // replies it kept. An exception out of the call is reported, not passed on; a crash
    // names `step` (fatal_signal_report.h).
    template <typename Call>
    void callComponent(std::initializer_list<StepPart> step, Call&& call);
    // Publishes what the component wrote to its debug output since the last call.
    void followDebugOutput() {
        if (debugOutput_.hasNew()) {
            publishDebugOutput();
        }
    }
    void publishDebugOutput();
    void deliverTimer(int timer);
    // deliver(texts...) as the loop's next action, while a component is there, then
    // settles the loop. Run at once where the loop is idle, it sees the texts where they
    // are; queued, it gets copies of them.
    template <typename Deliver, typename... Texts>
    Failure whileAlive(Deliver deliver, const Texts&... texts);
    static void hostDebugOutput(const char* text, void* session);

    SessionOptions options_;
    std::unique_ptr<Clock> clock_;
    Publisher publisher_;
    EventLoop loop_;
    std::deque<Revertive> revertives_;  // posted to the component, in the order posted
    Studio studio_;
    PanelSet panels_;
    orva::interface::ReplyLedger replies_;
    HostCallback callback_;
    DebugOutputFollower debugOutput_;
    ComponentLoader loader_;
    orva_client_callback* component_ = nullptr;
    StudioConfig configuredStudio_;
    int refusedCommands_ = 0;
    // When each device that is away went away, on the real clock (a device comes back
    // over a real network, whatever clock the component runs on).
    std::map<int, std::chrono::steady_clock::time_point> awaySince_;
    std::vector<std::string> startProblems_;  // found by the constructor; start() refuses with them
};

}  // namespace orva::host
