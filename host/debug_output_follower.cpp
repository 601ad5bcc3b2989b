#include "host/debug_output_follower.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace orva::host {

namespace {

std::string descriptorPath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

// Unsets `variable` if it still names `path`, so that nothing opens a number once it is gone.
void unsetIfNaming(const char* variable, const std::string& path) {
    const char* current = std::getenv(variable);
    if (current != nullptr && path == current) {
        unsetenv(variable);
    }
}

}  // namespace

DebugOutputFollower::~DebugOutputFollower() {
    if (text_ < 0) {
        return;
    }
    unsetIfNaming(debugOutputVariable, textPath_);
    unsetIfNaming(debugWritesVariable, countPath_);
    munmap(const_cast<DebugWriteCount*>(writes_), sizeof(DebugWriteCount));
    close(count_);
    close(text_);
}

Failure DebugOutputFollower::start() {
    const char* configured = std::getenv("TMPDIR");
    const std::string folder = configured != nullptr && *configured != 0 ? configured : "/tmp";
    std::string name = folder + "/orva-host-debug-XXXXXX";
    const int text = mkostemp(name.data(), O_CLOEXEC);
    if (text < 0) {
        return "cannot create a file for the component's debug output in the temporary folder '" + folder +
               "' (TMPDIR): " + std::strerror(errno);
    }
    unlink(name.c_str());
    const std::string path = descriptorPath(text);
    if (access(path.c_str(), W_OK) != 0) {
        const int error = errno;
        close(text);
        return "the component's debug output needs " + path + ": " + std::strerror(error);
    }
    const int count = memfd_create("orva-host-debug-writes", MFD_CLOEXEC);
    void* mapped = MAP_FAILED;
    if (count >= 0 && ftruncate(count, sizeof(DebugWriteCount)) == 0) {
        mapped = mmap(nullptr, sizeof(DebugWriteCount), PROT_READ | PROT_WRITE, MAP_SHARED, count, 0);
    }
    if (mapped == MAP_FAILED) {
        const int error = errno;
        if (count >= 0) {
            close(count);
        }
        close(text);
        return std::string("cannot make the count of the component's debug output in memory: ") + std::strerror(error);
    }
    text_ = text;
    count_ = count;
    writes_ = static_cast<const DebugWriteCount*>(mapped);
    textPath_ = path;
    countPath_ = descriptorPath(count);
    setenv(debugOutputVariable, textPath_.c_str(), 1);
    setenv(debugWritesVariable, countPath_.c_str(), 1);
    return std::nullopt;
}

std::vector<std::string> DebugOutputFollower::takeNew() {
    std::vector<std::string> lines;
    if (!hasNew()) {
        return lines;
    }
    seen_ = std::atomic_ref<const DebugWriteCount>(*writes_).load(std::memory_order_acquire);
    std::string added;
    char buffer[4096];
    for (;;) {
        const ssize_t got = pread(text_, buffer, sizeof buffer, readUpTo_);
        if (got <= 0) {
            break;  // nothing new (or the file cannot be read: nothing to show)
        }
        added.append(buffer, static_cast<std::size_t>(got));
        readUpTo_ += got;
    }
    giveBackRead();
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

void DebugOutputFollower::giveBackRead() {
    if (readUpTo_ == givenBackTo_) {
        return;
    }
    if (fallocate(text_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, givenBackTo_, readUpTo_ - givenBackTo_) == 0) {
        givenBackTo_ = readUpTo_;
        return;
    }
    // No holes here: empty the file instead. The component writes on the host's thread
    // only, so nothing is written between the read above and this; its appends then
    // begin again at 0.
    if (ftruncate(text_, 0) == 0) {
        readUpTo_ = 0;
        givenBackTo_ = 0;
    }
}

}  // namespace orva::host
