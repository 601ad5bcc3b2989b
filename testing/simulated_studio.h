// SimulatedStudio: orva-host's simulated studio in a ComponentSession (useStudio). The
// devices of a studio configuration (host/studio_config.h) are built by orva-host's own
// simulation (host/simulated_devices.h) on the session's event loop, and the component's
// device commands are carried out on them by orva-host's executor
// (host/command_executor.h):
//
//   session.useStudio("config");                 before start: config/studio.xml
//   ... start; the component sends "GS 301 14 1 1": output 14 goes to 1, its revertive
//   comes back after the call, and input 40, which follows output 14 after 150 ms,
//   reports 1 when the test advances the clock by 150 ...
//   session.studio().point(301, 40)              1
//   session.studio().gpi(301, 40, false);        the operator sets a point
//   session.studio().route(201, "12", "CAM 3");  destination and source by number or name
//   session.studio().slot(101, 1, "2");          the operator writes a slot
//   session.studio().fault(301, 40, orva::host::FollowFault::Stuck);
//   session.studio().slotText(101, 1)            "2"
//   session.studio().routedSource(201, 12)       3
//   session.studio().device<orva::host::GpiDevice>(301)->follows()   the device, read-only
//
// What it takes of the component's texts: registrations, polls, unregistrations, "IW"
// and "GS" (the devices), and "SD" (the studio's instance table: "SD 'StC TX State'"
// gives "101 1", an unknown instance a null reply). A canned reply of the host still
// comes first; panel commands and timers stay the session's. A command the studio
// refuses ("unknown device 999") is a problem naming the text and why.
//
// Revertives reach the component as orva-host delivers them: each is posted to the
// event loop, so it comes after the call that caused it returns, before that call into
// the session returns; one caused by a GPI follow comes at its time, as the test
// advances the clock. A revertive for a component that is not there is dropped. Each
// operator action returns once what it caused now has been delivered; a refused one is
// a problem naming why, and gives false.
//
// The clock, the loop and the host must outlive the studio. One thread: the test's.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "host/clock.h"
#include "host/devices.h"
#include "host/event_loop.h"
#include "host/studio.h"
#include "host/studio_config.h"
#include "testing/events.h"
#include "testing/test_host.h"

namespace orva::testing {

class SimulatedStudio final : private orva::host::DeviceEvents {
public:
    // `deliver` hands a revertive to the component (the session's); the configuration's
    // faults (a device number given twice) and the refusals go to the host's problems.
    // `clock` is the loop's.
    SimulatedStudio(orva::host::StudioConfig config, const orva::host::Clock& clock, orva::host::EventLoop& loop,
                    TestHost& host, std::function<void(const Revertive&)> deliver);
    SimulatedStudio(const SimulatedStudio&) = delete;
    SimulatedStudio& operator=(const SimulatedStudio&) = delete;
    ~SimulatedStudio();

    // The host's responder (test_host.h): carries out a text the studio takes.
    std::optional<TestHost::Answer> answer(const SentCommand& sent);

    // The operator's actions.
    bool route(int router, std::string_view destination, std::string_view source);
    bool gpi(int device, int point, bool state);
    bool fault(int device, int input, orva::host::FollowFault fault);
    bool slot(int device, int index, const std::string& text);

    // The devices' state; nothing where there is no such device, point, slot or
    // destination.
    std::optional<int> point(int device, int point) const;
    std::optional<std::string> slotText(int device, int index) const;
    std::optional<int> routedSource(int router, int destination) const;
    bool isRegistered(int device, int index) const { return studio_.isRegistered(device, index); }
    // A device of kind D (host/devices.h: RouterDevice, InfoDriver, GpiDevice), or null.
    template <class D>
    const D* device(int number) const {
        auto found = studio_.find<D>(number);
        return std::holds_alternative<D*>(found) ? std::get<D*>(found) : nullptr;
    }
    // The instances and every device with its state, as orva-host's `devices` shows them.
    std::string describe() const { return studio_.describe(); }

private:
    // DeviceEvents: what the devices report.
    void revertive(const orva::host::Revertive& revertive) override;
    void changed(const orva::host::Revertive&) override {}
    void availability(int device, const orva::host::Failure& gone) override;
    void refused(int device, const std::string& text) override;

    // Reports a refused action, then delivers what the action caused.
    bool acted(const orva::host::Failure& failure);

    orva::host::EventLoop& loop_;
    TestHost& host_;
    std::function<void(const Revertive&)> deliver_;
    orva::host::Studio studio_;
    struct Executor;  // orva-host's executor with the services it is built on
    std::unique_ptr<Executor> executor_;
};

}  // namespace orva::testing
