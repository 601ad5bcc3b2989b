// DebugOutputFollower: follows the debug output of a loaded component.
//
// A component's copy of OutputDebugStringA writes to the file named by the environment
// variable ORVA_DEBUG_OUTPUT. start() creates a file in the temporary folder ($TMPDIR,
// else /tmp) and deletes its name at once, keeping it open; the variable names it as
// /proc/self/fd/N, through which the component opens the same file. So the file is
// never left behind, however the host ends (SIGKILL included), and the variable must
// be set before the component is loaded. A temporary folder that cannot take the file
// is a Failure naming it.
//
// Each takeNew() returns the texts appended since the last call, cut at line feeds (a
// text without a line feed at its end is one line too); it reads on from where it
// stopped, so a call that finds nothing new costs one read. When the follower is
// destroyed it unsets the variable (if it still names its file) and closes the file.
// Host thread only.
#pragma once

#include <string>
#include <vector>

#include "host/failure.h"

namespace orva::host {

class DebugOutputFollower {
public:
    DebugOutputFollower() = default;
    DebugOutputFollower(const DebugOutputFollower&) = delete;
    DebugOutputFollower& operator=(const DebugOutputFollower&) = delete;
    ~DebugOutputFollower();

    Failure start();
    std::vector<std::string> takeNew();

private:
    std::string path_;  // "/proc/self/fd/N"
    int descriptor_ = -1;
    long long readUpTo_ = 0;
};

}  // namespace orva::host
