// HostSession: one run of the host: a component loaded from its library and operated
// against the simulated studio, on one event loop.
//
// The constructor points ORVA_CONFIG_DIR at the configuration folder (and CC_WORKSTATION
// at the workstation, when one is given) for the host and the component alike, reads
// the studio and the state sheets, and prints a diagnostic for each problem in them.
// start() follows the component's debug output, loads the library and calls its factory
// with the host's callback object and the panel folder as the path.
//
// Every call into the component (factory, notify, destructor) is made by an action of
// the event loop, so none is ever nested inside another; the operator's calls below
// queue theirs and then settle(), which delivers everything queued and due now. The
// component's debug output is printed where it was written: before each message the
// component sends and after each call into it. After each call the session also
// reports every query reply the component kept.
//
// The output stream must outlive the session. Host thread only.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "host/clock.h"
#include "host/component_loader.h"
#include "host/debug_output_follower.h"
#include "host/event_loop.h"
#include "host/failure.h"
#include "host/host_callback.h"
#include "host/panel_model.h"
#include "interface/reply_ledger.h"
#include "host/studio_sim.h"
#include "host/traffic_log.h"

struct SessionOptions {
    std::string componentPath;
    std::string panelFolder = "panels";  // the factory's path; holds statesheets.xml too
    std::string configFolder = "config";
    std::optional<int> workstation;  // CC_WORKSTATION; left as it is when not given
    bool virtualTime = false;
    bool quiet = false;
};

class HostSession {
public:
    HostSession(std::ostream& out, SessionOptions options);
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;
    // Destroys a live component first, then unloads the library.
    ~HostSession();

    Failure start();

    // The operator presses a button of a shown panel: refused for a panel not shown, an
    // unknown control, one that is no button, and a disabled one. `key` may be empty
    // for no payload.
    Failure press(const std::string& panel, const std::string& control, const std::string& key = "",
                  const std::string& value = "");
    // Sends a parent message and prints the reply.
    Failure parent(const std::string& text);
    // Destroys the component through its virtual destructor.
    Failure destroy();

    void settle() { loop_.runDue(); }
    void wait(std::int64_t ms) { loop_.runUntil(loop_.now() + ms); }

    bool alive() const { return component_ != nullptr; }
    bool virtualTime() const { return options_.virtualTime; }
    EventLoop& loop() { return loop_; }
    StudioSim& studio() { return studio_; }
    PanelSet& panels() { return panels_; }
    TrafficLog& log() { return log_; }

private:
    // Runs one call into the component, then prints its debug output and the replies it
    // kept. An exception out of the call is reported, not passed on.
    template <typename Call>
    void callComponent(Call&& call);
    // Prints what the component wrote to its debug output since the last call.
    void printDebugOutput();
    void deliverRevertive(const Revertive& revertive);
    void deliverTimer(int timer);
    static void hostDebugOutput(const char* text, void* session);

    SessionOptions options_;
    std::unique_ptr<Clock> clock_;
    TrafficLog log_;
    EventLoop loop_;
    StudioSim studio_;
    PanelSet panels_;
    orva::interface::ReplyLedger replies_;
    HostCallback callback_;
    DebugOutputFollower debugOutput_;
    ComponentLoader loader_;
    orva_client_callback* component_ = nullptr;
};
