// The events a check delivers to a component, typed, one struct per message type, and
// their one-line descriptions for the reports:
//
//   describe(Revertive{101, 1, 0, "Cam 1"})      "revertive 101 1 state 0 'Cam 1'"
//   describe(Button{"20", "Page_1", "", ""})     "button '20' 'Page_1'"
//   describe(Parent{"myParam=1"})               "parent 'myParam=1'"
//   describe(Timer{4})                          "timer 4"
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "host/devices.h"

namespace orva::validate {

// Device, slot index, state and text, as orva-host's devices report them.
using Revertive = host::Revertive;
struct Button {
    std::string panel, control, key, value;
};
struct Parent {
    std::string text;
};
struct Timer {
    int32_t timer = 0;
};
using Event = std::variant<Revertive, Button, Parent, Timer>;

std::string describe(const Event& event);

}  // namespace orva::validate
