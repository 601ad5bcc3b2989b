#include "host/device_text.h"

namespace orva::host {

namespace {

// "router 201 has no source '99'; its sources are 1 CAM 1, 2 CAM 2", from each entry's
// number and name.
template <class Named, class NumberOf>
std::string refusal(int router, std::string_view what, std::string_view given, const std::vector<Named>& named,
                    NumberOf number) {
    std::string text =
        "router " + std::to_string(router) + " has no " + std::string(what) + " '" + std::string(given) + "'";
    if (named.empty()) {
        return text + "; it has none";
    }
    text += "; its " + std::string(what) + "s are ";
    for (std::size_t at = 0; at < named.size() && at < listedSignals; ++at) {
        text += (at == 0 ? "" : ", ") + signalText(number(named[at]), named[at].name);
    }
    if (named.size() > listedSignals) {
        text += " and " + std::to_string(named.size() - listedSignals) + " more";
    }
    return text;
}

}  // namespace

std::string signalText(int number, std::string_view name) {
    return name.empty() ? std::to_string(number) : std::to_string(number) + " " + std::string(name);
}

std::string noSource(int router, std::string_view given, const std::vector<RouterSource>& sources) {
    return refusal(router, "source", given, sources, [](const RouterSource& each) { return each.number; });
}

std::string noDestination(int router, std::string_view given, const std::vector<RouterDestination>& destinations) {
    return refusal(router, "destination", given, destinations,
                   [](const RouterDestination& each) { return each.index; });
}

void describeRoutes(std::ostream& out, const std::vector<RouterDestination>& routed,
                    const std::vector<RouterSource>& sources) {
    for (const RouterDestination& destination : routed) {
        std::string name;
        for (const RouterSource& source : sources) {
            if (source.number == destination.source) {
                name = source.name;
            }
        }
        out << "  destination " << destination.index << " \"" << destination.name << "\" <- source "
            << destination.source << " \"" << name << "\"\n";
    }
}

void describeSlots(std::ostream& out, const std::map<int, std::string>& slots) {
    for (const auto& [index, text] : slots) {
        out << "  slot " << index << " \"" << text << "\"\n";
    }
}

void describePoints(std::ostream& out, int points, const std::map<int, int>& states,
                    const std::vector<GpiFollow>& follows) {
    std::string on;
    for (const auto& [point, state] : states) {
        if (state != 0) {
            on += (on.empty() ? "" : ",") + std::to_string(point);
        }
    }
    out << "  points 1-" << points << ", on: " << (on.empty() ? "none" : on) << '\n';
    for (const GpiFollow& follow : follows) {
        out << "  input " << follow.input << " follows output " << follow.output << " after " << follow.delayMs
            << " ms, fault " << faultName(follow.fault) << '\n';
    }
}

}  // namespace orva::host
