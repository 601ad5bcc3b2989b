#include "host/command_executor.h"

#include <variant>

namespace orva::host {

namespace {

// The outcome of a command that answers 0 whether done or refused.
CommandExecutor::Outcome refusedBy(Failure failure) {
    CommandExecutor::Outcome outcome;
    outcome.failure = std::move(failure);
    return outcome;
}

}  // namespace

CommandExecutor::Outcome CommandExecutor::execute(const HostCommand& command, std::string_view text) {
    text_ = text;
    return std::visit([this](const auto& each) { return (*this)(each); }, command);
}

template <DeviceKind Kind>
CommandExecutor::Outcome CommandExecutor::operator()(const Register<Kind>& command) {
    return refusedBy(services_.studio.with<DeviceOf<Kind>>(command.device, [&](Device& device) -> Failure {
        if (Failure failure = Studio::rangeFailure(command.first, command.last)) {
            return failure;
        }
        return device.registerRange(command.first, command.last, command.add);
    }));
}

template <DeviceKind Kind>
CommandExecutor::Outcome CommandExecutor::operator()(const Poll<Kind>& command) {
    return refusedBy(services_.studio.with<DeviceOf<Kind>>(command.device, [&](Device& device) -> Failure {
        if (Failure failure = Studio::rangeFailure(command.first, command.last)) {
            return failure;
        }
        return device.poll(command.first, command.last);
    }));
}

template <DeviceKind Kind>
CommandExecutor::Outcome CommandExecutor::operator()(const Unregister<Kind>& command) {
    return refusedBy(
        services_.studio.with<DeviceOf<Kind>>(command.device, [](Device& device) { return device.unregisterAll(); }));
}

CommandExecutor::Outcome CommandExecutor::operator()(const InfoWrite& command) {
    return refusedBy(services_.studio.with<InfoDriver>(
        command.device, [&](InfoDriver& driver) { return driver.write(command.index, std::string(command.value)); }));
}

CommandExecutor::Outcome CommandExecutor::operator()(const GpiSet& command) {
    return refusedBy(services_.studio.with<GpiDevice>(
        command.device, [&](GpiDevice& gpi) { return gpi.set(command.index, command.state); }));
}

CommandExecutor::Outcome CommandExecutor::operator()(const Timer& command) {
    if (command.period) {
        services_.timers.startTimer(command.timer, *command.period);
    } else {
        services_.timers.stopTimer(command.timer);
    }
    return {};
}

CommandExecutor::Outcome CommandExecutor::enable(std::string_view panel, std::string_view control, bool enabled) {
    Failure failure = services_.panels.setEnabled(panel, control, enabled);
    if (!failure) {
        services_.publisher.publish<ControlChanged>(panel, control, "enabled", enabled ? "1" : "0");
    }
    return refusedBy(std::move(failure));
}

CommandExecutor::Outcome CommandExecutor::operator()(const ControlEnable& command) {
    return enable(command.panel, command.control, true);
}

CommandExecutor::Outcome CommandExecutor::operator()(const ControlDisable& command) {
    return enable(command.panel, command.control, false);
}

CommandExecutor::Outcome CommandExecutor::operator()(const TextPut& command) {
    Failure failure = services_.panels.setProperty(command.panel, command.control, command.property, command.value);
    if (!failure) {
        services_.publisher.publish<ControlChanged>(command.panel, command.control, command.property, command.value);
    }
    return refusedBy(std::move(failure));
}

CommandExecutor::Outcome CommandExecutor::panelChange(Failure failure, PanelChanged::What what,
                                                      std::string_view panel) {
    Outcome outcome;
    outcome.answer = failure ? 0 : 1;
    if (!failure) {
        services_.publisher.publish<PanelChanged>(what, panel);
    }
    outcome.failure = std::move(failure);
    return outcome;
}

CommandExecutor::Outcome CommandExecutor::operator()(const PanelInit& command) {
    return panelChange(services_.panels.prepare(command.panel, command.file), PanelChanged::Prepared, command.panel);
}

CommandExecutor::Outcome CommandExecutor::operator()(const PanelShow& command) {
    return panelChange(services_.panels.show(command.panel, command.file), PanelChanged::Shown, command.panel);
}

CommandExecutor::Outcome CommandExecutor::operator()(const PanelRemove& command) {
    return panelChange(services_.panels.remove(command.panel), PanelChanged::Removed, command.panel);
}

CommandExecutor::Outcome CommandExecutor::operator()(const Teardown&) {
    Outcome outcome;
    outcome.teardown = true;
    return outcome;
}

CommandExecutor::Outcome CommandExecutor::reply(Failure failure, const std::string& reply) {
    Outcome outcome;
    outcome.query = true;
    if (failure) {
        outcome.failure = std::move(failure);
        return outcome;
    }
    outcome.answer = services_.replies.handOut(reply, std::string(text_));
    outcome.reply = reply;
    return outcome;
}

CommandExecutor::Outcome CommandExecutor::operator()(const DeviceQuery& command) {
    const InstanceEntry* instance = services_.studio.findInstance(command.instance);
    if (instance == nullptr) {
        Outcome none;  // an unknown instance gets no reply; the component expects that
        none.query = true;
        return none;
    }
    return reply(std::nullopt, std::to_string(instance->device) + " " + std::to_string(instance->index));
}

CommandExecutor::Outcome CommandExecutor::operator()(const ControlQuery& command) {
    std::string ids;
    Failure failure = services_.panels.controlsStartingWith(command.panel, command.filter, ids);
    return reply(std::move(failure), ids);
}

CommandExecutor::Outcome CommandExecutor::operator()(const PropertyQuery& command) {
    std::string value;
    Failure failure = services_.panels.propertyReply(command.panel, command.control, command.property, value);
    return reply(std::move(failure), value);
}

}  // namespace orva::host
