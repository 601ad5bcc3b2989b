// DebugOutputFollower: follows the debug output of a loaded component.
//
// A component's copy of OutputDebugStringA writes to the file named by the environment
// variable ORVA_DEBUG_OUTPUT and bumps the count in the file named by ORVA_DEBUG_WRITES
// (hostlib/orva_debug_output.h). start() creates the text file in the temporary folder
// ($TMPDIR, else /tmp) and deletes its name at once, keeping it open, and makes the
// count file in memory; the variables name them as /proc/self/fd/N, through which the
// component opens the same files. So no file is ever left behind, however the host ends
// (SIGKILL included), and the variables must be set before the component is loaded. A
// temporary folder that cannot take the file is a Failure naming it.
//
// Each takeNew() returns the texts appended since the last call, cut at line feeds (a
// text without a line feed at its end is one line too). While the count is unchanged
// it costs one comparison and no system call; otherwise it reads on from where it
// stopped and then gives back the disk space of what it has read (a hole punched
// where the file system has them, else the file emptied), so the file holds at most
// the texts not yet taken. When the follower is destroyed it unsets the variables (if
// they still name its files) and closes the files. Host thread only.
//
//   follower.start();                        // before the component is loaded
//   ... the component calls OutputDebugStringA("lamp 40 on\n") ...
//   follower.takeNew()                       // {"lamp 40 on"}
//   follower.takeNew()                       // {}: no system call
#pragma once

#include <sys/types.h>

#include <atomic>
#include <string>
#include <vector>

#include "host/failure.h"
#include "hostlib/orva_debug_output.h"

namespace orva::host {

class DebugOutputFollower {
public:
    DebugOutputFollower() = default;
    DebugOutputFollower(const DebugOutputFollower&) = delete;
    DebugOutputFollower& operator=(const DebugOutputFollower&) = delete;
    ~DebugOutputFollower();

    Failure start();
    // Whether a text was written since the last takeNew(); no system call. Asked after
    // every call into the component and before every command, so it is inline.
    bool hasNew() const {
        return writes_ != nullptr &&
               std::atomic_ref<const DebugWriteCount>(*writes_).load(std::memory_order_acquire) != seen_;
    }
    std::vector<std::string> takeNew();

private:
    void giveBackRead();

    std::string textPath_;   // "/proc/self/fd/N"
    std::string countPath_;  // "/proc/self/fd/M"
    int text_ = -1;
    int count_ = -1;
    const DebugWriteCount* writes_ = nullptr;  // the count file, mapped
    DebugWriteCount seen_ = 0;
    off_t readUpTo_ = 0;
    off_t givenBackTo_ = 0;
};

}  // namespace orva::host
