// CheckingHost: the host a check hands the component. It answers every command as a
// host would and notes each promise the component breaks, for the check that owns
// that promise to report.
//
// Answers: "PI", "PS" and "PR" get 1; "SD 'name'" gets "<device> 1" with a device
// number of its own per name from 101 up ("SD 'A'" "101 1", "SD 'B'" "102 1");
// "XI 'p' 'f'" gets "Ctl_1,Ctl_2"; "TG 'p' 'c' 'prop'" gets "prop=value"; every other
// command 0. Query replies come from a ReplyLedger, which owns them and overwrites each
// with '~' when it is handed back.
//
// Breaches noted:
//   replies   a reply not handed back before the next command or before the host's
//             call into the component returned; handed back twice; a foreign or null
//             pointer handed back; a command carrying "~~~", text read from a reply
//             after its hand-back; a message type other than 0 and 5;
//   lifetime  a command after `delete` returned, or during destruction after the
//             documented last command.
//
// Threads: the host's only; notify is re-entrant-safe as it sends nothing back.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "interface/orva_interface.h"
#include "interface/reply_ledger.h"

namespace orva::validate {

class CheckingHost final : public orva_client_callback {
public:
    enum class Phase { Live, Destroying, Destroyed };

    // `lastCommand` is the text the component documents as the last it sends ("AS").
    explicit CheckingHost(std::string lastCommand);

    intptr_t notify(intptr_t data, int32_t type) override;

    // The host's call into the component, named by `call`, has returned.
    void callReturned(const std::string& call);
    void setPhase(Phase phase) { phase_ = phase; }

    // Every command and query text, in the order received.
    const std::vector<std::string>& commands() const { return commands_; }
    // The texts received while the component was being destroyed.
    const std::vector<std::string>& teardown() const { return teardown_; }
    const std::vector<std::string>& replyBreaches() const { return replyBreaches_; }
    const std::vector<std::string>& lifetimeBreaches() const { return lifetimeBreaches_; }
    std::size_t repliesHandedBack() const { return ledger_.takenCount(); }

private:
    intptr_t answer(const std::string& text);
    void reportRepliesOut(const std::string& before);

    std::string lastCommand_;
    Phase phase_ = Phase::Live;
    interface::ReplyLedger ledger_{interface::ReplyLedger::keepAll};
    std::map<std::string, int> devices_;
    std::vector<std::string> commands_;
    std::vector<std::string> teardown_;
    std::vector<std::string> replyBreaches_;
    std::vector<std::string> lifetimeBreaches_;
};

}  // namespace orva::validate
