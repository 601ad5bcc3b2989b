// StudioSim: the simulated studio behind the host: its instance table, its devices
// (routers, information drivers, GPI devices) and the component's registrations.
//
// - Registrations are kept per device as index ranges. register with add false replaces
//   the device's ranges, with add true adds one; unregister drops them all.
// - Every change of a registered index is handed to the revertive sink at once; the
//   sink decides when to deliver (the host posts it to the event loop). A write or a
//   set is answered with the slot's revertive even when the value did not change.
// - poll() answers one revertive per index of the range, registered or not.
// - A GPI input follows its output as GpiFollow says (studio_config.h), scheduled on
//   the event loop after the rule's delay.
// - Router revertives carry the source number as state and its name as text; info
//   revertives the slot text with state 0; GPI revertives the point state with "".
//
// Every operation that can be refused returns a Failure naming the device or index at
// fault; nothing is changed then. The loop must outlive the simulation. Host thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "host/event_loop.h"
#include "host/failure.h"
#include "host/studio_config.h"

struct Revertive {
    int device = 0;
    int index = 0;
    int state = 0;
    std::string text;
};

class StudioSim {
public:
    using RevertiveSink = std::function<void(const Revertive&)>;

    // The largest range a registration or poll may name.
    static constexpr std::int64_t maxRange = 4096;

    StudioSim(StudioConfig config, EventLoop& loop, RevertiveSink sink);

    const InstanceEntry* findInstance(std::string_view name) const;

    // The component's side: the commands it sends.
    Failure registerRange(DeviceKind kind, int device, int first, int last, bool add);
    Failure unregisterDevice(DeviceKind kind, int device);
    std::variant<std::vector<Revertive>, std::string> poll(DeviceKind kind, int device, int first, int last);
    Failure writeInfo(int device, int index, const std::string& text);
    Failure setGpi(int device, int point, bool state);

    // The operator's side. Router destinations and sources go by number or by name; the
    // GPI calls act on the first GPI device, route on the first router.
    Failure route(std::string_view destination, std::string_view source);
    Failure setGpiPoint(int point, bool state) { return setGpi(firstOfKind(DeviceKind::Gpi), point, state); }
    Failure setFault(int input, FollowFault fault);

    bool isRegistered(int device, int index) const;
    // Every device with its state, registrations and recorded writes, one item a line.
    std::string describe() const;

    struct RecordedWrite {
        std::int64_t timeMs;
        int index;
        std::string text;
    };
    // The writes an info device with record-writes has received, oldest first.
    std::vector<RecordedWrite> recordedWrites(int device) const;

private:
    struct Device {
        DeviceConfig config;
        std::map<int, int> routes;          // router: destination -> source
        std::map<int, std::string> slots;   // info: index -> text
        std::map<int, int> points;          // gpi: point -> state
        std::vector<RecordedWrite> writes;  // info with record-writes
        std::map<int, int> switchesSeen;    // gpi: follow input -> switches of its output
        std::vector<std::pair<int, int>> ranges;
    };

    Device* find(int device);
    const Device* find(int device) const;
    std::variant<Device*, std::string> deviceOfKind(DeviceKind kind, int device);
    int firstOfKind(DeviceKind kind) const;
    Revertive revertiveOf(const Device& device, int index) const;
    void changed(const Device& device, int index);
    void followSwitch(Device& device, int output);
    std::optional<int> routerNumber(const std::vector<std::pair<int, std::string>>& named,
                                    std::string_view wanted) const;

    EventLoop& loop_;
    RevertiveSink sink_;
    std::vector<InstanceEntry> instances_;
    std::map<int, Device> devices_;
    std::vector<int> order_;  // device numbers in configuration order
};
