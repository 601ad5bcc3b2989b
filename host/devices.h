// The devices of the studio as the host sees them: one interface per kind (a router, an
// information driver, a GPI device), whatever is behind it. The built-in simulation
// (simulated_devices.h) is one implementation; a device reached over a network
// protocol is another, and fits without any change to the session or the executor:
// it implements the same interface, is added to the Studio (studio.h), and reports
// through the same DeviceEvents.
//
// Contract of every device:
// - Calls come on the host's thread and must return without blocking: a network
//   device sends its request and answers later, through DeviceEvents.
// - A call that cannot be carried out returns a Failure naming the device, index or
//   name at fault ("GPI point 49 does not exist on device 301 (points 1 to 48)"); a
//   device that has gone away says so in the Failure ("device 201 has gone away:
//   connection closed") and reports it once through DeviceEvents::availability. The
//   host goes on either way: no call may throw or end the program.
// - Registrations are index ranges: registerRange with add false replaces them, with
//   add true adds one; unregisterAll drops them. Every change of a registered index is
//   a revertive, and so is each answer of a poll (one per index of the range,
//   registered or not). Both go to DeviceEvents::revertive, the one way in to the
//   component. The host has checked the range (at most Studio::maxRange indexes).
// - Every change of an index, registered or not, also goes to DeviceEvents::changed,
//   for the front ends that show the studio.
// - Each kind tells its present state as typed values (sources() and destinations(),
//   slots() and writes(), points() and follows()), for the front ends that draw the
//   studio; these calls change nothing.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/failure.h"

namespace orva::host {

enum class DeviceKind { Router, Info, Gpi };
// "router", "info", "gpi".
std::string_view kindName(DeviceKind kind);

// How a GPI input follows the switches of its output: every switch (a change of the
// output's state) toggles the circuit, and the input reports the circuit after the
// delay. "stuck" never follows; "alternate" follows only every second switch.
enum class FollowFault { None, Stuck, Alternate };
// "none", "stuck", "alternate" (in any case: "Stuck") and back; another name gives
// nothing.
std::optional<FollowFault> faultFromName(std::string_view name);
std::string_view faultName(FollowFault fault);

struct RouterSource {
    int number = 0;
    std::string name;
};

struct RouterDestination {
    int index = 0;
    std::string name;
    int source = 0;  // routed source number
};

// A router's source or destination as the operator names it, by number ("3") or by
// name in any case ("cam 3"): its entry, or null. Pointers into the vector given.
const RouterSource* findSource(const std::vector<RouterSource>& sources, std::string_view given);
const RouterDestination* findDestination(const std::vector<RouterDestination>& destinations, std::string_view given);

// `name` says what the slot is for; `values`, when given, names the texts "0", "1", ...
// the slot takes (the TX state: "off", "rehearse", "on air"), so the slot is an
// enumeration.
struct InfoSlot {
    int index = 0;
    std::string text;
    std::string name = {};
    std::vector<std::string> values = {};
};

// A write an information driver recorded, with the clock time it came at.
struct RecordedWrite {
    std::int64_t timeMs = 0;
    int index = 0;
    std::string text;
};

struct GpiFollow {
    int input = 0;
    int output = 0;
    int delayMs = 0;
    FollowFault fault = FollowFault::None;
};

// Router revertives carry the source number as state and its name as text; info
// revertives the slot text with state 0; GPI revertives the point state with "".
struct Revertive {
    int device = 0;
    int index = 0;
    int state = 0;
    std::string text;
};

// Where devices report; the host implements it. Host thread only; no call may reenter
// the device that reports.
class DeviceEvents {
public:
    // A revertive for the component: a poll's answer, or a change of a registered
    // index. The host delivers it after the current call into the component.
    virtual void revertive(const Revertive& revertive) = 0;
    // A device's state at an index changed, registered or not.
    virtual void changed(const Revertive& state) = 0;
    // The device went away (with the reason) or came back (nothing).
    virtual void availability(int device, const Failure& gone) = 0;
    // A device reached over a network has taken a step of its connection, in words that
    // follow "device N ": "connected to its Ember+ provider at 127.0.0.1:9000", then
    // "listed: ..." once its first listing is in (going away and coming back are
    // availability()). A simulated device never calls it.
    virtual void connection(int /*device*/, const std::string& /*step*/) {}
    // A command the device sent was refused by its far end, or never confirmed: one
    // line naming the command and the reason ("gpi 39 1 on device 301 was refused by the
    // provider: point 39 is read-only; it stays 0"). It fails the run like a failed
    // command. A simulated device refuses at once instead, through the call's Failure.
    virtual void refused(int /*device*/, const std::string& /*text*/) {}

protected:
    ~DeviceEvents() = default;
};

class Device {
public:
    Device() = default;
    // Devices are held by the Studio and captured by what they schedule: never copied.
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    virtual ~Device() = default;

