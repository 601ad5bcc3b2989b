// StopSignals: for as long as it lives, SIGINT, SIGTERM and SIGHUP raise the
// interruption (interruption.h) instead of ending the host, so that every way out tears
// the component down. The signals are taken by the program's loop (an Asio signal_set):
// the interruption is raised by a handler of that loop, so it is seen wherever the
// loop runs, a wait included. SIGPIPE is ignored meanwhile, so that a closed output is
// a failed write that the front end sees and stops on.
//
//   boost::asio::io_context io;
//   Interruption interruption;
//   StopSignals signals(io, interruption);
//
// One at a time; SIGPIPE's earlier disposition comes back when it is destroyed. The
// loop and the interruption must outlive it. Host thread only.
#pragma once

#include <csignal>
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
    struct sigaction earlierPipe_ {};
};

}  // namespace orva::host
