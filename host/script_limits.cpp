#include "host/script_limits.h"

namespace orva::host {

Failure checkScriptLimits(std::string_view line, const std::vector<std::string_view>& words) {
    if (line.size() > maxScriptLine) {
        return "the line has " + std::to_string(line.size()) + " bytes, more than the " +
               std::to_string(maxScriptLine) + " a line may have; nothing was run";
    }
    // No word is longer than its line.
    for (std::size_t i = 0; line.size() > maxScriptWord && i < words.size(); ++i) {
        if (words[i].size() > maxScriptWord) {
            return "word " + std::to_string(i + 1) + " has " + std::to_string(words[i].size()) +
                   " bytes, more than the " + std::to_string(maxScriptWord) + " a word may have; nothing was run";
        }
    }
    return std::nullopt;
}

}  // namespace orva::host
