// Whether the reader of an output has gone: the read end of a pipe closed, as when the
// trace is piped into `head -1`. orva-host then ends without a word, as the other tools
// of a pipeline do (its status is still 1: the run did not finish); any other failed
// write (a full disk, /dev/full, a lost terminal) is also named on standard error.
//
//   readerHasGone(STDOUT_FILENO)   true for `orva-host ... | head -1` once head ended
//
// Any thread; it only asks the system.
#pragma once

namespace orva::host {

bool readerHasGone(int descriptor);

}  // namespace orva::host
