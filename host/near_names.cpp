#include "host/internal/near_names.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace orva::host::detail {

namespace {

char folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Edits from a to b, case ignored: insertions, deletions, changes and swaps of
// neighbours (optimal string alignment), or allowed + 1 when it is more. A row at a
// time, each only in the band within `allowed` of the diagonal (a cell outside it is
// more than `allowed` already), and it stops once a whole row is over; a swap looks
// two rows back, so three rows of |b| + 1 are kept.
std::size_t distance(std::string_view a, std::string_view b, std::size_t allowed) {
    const std::size_t beyond = allowed + 1;
    std::vector<std::size_t> twoBack(b.size() + 1, beyond), previous(b.size() + 1, beyond), row(b.size() + 1, beyond);
    for (std::size_t j = 0; j <= std::min(b.size(), allowed); ++j) {
        previous[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        const std::size_t from = i > allowed ? i - allowed : 1;
        const std::size_t to = std::min(b.size(), i + allowed);
        std::fill(row.begin(), row.end(), beyond);
        row[0] = i <= allowed ? i : beyond;
        std::size_t least = row[0];
        for (std::size_t j = from; j <= to; ++j) {
            const std::size_t change = folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1;
            std::size_t cell = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + change});
            if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) && folded(a[i - 2]) == folded(b[j - 1])) {
                cell = std::min(cell, twoBack[j - 2] + 1);
            }
            row[j] = std::min(cell, beyond);
            least = std::min(least, row[j]);
        }
        if (least > allowed) {
            return beyond;  // every way on costs more
        }
        std::swap(twoBack, previous);
        std::swap(previous, row);
    }
    return previous[b.size()];
}

}  // namespace

std::vector<std::string> nearNames(std::string_view word, const std::vector<std::string>& candidates) {
    std::vector<std::string> nearest;
    if (word.size() > nearNameLimit) {
        return nearest;
    }
    const std::size_t allowed = std::max<std::size_t>(2, word.size() / 3);
    std::size_t best = std::numeric_limits<std::size_t>::max();
    for (const std::string& candidate : candidates) {
        // Each added or dropped letter is an edit of its own.
        const std::size_t apart =
            candidate.size() > word.size() ? candidate.size() - word.size() : word.size() - candidate.size();
        if (apart > allowed || apart > best) {
            continue;
        }
        const std::size_t edits = distance(word, candidate, std::min(allowed, best));
        if (edits > allowed || edits > best) {
            continue;
        }
        if (edits < best) {
            best = edits;
            nearest.clear();
        }
        nearest.push_back(candidate);
    }
    return nearest;
}

std::string didYouMean(std::string_view word, const std::vector<std::string>& candidates) {
    const std::vector<std::string> nearest = nearNames(word, candidates);
    if (nearest.empty()) {
        return "";
    }
    std::string text = "; did you mean ";
    for (std::size_t i = 0; i < nearest.size(); ++i) {
        text += (i == 0 ? "'" : i + 1 == nearest.size() ? " or '" : ", '") + nearest[i] + "'";
    }
    return text + "?";
}

std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text.empty() ? "none" : text;
}

}  // namespace orva::host::detail
