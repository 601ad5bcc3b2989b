#include "host/interruption.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "host/fatal_signal_report.h"

namespace orva::host {

namespace {

Interruption* routedTo = nullptr;

void raiseRouted(int signal) {
    const int saved = errno;  // the handler may run inside any call that sets errno
    if (routedTo != nullptr) {
        if (routedTo->raised() && (signal == SIGINT || signal == SIGTERM)) {
            endAtOnce(signal);  // the first is not handled yet: a hung component must not keep the host
        }
        routedTo->raise(signal);
    }
    errno = saved;
}

}  // namespace

Interruption::Interruption() {
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("cannot make the interruption's pipe");
    }
}

Interruption::~Interruption() {
    close(pipe_[0]);
    close(pipe_[1]);
}

void Interruption::raise(int signal) noexcept {
    signal_ = signal;
    const char byte = 1;
    // A full pipe already wakes every poll: a failed write loses nothing.
    [[maybe_unused]] const ssize_t written = write(pipe_[1], &byte, 1);
}

void Interruption::clear() noexcept {
    signal_ = 0;
    char drain[64];
    while (read(pipe_[0], drain, sizeof drain) > 0) {
    }
}

StopSignals::StopSignals(Interruption& interruption) {
    routedTo = &interruption;
    struct sigaction action {};
    action.sa_handler = raiseRouted;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a blocking read of the input ends, too
    int slot = 0;
    for (const int signal : routed) {
        sigaction(signal, &action, &earlier_[slot++]);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &earlier_[slot]);
}

StopSignals::~StopSignals() {
    int slot = 0;
    for (const int signal : routed) {
        sigaction(signal, &earlier_[slot++], nullptr);
    }
    sigaction(SIGPIPE, &earlier_[slot], nullptr);
    routedTo = nullptr;
}

}  // namespace orva::host
