#include "validate/checking_host.h"

#include <type_traits>
#include <variant>

#include "host/command_parser.h"
#include "validate/memory_probe.h"

namespace orva::validate {

namespace {
// A command carrying this came from a reply read after it was handed back.
const std::string lateReadMark(3, interface::ReplyLedger::handedBackFill);

std::string quoted(const std::string& text) {
    constexpr std::size_t shown = 80;
    return "\"" + (text.size() > shown ? text.substr(0, shown) + "..." : text) + "\"";
}
}  // namespace

CheckingHost::CheckingHost(std::string lastCommand) : lastCommand_(std::move(lastCommand)) {}

intptr_t CheckingHost::notify(intptr_t data, int32_t type) {
    const HostCode hostCode;
    if (type == orva_release) {
        if (auto failure = interface::handBackFailure(ledger_.takeBack(data))) {
            replyBreaches_.push_back(*failure);
        }
        return 0;
    }
    const std::string text = data == 0 ? std::string("(null)") : reinterpret_cast<const char*>(data);
    if (type != orva_command) {
        replyBreaches_.push_back("message type " + std::to_string(type) + " sent to the host, which takes only 0 and 5");
        return 0;
    }
    switch (phase_) {
        case Phase::Destroyed:
            lifetimeBreaches_.push_back("command " + quoted(text) + " after delete returned");
            return 0;
        case Phase::Destroying:
            if (!teardown_.empty() && teardown_.back() == lastCommand_) {
                lifetimeBreaches_.push_back("command " + quoted(text) + " after the last command " +
                                            quoted(lastCommand_));
            }
            teardown_.push_back(text);
            break;
        case Phase::Live:
            break;
    }
    reportRepliesOut("before the next command " + quoted(text));
    if (text.find(lateReadMark) != std::string::npos) {
        replyBreaches_.push_back("command " + quoted(text) + " carries text read from a reply after its hand-back");
    }
    commands_.push_back(text);
    return answer(text);
}

void CheckingHost::callReturned(const std::string& call) {
    const HostCode hostCode;
    reportRepliesOut("before " + call + " returned");
}

void CheckingHost::reportRepliesOut(const std::string& before) {
    for (const std::string& query : ledger_.unreported()) {
        replyBreaches_.push_back("the reply to " + quoted(query) + " was not handed back " + before);
    }
}

intptr_t CheckingHost::answer(const std::string& text) {
    const host::ParsedCommand parsed = host::parseHostCommand(text);
    const auto* command = std::get_if<host::HostCommand>(&parsed);
    if (command == nullptr) {
        return 0;
    }
    return std::visit(
        [&](const auto& typed) -> intptr_t {
            using Kind = std::decay_t<decltype(typed)>;
            if constexpr (std::is_same_v<Kind, host::PanelInit> || std::is_same_v<Kind, host::PanelShow> ||
                          std::is_same_v<Kind, host::PanelRemove>) {
                return 1;
            } else if constexpr (std::is_same_v<Kind, host::DeviceQuery>) {
                const auto [entry, added] =
                    devices_.emplace(std::string(typed.instance), 101 + static_cast<int>(devices_.size()));
                return ledger_.handOut(std::to_string(entry->second) + " 1", text);
            } else if constexpr (std::is_same_v<Kind, host::ControlQuery>) {
                return ledger_.handOut("Ctl_1,Ctl_2", text);
            } else if constexpr (std::is_same_v<Kind, host::PropertyQuery>) {
                return ledger_.handOut(std::string(typed.property) + "=value", text);
            } else {
                return 0;
            }
        },
        *command);
}

}  // namespace orva::validate
