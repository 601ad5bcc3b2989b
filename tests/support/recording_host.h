// RecordingHost: a host callback object for tests. It records every command and query
// text a component sends, answers queries from a script, and checks that the component
// hands every reply back exactly once before its query returns.
//
// Answers to a type-0 text, in order of precedence:
// 1. a reply scripted with setReply for exactly that text: each time, a new heap copy
//    of the reply (std::nullopt scripts a null reply);
// 2. for "PI", "PS" and "PR": the panel answer (setPanelAnswer, 1 until set);
// 3. otherwise 0 (so an unscripted query gets a null reply).
//
// The test FAILS (ADD_FAILURE naming the query) when a reply is still outstanding at
// the next type-0 text, at verifyAllReturned() or at destruction; when a reply comes
// back twice; when a pointer it never handed out (null included) comes back; and on any
// message type other than 0 and 5. The replies are kept in the host's own ReplyLedger
// (interface/reply_ledger.h) with every buffer kept until destruction, so an address is
// never reused and a late hand-back is still recognised; a reply handed back is
// overwritten at once with handedBackFill (its length and NUL kept), so a component that
// reads it afterwards, or copies it only after handing it back, gets other text.
//
// The host must outlive every component created with it. Test thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "interface/orva_interface.h"
#include "interface/reply_ledger.h"

class RecordingHost : public orva_client_callback {
public:
    static constexpr char handedBackFill = orva::interface::ReplyLedger::handedBackFill;

    RecordingHost() = default;
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;
    ~RecordingHost() override;

    intptr_t notify(intptr_t data, int32_t type) override;

    // Every type-0 text received, in order.
    const std::vector<std::string>& commands() const { return commands_; }
    void clearCommands() { commands_.clear(); }

    void setReply(const std::string& queryText, std::optional<std::string> reply);
    void setPanelAnswer(intptr_t answer) { panelAnswer_ = answer; }

    // Fails the test for every reply not handed back yet (each reported once).
    void verifyAllReturned();
    // Number of replies handed back correctly so far.
    int returnedReplies() const { return static_cast<int>(ledger_.takenCount()); }

private:
    intptr_t answer(const std::string& text);
    void takeBack(intptr_t data);
    void reportOutstanding(const char* when);

    std::vector<std::string> commands_;
    std::map<std::string, std::optional<std::string>> replies_;
    orva::interface::ReplyLedger ledger_{orva::interface::ReplyLedger::keepAll};
    intptr_t panelAnswer_ = 1;
};
