/*
 * Receives a component's messages, answers its commands with simple, well-formed replies and sorts
 * broken rules into four lists. notify filters by thread and type, then passes a release to
 * takeBack and a command to command, which tests it in stages before answer builds the reply.
 * Reply texts live in the ledger, with a second copy in replies_ to compare at hand-back.
 * calledHost and libraryUnloading are shared by every host in the process, so they must be set
 * around the calls they describe, and callReturned must follow a call for replies still out to be
 * noted.
 */
#include "validate/checking_host.h"

#include <cstring>
#include <type_traits>
#include <variant>

#include "host/command_parser.h"
#include "validate/internal/hex_word.h"
#include "validate/memory_probe.h"

namespace orva::validate {

namespace {
// A command carrying this came from a reply read after it was handed back.
const std::string lateReadMark(3, interface::ReplyLedger::handedBackFill);
// ... from past the end of a buffer the host handed in, or from a record kept past its call.
const std::string guardMark(3, static_cast<char>(guardFill));
// One byte is enough for the record fill: it is never a byte of UTF-8.
const std::string recordMark(1, static_cast<char>(recordFill));

CheckingHost* calledHost = nullptr;
bool libraryUnloading = false;

// Cuts by bytes to keep breach lines short: a text of 80 bytes is shown whole, one of 81 becomes
// its first 80 bytes and "...".
std::string quoted(const std::string& text) {
    constexpr std::size_t shown = 80;
    return "\"" + (text.size() > shown ? text.substr(0, shown) + "..." : text) + "\"";
}

using detail::hexWord;
}  // namespace

CheckingHost::CheckingHost(std::string lastCommand, std::string name)
    : lastCommand_(std::move(lastCommand)), name_(std::move(name)) {}

void CheckingHost::setCalled(CheckingHost* host) { calledHost = host; }
CheckingHost* CheckingHost::called() { return calledHost; }
void CheckingHost::setUnloading(bool unloading) { libraryUnloading = unloading; }

// Returns a copy made under the lock, because a foreign thread may be appending to this list. The
// other lists change only on the host's own thread and are given out by reference.
std::vector<std::string> CheckingHost::callBreaches() const {
    const std::lock_guard lock(callBreachesLock_);
    return callBreaches_;
}

intptr_t CheckingHost::notify(intptr_t data, int32_t type) {
    const HostCode hostCode;
    // This test comes first because only callBreaches_ has a lock; everything further down changes
    // state without one.
    if (std::this_thread::get_id() != thread_) {
        const std::lock_guard lock(callBreachesLock_);
        callBreaches_.push_back("message type " + std::to_string(type) +
                                " called from another thread than the one that called the component");
        return 0;
    }
    if (type == orva_release) {
        takeBack(data);
        return 0;
    }
    if (type != orva_command) {
        const std::lock_guard lock(callBreachesLock_);
        callBreaches_.push_back("message type " + std::to_string(type) + " sent to the host, which takes only 0 and 5");
        return 0;
    }
    return command(data);
}

intptr_t CheckingHost::command(intptr_t data) {
    if (data == 0) {
        const std::lock_guard lock(callBreachesLock_);
        callBreaches_.push_back("a command arrived as a null pointer");
        return 0;
    }
    const char* bytes = reinterpret_cast<const char*>(data);
    // When the pointer is a heap block of known size, the NUL is looked for inside that size
    // before any string read, since strnlen below could otherwise run past the block. A pointer of
    // unknown size skips this test.
    if (const std::optional<std::size_t> size = heapBlockSize(bytes); size && std::memchr(bytes, 0, *size) == nullptr) {
        const std::lock_guard lock(callBreachesLock_);
        callBreaches_.push_back("a command at " + hexWord(data) + " has no NUL inside its " + std::to_string(*size) +
                                "-byte heap block: " + quoted(std::string(bytes, *size)));
        return 0;
    }
    // Reads at most one byte more than the limit, so that an over-long command is still over the
    // limit in the copy.
    const std::string text(bytes, ::strnlen(bytes, host::maxCommandLength + 1));
    if (calledHost == nullptr) {
        lifetimeBreaches_.push_back("command " + quoted(text) +
                                    (libraryUnloading ? " while the library was unloaded (from a static destructor)"
                                                      : " while no call into the component was in progress") +
                                    (phase_ == Phase::Destroyed ? ", after delete returned" : ""));
        return 0;
    }
    if (phase_ == Phase::Destroyed) {
        lifetimeBreaches_.push_back("command " + quoted(text) + " reached the host of " + name_ +
                                    " after delete returned, during a call into " + calledHost->name());
        return 0;
    }
    // Unlike the cases above, this one is noted and then handled as usual, so the component still
    // gets its answer.
    if (calledHost != this) {
        lifetimeBreaches_.push_back("command " + quoted(text) + " reached the host of " + name_ +
                                    " during a call into " + calledHost->name());
    }
    if (phase_ == Phase::Destroying) {
        // Looks at the previous command before this one is added, so the last command itself
        // passes. With "AS" as the last command, "AS" then "PR" notes "PR", and a second "AS"
        // straight after the first is noted too.
        if (!teardown_.empty() && teardown_.back() == lastCommand_) {
            lifetimeBreaches_.push_back("command " + quoted(text) + " after the last command " + quoted(lastCommand_));
        }
        teardown_.push_back(text);
    }
    // Must run before answer hands out a reply to this command, which would otherwise count as
    // still out.
    reportRepliesOut("before the next command " + quoted(text));
    if (text.find(lateReadMark) != std::string::npos) {
        replyBreaches_.push_back("command " + quoted(text) + " carries text read from a reply after its hand-back");
    }
    if (text.find(guardMark) != std::string::npos) {
        memoryBreaches_.push_back("command " + quoted(text) +
                                  " carries bytes read past the end of a buffer the host handed in");
    }
    if (text.find(recordMark) != std::string::npos) {
        memoryBreaches_.push_back("command " + quoted(text) +
                                  " carries text read from a record after its call returned");
    }
    // Stored before parsing, so a command the parser refuses still appears in commands().
    commands_.push_back(text);
    const host::ParsedCommand parsed = host::parseHostCommand(text);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        const std::lock_guard lock(callBreachesLock_);
        callBreaches_.push_back(*error + " in: " + quoted(text));
        return 0;
    }
    return answer(std::get<host::HostCommand>(parsed), text);
}

