// How `devices` shows a device's state, in the same words whatever the device is
// (simulated, or reached over Ember+):
//   describeRoutes:  "  destination 12 \"STUDIO OUT\" <- source 10 \"PGM\""
//   describeSlots:   "  slot 1 \"0\""
//   describePoints:  "  points 1-48, on: 14,40"
//                    "  input 40 follows output 14 after 150 ms, fault none"
// one line each, every line ending in "\n". Pure functions.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "host/devices.h"

namespace orva::host {

// The destinations with their routed sources; a source's name from `sources` (empty
// for a number without one).
void describeRoutes(std::ostream& out, const std::vector<RouterDestination>& routed,
                    const std::vector<RouterSource>& sources);
void describeSlots(std::ostream& out, const std::map<int, std::string>& slots);
// `states`: point -> 0 or 1, for points 1 to `points`.
void describePoints(std::ostream& out, int points, const std::map<int, int>& states,
                    const std::vector<GpiFollow>& follows);

}  // namespace orva::host
