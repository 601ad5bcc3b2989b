#include "host/stop_signals.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

namespace orva::host {

struct StopSignals::Waiting {
    Waiting(boost::asio::io_context& loop, Interruption& interruption) : signals(loop), interruption(interruption) {}

    void await() {
        signals.async_wait([this](const boost::system::error_code& error, int signal) {
            if (error) {
                return;  // cancelled: the signals are no longer routed
            }
            interruption.raise(signal);
            await();
        });
    }

    boost::asio::signal_set signals;
    Interruption& interruption;
};

StopSignals::StopSignals(boost::asio::io_context& loop, Interruption& interruption)
    : waiting_(std::make_unique<Waiting>(loop, interruption)) {
    for (const int signal : routed) {
        waiting_->signals.add(signal);
    }
    waiting_->await();
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &earlierPipe_);
}

StopSignals::~StopSignals() {
    boost::system::error_code ignored;
    waiting_->signals.clear(ignored);
    waiting_->signals.cancel(ignored);
    sigaction(SIGPIPE, &earlierPipe_, nullptr);
}

}  // namespace orva::host
