#include "testing/test_host.h"

#include <variant>

namespace orva::testing {

namespace {

bool isQuery(const orva::host::ParsedCommand& parsed) {
    using namespace orva::host;
    const auto* command = std::get_if<HostCommand>(&parsed);
    return command != nullptr &&
           (std::holds_alternative<DeviceQuery>(*command) || std::holds_alternative<ControlQuery>(*command) ||
            std::holds_alternative<PropertyQuery>(*command));
}

}  // namespace

bool isPanelCommand(std::string_view text) {
    return text.starts_with("PI ") || text.starts_with("PS ") || text.starts_with("PR ");
}

TestHost::~TestHost() { verifyAllReturned("when the host was destroyed"); }

intptr_t TestHost::notify(intptr_t data, int32_t type) {
    if (type == orva_release) {
        takeBack(data);
        return 0;
    }
    if (type != orva_command) {
        report("the component sent message type " + std::to_string(type));
        return 0;
    }
    verifyAllReturned("at the next command");
    if (data == 0) {
        report("the component sent a command with a null text");
        return 0;
    }
    SentCommand sent{reinterpret_cast<const char*>(data), false, std::nullopt};
    sent.query = isQuery(sent.command());
    intptr_t answer = 0;
    std::optional<Answer> given;
    if (auto canned = cannedReply(sent.text)) {
        if (*canned) {
            answer = ledger_.handOut(**canned, sent.text);
            sent.reply = std::move(*canned);
        }
    } else if (responder_ && (given = responder_(sent))) {
        answer = given->answer;
        sent.reply = std::move(given->reply);
    } else if (isPanelCommand(sent.text)) {
        answer = panelAnswer_;
        if (auto once = oncePanelAnswers_.find(sent.text); once != oncePanelAnswers_.end() && !once->second.empty()) {
            answer = once->second.front();
            once->second.pop_front();
        }
    }
    sent_.push_back(std::move(sent));
    if (follow_) {
        follow_(sent_.back());
    }
    return answer;
}

std::vector<std::string> TestHost::commands() const {
    std::vector<std::string> texts;
    texts.reserve(sent_.size());
    for (const SentCommand& sent : sent_) {
        texts.push_back(sent.text);
    }
    return texts;
}

std::vector<orva::host::HostCommand> TestHost::typedCommands() const {
    std::vector<orva::host::HostCommand> commands;
    for (const SentCommand& sent : sent_) {
        const orva::host::ParsedCommand parsed = sent.command();
        if (const auto* command = std::get_if<orva::host::HostCommand>(&parsed)) {
            commands.push_back(*command);
        }
    }
    return commands;
}

void TestHost::setReply(const std::string& queryText, std::optional<std::string> reply) {
    replies_[queryText] = std::move(reply);
}

void TestHost::replyOnce(const std::string& queryText, std::optional<std::string> reply) {
    onceReplies_[queryText].push_back(std::move(reply));
}

std::optional<std::optional<std::string>> TestHost::cannedReply(const std::string& text) {
    const auto once = onceReplies_.find(text);
    if (once != onceReplies_.end() && !once->second.empty()) {
        std::optional<std::string> reply = std::move(once->second.front());
        once->second.pop_front();
        return reply;
    }
    const auto standing = replies_.find(text);
    if (standing != replies_.end()) {
        return standing->second;
    }
    return std::nullopt;
}

void TestHost::verifyAllReturned(const char* when) {
    for (const std::string& query : ledger_.unreported()) {
        report("the reply to \"" + query + "\" was not handed back " + when);
    }
}

void TestHost::report(const std::string& problem) {
    if (sink_) {
        sink_(problem);
    } else {
        problems_.push_back(problem);
    }
}

void TestHost::takeBack(intptr_t data) {
    if (const auto failure = orva::interface::handBackFailure(ledger_.takeBack(data))) {
        report("the component: " + *failure);
    }
}

}  // namespace orva::testing
