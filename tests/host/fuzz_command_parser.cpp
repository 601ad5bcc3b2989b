// Any text gives a command or an error; a command's letters are its first two
// characters, and the text the grammar writes for it parses back to the same command.
#include <cstdint>
#include <string_view>

#include "host/command_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using namespace orva::host;
    const ParsedCommand parsed = parseHostCommand(text);
    const auto* command = std::get_if<HostCommand>(&parsed);
    if (command == nullptr) {
        return 0;
    }
    if (commandLetters(*command) != text.substr(0, 2)) {
        __builtin_trap();
    }
    const ParsedCommand again = parseHostCommand(commandText(*command));
    if (!std::holds_alternative<HostCommand>(again) || !(std::get<HostCommand>(again) == *command)) {
        __builtin_trap();
    }
    return 0;
}
