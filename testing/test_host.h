// TestHost: the host side of a component under test. It records every command and
// query text the component sends, as text and as a typed command, answers queries with
// canned replies, and checks on every call that the component keeps the interface's
// promises about replies.
//
// Answers to a type-0 text, in order of precedence:
// 1. a reply given with replyOnce for exactly that text, the first one not used yet;
// 2. a reply given with setReply for exactly that text, each time;
//    either way a new heap copy of the reply (std::nullopt gives a null reply);
// 3. the responder's answer, when one is set and takes the text (a session's studio
//    takes the device commands and "SD", simulated_studio.h);
// 4. for "PI", "PS" and "PR": an answer given with panelAnswerOnce for exactly that
//    text, the first one not used yet, or else the panel answer (setPanelAnswer, 1
//    until set);
// 5. otherwise 0 (so a query without a canned reply gets a null reply).
//
//   TestHost host;
//   host.setReply("SD 'StC TX State'", "101 1");
//   ... create the component with &host, send it events ...
//   host.commands()        {"SD 'StC TX State'", "IR 101 1 1", ...}
//   host.problems()        {} when the component kept every promise
//
// A problem is a text naming the fault, given to the sink passed at construction (the
// GoogleTest layer, google_test.h, makes each a test failure) or, without one, kept in
// problems(). The problems: a reply still out at the next type-0 text, at
// verifyAllReturned() or at destruction; a reply handed back twice; a pointer it never
// handed out (null included) handed back; a null command text; a message type other
// than 0 and 5. Each text is also parsed as orva-host parses it (host/command_parser.h);
// a malformed one is recorded with the parser's message (ComponentSession reports it).
// The replies are kept in the host's own ReplyLedger (interface/reply_ledger.h) with
// every buffer kept until destruction, so an address is never reused and a late
// hand-back is still recognised; a reply handed back is overwritten at once with
// handedBackFill (its length and NUL kept), so a component that reads it afterwards, or
// copies it only after handing it back, gets other text.
//
// The host must outlive every component created with it. One thread: the test's.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/command_parser.h"
#include "interface/orva_interface.h"
#include "interface/reply_ledger.h"

namespace orva::testing {

// Where a host or session reports a fault of the component.
using ProblemSink = std::function<void(const std::string& problem)>;

// One type-0 text the component sent.
struct SentCommand {
    std::string text;
    bool query = false;                // SD, XI or TG
    std::optional<std::string> reply;  // the reply a query was given (none: null)

    // The typed command, or why the text is malformed. Its texts are views of `text`:
    // valid while this SentCommand stays where it is.
    orva::host::ParsedCommand command() const { return orva::host::parseHostCommand(text); }
};

// "PI", "PS" and "PR": the commands answered with success or failure, not a reply.
bool isPanelCommand(std::string_view text);

class TestHost : public orva_client_callback {
public:
    static constexpr char handedBackFill = orva::interface::ReplyLedger::handedBackFill;

    explicit TestHost(ProblemSink problems = {}) : sink_(std::move(problems)) {}
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;
    ~TestHost() override;

    intptr_t notify(intptr_t data, int32_t type) override;

    // Every type-0 text received, in order.
    std::vector<std::string> commands() const;
    // The same, typed; a malformed text is left out. Their texts are views of the ones kept
    // here: valid until clearCommands() or the host goes.
    std::vector<orva::host::HostCommand> typedCommands() const;
    const std::vector<SentCommand>& sent() const { return sent_; }
    void clearCommands() { sent_.clear(); }

    void setReply(const std::string& queryText, std::optional<std::string> reply);
    void replyOnce(const std::string& queryText, std::optional<std::string> reply);
    void setPanelAnswer(intptr_t answer) { panelAnswer_ = answer; }
    void panelAnswerOnce(const std::string& panelCommand, intptr_t answer) {
        oncePanelAnswers_[panelCommand].push_back(answer);
    }
    // Called with each command after it was answered (a session follows the timers).
    void onCommand(std::function<void(const SentCommand&)> follow) { follow_ = std::move(follow); }

    // What a responder gives for a text it takes: the answer, and for a query the reply
    // it handed out of replies() under the text (none: a null reply, answer 0).
    struct Answer {
        intptr_t answer = 0;
        std::optional<std::string> reply;
    };
    // Nothing for a text the responder does not take; called before onCommand's follower.
    using Responder = std::function<std::optional<Answer>(const SentCommand& sent)>;
    void setResponder(Responder responder) { responder_ = std::move(responder); }
    // The ledger every reply is handed out of and checked against, a responder's too.
    orva::interface::ReplyLedger& replies() { return ledger_; }

    // Reports every reply not handed back yet (each once); `when` ends the message.
    void verifyAllReturned(const char* when = "at verifyAllReturned()");
    // Number of replies handed back correctly so far.
    int returnedReplies() const { return static_cast<int>(ledger_.takenCount()); }
    // What was reported when no sink was given.
    const std::vector<std::string>& problems() const { return problems_; }
    void report(const std::string& problem);

private:
    // The canned reply for the text: none when there is none (then the reply is null).
    std::optional<std::optional<std::string>> cannedReply(const std::string& text);
    void takeBack(intptr_t data);

    ProblemSink sink_;
    std::vector<std::string> problems_;
    std::vector<SentCommand> sent_;
    std::map<std::string, std::optional<std::string>> replies_;
    std::map<std::string, std::deque<std::optional<std::string>>> onceReplies_;
    orva::interface::ReplyLedger ledger_ { orva::interface::ReplyLedger::keepAll };
    std::map<std::string, std::deque<intptr_t>> oncePanelAnswers_;
    intptr_t panelAnswer_ = 1;
    std::function<void(const SentCommand&)> follow_;
    Responder responder_;
};

}  // namespace orva::testing
