// The simulated studio's configuration, studio.xml in the configuration folder. Entries
// are found by id as the configuration library finds them (hostlib/orva_config.h):
//
//   <studio>
//     <instances id="instances">  <instance name="StC TX State" device="101" index="1"/>
//     <devices id="devices">      <device id="201" kind="router|info|gpi" name="..."/>,
//       an info device may say record-writes="yes", a gpi device gives points="48";
//       inside a device:
//       <sources id="sources">           router sources <source number="1" name="CAM 1"/>
//       <destinations id="destinations"> <destination index="12" name="STUDIO OUT" source="10"/>
//       <slots id="slots">               info slots <slot index="1" text="0"/>, each
//                                        may add name="..." (what it is for) and
//                                        values="off|rehearse|on air" (the names of
//                                        its texts "0", "1", ...: an enumeration)
//       <follows id="follows">           <follow input="40" output="14" delay="150" fault="none"/>
//     a device reached over Ember+ instead of simulated gives ember-port="9000" (1 to
//     65535), and may give ember-address="127.0.0.1" (the default; an IPv4 or IPv6
//     address or a host name, which must resolve) and ember-path="1.1": the path of a
//     router's matrix, of the node whose booleans are a GPI device's points, or of the
//     node whose strings are an information driver's slots (each numbered by its index)
//
// Every number is required and has its limits (studioLimits below); names and texts
// may be empty. A device id, a source number, a destination or slot index and a follow
// input may appear only once in their list; so may any id among siblings, since the
// configuration library would only ever find the first.
//
// readStudioConfig() reads what it can and lists every problem, each naming the file,
// the element's line and the value ("config/studio.xml:31: <device> points=\"-48\" is
// out of range (1 to 65536)"); a missing or malformed file is one problem. Without a
// folder it uses ORVA_CONFIG_DIR (default "config") like every reader; call it on the
// host's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/devices.h"
#include "host/studio.h"
#include "net/endpoint.h"

namespace orva::host {

// Where an Ember+ device is: its provider and the element that holds its state.
struct EmberEndpoint {
    net::Endpoint at;
    std::vector<std::uint32_t> path;  // "1.1" gives {1, 1}
};

// Every member has its default, so that a test may name only the ones it sets:
//   DeviceConfig{.number = 101, .kind = DeviceKind::Info, .slots = {{1, "0"}}}
struct DeviceConfig {
    int number = 0;
    DeviceKind kind = DeviceKind::Info;
    std::string name = {};
    std::vector<RouterSource> sources = {};
    std::vector<RouterDestination> destinations = {};
    std::vector<InfoSlot> slots = {};
    bool recordWrites = false;
    int gpiPoints = 0;  // points 1 to gpiPoints
    std::vector<GpiFollow> follows = {};
    std::optional<EmberEndpoint> ember = {};  // none: the device is simulated
};

struct StudioConfig {
    std::vector<InstanceEntry> instances;
    std::vector<DeviceConfig> devices;
};

struct StudioConfigResult {
    StudioConfig config;
    std::vector<std::string> problems;
};

// The limits of the studio's numbers, inclusive.
struct StudioLimits {
    static constexpr int maxDevice = 65535;            // device ids and an instance's device, from 1
    static constexpr int maxIndex = 65535;             // instance, slot and destination indexes and source
                                                       // numbers: from 0 (a source or destination from 1)
    static constexpr int maxGpiPoints = 65536;         // a GPI device's points, from 1
    static constexpr int maxDelayMs = 60000;           // a follow's delay, from 0
    static constexpr std::size_t maxSlotValues = 256;  // names in a slot's values
    // What an information driver holds, however its slots are written (configured, by
    // the component or by an operator): slots, and the bytes of one slot's text.
    static constexpr std::size_t maxInfoSlots = 1024;
    static constexpr std::size_t maxSlotTextBytes = 1024;
};

StudioConfigResult readStudioConfig();
// The studio.xml of that folder.
StudioConfigResult readStudioConfig(const std::string& configFolder);

}  // namespace orva::host
