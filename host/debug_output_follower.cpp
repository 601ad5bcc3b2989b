#include "host/debug_output_follower.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace orva::host {

DebugOutputFollower::~DebugOutputFollower() {
    if (descriptor_ < 0) {
        return;
    }
    // Unset first, so that nothing opens the descriptor's number once it is gone.
    const char* current = std::getenv("ORVA_DEBUG_OUTPUT");
    if (current != nullptr && path_ == current) {
        unsetenv("ORVA_DEBUG_OUTPUT");
    }
    close(descriptor_);
}

Failure DebugOutputFollower::start() {
    const char* configured = std::getenv("TMPDIR");
    const std::string folder = configured != nullptr && *configured != 0 ? configured : "/tmp";
    std::string name = folder + "/orva-host-debug-XXXXXX";
    const int descriptor = mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return "cannot create a file for the component's debug output in the temporary folder '" + folder +
               "' (TMPDIR): " + std::strerror(errno);
    }
    unlink(name.c_str());
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    if (access(path.c_str(), W_OK) != 0) {
        const int error = errno;
        close(descriptor);
        return "the component's debug output needs " + path + ": " + std::strerror(error);
    }
    descriptor_ = descriptor;
    path_ = path;
    setenv("ORVA_DEBUG_OUTPUT", path_.c_str(), 1);
    return std::nullopt;
}

std::vector<std::string> DebugOutputFollower::takeNew() {
    std::vector<std::string> lines;
    if (descriptor_ < 0) {
        return lines;
    }
    std::string added;
    char buffer[4096];
    for (;;) {
        const ssize_t got = pread(descriptor_, buffer, sizeof buffer, readUpTo_);
        if (got <= 0) {
            break;  // nothing new (or the file cannot be read: nothing to show)
        }
        added.append(buffer, static_cast<std::size_t>(got));
        readUpTo_ += got;
    }
    std::size_t start = 0;
    while (start < added.size()) {
        const std::size_t end = added.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(added.substr(start));
            break;
        }
        lines.push_back(added.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace orva::host
