// Whether the reader of an output has gone: the read end of a pipe closed, as when the
// trace is piped into `head -1`. A run whose reader has gone ends quietly, as the other
// tools of a pipeline do, with 128 + SIGPIPE; any other failed write (a full disk,
// /dev/full, a lost terminal) is a failed run.
//
//   readerHasGone(STDOUT_FILENO)   true for `orva-host ... | head -1` once head ended
//
// Any thread; it only asks the system.
#pragma once

namespace orva::host {

bool readerHasGone(int descriptor);

}  // namespace orva::host
