// LoopCompanion: a front end that shares the operator's loop, such as a network
// server: the console (and the served script, operator_input.h) wait on its descriptors
// beside the operator's input and the session's next due time, and give it a turn
// after every wait and every line. Host thread only.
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
