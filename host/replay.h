// Replay: a recorded trace as a regression check. The trace's events into the component
// (its host>comp lines) are delivered again at their recorded times on the virtual
// clock of the test kit (testing/component_session.h), each query is answered with the
// reply recorded for it, and everything the component sends (its commands, queries and
// parent replies) is compared with the trace, in order. Nothing else answers: no studio,
// no device simulation; the trace is the world. A panel command (PI, PS, PR) is
// answered as done, or as refused where the trace's next line is the host's diagnostic
// naming it.
//
//   replayTrace(lines, start) with a component that sends "ET 1 400" where the trace's
//   line 13 says "ET 1 500" gives differs, and the report (the events that led to each
//   line of the trace shown before it)
//     @@ line 13 @@ (- the trace, + the replay)
//            11    0.000 host>comp button 1 Go
//            12    0.000 comp>host IW 101 '1' 1 1
//     -      13    0.000 comp>host ET 1 500
//     +            0.000 comp>host ET 1 400
//            14    0.000 host>comp revertive 101 1 state=0 text="1"
//
// Queries are answered in the trace's order: the k-th asking of a text gets the reply
// recorded for the k-th asking of that text, and a query the trace never recorded gets
// none. A component still there after the last line is destroyed, and what it sends then
// is not compared (the trace ended first). A fault the kit finds on the way (a reply kept
// or handed back twice, a malformed command) is reported and counts as a difference.
//
// Host thread only.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/trace_reader.h"
#include "testing/component_session.h"

namespace orva::host {

struct ReplayResult {
    bool started = false;  // false: the component could not be created (report says why)
    bool identical = false;
    std::string report;  // the diff and the faults found; "" when identical
    std::size_t events = 0;
    std::size_t sent = 0;  // commands, queries and parent replies the component sent
};

// `start` creates the component in the session (true when it is there).
ReplayResult replayTrace(const std::vector<TraceLine>& trace,
                         const std::function<bool(orva::testing::ComponentSession&)>& start);

struct ReplayOptions {
    std::string trace;  // the file
    std::string componentPath;
    std::string panelFolder;
    std::string configFolder;
    std::optional<int> workstation;
};

// orva-host --replay: reads the file, replays it into the component the options name
// (ORVA_CONFIG_DIR and CC_WORKSTATION set as a session sets them) and prints the
// outcome to `out`, a failure to `err`. Exit status: 0 identical, 1 differs, 2 the
// trace cannot be read (an error naming its line) or the component cannot be started.
int runReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace orva::host
