// Any text gives a trace or an error naming a line of it; every line read is written
// back by the trace exactly as it stands in the text, at the line number given.
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/trace_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using namespace orva::host;
    const ReadTrace read = readTrace(text);
    if (const auto* error = std::get_if<TraceError>(&read)) {
        if (error->line == 0 || error->message.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    std::vector<std::string_view> lines;
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    for (const TraceLine& line : std::get<std::vector<TraceLine>>(read)) {
        if (line.number == 0 || line.number > lines.size() ||
            traceLineText(line.time, line.event) != lines[line.number - 1]) {
            __builtin_trap();
        }
    }
    return 0;
}
