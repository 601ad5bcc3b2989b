// How `devices` shows a device's state, in the same words whatever the device is
// (simulated, or reached over Ember+):
//   describeRoutes:  "  destination 12 \"STUDIO OUT\" <- source 10 \"PGM\""
//   describeSlots:   "  slot 1 \"0\""
//   describePoints:  "  points 1-48, on: 14,40"
//                    "  input 40 follows output 14 after 150 ms, fault none"
// one line each, every line ending in "\n"; and a router's sources and destinations in
// the operator's messages:
//   signalText:      "3 CAM 3" (a number without a name: "3")
//   noSource:        "router 201 has no source '99'; its sources are 1 CAM 1, 2 CAM 2, ..."
// Pure functions.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/devices.h"

namespace orva::host {

// The destinations with their routed sources; a source's name from `sources` (empty
// for a number without one).
void describeRoutes(std::ostream& out, const std::vector<RouterDestination>& routed,
                    const std::vector<RouterSource>& sources);
// A source or destination by its number and name, as acknowledgements and refusals
// name it.
std::string signalText(int number, std::string_view name);
// The refusal of a source or destination the router does not have, listing the ones it
// has (the first listedSignals, then how many more).
inline constexpr std::size_t listedSignals = 16;
std::string noSource(int router, std::string_view given, const std::vector<RouterSource>& sources);
std::string noDestination(int router, std::string_view given, const std::vector<RouterDestination>& destinations);
void describeSlots(std::ostream& out, const std::map<int, std::string>& slots);
// `states`: point -> 0 or 1, for points 1 to `points`.
void describePoints(std::ostream& out, int points, const std::map<int, int>& states,
                    const std::vector<GpiFollow>& follows);

}  // namespace orva::host
