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
// Breaches noted, by the list that holds them:
//   calls     a command orva-host's parser refuses (with the parser's message), a null
//             command pointer, a command whose heap block holds no NUL, a message type
//             other than 0 and 5, a call from a thread other than the one that called
//             the component;
//   replies   a reply not handed back before the next command or before the host's
//             call into the component returned; handed back twice; a foreign or null
//             pointer handed back; a reply changed or written past its end before its
//             hand-back; a command carrying "~~~", text read from a reply after its
//             hand-back;
//   lifetime  a command while no call into the component is in progress (after
//             `delete` returned, or from the library's unloading), a command during
//             destruction after the documented last command, a command that reached
//             this host during a call into another instance;
//   memory    a command carrying the fill of a buffer the host handed in (guardFill:
//             read past its end; recordFill: read after its call returned).
//
// Threads: the host's; a call from another thread is noted (under a lock) and answered
// 0 without touching anything else. notify is re-entrant-safe as it sends nothing back.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/host_command.h"
#include "interface/orva_interface.h"
#include "interface/reply_ledger.h"

namespace orva::validate {

class CheckingHost final : public orva_client_callback {
public:
    enum class Phase { Live, Destroying, Destroyed };

    // `lastCommand` is the text the component documents as the last it sends ("AS");
    // `name` names the instance in breaches ("instance 2").
    CheckingHost(std::string lastCommand, std::string name = "the component");

    intptr_t notify(intptr_t data, int32_t type) override;

    // The host's call into the component, named by `call`, has returned.
    void callReturned(const std::string& call);
    void setPhase(Phase phase) { phase_ = phase; }

    // The host whose component is being called now (null between calls), process-wide.
    static void setCalled(CheckingHost* host);
    static CheckingHost* called();
    // The library is being unloaded: a call now comes from its static destructors.
    static void setUnloading(bool unloading);

    const std::string& name() const { return name_; }
    // Every command and query text, in the order received.
    const std::vector<std::string>& commands() const { return commands_; }
    // The texts received while the component was being destroyed.
    const std::vector<std::string>& teardown() const { return teardown_; }
    std::vector<std::string> callBreaches() const;
    const std::vector<std::string>& replyBreaches() const { return replyBreaches_; }
    const std::vector<std::string>& lifetimeBreaches() const { return lifetimeBreaches_; }
    const std::vector<std::string>& memoryBreaches() const { return memoryBreaches_; }
    std::size_t repliesHandedBack() const { return ledger_.takenCount(); }
    std::size_t repliesHandedOut() const { return handedOut_; }

private:
    intptr_t command(intptr_t data);
    intptr_t answer(const host::HostCommand& command, const std::string& text);
    void takeBack(intptr_t data);
    void reportRepliesOut(const std::string& before);

    std::string lastCommand_;
    std::string name_;
    std::thread::id thread_ = std::this_thread::get_id();
    Phase phase_ = Phase::Live;
    interface::ReplyLedger ledger_ {
        interface::ReplyLedger::keepAll
    };
    // Each reply as handed out, to compare at its hand-back.
    struct HandedOut {
        std::string reply, query;
    };
    std::map<intptr_t, HandedOut> replies_;
    std::size_t handedOut_ = 0;
    std::map<std::string, int> devices_;
    std::vector<std::string> commands_;
    std::vector<std::string> teardown_;
    mutable std::mutex callBreachesLock_;
    std::vector<std::string> callBreaches_;
    std::vector<std::string> replyBreaches_;
    std::vector<std::string> lifetimeBreaches_;
    std::vector<std::string> memoryBreaches_;
};

// Fills what a host handed in once its call has returned.
inline constexpr unsigned char recordFill = 0xFE;  // never a byte of UTF-8

}  // namespace orva::validate
