/*
 * Turns words typed by an operator into typed values and back: fault and kind names, and router
 * signals looked up by number or by name. Both signal lookups share one template, which decides
 * once whether the text is a number and then takes the first entry that fits, in vector order. No
 * state is kept here, and a returned pointer is good only while the caller's vector stays
 * unchanged.
 */
#include "host/devices.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace orva::host {

namespace {

// Folds ASCII letters only: "cam 3" equals "CAM 3", but an accented letter must match byte for
// byte.
bool sameName(std::string_view left, std::string_view right) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(left, right, [&](char a, char b) { return lower(a) == lower(b); });
}

// The entry `given` names, by its number or by its name.
template <class Named, class NumberOf>
const Named* findNamed(const std::vector<Named>& named, std::string_view given, NumberOf number) {
    int value = 0;
    const auto [stop, error] = std::from_chars(given.data(), given.data() + given.size(), value);
    // The whole text must parse: "3" is a number, while "3 CAM" or a value too big for an int is
    // looked up as a name. A number is never retried as a name.
    const bool isNumber = !given.empty() && error == std::errc() && stop == given.data() + given.size();
    const auto found = std::ranges::find_if(
        named, [&](const Named& each) { return isNumber ? number(each) == value : sameName(each.name, given); });
    return found != named.end() ? &*found : nullptr;
}

}  // namespace

std::optional<FollowFault> faultFromName(std::string_view name) {
    for (const FollowFault fault : std::array{FollowFault::None, FollowFault::Stuck, FollowFault::Alternate}) {
        if (sameName(name, faultName(fault))) {
            return fault;
        }
    }
    return std::nullopt;
}

const RouterSource* findSource(const std::vector<RouterSource>& sources, std::string_view given) {
    return findNamed(sources, given, [](const RouterSource& each) { return each.number; });
}

const RouterDestination* findDestination(const std::vector<RouterDestination>& destinations, std::string_view given) {
    return findNamed(destinations, given, [](const RouterDestination& each) { return each.index; });
}

std::string_view faultName(FollowFault fault) {
    switch (fault) {
    case FollowFault::None:
        return "none";
    case FollowFault::Stuck:
        return "stuck";
    case FollowFault::Alternate:
        return "alternate";
    }
    return "none";
}

std::string_view kindName(DeviceKind kind) {
    switch (kind) {
    case DeviceKind::Router:
        return "router";
    case DeviceKind::Info:
        return "info";
    case DeviceKind::Gpi:
        return "gpi";
    }
    return "info";
}

}  // namespace orva::host
