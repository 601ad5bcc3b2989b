#include "testing/line_diff.h"

#include <algorithm>
#include <cstdint>

namespace orva::testing {

namespace {

// The edit script of expected[from, from + n) against sent[from', from' + m) by a longest
// common subsequence, with indexes into the whole sequences.
std::vector<DiffLine> editScript(const std::vector<std::string>& expected, std::size_t expectedFrom,
                                 const std::vector<std::string>& sent, std::size_t sentFrom) {
    const std::size_t n = std::min(expected.size() - expectedFrom, windowLines);
    const std::size_t m = std::min(sent.size() - sentFrom, windowLines);
    // common[i][j]: the longest common subsequence of the suffixes from i and j.
    std::vector<std::uint16_t> common((n + 1) * (m + 1), 0);
    const auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            common[at(i, j)] = expected[expectedFrom + i] == sent[sentFrom + j]
                                   ? static_cast<std::uint16_t>(common[at(i + 1, j + 1)] + 1)
                                   : std::max(common[at(i + 1, j)], common[at(i, j + 1)]);
        }
    }
    std::vector<DiffLine> script;
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && expected[expectedFrom + i] == sent[sentFrom + j]) {
            script.push_back({DiffLine::Same, expectedFrom + i++, sentFrom + j++});
        } else if (j == m || (i < n && common[at(i + 1, j)] >= common[at(i, j + 1)])) {
            script.push_back({DiffLine::Expected, expectedFrom + i++, 0});
        } else {
            script.push_back({DiffLine::Sent, 0, sentFrom + j++});
        }
    }
    return script;
}

}  // namespace

Hunk diffLines(const std::vector<std::string>& expected, const std::vector<std::string>& sent, std::size_t context,
               std::size_t maxChanges) {
    std::size_t first = 0;
    while (first < expected.size() && first < sent.size() && expected[first] == sent[first]) {
        ++first;
    }
    Hunk hunk;
    if (first == expected.size() && first == sent.size()) {
        return hunk;
    }
    for (std::size_t k = first - std::min(first, context); k < first; ++k) {
        hunk.lines.push_back({DiffLine::Same, k, k});
    }
    const std::vector<DiffLine> script = editScript(expected, first, sent, first);
    std::size_t changes = 0, sameRun = 0;
    for (std::size_t k = 0; k < script.size(); ++k) {
        const DiffLine& line = script[k];
        if (line.kind == DiffLine::Same) {
            if (++sameRun > context) {
                hunk.more = std::any_of(script.begin() + static_cast<std::ptrdiff_t>(k), script.end(),
                                        [](const DiffLine& later) { return later.kind != DiffLine::Same; });
                return hunk;
            }
        } else {
            if (changes == maxChanges) {
                hunk.more = true;
                return hunk;
            }
            ++changes;
            sameRun = 0;
        }
        hunk.lines.push_back(line);
    }
    // Past the window both sides may go on: they differ there unless both ended in it.
    hunk.more = hunk.more || expected.size() - first > windowLines || sent.size() - first > windowLines;
    return hunk;
}

std::string commandDiff(const std::vector<std::string>& expected, const std::vector<std::string>& sent) {
    const Hunk hunk = diffLines(expected, sent);
    if (hunk.lines.empty()) {
        return "";
    }
    std::string text = std::to_string(expected.size()) + " commands expected, " + std::to_string(sent.size()) +
                       " sent; the first differences (- expected, + sent):\n";
    for (const DiffLine& line : hunk.lines) {
        const bool fromSent = line.kind == DiffLine::Sent;
        const std::size_t index = fromSent ? line.sent : line.expected;
        const std::string number = std::to_string(index + 1);
        text += line.kind == DiffLine::Same ? "   " : fromSent ? "+  " : "-  ";
        text += std::string(number.size() < 4 ? 4 - number.size() : 0, ' ') + number + "  ";
        text += fromSent ? sent[index] : expected[index];
        text += '\n';
    }
    if (hunk.more) {
        text += "   ... and more differences after these\n";
    }
    return text;
}

}  // namespace orva::testing
