#include "host/debug_output_follower.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

namespace orva::host {

DebugOutputFollower::~DebugOutputFollower() {
    if (path_.empty()) {
        return;
    }
    // Unset first, so that nothing writes the file back after it is gone.
    const char* current = std::getenv("ORVA_DEBUG_OUTPUT");
    if (current != nullptr && path_ == current) {
        unsetenv("ORVA_DEBUG_OUTPUT");
    }
    close(descriptor_);
    std::remove(path_.c_str());
}

Failure DebugOutputFollower::start() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orva-host-debug-XXXXXX").string();
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        return "cannot create a file for the component's debug output: " + std::string(std::strerror(errno));
    }
    descriptor_ = descriptor;
    path_ = pattern;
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
