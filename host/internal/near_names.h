// Near names for "did you mean": the candidates closest to a mistyped word, ignoring
// case, within two edits (a letter added, dropped, changed or two swapped; a third of
// the word's length for longer words). A word longer than nearNameLimit has no near
// names: no operator mistypes a word that long, and the cost stays bounded (a candidate
// costs at most the word's length times the edits allowed, and one whose length is too
// far from the word's costs nothing).
//
//   nearNames("prss", {"press", "parent"})      gives press
//   nearNames("page_3", {"Page_1", "Page_3"})   gives Page_3 (case alone is no edit)
//   didYouMean("Quit", {"quit"})                gives "; did you mean 'quit'?"
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orva::host::detail {

inline constexpr std::size_t nearNameLimit = 64;

// The candidates at the least distance, in their order; none when all are too far.
std::vector<std::string> nearNames(std::string_view word, const std::vector<std::string>& candidates);

// "; did you mean 'a'?" or "; did you mean 'a' or 'b'?", or "" when nothing is near.
std::string didYouMean(std::string_view word, const std::vector<std::string>& candidates);

// "1, 3, 20", or "none".
std::string listed(const std::vector<std::string>& names);

}  // namespace orva::host::detail
