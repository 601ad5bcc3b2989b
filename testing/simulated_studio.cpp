/*
 * Carries out a component's device commands on simulated devices and turns what the devices report
 * back into events. A command text comes in through answer, is filtered by forTheStudio and run by
 * the executor against studio_, the state that the operator actions change and the queries at the
 * end read. Devices report through the private DeviceEvents overrides, where a revertive is posted
 * to the loop instead of being delivered on the spot. The operator actions end in acted, which
 * runs the loop so that those posts arrive before the action returns.
 */
#include "testing/simulated_studio.h"

#include <utility>

#include "host/command_executor.h"
#include "host/overloaded.h"
#include "host/panel_set.h"
#include "host/publisher.h"
#include "host/simulated_devices.h"

namespace orva::testing {

namespace host = orva::host;

// The executor's panels and publisher are never used: the studio hands it only the
// commands that name a device or an instance.
struct SimulatedStudio::Executor {
    Executor(host::Studio& studio, const host::Clock& clock, host::EventLoop& loop,
             orva::interface::ReplyLedger& replies)
        : publisher(clock), executor(host::ExecutorServices{studio, panels, loop, replies, publisher}) {}

    // Members are built in declaration order, so panels and publisher must stay above executor,
    // whose services name both; they are also destroyed after it.
    host::PanelSet panels{host::StateSheets{}};
    host::Publisher publisher;
    host::CommandExecutor executor;
};

namespace {

// Whether the command names a device or an instance: what the studio takes.
bool forTheStudio(const host::HostCommand& command) {
    // The generic last lambda loses to the more specific ones and catches the rest, so a command
    // type added later counts as not for the studio until it is listed here.
    return std::visit(Overloaded{[]<host::DeviceKind Kind>(const host::Register<Kind>&) { return true; },
                                 []<host::DeviceKind Kind>(const host::Poll<Kind>&) { return true; },
                                 []<host::DeviceKind Kind>(const host::Unregister<Kind>&) { return true; },
                                 [](const host::InfoWrite&) { return true; }, [](const host::GpiSet&) { return true; },
                                 [](const host::DeviceQuery&) { return true; }, [](const auto&) { return false; }},
                      command);
}

}  // namespace

// studio_ is declared before executor_ in the class, so it exists when the executor is built on
// it. The executor gets the host's own reply ledger, so a reply it hands out is checked by the
// same ledger as a canned one.
SimulatedStudio::SimulatedStudio(host::StudioConfig config, const host::Clock& clock, host::EventLoop& loop,
                                 TestHost& host, std::function<void(const Revertive&)> deliver)
    : loop_(loop),
      host_(host),
      deliver_(std::move(deliver)),
      executor_(std::make_unique<Executor>(studio_, clock, loop, host.replies())) {
    studio_.addInstances(config.instances);
    // A fault in the configuration is reported and construction carries on. The devices are given
    // this object as their listener.
    for (const std::string& problem :
         host::addSimulatedDevices(studio_, std::move(config.devices), loop_, static_cast<DeviceEvents&>(*this))) {
        host_.report("the studio: " + problem);
    }
}

// Defined here because Executor is complete only in this file, and unique_ptr needs the complete
// type to delete it.
SimulatedStudio::~SimulatedStudio() = default;

// Nothing means "not mine", and the host goes on to its panel answers; an Answer, even for a
// refused command, ends the search there.
std::optional<TestHost::Answer> SimulatedStudio::answer(const SentCommand& sent) {
    // Kept in a local because command points into it.
    const host::ParsedCommand parsed = sent.command();
    const auto* command = std::get_if<host::HostCommand>(&parsed);
    if (command == nullptr || !forTheStudio(*command)) {
        return std::nullopt;
    }
    host::CommandExecutor::Outcome outcome = executor_->executor.execute(*command, sent.text);
    if (outcome.failure) {
        host_.report("the studio refused \"" + sent.text + "\": " + *outcome.failure);
    }
    return TestHost::Answer{outcome.answer, std::move(outcome.reply)};
}

void SimulatedStudio::revertive(const host::Revertive& revertive) {
    // The deliverer, not this studio: the loop may hold the action longer than a studio
    // replaced by the next useStudio lives.
    loop_.post([deliver = deliver_, revertive] {
        // Translates the host's record into the kit's event of the same name, field by field in
        // the order device, index, state, text.
        deliver(Revertive{revertive.device, revertive.index, revertive.state, revertive.text});
    });
}

void SimulatedStudio::availability(int device, const host::Failure& gone) { studio_.setAvailability(device, gone); }

void SimulatedStudio::refused(int /*device*/, const std::string& text) { host_.report("the studio: " + text); }

// The action has already run when this is entered, since its result is the argument.
bool SimulatedStudio::acted(const host::Failure& failure) {
    if (failure) {
        host_.report("the studio refused the operator: " + *failure);
    }
    // Runs after a refusal too. Without it, a revertive the action posted would wait for the next
    // run of the loop; a follow due 150 ms later still waits for the clock.
    loop_.runDue();
    return !failure;
}

bool SimulatedStudio::route(int router, std::string_view destination, std::string_view source) {
    return acted(studio_.with<host::RouterDevice>(
        router, [&](host::RouterDevice& each) { return each.route(destination, source); }));
}

bool SimulatedStudio::gpi(int device, int point, bool state) {
    return acted(studio_.with<host::GpiDevice>(device, [&](host::GpiDevice& each) { return each.set(point, state); }));
}

bool SimulatedStudio::fault(int device, int input, host::FollowFault fault) {
    return acted(
        studio_.with<host::GpiDevice>(device, [&](host::GpiDevice& each) { return each.setFault(input, fault); }));
}

bool SimulatedStudio::slot(int device, int index, const std::string& text) {
    return acted(
        studio_.with<host::InfoDriver>(device, [&](host::InfoDriver& each) { return each.write(index, text); }));
}

// A point at state 0 gives an engaged optional holding 0, so test has_value rather than the number
// to learn whether the point exists.
std::optional<int> SimulatedStudio::point(int device, int point) const {
    // The parameter device hides the member template of that name, hence this->.
    const host::GpiDevice* gpi = this->device<host::GpiDevice>(device);
    if (gpi == nullptr) {
        return std::nullopt;
    }
    // Held in a local so that found and end() belong to the same map and stay valid until the
    // value is copied out.
    const std::map<int, int> points = gpi->points();
    const auto found = points.find(point);
    return found != points.end() ? std::optional<int>(found->second) : std::nullopt;
}

// A slot holding an empty text gives "", which differs from nothing, the result for an unknown
// driver or slot.
std::optional<std::string> SimulatedStudio::slotText(int device, int index) const {
    const host::InfoDriver* driver = this->device<host::InfoDriver>(device);
    if (driver == nullptr) {
        return std::nullopt;
    }
    const std::map<int, std::string> slots = driver->slots();
    const auto found = slots.find(index);
    return found != slots.end() ? std::optional<std::string>(found->second) : std::nullopt;
}

// Searches by the destination's index, not its position in the list; the first match wins.
std::optional<int> SimulatedStudio::routedSource(int router, int destination) const {
    if (const host::RouterDevice* each = device<host::RouterDevice>(router)) {
        for (const host::RouterDestination& routed : each->destinations()) {
            if (routed.index == destination) {
                return routed.source;
            }
        }
    }
    return std::nullopt;
}

}  // namespace orva::testing
