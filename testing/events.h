// The events a host sends a component, typed: what a test delivers (ComponentSession::
// deliver) and what a replay reads from a trace.
//
//   Button{"3", "StC_FL_On"}                 a press (key and value: the payload, often empty)
//   Revertive{301, 14, 1, ""}                device 301 reports index 14 at state 1
//   Parent{"return=all"}                     a parent message
//   TimerExpiry{4}                           timer 4 has expired
//   Destroy{}                                the host destroys the component
//
// deliverEvent sends one to a component as orva-host does: a button or revertive as the
// host's record (interface/host_records.h), a timer by its number, a parent message as
// its text, whose reply is copied and handed back at once; Destroy deletes the
// component and nulls the pointer. Standard library only.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "interface/orva_interface.h"

namespace orva::testing {

struct Button {
    std::string panel, control;
    std::string key, value;  // the payload; an empty key sends none
    bool operator==(const Button&) const = default;
};
struct Revertive {
    int device = 0;
    int index = 0;
    int state = 0;
    std::string text;
    bool operator==(const Revertive&) const = default;
};
struct Parent {
    std::string text;
    bool operator==(const Parent&) const = default;
};
struct TimerExpiry {
    int timer = 0;
    bool operator==(const TimerExpiry&) const = default;
};
struct Destroy {
    bool operator==(const Destroy&) const = default;
};

using Event = std::variant<Button, Revertive, Parent, TimerExpiry, Destroy>;

// The component must not be null. Gives the reply to a parent message (none for a null
// reply), nothing for the other events.
std::optional<std::string> deliverEvent(orva_client_callback*& component, const Event& event);

}  // namespace orva::testing
