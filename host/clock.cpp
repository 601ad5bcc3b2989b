#include "host/clock.h"

#include <poll.h>

#include <algorithm>
#include <charconv>
#include <thread>

#include "host/interruption.h"

namespace orva::host {

std::int64_t RealClock::now() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

bool RealClock::reach(std::int64_t time, const Interruption* interruption) {
    if (interruption == nullptr) {
        std::this_thread::sleep_until(start_ + std::chrono::milliseconds(time));
        return true;
    }
    // The interruption's pipe wakes the poll, so a signal that came just before it
    // counts as well as one that comes during it.
    for (std::int64_t left; !interruption->raised() && (left = time - now()) > 0;) {
        pollfd wake{interruption->descriptor(), POLLIN, 0};
        poll(&wake, 1, static_cast<int>(std::min<std::int64_t>(left, 60000)));
    }
    return !interruption->raised();
}

bool VirtualClock::reach(std::int64_t time, const Interruption* interruption) {
    if (interruption != nullptr && interruption->raised()) {
        return false;
    }
    now_ = std::max(now_, time);
    return true;
}

char* writeSeconds(std::int64_t ms, char* out) {
    // Unsigned, so that the lowest value has a magnitude too.
    std::uint64_t magnitude = static_cast<std::uint64_t>(ms);
    if (ms < 0) {
        *out++ = '-';
        magnitude = ~magnitude + 1;
    }
    out = std::to_chars(out, out + maxSecondsChars - 5, magnitude / 1000).ptr;
    const auto fraction = static_cast<unsigned>(magnitude % 1000);
    *out++ = '.';
    *out++ = static_cast<char>('0' + fraction / 100);
    *out++ = static_cast<char>('0' + fraction / 10 % 10);
    *out++ = static_cast<char>('0' + fraction % 10);
    return out;
}

std::string secondsText(std::int64_t ms) {
    char text[maxSecondsChars];
    return std::string(text, writeSeconds(ms, text));
}

}  // namespace orva::host
