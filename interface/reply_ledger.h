// ReplyLedger: the query replies a host has handed to a component, and their return.
//
// handOut() makes a NUL-terminated heap copy of a reply and returns its address as the
// word to answer the query with; the ledger owns the copy. takeBack() is called when the
// component hands a word back (orva_release) and says what that was: a reply handed out
// and not back yet (Taken; its text is overwritten at once with handedBackFill, so a
// component that still reads it sees other text), a reply handed back before (Twice,
// naming its query), null (Null), or a word the ledger never handed out (Foreign).
// unreported() lists the replies still out, each once: after it has named a reply it
// does not name it again.
//
// Handed-back buffers stay allocated for the last `quarantine` hand-backs (all of them
// with keepAll), so that a second hand-back of a recent reply is recognised instead of
// matching a new reply that reuses its address.
//
//   ReplyLedger ledger;
//   intptr_t word = ledger.handOut("101 1", "SD 'StC TX State'");
//   ledger.takeBack(word).kind        gives Taken
//   ledger.takeBack(word).kind        gives Twice, with query "SD 'StC TX State'"
//   handBackFailure(ledger.takeBack(0)) gives "a null pointer was handed back as a reply"
//
// Used by orva-host and by the test hosts alike. One thread: the host's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orva::interface {

struct HandBack {
    enum Kind { Taken, Twice, Null, Foreign } kind;
    std::string query;  // the query that asked for the reply (Taken and Twice)
};

// The host's diagnostic for a hand-back that is not Taken; nothing for Taken.
std::optional<std::string> handBackFailure(const HandBack& handBack);

class ReplyLedger {
public:
    static constexpr std::size_t defaultQuarantine = 256;
    static constexpr std::size_t keepAll = std::numeric_limits<std::size_t>::max();
    static constexpr char handedBackFill = '~';

    explicit ReplyLedger(std::size_t quarantine = defaultQuarantine) : quarantine_(quarantine) {}
    ReplyLedger(const ReplyLedger&) = delete;
    ReplyLedger& operator=(const ReplyLedger&) = delete;

    // `query` is the text that asked for the reply, for the reports.
    intptr_t handOut(std::string_view reply, std::string query);
    HandBack takeBack(intptr_t word);
    // The queries whose replies are still out and were not named before.
    std::vector<std::string> unreported();
    std::size_t outCount() const { return out_.size(); }
    std::size_t takenCount() const { return taken_; }

private:
    struct Reply {
        std::unique_ptr<char[]> buffer;
        std::size_t length;
        std::string query;
        bool reported = false;
    };

    std::size_t quarantine_;
    std::map<intptr_t, Reply> out_;
    std::deque<std::pair<intptr_t, Reply>> returned_;
    std::size_t taken_ = 0;
};

}  // namespace orva::interface
