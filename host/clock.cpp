#include "host/clock.h"

#include <cstdio>
#include <thread>

namespace orva::host {

std::int64_t RealClock::now() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

void RealClock::advanceTo(std::int64_t time) {
    std::this_thread::sleep_until(start_ + std::chrono::milliseconds(time));
}

void VirtualClock::advanceTo(std::int64_t time) {
    if (time > now_) {
        now_ = time;
    }
}

std::string secondsText(std::int64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000));
    return text;
}

}  // namespace orva::host
