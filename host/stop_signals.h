// StopSignals: for as long as it lives, SIGINT, SIGTERM and SIGHUP raise the
// interruption (interruption.h) instead of ending the host, so that every way out tears
// the component down. The signals are taken by the program's loop: a handler writes
// each one to a pipe the loop reads, and the interruption is raised by that read, so it
// is seen wherever the loop runs, a wait included. (Asio's signal_set works the same
// way but hides its handler; ours also ends the host at once when a second SIGINT or
// SIGTERM comes while the first is still on its way or being carried out, so that a
// component that hangs in its factory, a call or its destructor cannot keep the host:
// see endAtOnce in fatal_signal_report.h.) An inherited "ignore" of SIGHUP is kept,
// so `nohup orva-host` goes on when its terminal closes. SIGPIPE is ignored
// meanwhile, so that a closed output is a failed write that the front end sees and
// stops on.
//
//   boost::asio::io_context io;
//   Interruption interruption;
//   StopSignals signals(io, interruption);
//
// One at a time; the earlier dispositions come back when it is destroyed. The loop and
// the interruption must outlive it. Host thread only.
#pragma once

#include <csignal>
#include <iterator>
#include <memory>

#include "host/interruption.h"

namespace boost::asio {
class io_context;
}

namespace orva::host {

class StopSignals {
public:
    static constexpr int routed[] = {SIGINT, SIGTERM, SIGHUP};

    StopSignals(boost::asio::io_context& loop, Interruption& interruption);
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    ~StopSignals();

private:
    struct Waiting;
    std::unique_ptr<Waiting> waiting_;
    struct sigaction earlier_[std::size(routed)]{};
    struct sigaction earlierPipe_ {};
};

}  // namespace orva::host
