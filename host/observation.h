// What a host session publishes: a stream of typed observations, one per thing that
// happened, each with the clock time it happened at. Front ends subscribe to it: the
// text trace (text_trace.h) is one subscriber; a browser front end, say, would be
// another, turning each observation into a message for its clients.
//
//   Observation{800, TimerSent{4}}                    the timer 4 expiry went to the component
//   Observation{0, ComponentCommand{"SD 'x'", true, "101 1"}}   a query and its reply
//   Observation{0, ControlChanged{"20", "Page_1", "statesheet", "ZRSourceSelected"}}
//
// An observer says which kinds it wants (interest()), and the session builds only
// observations someone wants: with only the quiet trace subscribed, no traffic text is
// ever made. The traffic's texts are views of the text that crossed the boundary (or
// of the host's reply), made once and shared by every observer: they are valid during
// observe() only, and an observer that keeps one copies it. observe() is called on the
// host's thread, inside the session's operation; it must not call the session's
// operations (queue the work instead) and must not throw.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "host/devices.h"

namespace orva::host {

// The kinds of observation, for Observer::interest(); combine with |.
enum Interest : unsigned {
    Traffic = 1,      // what crosses the boundary, both ways
    Diagnostics = 2,  // the host's diagnostics
    Debugging = 4,    // the component's debug output
    Panels = 8,       // panels and controls as the component changes them
    Devices = 16,     // the studio's devices as they change
};

// Component to host: a command or query text; a query with the reply it got (none when
// it got no reply). Published once the host has carried it out.
struct ComponentCommand {
    static constexpr Interest interest = Traffic;
    std::string_view text;
    bool query = false;
    std::optional<std::string_view> reply;
};
// Host to component.
struct RevertiveSent {
    static constexpr Interest interest = Traffic;
    Revertive revertive;
};
struct TimerSent {
    static constexpr Interest interest = Traffic;
    int timer = 0;
};
// A button press; key and value are empty for a press without a payload.
struct ButtonSent {
    static constexpr Interest interest = Traffic;
    std::string_view panel, control, key, value;
};
// A parent message and the component's reply, when it gave one.
struct ParentSent {
    static constexpr Interest interest = Traffic;
    std::string_view text;
    std::optional<std::string_view> reply;
};
struct DestroySent {
    static constexpr Interest interest = Traffic;
};
// Something the host refused or found wrong, naming what is at fault.
struct Diagnostic {
    static constexpr Interest interest = Diagnostics;
    std::string text;
};
// One line of the component's debug output.
struct DebugOutput {
    static constexpr Interest interest = Debugging;
    std::string_view line;
};
struct PanelChanged {
    static constexpr Interest interest = Panels;
    enum What { Prepared, Shown, Removed, Reloaded } what;
    std::string_view panel;
};
// A control's property was set (TP), or it was enabled or disabled (property
// "enabled", value "1" or "0").
struct ControlChanged {
    static constexpr Interest interest = Panels;
    std::string_view panel, control, property, value;
};
// A device's state at an index, after a change.
struct DeviceChanged {
    static constexpr Interest interest = Devices;
    Revertive state;
};
// A device went away (with the reason) or came back.
struct DeviceAvailability {
    static constexpr Interest interest = Devices;
    int device = 0;
    std::optional<std::string> gone;
};

using ObservedEvent =
    std::variant<ComponentCommand, RevertiveSent, TimerSent, ButtonSent, ParentSent, DestroySent, Diagnostic,
                 DebugOutput, PanelChanged, ControlChanged, DeviceChanged, DeviceAvailability>;

struct Observation {
    std::int64_t time = 0;  // ms since the session started
    ObservedEvent event;
};

class Observer {
public:
    virtual unsigned interest() const = 0;
    virtual void observe(const Observation& observation) = 0;
    // Called each time the session waits on the real clock: an observer that holds
    // output back (a buffered trace) puts it out now, so that no wait keeps it from its
    // reader.
    virtual void flushPending() {}
    // Called before each call into the component. What a crash inside the call would
    // lose must be out by its end: by default everything held is put out now.
    virtual void beforeComponentCall() { flushPending(); }

protected:
    ~Observer() = default;
};

}  // namespace orva::host
