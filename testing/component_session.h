// ComponentSession: a component under test on a TestHost, driven by typed events on
// orva-host's event loop over its virtual clock. It is the host fixture of the kit;
// google_test.h wraps it for GoogleTest.
//
//   ComponentSession session;                       problems kept in session.problems()
//   session.host().setReply("SD 'StC TX State'", "101 1");
//   session.startLibrary("build/libminimal_component.so", "panels");   or
//   session.start(&load_orva_client_script);        a factory linked into the test, or
//   session.startClass<MyPanel>();                  a class built as MyPanel(host, path)
//   session.takeCommands();                         the start-up commands, forgotten
//   session.press("1", "Go");
//   session.takeCommands()                          {"IW 101 '1' 1 1", "ET 1 500"}
//   session.advance(500);                           timer 1 expires at 500
//
// Each event is delivered through the component's notify as orva-host delivers it
// (deliverEvent, events.h). After every call into the component the session checks
// that each query reply came back (a reply kept past the call is a problem), and the
// host checks every command (test_host.h). A malformed command (as orva-host parses
// it), a command after "AS", and an event for a component that is not there (never
// started, or destroyed) are problems too; such an event is not delivered.
//
// Time is orva-host's: the timers the component starts and stops ("ET 4 800", "ET 4")
// are timers of orva-host's event loop (host/event_loop.h), with its rules (a restart,
// the least period of 1 ms, the order of expiries due at the same time). advance(ms)
// runs the loop for ms: every expiry due in that time, in time order, at its time, and
// leaves the clock at now + ms. Nothing expires unless the test advances the clock. A
// destroyed component's timers are stopped.
//
// Without a studio the host answers with canned replies and no device exists. With
// useStudio before start, the component works against orva-host's simulated studio
// (simulated_studio.h): its device commands reach the devices, and their revertives
// come back as orva-host delivers them, after the call that caused them, or at their
// time as the clock advances (a GPI input following its output after 150 ms):
//
//   session.useStudio("config");                    config/studio.xml
//   session.startLibrary(...);                      "SD", registrations and polls answered
//   session.press("3", "StC_FL_On");                "GS 301 14 1 1": output 14's revertive
//   session.advance(150);                           input 40 follows: its revertive
//   session.studio().point(301, 40)                 1
//
// The session owns what it made and ends it in order: a live component is destroyed
// first, then its library unloaded, then the studio, then the host ended. One thread:
// the test's.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/clock.h"
#include "host/event_loop.h"
#include "host/studio_config.h"
#include "interface/orva_interface.h"
#include "testing/events.h"
#include "testing/test_host.h"

namespace orva::host {
class ComponentLoader;
}

namespace orva::testing {

class SimulatedStudio;

class ComponentSession {
public:
    explicit ComponentSession(ProblemSink problems = {});
    ComponentSession(const ComponentSession&) = delete;
    ComponentSession& operator=(const ComponentSession&) = delete;
    ~ComponentSession();

    // Runs the components started from now on against orva-host's simulated studio,
    // built from the configuration folder's studio.xml (its problems, each naming the
    // file and line, are problems and give false) or from the configuration given. It
    // replaces any studio before it; refused (a problem, false) while a component is
    // there.
    bool useStudio(const std::string& configFolder);
    bool useStudio(orva::host::StudioConfig config);
    bool hasStudio() const { return studio_ != nullptr; }
    // The studio; there must be one.
    SimulatedStudio& studio() { return *studio_; }

    // Creates the component with the factory, on the host, with `panelPath` as its
    // path. A component already there is destroyed first (the clock keeps its time).
    // With a studio, what the factory caused is delivered before it returns. False when
    // the factory gave null (a problem).
    bool start(orva_factory_function factory, const char* panelPath = "");
    template <class Component>
    bool startClass(const char* panelPath = "") {
        return start([](orva_client_callback* host,
                        const char* path) -> orva_client_callback* { return new Component(host, path); },
                     panelPath);
    }
    // Loads the library as orva-host does (host/component_loader.h) and starts the
    // component its factory makes. The loader's failure, naming the path, is a problem
    // and gives false.
    bool startLibrary(const std::string& path, const char* panelPath = "");

    // Delivers the event; a parent message gives the component's reply (none for a
    // null one), every other event nothing.
    std::optional<std::string> deliver(const Event& event);
    void press(const std::string& panel, const std::string& control, const std::string& key = "",
               const std::string& value = "") {
        deliver(Button{panel, control, key, value});
    }
    void revertive(int device, int index, int state, const std::string& text = "") {
        deliver(Revertive{device, index, state, text});
    }
    std::optional<std::string> parent(const std::string& text) { return deliver(Parent{text}); }
    void expire(int timer) { deliver(TimerExpiry{timer}); }
    void destroy() { deliver(Destroy{}); }
    // Lets `ms` pass on the clock, delivering the timers' expiries (and with a studio
    // what its devices do) on the way.
    void advance(std::int64_t ms);
    std::int64_t now() const { return loop_.now(); }
    // The component's running timers: number -> period in ms.
    std::map<int, int> runningTimers() const { return loop_.runningTimers(); }

    // The commands since the last call (or since start), and forgets them.
    std::vector<std::string> takeCommands();

    bool alive() const { return component_ != nullptr; }
    orva_client_callback* component() const { return component_; }
    TestHost& host() { return host_; }
    // The loop the session runs on, to schedule a test's own action at a time.
    orva::host::EventLoop& loop() { return loop_; }
    // Its clock: serveUntil(t) moves it to t without running anything due on the way,
    // for a caller that delivers every event itself (a replay); what was due comes at
    // the next advance().
    orva::host::VirtualClock& clock() { return clock_; }
    // What was reported when no sink was given (the host's problems included).
    const std::vector<std::string>& problems() const { return host_.problems(); }

private:
    void follow(const SentCommand& sent);
    // With a studio, delivers what it posted (as orva-host settles every call).
    void settle();

    TestHost host_;
    orva::host::VirtualClock clock_;
    orva::host::EventLoop loop_{clock_};
    std::unique_ptr<SimulatedStudio> studio_;
    std::unique_ptr<orva::host::ComponentLoader> loader_;
    orva_client_callback* component_ = nullptr;
    bool tornDown_ = false;  // the component sent "AS"
};

}  // namespace orva::testing
