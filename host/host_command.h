// HostCommand: a command or query a component sends the host (message type 0), typed:
// one struct per kind, named by what its fields mean. parseHostCommand
// (command_parser.h) makes them from the text; the grammar that does it is written
// once, in internal/command_grammar.h. Its texts are views of the text it was parsed
// from (the component's buffer, during its call): valid as long as that text, and
// copied by whatever keeps one.
//
//   "GR 301 39 41 'ADD'"                  GpiRegister{301, 39, 41, true}
//   "GS 301 14 1 1"                       GpiSet{301, 14, true, true}
//   "TP 'text=CAM 1' '2' 'Video_to_Line'" TextPut{"text", "CAM 1", "2", "Video_to_Line"}
//   "ET 4"                                Timer{4, std::nullopt}: stops timer 4
#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "host/devices.h"

namespace orva::host {

// The three device commands each kind of device takes: RR, IR, GR; RP, IP, GP; RU, IU, GU.
template <DeviceKind Kind>
struct Register {
    static constexpr DeviceKind kind = Kind;
    int device = 0;
    int first = 0;
    int last = 0;
    bool add = false;  // 'ADD': extend the registrations instead of replacing them
    bool operator==(const Register&) const = default;
};
template <DeviceKind Kind>
struct Poll {
    static constexpr DeviceKind kind = Kind;
    int device = 0;
    int first = 0;
    int last = 0;
    bool operator==(const Poll&) const = default;
};
template <DeviceKind Kind>
struct Unregister {
    static constexpr DeviceKind kind = Kind;
    int device = 0;
    bool operator==(const Unregister&) const = default;
};

using RouterRegister = Register<DeviceKind::Router>;
using RouterPoll = Poll<DeviceKind::Router>;
using RouterUnregister = Unregister<DeviceKind::Router>;
using InfoRegister = Register<DeviceKind::Info>;
using InfoPoll = Poll<DeviceKind::Info>;
using InfoUnregister = Unregister<DeviceKind::Info>;
using GpiRegister = Register<DeviceKind::Gpi>;
using GpiPoll = Poll<DeviceKind::Gpi>;
using GpiUnregister = Unregister<DeviceKind::Gpi>;

struct InfoWrite {
    int device = 0;
    std::string_view value;
    int index = 0;
    bool flag = false;
    bool operator==(const InfoWrite&) const = default;
};
struct GpiSet {
    int device = 0;
    int index = 0;
    bool state = false;
    bool flag = false;
    bool operator==(const GpiSet&) const = default;
};
// With a period starts (or restarts) the timer, without stops it.
struct Timer {
    int timer = 0;
    std::optional<int> period;
    bool operator==(const Timer&) const = default;
};
struct ControlEnable {
    std::string_view panel, control;
    bool operator==(const ControlEnable&) const = default;
};
struct ControlDisable {
    std::string_view panel, control;
    bool operator==(const ControlDisable&) const = default;
};
struct TextPut {
    std::string_view property, value, panel, control;
    bool operator==(const TextPut&) const = default;
};
struct PanelInit {
    std::string_view panel, file;
    std::optional<std::string_view> extra;
    bool operator==(const PanelInit&) const = default;
};
struct PanelShow {
    std::string_view panel, file;
    std::optional<std::string_view> extra;
    bool operator==(const PanelShow&) const = default;
};
struct PanelRemove {
    std::string_view panel;
    bool operator==(const PanelRemove&) const = default;
};
// "AS": the component accepts nothing more and sends nothing more.
struct Teardown {
    bool operator==(const Teardown&) const = default;
};
struct DeviceQuery {
    std::string_view instance;
    bool operator==(const DeviceQuery&) const = default;
};
struct ControlQuery {
    std::string_view panel, filter;
    bool operator==(const ControlQuery&) const = default;
};
struct PropertyQuery {
    std::string_view panel, control, property;
    bool operator==(const PropertyQuery&) const = default;
};

using HostCommand =
    std::variant<RouterRegister, RouterPoll, RouterUnregister, InfoRegister, InfoPoll, InfoUnregister, InfoWrite,
                 GpiRegister, GpiPoll, GpiUnregister, GpiSet, Timer, ControlEnable, ControlDisable, TextPut, PanelInit,
                 PanelShow, PanelRemove, Teardown, DeviceQuery, ControlQuery, PropertyQuery>;

}  // namespace orva::host
