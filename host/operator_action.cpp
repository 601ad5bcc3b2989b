#include "host/operator_action.h"

#include "host/device_text.h"
#include "host/text_trace.h"

namespace orva::host {

namespace {

// "" or " of device 302", for the acknowledgement of an action that named its device.
std::string ofDevice(const std::optional<int>& device, const char* kind) {
    return device ? " of " + std::string(kind) + " " + std::to_string(*device) : std::string();
}

ActionResult refused(std::string why) {
    ActionResult result;
    result.failure = std::move(why);
    return result;
}

// Every point number a GPI action may name: 1 to the one limit.
Failure pointFailure(const char* what, int point) {
    if (point < 1 || point > action::mostGpiPoint) {
        return std::string(what) + " " + std::to_string(point) + " is out of range (1 to " +
               std::to_string(action::mostGpiPoint) + ")";
    }
    return std::nullopt;
}

// A destination or source as acknowledgements name it, by number and name ("12 STUDIO
// OUT") whichever was given; as given where the router does not list it.
std::string destinationText(const RouterDevice* router, const std::string& given) {
    const std::vector<RouterDestination> listed =
        router != nullptr ? router->destinations() : std::vector<RouterDestination>{};
    const RouterDestination* found = findDestination(listed, given);
    return found != nullptr ? signalText(found->index, found->name) : given;
}
std::string sourceText(const RouterDevice* router, const std::string& given) {
    const std::vector<RouterSource> listed = router != nullptr ? router->sources() : std::vector<RouterSource>{};
    const RouterSource* found = findSource(listed, given);
    return found != nullptr ? signalText(found->number, found->name) : given;
}

struct Performer {
    HostSession& session;
    const Interruption* interruption;
    Acknowledge acknowledge;

    // The failure, or what changed as `acknowledgement()` words it, if it is wanted.
    template <class Words>
    ActionResult changed(Failure failure, Words acknowledgement) const {
        ActionResult result;
        if (failure) {
            result.failure = std::move(failure);
        } else if (acknowledge == Acknowledge::Yes) {
            result.acknowledgement = acknowledgement();
        }
        return result;
    }

    ActionResult operator()(const action::Press& press) const {
        return {session.press(press.panel, press.control, press.key, press.value), {}, {}, false};
    }
    ActionResult operator()(const action::Parent& parent) const {
        ActionResult result;
        result.failure = session.parent(parent.text, &result.reply);
        return result;
    }
    ActionResult operator()(const action::Route& route) const {
        Failure failure = session.route(route.destination, route.source, route.device);
        return changed(std::move(failure), [&] {
            const RouterDevice* router = session.router(route.device);
            return "destination " + destinationText(router, route.destination) + ofDevice(route.device, "router") +
                   " now takes source " + sourceText(router, route.source);
        });
    }
    ActionResult operator()(const action::SetGpi& gpi) const {
        if (Failure failure = pointFailure("GPI point", gpi.point)) {
            return refused(std::move(*failure));
        }
        return changed(session.gpi(gpi.point, gpi.state, gpi.device), [&] {
            return "GPI point " + std::to_string(gpi.point) + ofDevice(gpi.device, "device") + " is now " +
                   (gpi.state ? "1" : "0");
        });
    }
    ActionResult operator()(const action::SetFault& fault) const {
        if (Failure failure = pointFailure("GPI input", fault.input)) {
            return refused(std::move(*failure));
        }
        return changed(session.fault(fault.input, fault.fault, fault.device), [&] {
            return "GPI input " + std::to_string(fault.input) + ofDevice(fault.device, "device") +
                   " now follows its output with fault " + std::string(faultName(fault.fault));
        });
    }
    ActionResult operator()(const action::WriteSlot& slot) const {
        return changed(session.slot(slot.device, slot.index, slot.text), [&] {
            return "slot " + std::to_string(slot.index) + " of device " + std::to_string(slot.device) + " now holds " +
                   TextTrace::quote(slot.text);
        });
    }
    ActionResult operator()(const action::Wait& wait) const {
        if (wait.ms < 0 || wait.ms > HostSession::longestWaitMs) {
            return refused(waitRefusal(std::to_string(wait.ms)));
        }
        ActionResult result;
        result.interrupted = !session.wait(wait.ms, interruption);
        return result;
    }
};

}  // namespace

std::string waitRefusal(std::string_view given) {
    return "'" + std::string(given) + "' is not a number of milliseconds from 0 to " +
           std::to_string(HostSession::longestWaitMs);
}

ActionResult perform(HostSession& session, const OperatorAction& action, const Interruption* interruption,
                     Acknowledge acknowledge) {
    // A wait on the virtual clock jumps it: the first readings of the devices still
    // connecting come in before, at the same time in every run.
    if (!std::holds_alternative<action::Wait>(action) || session.virtualTime()) {
        session.awaitConnections(interruption);
    }
    ActionResult result = std::visit(Performer{session, interruption, acknowledge}, action);
    // On the virtual clock the provider's confirmations come in before the next line, so
    // that they take the same place in the trace every run.
    if (session.virtualTime()) {
        session.awaitCommands(interruption);
    }
    return result;
}

}  // namespace orva::host
