// DeviceProvider: what puts the studio's devices into a session's Studio. The session
// calls it once, from its constructor, with the configured devices; it adds a device
// per entry it serves and returns the problems it found (each naming the device). The
// built-in simulation is one provider (addSimulatedDevices, simulated_devices.h); one
// that reaches devices over a network protocol is another, chosen the same way in
// SessionOptions, so that neither the session nor the executor knows which it has.
//
// The loop and the events outlive every device added; devices report through the
// events on the host's thread (a network provider hooks its connections into the loop).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/devices.h"
#include "host/event_loop.h"
#include "host/studio.h"
#include "host/studio_config.h"

namespace orva::host {

using DeviceProvider = std::function<std::vector<std::string>(Studio& studio, std::vector<DeviceConfig> devices,
                                                              EventLoop& loop, DeviceEvents& events)>;

}  // namespace orva::host
