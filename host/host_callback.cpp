#include "host/host_callback.h"

#include <utility>
#include <variant>

namespace {

DeviceKind kindOf(CommandKind kind) {
    switch (kind) {
    case CommandKind::RouterRegister:
    case CommandKind::RouterPoll:
    case CommandKind::RouterUnregister:
        return DeviceKind::Router;
    case CommandKind::InfoRegister:
    case CommandKind::InfoPoll:
    case CommandKind::InfoUnregister:
    case CommandKind::InfoWrite:
        return DeviceKind::Info;
    default:
        return DeviceKind::Gpi;
    }
}

// The command a diagnostic names: the whole text, or the start of a huge one (the
// traffic line above it shows every byte).
std::string named(const std::string& text) {
    constexpr std::size_t shown = 200;
    if (text.size() <= shown) {
        return text;
    }
    return text.substr(0, shown) + "... (" + std::to_string(text.size()) + " characters)";
}

}  // namespace

// A panel command answers 1 when it was carried out and 0 when it failed.
HostCallback::Outcome HostCallback::panelOutcome(Failure failure) {
    Outcome outcome;
    outcome.answer = failure ? 0 : 1;
    outcome.failure = std::move(failure);
    return outcome;
}

intptr_t HostCallback::notify(intptr_t data, int32_t type) {
    if (services_.beforeMessage) {
        services_.beforeMessage();
    }
    if (type == orva_command) {
        if (data == 0) {
            services_.log.diagnostic("a command arrived as a null pointer");
            return 0;
        }
        return receive(reinterpret_cast<const char*>(data));
    }
    if (type == orva_release) {
        if (Failure failure = orva::interface::handBackFailure(services_.replies.takeBack(data))) {
            services_.log.diagnostic(*failure);
        }
        return 0;
    }
    services_.log.diagnostic("message type " + std::to_string(type) + " is not one a component sends");
    return 0;
}

intptr_t HostCallback::receive(const std::string& text) {
    if (tornDown_) {
        services_.log.fromComponent(text);
        services_.log.diagnostic("nothing is accepted after AS, in: " + named(text));
        return 0;
    }
    const ParsedCommand parsed = parseHostCommand(text);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        services_.log.fromComponent(text);
        services_.log.diagnostic(*error + " in: " + named(text));
        return 0;
    }
    const Outcome outcome = execute(std::get<HostCommand>(parsed), text);
    if (outcome.isQuery) {
        services_.log.fromComponent(text + " -> " + (outcome.answer == 0 ? "none" : TrafficLog::quote(outcome.reply)));
    } else {
        services_.log.fromComponent(text);
    }
    if (outcome.failure) {
        services_.log.diagnostic(*outcome.failure + " in: " + named(text));
    }
    return outcome.answer;
}

HostCallback::Outcome HostCallback::execute(const HostCommand& command, const std::string& text) {
    Outcome outcome;
    const auto& texts = command.texts;
    switch (command.kind) {
    case CommandKind::DeviceQuery:
    case CommandKind::ControlQuery:
    case CommandKind::PropertyQuery:
        return executeQuery(command, text);
    case CommandKind::PanelInit:
        return panelOutcome(services_.panels.prepare(texts[0], texts[1]));
    case CommandKind::PanelShow:
        return panelOutcome(services_.panels.show(texts[0], texts[1]));
    case CommandKind::PanelRemove:
        return panelOutcome(services_.panels.remove(texts[0]));
    case CommandKind::ControlEnable:
    case CommandKind::ControlDisable:
        outcome.failure = services_.panels.setEnabled(texts[0], texts[1], command.kind == CommandKind::ControlEnable);
        return outcome;
    case CommandKind::TextPut:
        outcome.failure = services_.panels.setProperty(texts[0], texts[1], command.property, command.value);
        return outcome;
    case CommandKind::Timer:
        if (command.numbers.size() == 2) {
            services_.loop.startTimer(command.numbers[0], command.numbers[1]);
        } else {
            services_.loop.stopTimer(command.numbers[0]);
        }
        return outcome;
    case CommandKind::Teardown:
        tornDown_ = true;
        return outcome;
    default:
        outcome.failure = executeDevice(command);
        return outcome;
    }
}

Failure HostCallback::executeDevice(const HostCommand& command) {
    const auto& n = command.numbers;
    StudioSim& studio = services_.studio;
    switch (command.kind) {
    case CommandKind::RouterRegister:
    case CommandKind::InfoRegister:
    case CommandKind::GpiRegister:
        return studio.registerRange(kindOf(command.kind), n[0], n[1], n[2], command.add);
    case CommandKind::RouterUnregister:
    case CommandKind::InfoUnregister:
    case CommandKind::GpiUnregister:
        return studio.unregisterDevice(kindOf(command.kind), n[0]);
    case CommandKind::RouterPoll:
    case CommandKind::InfoPoll:
    case CommandKind::GpiPoll: {
        auto answers = studio.poll(kindOf(command.kind), n[0], n[1], n[2]);
        if (auto* error = std::get_if<std::string>(&answers)) {
            return *error;
        }
        for (const Revertive& revertive : std::get<std::vector<Revertive>>(answers)) {
            services_.queueRevertive(revertive);
        }
        return std::nullopt;
    }
    case CommandKind::InfoWrite:
        return studio.writeInfo(n[0], n[1], command.texts[0]);
    case CommandKind::GpiSet:
        return studio.setGpi(n[0], n[1], n[2] != 0);
    default:
        return "not a device command";
    }
}

HostCallback::Outcome HostCallback::executeQuery(const HostCommand& command, const std::string& text) {
    Outcome outcome;
    outcome.isQuery = true;
    const auto& texts = command.texts;
    std::string reply;
    switch (command.kind) {
    case CommandKind::DeviceQuery: {
        const InstanceEntry* instance = services_.studio.findInstance(texts[0]);
        if (instance == nullptr) {
            return outcome;  // an unknown instance gets no reply; the component expects that
        }
        reply = std::to_string(instance->device) + " " + std::to_string(instance->index);
        break;
    }
    case CommandKind::ControlQuery:
        outcome.failure = services_.panels.controlsStartingWith(texts[0], texts[1], reply);
        break;
    default:
        outcome.failure = services_.panels.propertyReply(texts[0], texts[1], texts[2], reply);
        break;
    }
    if (!outcome.failure) {
        outcome.reply = reply;
        outcome.answer = services_.replies.handOut(reply, text);
    }
    return outcome;
}
