// The grammar of the commands a component sends: one row per command, naming its two
// letters and each field with the member of the command's struct it fills. The parser,
// its error messages, the usage texts in them and the formatter all read this table.
//
//   rule<GpiSet>("GS", number("device", &GpiSet::device), number("index", &GpiSet::index),
//                flag("state", &GpiSet::state), flag("flag", &GpiSet::flag))
// states "GS device index state flag": four numbers, the last two 0 or 1.
//
// Field kinds: number (a 32-bit decimal), flag (a number that is 0 or 1), text (quoted),
// assignment (a quoted 'property=value' cut into two members), the optional forms of
// number and text (trailing, may be left out), and addMarker (a trailing 'ADD').
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "host/failure.h"
#include "host/host_command.h"

namespace orva::host::detail {

template <class C>
struct NumberField {
    std::string_view name;
    int C::*member;
};
template <class C>
struct OptionalNumberField {
    std::string_view name;
    std::optional<int> C::*member;
};
template <class C>
struct FlagField {
    std::string_view name;
    bool C::*member;
};
template <class C>
struct TextField {
    std::string_view name;
    std::string_view C::*member;
};
template <class C>
struct OptionalTextField {
    std::string_view name;
    std::optional<std::string_view> C::*member;
};
template <class C>
struct AssignmentField {
    std::string_view name;
    std::string_view C::*property;
    std::string_view C::*value;
};
template <class C>
struct AddMarker {
    bool C::*member;
};

template <class C>
constexpr NumberField<C> number(std::string_view name, int C::*member) {
    return {name, member};
}
template <class C>
constexpr OptionalNumberField<C> number(std::string_view name, std::optional<int> C::*member) {
    return {name, member};
}
template <class C>
constexpr FlagField<C> flag(std::string_view name, bool C::*member) {
    return {name, member};
}
template <class C>
constexpr TextField<C> text(std::string_view name, std::string_view C::*member) {
    return {name, member};
}
template <class C>
constexpr OptionalTextField<C> text(std::string_view name, std::optional<std::string_view> C::*member) {
    return {name, member};
}
template <class C>
constexpr AssignmentField<C> assignment(std::string_view C::*property, std::string_view C::*value) {
    return {"property=value", property, value};
}
template <class C>
constexpr AddMarker<C> addMarker(bool C::*member) {
    return {member};
}

// A command's further condition on its fields once they are read; empty when met.
template <class C>
using Check = Failure (*)(const C&);

template <class C, class... Fields>
struct Rule {
    using Command = C;
    std::string_view letters;
    Check<C> check;
    std::tuple<Fields...> fields;
};

template <class C, class... Fields>
constexpr Rule<C, Fields...> rule(std::string_view letters, Fields... fields) {
    return {letters, nullptr, {fields...}};
}
template <class C, class... Fields>
constexpr Rule<C, Fields...> rule(std::string_view letters, Check<C> check, Fields... fields) {
    return {letters, check, {fields...}};
}

inline Failure positivePeriod(const Timer& timer) {
    if (timer.period && *timer.period <= 0) {
        return "timer period must be above 0 ms, got " + std::to_string(*timer.period);
    }
    return std::nullopt;
}

template <class C>
constexpr auto registerRule(std::string_view letters) {
    return rule<C>(letters, number("device", &C::device), number("first", &C::first), number("last", &C::last),
                   addMarker(&C::add));
}
template <class C>
constexpr auto pollRule(std::string_view letters) {
    return rule<C>(letters, number("device", &C::device), number("first", &C::first), number("last", &C::last));
}
template <class C>
constexpr auto unregisterRule(std::string_view letters) {
    return rule<C>(letters, number("device", &C::device));
}

// Every command a component may send, in the order of the HostCommand alternatives.
inline constexpr auto grammar = std::tuple{
    registerRule<RouterRegister>("RR"),
    pollRule<RouterPoll>("RP"),
    unregisterRule<RouterUnregister>("RU"),
    registerRule<InfoRegister>("IR"),
    pollRule<InfoPoll>("IP"),
    unregisterRule<InfoUnregister>("IU"),
    rule<InfoWrite>("IW", number("device", &InfoWrite::device), text("value", &InfoWrite::value),
                    number("index", &InfoWrite::index), flag("flag", &InfoWrite::flag)),
    registerRule<GpiRegister>("GR"),
    pollRule<GpiPoll>("GP"),
    unregisterRule<GpiUnregister>("GU"),
    rule<GpiSet>("GS", number("device", &GpiSet::device), number("index", &GpiSet::index),
                 flag("state", &GpiSet::state), flag("flag", &GpiSet::flag)),
    rule<Timer>("ET", &positivePeriod, number("timer", &Timer::timer), number("period", &Timer::period)),
    rule<ControlEnable>("CE", text("panel", &ControlEnable::panel), text("control", &ControlEnable::control)),
    rule<ControlDisable>("CD", text("panel", &ControlDisable::panel), text("control", &ControlDisable::control)),
    rule<TextPut>("TP", assignment(&TextPut::property, &TextPut::value), text("panel", &TextPut::panel),
                  text("control", &TextPut::control)),
    rule<PanelInit>("PI", text("panel", &PanelInit::panel), text("file", &PanelInit::file),
                    text("extra", &PanelInit::extra)),
    rule<PanelShow>("PS", text("panel", &PanelShow::panel), text("file", &PanelShow::file),
                    text("extra", &PanelShow::extra)),
    rule<PanelRemove>("PR", text("panel", &PanelRemove::panel)),
    rule<Teardown>("AS"),
    rule<DeviceQuery>("SD", text("instance", &DeviceQuery::instance)),
    rule<ControlQuery>("XI", text("panel", &ControlQuery::panel), text("filter", &ControlQuery::filter)),
    rule<PropertyQuery>("TG", text("panel", &PropertyQuery::panel), text("control", &PropertyQuery::control),
                        text("property", &PropertyQuery::property)),
};

// The grammar has one row per HostCommand alternative, in the same order.
template <std::size_t... I>
constexpr bool rowsMatchCommands(std::index_sequence<I...>) {
    return (std::is_same_v<typename std::tuple_element_t<I, std::decay_t<decltype(grammar)>>::Command,
                           std::variant_alternative_t<I, HostCommand>> &&
            ...);
}
static_assert(std::tuple_size_v<std::decay_t<decltype(grammar)>> == std::variant_size_v<HostCommand>);
static_assert(rowsMatchCommands(std::make_index_sequence<std::variant_size_v<HostCommand>>{}));

}  // namespace orva::host::detail
