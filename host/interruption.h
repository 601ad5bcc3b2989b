// Interruption: what cuts the host's waits short. The stop signals (stop_signals.h)
// raise it with their signal from a handler of the program's loop; the event loop
// looks at raised() between its actions, and the clock's wait returns to it after
// every handler the loop runs, so a raised interruption ends a wait within a moment:
//
//   Interruption interruption;
//   StopSignals signals(io, interruption);   // SIGINT, SIGTERM, SIGHUP now raise it
//   session.wait(86400000, &interruption);   // returns within a moment of a signal
//
// Host thread only.
#pragma once

#include <csignal>

namespace orva::host {

class Interruption {
public:
    Interruption() = default;
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

    // Keeps the signal; the last one wins.
    void raise(int signal) noexcept { signal_ = signal; }
    // The signal raised since the last clear(), or 0.
    int signal() const noexcept { return signal_; }
    bool raised() const noexcept { return signal_ != 0; }
    void clear() noexcept { signal_ = 0; }

private:
    // Read by the stop signals' handler too (stop_signals.cpp).
    volatile std::sig_atomic_t signal_ = 0;
};

// The exit status of a run that a signal stopped after a clean teardown, as a shell
// reports a signal: 128 + the signal (130 for SIGINT, 143 for SIGTERM).
constexpr int stoppedBySignalStatus(int signal) { return 128 + signal; }

}  // namespace orva::host