void CheckingHost::takeBack(intptr_t data) {
    // A word with no entry, null included, skips the comparison and is judged by the ledger alone.
    // The comparison has to come before ledger_.takeBack, which overwrites the text.
    if (const auto kept = replies_.find(data); kept != replies_.end()) {
        const char* reply = reinterpret_cast<const char*>(data);
        const HandedOut& out = kept->second;
        if (const std::optional<std::string> damage = heapBlockDamage(reply)) {
            replyBreaches_.push_back("the reply to " + quoted(out.query) + " was " + *damage + " before its hand-back");
        }
        // The extra byte compares the terminating NUL as well, so writing over the terminator
        // counts as a change.
        if (std::memcmp(reply, out.reply.c_str(), out.reply.size() + 1) != 0) {
            std::string now(reply, out.reply.size());
            for (char& c : now) {
                c = c == '\0' ? '|' : c;
            }
            replyBreaches_.push_back("the reply to " + quoted(out.query) + " was changed from " + quoted(out.reply) +
                                     " to " + quoted(now) + " (NUL shown as |) before its hand-back; it is read-only");
        }
        // Without this, a second hand-back of the same word would be compared with text the ledger
        // has already overwritten, and be noted as a change too.
        replies_.erase(kept);
    }
    if (auto failure = interface::handBackFailure(ledger_.takeBack(data))) {
        replyBreaches_.push_back(*failure);
    }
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

intptr_t CheckingHost::answer(const host::HostCommand& command, const std::string& text) {
    const auto handOut = [&](const std::string& reply) {
        const intptr_t word = ledger_.handOut(reply, text);
        replies_[word] = HandedOut{reply, text};
        ++handedOut_;
        return word;
    };
    return std::visit(
        [&](const auto& typed) -> intptr_t {
            using Kind = std::decay_t<decltype(typed)>;
            if constexpr (std::is_same_v<Kind, host::PanelInit> || std::is_same_v<Kind, host::PanelShow> ||
                          std::is_same_v<Kind, host::PanelRemove>) {
                return 1;
            } else if constexpr (std::is_same_v<Kind, host::DeviceQuery>) {
                // emplace leaves an existing entry alone, so a name asked for again keeps its
                // number. For a new name the size is read before insertion, which gives the first
                // one 101.
                const auto [entry, added] =
                    devices_.emplace(std::string(typed.instance), 101 + static_cast<int>(devices_.size()));
                return handOut(std::to_string(entry->second) + " 1");
            } else if constexpr (std::is_same_v<Kind, host::ControlQuery>) {
                return handOut("Ctl_1,Ctl_2");
            } else if constexpr (std::is_same_v<Kind, host::PropertyQuery>) {
                return handOut(std::string(typed.property) + "=value");
            } else {
                return 0;
            }
        },
        command);
}

}  // namespace orva::validate
