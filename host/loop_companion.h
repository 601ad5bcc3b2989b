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

// Several companions served as one (the Ember+ network and the browser console, say),
// in the order added. Each must outlive it.
class LoopCompanions final : public LoopCompanion {
public:
    void add(LoopCompanion& companion) { companions_.push_back(&companion); }
    bool empty() const { return companions_.empty(); }
    void descriptors(std::vector<pollfd>& wanted) override {
        for (LoopCompanion* companion : companions_) {
            companion->descriptors(wanted);
        }
    }
    void turn() override {
        for (LoopCompanion* companion : companions_) {
            companion->turn();
        }
    }

private:
    std::vector<LoopCompanion*> companions_;
};

}  // namespace orva::host
