#include "host/fatal_signal_report.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace orva::host {

namespace {

struct SignalName {
    int signal;
    const char* name;
};

// The crash signals first: crashSignals of them get the report.
constexpr SignalName signalNames[] = {
    {SIGSEGV, "SIGSEGV (invalid memory access)"},
    {SIGBUS, "SIGBUS (bus error)"},
    {SIGILL, "SIGILL (illegal instruction)"},
    {SIGFPE, "SIGFPE (arithmetic error)"},
    {SIGABRT, "SIGABRT (aborted)"},
    {SIGINT, "SIGINT"},
    {SIGTERM, "SIGTERM"},
};
constexpr int crashSignals = 5;

struct sigaction earlier[crashSignals];
std::atomic<const ComponentStep*> current{nullptr};
static_assert(std::atomic<const ComponentStep*>::is_always_lock_free, "read by a signal handler");
std::atomic<const HeldOutput*> heldOutput{nullptr};

// Writes the bytes whole with write(2): a write cut short goes on, an interrupted one is
// made again; a failure (an address gone bad included) ends it, not the handler.
void writeWhole(int descriptor, const char* data, std::size_t size) noexcept {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t wrote = ::write(descriptor, data + done, size - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return;
        }
        done += static_cast<std::size_t>(wrote);
    }
}

// Writes what is held back.
void writeHeld() noexcept {
    const HeldOutput* held = heldOutput.load();
    if (held != nullptr && held->descriptor >= 0) {
        writeWhole(held->descriptor, held->data, held->size);
    }
}

// A stack for the handlers, so that a component that overflows its stack is reported too.
alignas(16) char handlerStack[1 << 16];

std::string_view nameOf(int signal) {
    for (const SignalName& each : signalNames) {
        if (each.signal == signal) {
            return each.name;
        }
    }
    return "a signal";
}

// One line, put together without allocating and written with write(2).
class Line {
public:
    Line& operator<<(std::string_view text) noexcept {
        const std::size_t room = sizeof buffer_ - 1 - used_;  // one byte kept for the line feed
        const std::size_t taken = text.size() < room ? text.size() : room;
        std::memcpy(buffer_ + used_, text.data(), taken);
        used_ += taken;
        return *this;
    }
    void write() noexcept {
        buffer_[used_++] = '\n';
        writeWhole(STDERR_FILENO, buffer_, used_);
    }

private:
    char buffer_[1024];
    std::size_t used_ = 0;
};

// Ends the process by the signal's default action, from inside its handler.
[[noreturn]] void endBy(int signal) noexcept {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);  // a signal whose default action is no end
}

void crashed(int signal, siginfo_t* info, void*) {
    const ComponentStep* step = current.load();
    if (step == nullptr) {
        // Not in the component: the disposition from before takes it. A fault happens
        // again on return; a sent signal is sent again.
        for (int slot = 0; slot < crashSignals; ++slot) {
            if (signalNames[slot].signal == signal) {
                sigaction(signal, &earlier[slot], nullptr);
            }
        }
        if (info->si_code <= 0) {
            raise(signal);
        }
        return;
    }
    writeHeld();
    Line line;
    line << program_invocation_short_name << ": the component " << step->library() << " crashed with " << nameOf(signal)
         << " in: " << step->words();
    line.write();
    endBy(signal);
}

}  // namespace

void armComponentCrashReport() {
    static bool armed = false;
    if (armed) {
        return;
    }
    armed = true;
    stack_t present{};
    if (sigaltstack(nullptr, &present) == 0 && (present.ss_flags & SS_DISABLE) != 0) {
        stack_t own{};
        own.ss_sp = handlerStack;
        own.ss_size = sizeof handlerStack;
        sigaltstack(&own, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = crashed;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (int slot = 0; slot < crashSignals; ++slot) {
        sigaction(signalNames[slot].signal, &action, &earlier[slot]);
    }
}

ComponentStep::ComponentStep(std::string_view library, std::initializer_list<StepPart> parts) noexcept
    : library_(library), parts_(kept_), outer_(current.load()) {
    for (const StepPart& part : parts) {
        if (partCount_ == maxParts) {
            moreParts_ = true;
            break;
        }
        kept_[partCount_++] = part;
    }
    current.store(this);
}

ComponentStep::ComponentStep(Viewing, std::string_view library, std::initializer_list<StepPart> parts) noexcept
    : library_(library),
      parts_(parts.begin()),
      partCount_(std::min(parts.size(), maxParts)),
      moreParts_(parts.size() > maxParts),
      outer_(current.load()) {
    current.store(this);
}

void ComponentStep::compose() const noexcept {
    if (composed_) {
        return;
    }
    // Every end below leaves room for the cut's "...": after a cut nothing more is added.
    constexpr std::string_view cut = "...";
    constexpr std::size_t last = capacity - cut.size();
    std::size_t used = 0;
    const auto add = [&](std::string_view text, std::size_t end) {
        if (used + text.size() <= end) {
            std::memcpy(text_ + used, text.data(), text.size());
            used += text.size();
            return true;
        }
        const std::size_t taken = end > used ? end - used : 0;
        std::memcpy(text_ + used, text.data(), taken);
        std::memcpy(text_ + used + taken, cut.data(), cut.size());
        used += taken + cut.size();
        return false;
    };
    // The library takes at most half of the room.
    add("'", last);
    add(library_, capacity / 2);
    add("'", last);
    wordsAt_ = used;
    bool whole = true;
    for (std::size_t part = 0; part < partCount_ && whole; ++part) {
        const StepPart& each = parts_[part];
        char digits[24];
        whole = add(
            each.isNumber()
                ? std::string_view(digits, static_cast<std::size_t>(
                                               std::to_chars(digits, digits + sizeof digits, each.number).ptr - digits))
                : std::string_view(each.data, each.size),
            last);
    }
    if (whole && moreParts_) {
        add(cut, last);
    }
    length_ = used;
    composed_ = true;
}

std::string_view ComponentStep::library() const noexcept {
    compose();
    return {text_, wordsAt_};
}

std::string_view ComponentStep::words() const noexcept {
    compose();
    return {text_ + wordsAt_, length_ - wordsAt_};
}

ComponentStep::~ComponentStep() { current.store(outer_); }

void holdForCrash(const HeldOutput* held) noexcept { heldOutput.store(held); }

void endAtOnce(int signal) noexcept {
    writeHeld();
    Line line;
    line << program_invocation_short_name << ": " << nameOf(signal) << " again while stopping: ending at once";
    if (const ComponentStep* step = current.load()) {
        line << " (the component " << step->library() << " is in: " << step->words() << ")";
    }
    line.write();
    endBy(signal);
}

}  // namespace orva::host
