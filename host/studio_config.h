// The simulated studio's configuration, read through the host library's configuration
// reader (orva_config) from studio.xml in the configuration folder:
//
//   entry "studio.instances": children <instance name="StC TX State" device="101" index="1"/>
//   entry "studio.devices": children <device id="201" kind="router|info|gpi" name="..."/>,
//     an info device may say record-writes="yes", a gpi device gives points="48";
//   entry "studio.devices.<id>.sources": router sources <source number="1" name="CAM 1"/>
//   entry "studio.devices.<id>.destinations": <destination index="12" name="STUDIO OUT" source="10"/>
//   entry "studio.devices.<id>.slots": info slots <slot index="1" text="0"/>
//   entry "studio.devices.<id>.follows": <follow input="40" output="14" delay="150" fault="none"/>
//   a device reached over Ember+ instead of simulated gives ember-port="9000", and may
//     give ember-address="127.0.0.1" (the default) and ember-path="1.1": the path of a
//     router's matrix, of the node whose booleans are a GPI device's points, or of the
//     node whose strings are an information driver's slots (each numbered by its index)
//
// readStudioConfig() reads whatever is there and lists every entry it could not use
// (each naming the entry and the attribute), so a broken file never stops the host.
// It uses ORVA_CONFIG_DIR like every reader; call it on the host's thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/devices.h"
#include "host/studio.h"

namespace orva::host {

struct RouterSource {
    int number = 0;
    std::string name;
};

struct RouterDestination {
    int index = 0;
    std::string name;
    int source = 0;  // routed source number
};

struct InfoSlot {
    int index = 0;
    std::string text;
};

struct GpiFollow {
    int input = 0;
    int output = 0;
    int delayMs = 0;
    FollowFault fault = FollowFault::None;
};

// Where an Ember+ device is: its provider and the element that holds its state.
struct EmberEndpoint {
    std::string address = "127.0.0.1";
    int port = 0;
    std::vector<std::uint32_t> path;  // "1.1" gives {1, 1}
};

struct DeviceConfig {
    int number = 0;
    DeviceKind kind = DeviceKind::Info;
    std::string name;
    std::vector<RouterSource> sources;
    std::vector<RouterDestination> destinations;
    std::vector<InfoSlot> slots;
    bool recordWrites = false;
    int gpiPoints = 0;  // points 1 to gpiPoints
    std::vector<GpiFollow> follows;
    std::optional<EmberEndpoint> ember;  // none: the device is simulated
};

struct StudioConfig {
    std::vector<InstanceEntry> instances;
    std::vector<DeviceConfig> devices;
};

struct StudioConfigResult {
    StudioConfig config;
    std::vector<std::string> problems;
};

StudioConfigResult readStudioConfig();

}  // namespace orva::host