    virtual int number() const = 0;
    virtual DeviceKind kind() const = 0;
    // As the studio names it: "Studio C Lighting GPI".
    virtual std::string name() const = 0;

    virtual Failure registerRange(int first, int last, bool add) = 0;
    virtual Failure unregisterAll() = 0;
    virtual Failure poll(int first, int last) = 0;
    virtual bool isRegistered(int index) const = 0;

    // True while a device reached over a network is still making its first connection:
    // it refuses commands only because it is not ready yet, not because it went away.
    // The operator's actions wait for it a bounded while (HostSession::awaitConnections).
    virtual bool connecting() const { return false; }
    // True while commands it sent over a network wait for their confirmation; each one
    // ends, confirmed or reported, by its own deadline. Before the operator's run ends,
    // and after each action on the virtual clock, they are awaited
    // (HostSession::awaitCommands), so that none is lost at teardown and a scripted run
    // traces the same every time.
    virtual bool settling() const { return false; }
    // Whether it is reached over a network, and so can ever be connecting or settling.
    // Asked once, when the studio takes it.
    virtual bool networked() const { return false; }

    // The device for the operator's `devices`: a heading line and its state, e.g.
    //   device 301 gpi "Studio C GPI" registered 13-20,39-41
    //     points 1-48, on: 14
    virtual void describe(std::ostream& out) const = 0;
};

class RouterDevice : public Device {
public:
    static constexpr DeviceKind deviceKind = DeviceKind::Router;
    DeviceKind kind() const final { return deviceKind; }
    // The operator re-routes: destination and source by number or by name.
    virtual Failure route(std::string_view destination, std::string_view source) = 0;
    virtual std::vector<RouterSource> sources() const = 0;
    // Each destination with the source routed to it now.
    virtual std::vector<RouterDestination> destinations() const = 0;
};

class InfoDriver : public Device {
public:
    static constexpr DeviceKind deviceKind = DeviceKind::Info;
    DeviceKind kind() const final { return deviceKind; }
    // A slot is written, by the component (IW) or by the operator (slot).
    virtual Failure write(int index, const std::string& text) = 0;
    // Index -> text of every slot that has one.
    virtual std::map<int, std::string> slots() const = 0;
    // The writes it keeps (a driver that records writes), oldest first; else none.
    virtual std::vector<RecordedWrite> writes() const = 0;
};

class GpiDevice : public Device {
public:
    static constexpr DeviceKind deviceKind = DeviceKind::Gpi;
    DeviceKind kind() const final { return deviceKind; }
    // The points are 1 to pointCount().
    virtual int pointCount() const = 0;
    // A point is set, by the component (GS) or by the operator (gpi).
    virtual Failure set(int point, bool state) = 0;
    // The operator changes how an input follows its output; a device that does not
    // simulate its circuits refuses.
    virtual Failure setFault(int input, FollowFault fault) = 0;
    // Point -> state (0 or 1) of every point.
    virtual std::map<int, int> points() const = 0;
    // The inputs that follow an output, with their delay and fault now.
    virtual std::vector<GpiFollow> follows() const = 0;
};

// The interface of a device kind: DeviceOf<DeviceKind::Gpi> is GpiDevice.
template <DeviceKind Kind>
using DeviceOf = std::conditional_t<Kind == DeviceKind::Router, RouterDevice,
                                    std::conditional_t<Kind == DeviceKind::Info, InfoDriver, GpiDevice>>;

}  // namespace orva::host
