// The first differences between an expected and a sent sequence of lines (commands, or
// trace lines), as the hunk a reader needs: a few equal lines before, the lines that
// only one side has, a few equal lines after.
//
//   diffLines({"a", "b", "c"}, {"a", "x", "c"}) gives the hunk
//     Same a (0, 0), Expected b (1), Sent x (1), Same c (2, 2); more false
//   commandDiff({"IW 101 '1' 1 1", "ET 1 500"}, {"IW 101 '1' 1 1", "ET 1 600"}) gives
//     2 commands expected, 2 sent; the first differences (- expected, + sent):
//           1  IW 101 '1' 1 1
//     -     2  ET 1 500
//     +     2  ET 1 600
//
// The hunk starts at the first line that differs and ends after `context` equal lines,
// or after `maxChanges` changed lines (more then says there are further differences).
// Lines are matched by a longest common subsequence over at most windowLines lines of
// each side from the first difference, so the work stays bounded for any input.
// Standard library only; pure.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orva::testing {

struct DiffLine {
    enum Kind { Same, Expected, Sent } kind;  // on both sides; only expected; only sent
    std::size_t expected = 0;                 // index into expected (Same, Expected)
    std::size_t sent = 0;                     // index into sent (Same, Sent)
};

struct Hunk {
    std::vector<DiffLine> lines;  // empty when the sequences are equal
    bool more = false;            // differences follow beyond the hunk
};

inline constexpr std::size_t windowLines = 1000;

Hunk diffLines(const std::vector<std::string>& expected, const std::vector<std::string>& sent, std::size_t context = 2,
               std::size_t maxChanges = 12);

// The hunk of two command lists as text, numbered from 1; "" when they are equal.
std::string commandDiff(const std::vector<std::string>& expected, const std::vector<std::string>& sent);

}  // namespace orva::testing
