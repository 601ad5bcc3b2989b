#include "host/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

#include "host/fatal_signal_report.h"

namespace orva::host {

namespace {

// What the handler shares with the loop: the pipe it writes each signal's number to,
// and whether a stop is still on its way (written, not yet read by the loop) or taken
// and being carried out (the interruption raised). Plain words, so a handler may read
// and write them.
int pipeIn = -1;
volatile std::sig_atomic_t stopOnItsWay = 0;
const Interruption* routedTo = nullptr;

void takeStop(int signal) {
    const int saved = errno;  // the handler may run inside any call that sets errno
    const bool stopping = stopOnItsWay != 0 || (routedTo != nullptr && routedTo->raised());
    if (stopping && (signal == SIGINT || signal == SIGTERM)) {
        endAtOnce(signal);  // the first is not done yet: a hung component must not keep the host
    }
    stopOnItsWay = 1;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe still wakes the loop: a failed write loses no stop.
    [[maybe_unused]] const ssize_t written = write(pipeIn, &number, 1);
    errno = saved;
}

}  // namespace

struct StopSignals::Waiting {
    Waiting(boost::asio::io_context& loop, int out, Interruption& raised) : pipe(loop, out), interruption(raised) {}

    void await() {
        pipe.async_read_some(boost::asio::buffer(got), [this](const boost::system::error_code& error, std::size_t n) {
            if (error) {
                return;  // cancelled: the signals are no longer routed
            }
            if (n > 0) {
                stopOnItsWay = 0;
                interruption.raise(got[n - 1]);  // the last one wins
            }
            await();
        });
    }

    boost::asio::posix::stream_descriptor pipe;
    Interruption& interruption;
    unsigned char got[16] = {};
};

StopSignals::StopSignals(boost::asio::io_context& loop, Interruption& interruption) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("cannot make the stop signals' pipe");
    }
    pipeIn = ends[1];
    routedTo = &interruption;
    stopOnItsWay = 0;
    waiting_ = std::make_unique<Waiting>(loop, ends[0], interruption);
    waiting_->await();
    struct sigaction take {};
    take.sa_handler = takeStop;
    sigemptyset(&take.sa_mask);
    take.sa_flags = SA_RESTART;
    for (std::size_t slot = 0; slot < std::size(routed); ++slot) {
        sigaction(routed[slot], nullptr, &earlier_[slot]);
        // An inherited "ignore" of SIGHUP stays (nohup orva-host ...).
        if (routed[slot] == SIGHUP && earlier_[slot].sa_handler == SIG_IGN) {
            continue;
        }
        sigaction(routed[slot], &take, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &earlierPipe_);
}

StopSignals::~StopSignals() {
    for (std::size_t slot = 0; slot < std::size(routed); ++slot) {
        sigaction(routed[slot], &earlier_[slot], nullptr);
    }
    sigaction(SIGPIPE, &earlierPipe_, nullptr);
    boost::system::error_code ignored;
    waiting_->pipe.cancel(ignored);
    waiting_.reset();  // closes the reading end
    close(pipeIn);
    pipeIn = -1;
    routedTo = nullptr;
}

}  // namespace orva::host
