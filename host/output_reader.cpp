#include "host/output_reader.h"

#include <poll.h>
#include <sys/stat.h>

namespace orva::host {

bool readerHasGone(int descriptor) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || (!S_ISFIFO(status.st_mode) && !S_ISSOCK(status.st_mode))) {
        return false;
    }
    // A pipe whose read end is closed polls as an error on the write end.
    pollfd wanted{descriptor, POLLOUT, 0};
    return poll(&wanted, 1, 0) == 1 && (wanted.revents & (POLLERR | POLLHUP)) != 0;
}

}  // namespace orva::host
