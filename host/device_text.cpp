#include "host/device_text.h"

namespace orva::host {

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
