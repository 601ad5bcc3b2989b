// What the host's session tests share: options for the checked-in studio (also with a
// second router and GPI device) and a way to read a session's output line by line.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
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

// The checked-in studio with a second router (202) and a second GPI device (302) after
// the first ones, so that an action must name its device to reach them; the
// configuration is copied into `folder`.
inline SessionOptions twoOfEachKind(const std::filesystem::path& folder) {
    constexpr const char* secondDevices = R"(    <device id="202" kind="router" name="Studio B Router">
      <sources id="sources">
        <source number="1" name="B CAM 1"/>
        <source number="2" name="B CAM 2"/>
      </sources>
      <destinations id="destinations">
        <destination index="1" name="B OUT" source="1"/>
      </destinations>
    </device>
    <device id="302" kind="gpi" name="Studio B GPI" points="8"/>
)";
    std::filesystem::copy(ORVA_SOURCE_ROOT "/config", folder / "config");
    const std::filesystem::path studio = folder / "config" / "studio.xml";
    std::ifstream in(studio);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    text.insert(text.find("  </devices>"), secondDevices);
    std::ofstream(studio) << text;
    SessionOptions options = checkedInStudio();
    options.configFolder = (folder / "config").string();
    return options;
}

// A session with its text trace, printing to `out`, as orva-host runs one.
struct TracedSession {
    TracedSession(SessionOptions options, bool quiet = false)
        : trace(out, quiet), session(std::move(options), {&trace}) {}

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
