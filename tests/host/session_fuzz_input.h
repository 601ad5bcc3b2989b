// The input of the session fuzzer: an operator script and, optionally, the files the
// host reads at start, in this order, each after a line "%%":
//   press 20 Page_4\nwait 600\n%%\n<studio>...</studio>\n%%\n<statesheets/>\n%%\n<panel .../>
// the script, studio.xml, panels/statesheets.xml and panels/Multiviewer.orva_ui. A file
// the input leaves out is the checked-in one. Shared by the fuzzer and its seed writer.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace session_fuzz {

inline constexpr std::string_view separator = "\n%%\n";
inline constexpr std::array<const char*, 3> files = {"config/studio.xml", "panels/statesheets.xml",
                                                     "panels/Multiviewer.orva_ui"};

struct Input {
    std::string script;
    std::array<std::optional<std::string>, files.size()> replaced;  // by position in `files`
};

inline Input decode(std::string_view bytes) {
    Input input;
    std::size_t part = 0;
    for (;;) {
        const std::size_t end = bytes.find(separator);
        const std::string_view text = bytes.substr(0, end);
        if (part == 0) {
            input.script = text;
        } else if (part <= files.size()) {
            input.replaced[part - 1] = std::string(text);
        }
        if (end == std::string_view::npos) {
            return input;
        }
        bytes.remove_prefix(end + separator.size());
        ++part;
    }
}

// Every file up to the last one replaced must be given (a gap would be read as empty).
inline std::string encode(const Input& input) {
    std::string bytes = input.script;
    std::size_t last = 0;
    for (std::size_t index = 0; index < files.size(); ++index) {
        if (input.replaced[index]) {
            last = index + 1;
        }
    }
    for (std::size_t index = 0; index < last; ++index) {
        bytes += separator;
        bytes += input.replaced[index].value_or("");
    }
    return bytes;
}

}  // namespace session_fuzz
