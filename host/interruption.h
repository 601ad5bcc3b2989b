// Interruption: what cuts the host's waits short. A signal handler calls raise() with
// its signal; a wait on the real clock polls descriptor() and so wakes at once, and the
// event loop looks at raised() between actions.
//
//   Interruption interruption;
//   StopSignals route(interruption);   // SIGINT, SIGTERM, SIGHUP now raise it
//   session.wait(86400000, &interruption);   // returns within a moment of a signal
//
// raise() is async-signal-safe; everything else is for the host's thread.
#pragma once

#include <csignal>

namespace orva::host {

class Interruption {
public:
    Interruption();
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;
    ~Interruption();

    // Keeps the signal (the last one wins) and wakes a poll on descriptor().
    void raise(int signal) noexcept;
    // The signal raised since the last clear(), or 0.
    int signal() const noexcept { return signal_; }
    bool raised() const noexcept { return signal_ != 0; }
    // Forgets the signal and empties the wake-up pipe.
    void clear() noexcept;
    // Readable while a signal is raised.
    int descriptor() const noexcept { return pipe_[0]; }

private:
    volatile std::sig_atomic_t signal_ = 0;
    int pipe_[2] = {-1, -1};
};

// For as long as it lives, SIGINT, SIGTERM and SIGHUP raise the interruption instead of
// ending the host, so that every way out tears the component down; and SIGPIPE is
// ignored, so that a closed output is a failed write the front end sees and stops on.
// One at a time; the earlier dispositions come back when it is destroyed.
class StopSignals {
public:
    explicit StopSignals(Interruption& interruption);
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    ~StopSignals();

    static constexpr int routed[] = {SIGINT, SIGTERM, SIGHUP};

private:
    struct sigaction earlier_[4];  // routed, then SIGPIPE
};

// The exit status of a run that a signal stopped after a clean teardown, as a shell
// reports a signal: 128 + the signal (130 for SIGINT, 143 for SIGTERM).
constexpr int stoppedBySignalStatus(int signal) {
    return 128 + signal;
}

}  // namespace orva::host
