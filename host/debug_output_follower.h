// DebugOutputFollower: follows the debug output of a loaded component.
//
// A component's copy of OutputDebugStringA writes to the file named by the environment
// variable ORVA_DEBUG_OUTPUT. The follower creates an empty temporary file, points that
// variable at it (so it must be made before the component is loaded) and, on each
// takeNew(), returns the texts appended since the last call, cut at line feeds (a text
// without a line feed at its end is one line too). The follower keeps the file open and
// reads on from where it stopped, so a call that finds nothing new costs one read.
// When the follower is destroyed it unsets the variable (if it still names its file),
// closes and deletes the file. Host thread only.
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
    std::string path_;
    int descriptor_ = -1;
    long long readUpTo_ = 0;
};

}  // namespace orva::host
