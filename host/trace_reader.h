// readTrace: the traffic of a trace as orva-host wrote it (text_trace.h), typed, for a
// replay: every command and query of the component (with the reply it got), every
// event the host sent it and the host's diagnostics (a refused panel command is named
// by the one on the line after it), each with its line number and time.
//
//   readTrace("   0.000 comp>host SD 'StC TX State' -> \"101 1\"\n   0.800 host>comp timer 4\n")
//     gives {1, 0, ComponentCommand{"SD 'StC TX State'", true, "101 1"}},
//           {2, 800, TimerSent{4}}
//   readTrace("   0.000 host>comp wobble 3\n") gives the error
//     {1, "unknown kind 'wobble' (host>comp takes revertive, timer, button, parent, destroy)"}
//
// A line that starts with a digit, after blanks, is a trace line: time, direction, text.
// The traffic (comp>host and host>comp) and the host's lines ("host: ") are read; the
// debug output's, the script's and the console's lines ("debug ", "script: ",
// "console: ") are known and left out. Any other line is what show and devices printed, and is left
// out. A trace line is read only when the trace writes exactly that line again from
// what was read (one statement of the format: TextTrace's); anything else, a time that
// goes back, an unknown direction or kind and a malformed field, is an error naming the
// line. A text longer than maxTraceBytes is refused unread.
//
// Pure: any text gives a trace or an error.
#pragma once

#include <deque>
#include <memory>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/observation.h"

namespace orva::host {

inline constexpr std::size_t maxTraceBytes = 64u << 20;

struct TraceLine {
    std::size_t number = 0;  // from 1
    std::int64_t time = 0;   // ms
    ObservedEvent event;     // ComponentCommand, RevertiveSent, TimerSent, ButtonSent, ParentSent, DestroySent,
                             // or Diagnostic
    // The texts the event's views show; they stay where they are when the line moves.
    std::shared_ptr<const std::deque<std::string>> texts;
};

struct TraceError {
    std::size_t line = 0;  // 0: the trace as a whole
    std::string message;
};

using ReadTrace = std::variant<std::vector<TraceLine>, TraceError>;

ReadTrace readTrace(std::string_view text);

// The line TextTrace writes for the traffic, without its line feed:
//   traceLineText(800, TimerSent{4}) gives "   0.800 host>comp timer 4".
std::string traceLineText(std::int64_t time, const ObservedEvent& event);

}  // namespace orva::host
