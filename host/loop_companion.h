// LoopCompanion: a front end that shares the host's loop with the operator's input,
// such as the browser console's server. Whoever waits for the operator (the console,
// serveLines) waits on the companion's descriptors too, and gives it a turn at the top
// of every round: after each wait and each line. Host thread only.
#pragma once

#include <poll.h>

#include <vector>

namespace orva::host {

class LoopCompanion {
public:
    // Appends the descriptors to wait on, with the events wanted.
    virtual void descriptors(std::vector<pollfd>& wanted) = 0;
    // Does what is ready without blocking; may call the session's operations.
    virtual void turn() = 0;

protected:
    ~LoopCompanion() = default;
};

}  // namespace orva::host
