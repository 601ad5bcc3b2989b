// NetworkPoller: the Ember+ provider and devices on the host's loop. Each is a
// Pollable; the program serves the poller on its loop (app/orva-host/network_bridge.h),
// waiting on their descriptors and giving each a turn. After the turns the
// poller settles the session, so that the revertives a device reported reach the
// component before the console waits again. Nothing runs on another thread: with
// --virtual-time the network is served only between the operator's lines and inside
// nothing else, the same way every time.
//
// Pollables must leave (remove) before they die; the poller must outlive them and the
// session it settles. Host thread only.
#pragma once

#include <poll.h>

#include <algorithm>
#include <vector>

#include "host/host_session.h"

namespace orva::host::emberplus {

class Pollable {
public:
    // Appends the descriptors to wait on.
    virtual void descriptors(std::vector<pollfd>& wanted) = 0;
    // Does what is ready without blocking.
    virtual void turn() = 0;

protected:
    ~Pollable() = default;
};

class NetworkPoller final {
public:
    void add(Pollable& pollable) { pollables_.push_back(&pollable); }
    void remove(Pollable& pollable) {
        pollables_.erase(std::remove(pollables_.begin(), pollables_.end(), &pollable), pollables_.end());
    }
    bool empty() const { return pollables_.empty(); }
    // The session to settle after each round; none before it exists.
    void settle(HostSession* session) { session_ = session; }

    void descriptors(std::vector<pollfd>& wanted) {
        for (Pollable* pollable : pollables_) {
            pollable->descriptors(wanted);
        }
    }
    void turn() {
        for (Pollable* pollable : pollables_) {
            pollable->turn();
        }
        if (session_ != nullptr) {
            session_->advance();
        }
    }

private:
    std::vector<Pollable*> pollables_;
    HostSession* session_ = nullptr;
};

}  // namespace orva::host::emberplus
