// OperatorAction: what the operator asks for, whichever front end it came from: a line
// of a script or the console (script_interpreter.h) or a browser's request
// (web/request.h). One struct per kind; perform() carries any of them out through the
// session, owns the limits, and says in one line what changed:
//
//   SetGpi{std::nullopt, 14, true}         "GPI point 14 is now 1"
//   SetGpi{302, 14, true}                  "GPI point 14 of device 302 is now 1"
//   Route{std::nullopt, "12", "CAM 2"}     "destination 12 STUDIO OUT now takes source 2 CAM 2"
//   SetGpi{std::nullopt, 70000, true}      refused: "GPI point 70000 is out of range (1 to 65536)"
//
// A router or GPI device is named (`device`) only where the studio has more than one of
// its kind; without one the action goes to the first of that kind. An action on the
// studio (all but Wait) first lets any Ember+ device still making its first connection
// come in, on the real clock and for at most HostSession::connectWaitMs, so that a
// script's first lines do not fail only because the network is slower than they are.
//
// Host thread only; the session must outlive the call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "host/devices.h"
#include "host/failure.h"
#include "host/host_session.h"
#include "host/interruption.h"
#include "host/studio_config.h"

namespace orva::host {

namespace action {

// The one limit of a GPI point number, for every front end: what studio.xml may give a
// device.
inline constexpr int mostGpiPoint = StudioLimits::maxGpiPoints;

struct Press {
    std::string panel, control, key, value;  // key empty: no payload
    bool operator==(const Press&) const = default;
};
struct Parent {
    std::string text;
    bool operator==(const Parent&) const = default;
};
struct Route {
    std::optional<int> device;
    std::string destination, source;  // numbers or names
    bool operator==(const Route&) const = default;
};
struct SetGpi {
    std::optional<int> device;
    int point = 0;
    bool state = false;
    bool operator==(const SetGpi&) const = default;
};
struct SetFault {
    std::optional<int> device;
    int input = 0;
    FollowFault fault = FollowFault::None;
    bool operator==(const SetFault&) const = default;
};
struct WriteSlot {
    int device = 0;
    int index = 0;
    std::string text;
    bool operator==(const WriteSlot&) const = default;
};
// Lets time pass (0 to HostSession::longestWaitMs).
struct Wait {
    std::int64_t ms = 0;
    bool operator==(const Wait&) const = default;
};

}  // namespace action

using OperatorAction = std::variant<action::Press, action::Parent, action::Route, action::SetGpi, action::SetFault,
                                    action::WriteSlot, action::Wait>;

struct ActionResult {
    Failure failure;
    // For an action that changed the studio, what it changed; empty otherwise.
    std::string acknowledgement;
    // A parent message's reply, if the component gave one.
    std::optional<std::string> reply;
    // A wait that the interruption cut short (not a failure: the clock stopped there).
    bool interrupted = false;
};

// Why a wait of `given` milliseconds is refused: "'soon' is not a number of
// milliseconds from 0 to 86400000".
std::string waitRefusal(std::string_view given);

// Whether perform() says in words what an action changed (ActionResult::acknowledgement):
// a front end that shows none of it, a script, asks for none to be put together.
enum class Acknowledge { Yes, No };

// Carries the action out. A wait ends early once `interruption` (if given) is raised.
// Any action but a wait first waits (bounded, on the real clock) for the devices still
// making their first connection; on the virtual clock a wait does too, and every action
// then waits for the confirmations of the commands it sent (HostSession::awaitCommands),
// so that a scripted run traces the same every time. From inside one of the loop's
// handlers (a browser's or an Ember+ consumer's request) nothing is waited for.
ActionResult perform(HostSession& session, const OperatorAction& action, const Interruption* interruption = nullptr,
                     Acknowledge acknowledge = Acknowledge::Yes);

}  // namespace orva::host
