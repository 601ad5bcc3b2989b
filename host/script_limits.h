// The longest line and the longest word the operator's command language takes, and the
// check of a line against them. A line or word past its limit is refused whole, naming
// the limit, before anything of it runs:
//   "the line has 70000 bytes, more than the 65536 a line may have; nothing was run"
//   "word 3 has 5000 bytes, more than the 4096 a word may have; nothing was run"
// No command needs more: the longest texts (slot texts, parent messages) are far
// shorter, and everything a line leads to (near names, the trace) stays in proportion.
// Any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/failure.h"

namespace orva::host {

inline constexpr std::size_t maxScriptLine = 65536;
inline constexpr std::size_t maxScriptWord = 4096;

// The line as read and its words as split.
Failure checkScriptLimits(std::string_view line, const std::vector<std::string_view>& words);

}  // namespace orva::host
