// Publisher: hands each observation to the observers that want its kind, in the order
// they subscribed. publish<E>(args...) builds the event only when someone wants it:
//
//   publisher.publish<ComponentCommand>(text, false, std::nullopt);   nothing built
//                                                                     when no one
//                                                                     wants Traffic
//   if (publisher.wants(Traffic)) { ...make an expensive text... }
//
// The clock stamps each observation. Observers are not owned; each must stay
// subscribed no longer than it lives. Host thread only.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "host/clock.h"
#include "host/observation.h"

namespace orva::host {

class Publisher {
public:
    explicit Publisher(const Clock& clock) : clock_(clock) {}

    void subscribe(Observer& observer) {
        observers_.push_back(&observer);
        interest_ |= observer.interest();
    }
    void unsubscribe(Observer& observer) {
        observers_.erase(std::remove(observers_.begin(), observers_.end(), &observer), observers_.end());
        interest_ = 0;
        for (const Observer* each : observers_) {
            interest_ |= each->interest();
        }
    }

    bool wants(Interest interest) const { return (interest_ & interest) != 0; }

    template <class E, class... Args>
    void publish(Args&&... args) {
        if (!wants(E::interest)) {
            return;
        }
        const Observation observation{clock_.now(), E{std::forward<Args>(args)...}};
        for (Observer* observer : observers_) {
            if ((observer->interest() & E::interest) != 0) {
                observer->observe(observation);
            }
        }
    }

    // Observer::flushPending() of every observer.
    void flushPending() {
        for (Observer* observer : observers_) {
            observer->flushPending();
        }
    }
    // Observer::beforeComponentCall() of every observer.
    void beforeComponentCall() {
        for (Observer* observer : observers_) {
            observer->beforeComponentCall();
        }
    }

private:
    const Clock& clock_;
    std::vector<Observer*> observers_;
    unsigned interest_ = 0;
};

}  // namespace orva::host
