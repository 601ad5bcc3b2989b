#include "host/devices.h"

namespace orva::host {

std::optional<FollowFault> faultFromName(std::string_view name) {
    if (name == "none") {
        return FollowFault::None;
    }
    if (name == "stuck") {
        return FollowFault::Stuck;
    }
    if (name == "alternate") {
        return FollowFault::Alternate;
    }
    return std::nullopt;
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
