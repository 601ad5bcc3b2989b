#include "host/host_callback.h"

#include <utility>
#include <variant>

#include "host/command_parser.h"

namespace orva::host {

namespace {

// The command a diagnostic names: the whole text, or the start of a huge one (the
// traffic line above it shows every byte).
std::string named(std::string_view text) {
    constexpr std::size_t shown = 200;
    if (text.size() <= shown) {
        return std::string(text);
    }
    return std::string(text.substr(0, shown)) + "... (" + std::to_string(text.size()) + " characters)";
}

}  // namespace

intptr_t HostCallback::notify(intptr_t data, int32_t type) {
    if (beforeMessage_) {
        beforeMessage_();
    }
    if (type == orva_command) {
        if (data == 0) {
            publisher_.publish<Diagnostic>("a command arrived as a null pointer");
            return 0;
        }
        return receive(reinterpret_cast<const char*>(data));
    }
    if (type == orva_release) {
        if (Failure failure = orva::interface::handBackFailure(replies_.takeBack(data))) {
            publisher_.publish<Diagnostic>(std::move(*failure));
        }
        return 0;
    }
    publisher_.publish<Diagnostic>("message type " + std::to_string(type) + " is not one a component sends");
    return 0;
}

void HostCallback::diagnose(const std::string& what, std::string_view text) {
    publisher_.publish<Diagnostic>(what + named(text));
}

intptr_t HostCallback::receive(std::string_view text) {
    if (tornDown_) {
        publisher_.publish<ComponentCommand>(text, false, std::nullopt);
        diagnose("nothing is accepted after AS, in: ", text);
        return 0;
    }
    ParsedCommand parsed = parseHostCommand(text);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        publisher_.publish<ComponentCommand>(text, false, std::nullopt);
        diagnose(*error + " in: ", text);
        return 0;
    }
    CommandExecutor::Outcome outcome = executor_.execute(std::get<HostCommand>(parsed), text);
    tornDown_ = tornDown_ || outcome.teardown;
    publisher_.publish<ComponentCommand>(text, outcome.query, outcome.reply);
    if (outcome.failure) {
        diagnose(*outcome.failure + " in: ", text);
    }
    return outcome.answer;
}

}  // namespace orva::host
