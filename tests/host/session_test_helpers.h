// What the host's session tests share: options for the checked-in studio and a way to
// read a session's output line by line.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "host/host_session.h"
#include "host/simulated_devices.h"
#include "host/text_trace.h"

namespace session_test {

using namespace orva::host;

// The checked-in panels and studio (absolute paths, so the tests run from any
// directory) on the virtual clock. No component path: set one to start a component.
inline SessionOptions checkedInStudio() {
    SessionOptions options;
    options.panelFolder = ORVA_SOURCE_ROOT "/panels";
    options.configFolder = ORVA_SOURCE_ROOT "/config";
    options.virtualTime = true;
    options.devices = addSimulatedDevices;
    return options;
}

// A session with its text trace, printing to `out`, as orva-host runs one.
struct TracedSession {
    TracedSession(SessionOptions options, bool quiet = false) : trace(out, quiet), session(std::move(options), {&trace}) {}

    std::ostringstream out;
    TextTrace trace;
    HostSession session;
};

// "a\nb\n" gives a, b.
inline std::vector<std::string> lines(const std::string& output) {
    std::vector<std::string> all;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        all.push_back(line);
    }
    return all;
}

}  // namespace session_test
